// The event-handler templates: attributes and parameter lists from the resource table, handlers
// listed, found and added in scripts of the four languages, the empty scripts, and handler
// placement that words such as "Append" and braces inside strings do not mislead; the completion
// entries of the report's objects and of a member path.
#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxCodeUtils.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

class CodeUtilsTest : public testing::Test {
protected:
  void SetUp() override { RegisterScriptTemplates(); }
};

void Fill(TStringList& list, std::initializer_list<const char*> lines) {
  for (const char* line : lines) list.Add(line);
}

TEST_F(CodeUtilsTest, AttributesAndParameterListsComeFromTheTable) {
  const struct {
    const char* Language;
    const char* Name;
    const char* Value;
  } attributes[] = {
      {"PascalScript", "proc", "procedure"},
      {"PascalScript", "END", "end;"},
      {"PascalScript", "lastend", "end."},
      {"C++Script", "openquote", "/*"},
      {"BasicScript", "closequote", "/\\"},
      {"BasicScript", "begin", ""},
      {"JScript", "lastend", ""},
      {"NoSuchLanguage", "proc", ""},
      {"PascalScript", "nosuch", ""},
  };
  for (const auto& a : attributes)
    EXPECT_EQ(GetTemplateAttribute(a.Language, a.Name), a.Value) << a.Language << " " << a.Name;
  EXPECT_EQ(GetEventParams("TvdxKeyEvent", "C++Script"),
            "(TvdxComponent Sender, word &Key, int Shift)");
  EXPECT_EQ(GetEventParams("TvdxRunDialogsEvent", "BasicScript"), "(byref Result)");
  EXPECT_EQ(GetEventParams("TvdxNoSuchEvent", "PascalScript"), "");
  EXPECT_EQ(GetEventParams("TvdxNotifyEvent", "NoSuchLanguage"), "");
}

TEST_F(CodeUtilsTest, APascalHandlerGoesBeforeTheMainBlock) {
  TStringList lines;
  Fill(lines, {"begin", "", "end."});
  EXPECT_EQ(AddEventHandler(lines, "PascalScript", "TvdxNotifyEvent", "Memo1OnBeforePrint"), 3);
  EXPECT_EQ(lines.Text(),
            "procedure Memo1OnBeforePrint(Sender: TvdxComponent);\r\nbegin\r\n\r\nend;\r\n\r\n"
            "begin\r\n\r\nend.\r\n");
  EXPECT_EQ(FindEventHandler(lines, "PascalScript", "memo1onbeforeprint"), 0);

  TStringList noMainBlock;
  Fill(noMainBlock, {"procedure A(Sender: TvdxComponent);", "begin", "end;"});
  EXPECT_EQ(AddEventHandler(noMainBlock, "PascalScript", "TvdxNotifyEvent", "B"), -1);
  EXPECT_EQ(noMainBlock.Count(), 3);
}

TEST_F(CodeUtilsTest, EveryEventAddedInEveryLanguageIsListedBack) {
  const char* const events[] = {
      "TvdxNotifyEvent", "TvdxCloseQueryEvent", "TvdxKeyEvent",          "TvdxKeyPressEvent",
      "TvdxMouseEvent",  "TvdxMouseMoveEvent",  "TvdxPreviewClickEvent", "TvdxRunDialogsEvent"};
  for (const char* language : {"PascalScript", "C++Script", "BasicScript", "JScript"}) {
    TStringList lines;
    GetEmptyScript(lines, language);
    if (lines.Count() == 0) lines.Add("");
    for (const char* event : events) {
      ASSERT_FALSE(GetEventParams(event, language).empty()) << language << " " << event;
      const std::string name = std::string("On") + event;
      const int body = AddEventHandler(lines, language, event, name);
      ASSERT_GT(body, 0) << language << " " << event;
      EXPECT_EQ(lines.Get(body - 1), "") << language << " " << event;
      EXPECT_EQ(FindEventHandler(lines, language, name), body - 3) << language << " " << event;
    }
    for (const char* event : events) {
      TStringList listed;
      ListEventHandlers(lines, language, event, listed);
      EXPECT_EQ(listed.Text(), std::string("On") + event + "\r\n") << language << " " << event;
    }
  }
}

