// The catalogue the designer shows: functions by category, classes with their members,
// enumerations, variables and constants, class members with inherited ones, position texts.
#include <gtest/gtest.h>

#include <string>

#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Published.h"
#include "script/qs_catalogue.h"
#include "script/qs_classes.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"
#include "script/qs_xml.h"
#include "support/RaisedMessage.h"

namespace {

class TGauge : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<TGauge, TComponent>(
        "TGauge", [](TClassBuilder<TGauge>& c) { c.Prop("Level", &TGauge::Level); });
  }
  TClass ClassType() const override { return StaticClass(); }
  int Level = 0;
};

class TBigGauge : public TGauge {
public:
  using TGauge::TGauge;
  static TClass StaticClass() {
    return DefineClass<TBigGauge, TGauge>("TBigGauge", [](TClassBuilder<TBigGauge>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

class ScriptCatalogue : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterScriptLanguages();
    Script.AddRTTI();
    TqsClassVariable& gauge = *Script.AddClass(TGauge::StaticClass(), "TComponent");
    gauge.AddMethod("procedure Reset(To: Integer)", nullptr);
    gauge.AddIndexProperty("Marks", "Integer", "String", nullptr, true);
    gauge.AddEvent("OnChange");
    Script.AddClass(TBigGauge::StaticClass(), "TGauge")->AddMethod("procedure Grow", nullptr);
    Script.AddConst("Quoted", "String", Variant(std::string("say \"hi\" <&>")));
    Script.AddVariable("Counter", "Integer", Variant(1));
    Script.AddMethod("function Shout(s: String): String", nullptr, "ctString", "a \"loud\" <s>");
  }
  void TearDown() override { UnregisterScriptLanguages(); }

  // The texts of parent's children, each followed by "|".
  static std::string Texts(const TqsXMLItem& parent) {
    std::string texts;
    for (int i = 0; i < parent.Count(); ++i) texts += parent.Items(i).Prop("text") + "|";
    return texts;
  }

  static const TqsXMLItem* ItemWithText(const TqsXMLItem& parent, const std::string& text) {
    for (int i = 0; i < parent.Count(); ++i)
      if (parent.Items(i).Prop("text") == text) return &parent.Items(i);
    return nullptr;
  }

  TqsScript Script;
};

TEST_F(ScriptCatalogue, FunctionsOnlyLeavesTheOtherGroupsEmpty) {
  TqsXMLDocument document;
  document.Root().Name = "catalogue";
  DescribeScriptItemsAsXML(Script, document.Root(), true);
  TqsXMLItem& root = document.Root();
  ASSERT_EQ(root.Count(), 5);
  const char* names[] = {"Functions", "Classes", "Types", "Variables", "Constants"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(root.Items(i).Name, names[i]);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(root.Items(i).Count(), 0) << names[i];
  TqsXMLItem& strings = root.Items(0).FindItem("ctString");
  EXPECT_EQ(strings.Prop("text"), "ctString");
  const TqsXMLItem* shout = ItemWithText(strings, "function Shout(s: String): String");
  ASSERT_NE(shout, nullptr);
  EXPECT_EQ(shout->Prop("description"), "a \"loud\" <s>");
}

TEST_F(ScriptCatalogue, EveryGroupDescribedAsWellFormedXML) {
  Script.AddMethod("procedure Plain", nullptr);
  Script.AddMethod("procedure Worded", nullptr,
                   "Fun\xE7\xF5"
                   "es 2 <&>");
  TqsXMLDocument document;
  document.Root().Name = "catalogue";
  DescribeScriptItemsAsXML(Script, document.Root(), false);
  TqsXMLItem& root = document.Root();
  // The graphics binding registers TPenStyle; the other modules add their own types beside it.
  EXPECT_NE(Texts(root.FindItem("Types"))
                .find("TPenStyle: (psSolid,psDash,psDot,psDashDot,psDashDotDot,psClear,"
                      "psInsideFrame)|"),
            std::string::npos);
  EXPECT_NE(Texts(root.FindItem("Constants")).find("Quoted: String = say \"hi\" <&>|"),
            std::string::npos);
  EXPECT_NE(Texts(root.FindItem("Variables")).find("Counter: Integer|"), std::string::npos);
  EXPECT_NE(Texts(root.FindItem("Functions").FindItem("ctOther")).find("|procedure Plain|"),
            std::string::npos);
  // A category in words groups under an element name XML takes; its words stay in the text.
  TqsXMLItem& worded = root.FindItem("Functions").FindItem("Fun__es_2____");
  EXPECT_EQ(worded.Prop("text"),
            "Fun\xE7\xF5"
            "es 2 <&>");
  EXPECT_EQ(Texts(worded), "procedure Worded|");

  TqsXMLItem& classes = root.FindItem("Classes");
  const TqsXMLItem* gauge = ItemWithText(classes, "TGauge = class(TComponent)");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(Texts(*gauge),
            "property Level: Integer|property Name: String|property Tag: Integer|"
            "procedure Reset(To: Integer)|index property Marks(p0: Integer): String|"
            "event OnChange|");

  EXPECT_EQ(XmlLintComplaints(document.SaveToString()), "");
}

TEST_F(ScriptCatalogue, ClassMembersIncludeTheAncestors) {
  TqsXMLItem parent;
  parent.Name = "members";
  DescribeClassMembersAsXML(Script, TBigGauge::StaticClass(), parent);
  const std::string members = Texts(parent);
  EXPECT_EQ(members.substr(members.find("property Level")),
            "property Level: Integer|property Name: String|property Tag: Integer|"
            "procedure Reset(To: Integer)|index property Marks(p0: Integer): String|"
            "event OnChange|property Level: Integer|property Name: String|property Tag: Integer|"
            "procedure Grow|");
}

TEST(ScriptPositionText, ConvertedToPoints) {
  const struct {
    const char* text;
    int x, y;
  } cases[] = {{"12:5", 5, 12}, {"", 0, 0}, {"1:1", 1, 1}};
  for (const auto& c : cases) {
    TPoint point = PositionTextToPoint(c.text);
    EXPECT_EQ(point.X, c.x) << c.text;
    EXPECT_EQ(point.Y, c.y) << c.text;
  }
  EXPECT_THROW(PositionTextToPoint("a:5"), EConvertError);
  EXPECT_THROW(PositionTextToPoint("12"), EConvertError);
}

}  // namespace
