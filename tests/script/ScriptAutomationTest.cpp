// Automation calls against a recording automation object: flags, the named argument of a
// property put, argument order, the error text, and what is refused before any call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptBuilders.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Variant.h"
#include "script/qs_ole.h"
#include "script/qs_script.h"
#include "support/RaisedMessage.h"

namespace {

// Knows the members "Add" (1) and "Fail" (2); records each call, answers 99.
class TFakeServer : public TqsDispatch {
public:
  struct Call {
    int32_t DispId;
    uint16_t Flags;
    std::vector<std::string> Arguments;
    std::vector<int32_t> Named;
    bool WantsResult;
  };

  int32_t GetIDsOfNames(const std::u16string& name, int32_t& dispId) override {
    Asked.push_back(WideToAnsi(name));
    dispId = name == u"Add" ? 1 : name == u"Fail" ? 2 : -1;
    return dispId < 0 ? int32_t(0x80020006) : 0;
  }
  int32_t Invoke(int32_t dispId, uint16_t flags, const TqsDispatchParams& params, Variant* result,
                 TqsExcepInfo& info) override {
    Call call{dispId,
              flags,
              {},
              {params.NamedArguments.begin(), params.NamedArguments.end()},
              result != nullptr};
    for (const Variant& argument : params.Arguments) call.Arguments.push_back(VarToStr(argument));
    Calls.push_back(call);
    if (dispId == 2) {
      info.Source = "Fake";
      info.Description = "Went wrong";
      return int32_t(0x80020009);
    }
    if (dispId < 0) return int32_t(0x80020003);
    if (result) *result = 99;
    return 0;
  }

  std::vector<std::string> Asked;
  std::vector<Call> Calls;
};

class ScriptAutomation : public ::testing::Test {
protected:
  void SetUp() override {
    AddBaseTypes(Script);
    Script.AddVariable("Server", "Variant", Variant(&Server));
  }
  // Server.<name>(args...), the member added to the script as the front end adds it.
  std::unique_ptr<TqsDesignator> Member(const std::string& name, std::vector<const char*> args) {
    auto& helper = static_cast<TqsOLEHelper&>(
        *Script.Add(std::make_unique<TqsOLEHelper>(name, int(args.size()))));
    auto designator = std::make_unique<TqsDesignator>(Script);
    designator->AddItem(*Script.Find("Server"));
    TqsDesignatorItem& member = designator->AddItem(helper);
    for (const char* arg : args) member.AddArgument(ExprOf(Script, arg));
    designator->Finish();
    return designator;
  }

  TFakeServer Server;
  TqsScript Script;
};

TEST_F(ScriptAutomation, CallsPassFlagsAndArgumentsLastFirst) {
  auto add = Member("Add", {"1", "2", "3"});
  // A call statement wants no result; a value in an expression does.
  TqsCallStmt statement(Script, Member("Add", {"1", "2", "3"}));
  statement.Execute();
  EXPECT_EQ(add->GetValue().AsInteger(), 99);
  add->SetValue("v");
  ASSERT_EQ(Server.Calls.size(), 3u);
  EXPECT_EQ(Server.Calls[0].Flags, qsDispatchMethod);
  EXPECT_FALSE(Server.Calls[0].WantsResult);
  EXPECT_EQ(Server.Calls[1].Flags, qsDispatchMethod | qsDispatchPropertyGet);
  EXPECT_TRUE(Server.Calls[1].WantsResult);
  EXPECT_EQ(Server.Calls[1].Arguments, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_TRUE(Server.Calls[1].Named.empty());
  EXPECT_EQ(Server.Calls[2].Flags, qsDispatchPropertyPut);
  EXPECT_FALSE(Server.Calls[2].WantsResult);
  EXPECT_EQ(Server.Calls[2].Arguments, (std::vector<std::string>{"v", "3", "2", "1"}));
  EXPECT_EQ(Server.Calls[2].Named, std::vector<int32_t>{qsDispIdPropertyPut});
  // The identifier is asked for on every use.
  EXPECT_EQ(Server.Asked, (std::vector<std::string>{"Add", "Add", "Add"}));
}

TEST_F(ScriptAutomation, FailuresRaiseTheStatusWithTheServersExplanation) {
  auto fail = Member("Fail", {});
  EXPECT_EQ(MessageOf<EOleSysError>([&] { fail->GetValue(); }),
            "OLE error 80020009: Fail: Exception occurred.\r\nSource        ::  Fake\r\n"
            "Description ::  Went wrong");
  auto missing = Member("Missing", {"1"});
  EXPECT_EQ(MessageOf<EOleSysError>([&] { missing->GetValue(); }),
            "OLE error 80020003: Missing: Member not found.");

  // More arguments than the block holds are refused before the server is asked.
  std::vector<const char*> many(65, "1");
  auto crowded = Member("Add", many);
  size_t calls = Server.Calls.size();
  EXPECT_EQ(MessageOf<EOleSysError>([&] { crowded->GetValue(); }),
            "OLE error 8002000E: Add: Invalid number of parameters.");
  EXPECT_EQ(Server.Calls.size(), calls);
  std::vector<const char*> full(64, "1");
  EXPECT_EQ(Member("Add", full)->GetValue().AsInteger(), 99);

  // Only automation objects held as object references.
  Script.Find("Server")->SetValue(7);
  EXPECT_EQ(MessageOf<EInvalidCast>([&] { fail->GetValue(); }), "Invalid class typecast");
  TObject plain;
  Script.Find("Server")->SetValue(Variant(&plain));
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([&] { fail->GetValue(); }),
            "Could not convert variant of type (Object) into type (Dispatch)");
}

}  // namespace