TEST_F(CodeUtilsTest, OnlyDeclarationsInTheFirstColumnOutsideCommentsCount) {
  TStringList lines;
  Fill(
      lines,
      {
          "{",
          "procedure Hidden(Sender: TvdxComponent; Button: TMouseButton; Shift: Integer; X, Y: "
          "Integer);",
          "}",
          "  procedure Indented(Sender: TvdxComponent; Button: TMouseButton; Shift: Integer; X, Y: "
          "Integer);",
          "procedure Click(Sender: TvdxComponent; Button: TMouseButton; Shift: Integer; X, Y: "
          "Integer);",
          "PROCEDURE Upper (SENDER: TVDXCOMPONENT; BUTTON: TMOUSEBUTTON; SHIFT: INTEGER; X, Y: "
          "INTEGER);",
          "procedure Notify(Sender: TvdxComponent);",
          "begin",
          "end.",
      });
  TStringList listed;
  ListEventHandlers(lines, "PascalScript", "TvdxMouseEvent", listed);
  EXPECT_EQ(listed.Text(), "Click\r\nUpper\r\n");
  EXPECT_EQ(FindEventHandler(lines, "PascalScript", "Hidden"), -1);
  EXPECT_EQ(FindEventHandler(lines, "PascalScript", "Indented"), -1);
  EXPECT_EQ(FindEventHandler(lines, "PascalScript", "Notify"), 6);

  TStringList basic;
  Fill(basic, {"/\\", "sub Hidden(Sender)", "/\\", "sub Shown(Sender)", "end sub"});
  ListEventHandlers(basic, "BasicScript", "TvdxNotifyEvent", listed);
  EXPECT_EQ(listed.Text(), "Shown\r\n");
}

TEST_F(CodeUtilsTest, LanguagesWithoutAMainBlockTakeHandlersAtTheEnd) {
  TStringList basic;
  Fill(basic, {"sub A(Sender)", "end sub", "A(0)"});
  EXPECT_EQ(AddEventHandler(basic, "BasicScript", "TvdxNotifyEvent", "B"), 5);
  EXPECT_EQ(basic.Text(),
            "sub A(Sender)\r\nend sub\r\nsub B(Sender)\r\n\r\n\r\nend sub\r\n\r\nA(0)\r\n");
  TStringList empty;
  Fill(empty, {""});
  EXPECT_EQ(AddEventHandler(empty, "BasicScript", "TvdxNotifyEvent", "B"), 3);
  EXPECT_EQ(empty.Get(0), "sub B(Sender)");

  const struct {
    const char* Language;
    const char* Text;
  } scripts[] = {{"PascalScript", "begin\r\n\r\nend.\r\n"},
                 {"C++Script", "{\r\n\r\n}\r\n"},
                 {"BasicScript", ""},
                 {"JScript", ""}};
  for (const auto& s : scripts) {
    TStringList lines;
    Fill(lines, {"old"});
    GetEmptyScript(lines, s.Language);
    EXPECT_EQ(lines.Text(), s.Text) << s.Language;
  }
}

TEST_F(CodeUtilsTest, WordsAndStringsDoNotMisleadThePlacement) {
  TStringList calls;
  Fill(calls, {"procedure A(Sender: TvdxComponent);", "begin", "end;", "", "begin",
               "  Table.Append;", "  Report.BeginUpdate;", "end."});
  EXPECT_EQ(FindHandlerInsertLine(calls, "PascalScript"), 4);

  TStringList braces;
  Fill(braces,
       {"procedure A(Sender: TvdxComponent);", "begin", "  ShowMessage('{'); { a note }", "end;",
        "", "procedure B(Sender: TvdxComponent);", "begin", "end;", "", "begin", "end."});
  TStringList listed;
  ListEventHandlers(braces, "PascalScript", "TvdxNotifyEvent", listed);
  EXPECT_EQ(listed.Text(), "A\r\nB\r\n");
  EXPECT_EQ(FindHandlerInsertLine(braces, "PascalScript"), 9);
}

TEST(CompletionTest, ObjectsInReportOrderThenMembersOfAPathWithoutKindWords) {
  TvdxReport report{nullptr};
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  std::vector<TvdxCompletionItem> items;
  FillCompletionList(report, "", items);
  std::vector<std::string> texts;
  for (const TvdxCompletionItem& item : items) texts.push_back(item.Text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Page1 : TvdxReportPage", "MasterData1 : TvdxMasterData",
                                      "Memo1 : TvdxMemoView"}));

  for (const char* path :
       {"Report.", " report . ", "Memo1.Font.", "memo1.font.", "100 then Memo1.", "x := Memo1."}) {
    items.clear();
    FillCompletionList(report, path, items);
    ASSERT_FALSE(items.empty()) << path;
    bool kinds[4] = {};
    for (size_t i = 0; i < items.size(); ++i) {
      kinds[items[i].Kind] = true;
      for (const char* word : {"property ", "procedure ", "function ", "index property "})
        EXPECT_NE(items[i].Text.rfind(word, 0), 0u) << path << items[i].Text;
      if (i > 0) {
        EXPECT_LT(AnsiCompareText(items[i - 1].Text, items[i].Text), 0) << path;
      }
    }
    EXPECT_TRUE(kinds[1]) << path;
  }
  items.clear();
  FillCompletionList(report, "Report.", items);
  bool kinds[4] = {};
  for (const TvdxCompletionItem& item : items) kinds[item.Kind] = true;
  EXPECT_TRUE(kinds[1] && kinds[2] && kinds[3]);

  // No type reached: the list stays as it was.
  const std::vector<TvdxCompletionItem> before = items;
  for (const char* path : {"Nothing.", "Memo1.NoSuchMember.Font."}) {
    FillCompletionList(report, path, items);
    EXPECT_EQ(items.size(), before.size()) << path;
  }
}

}  // namespace
