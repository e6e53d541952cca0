// The report model as scripts see it: its constants and sets, its objects reached and changed
// from PascalScript and JScript, objects that go away while a script holds them, and the
// script engine's messages following the report's language files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/ClassInfo.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxVariables.h"
#include "script/qs_iclassesrtti.h"
#include "script/qs_script.h"
#include "support/EngineDouble.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace {

// A report with a page, three memos (Memo2 in a Cyrillic font), a dataset of three rows, a
// style set and a variable list, all given to a script that also knows "TObject" and
// "TPersistent".
class ClassRTTITest : public ::testing::Test {
protected:
  ClassRTTITest() {
    Page = new TvdxReportPage(&Report);
    for (const char* name : {"Memo1", "Memo2", "Memo3"}) {
      auto* memo = new TvdxMemoView(Page);
      memo->SetName(name);
    }
    Memo(2)->Font()->SetCharset(RUSSIAN_CHARSET);
    Rows = new TvdxUserDataSet(Page);
    Rows->SetName("DataSet1");
    Rows->RangeEnd = reCount;
    Rows->RangeEndCount = 3;
    Styles.Add()->SetName("Title");
  }

  void Prepare(bool withClassLibrary = true) {
    // Without the class library's binding, as a program that does not start it would be.
    if (!withClassLibrary) UnregisterClassesScripting();
    Script.AddRTTI();
    if (!withClassLibrary) RegisterClassesScripting();
    Script.AddObject("Report", &Report);
    for (int i = 1; i <= 3; ++i) Script.AddObject(Memo(i)->Name(), Memo(i));
    Script.AddObject("DataSet1", Rows);
    Script.AddObject("Styles1", &Styles);
    Script.AddObject("Vars", &Vars);
  }
  void Run(const std::string& language, const std::string& source) {
    Script.SyntaxType = language;
    Script.Lines.SetText(source);
    ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage << " at " << Script.ErrorPosition;
    Script.Execute();
  }
  TvdxCustomMemoView* Memo(int n) const {
    return static_cast<TvdxCustomMemoView*>(Report.FindObject("Memo" + std::to_string(n)));
  }

  TvdxReport Report{nullptr};
  TvdxReportPage* Page;
  TvdxUserDataSet* Rows;
  TvdxStyles Styles{nullptr};
  TvdxVariables Vars;
  TqsScript Script;
};

TEST_F(ClassRTTITest, ConstantsEnumerationsAndSetsFollowTheModel) {
  Prepare();
  const std::pair<const char*, Variant> cases[] = {
      {"vd1cm", 37.7953},
      {"vd01in", 9.6},
      {"vd1CharY", 17},
      {"clTransparent", 536870911},
      {"crFormat", 152},
      {"smMaxHeight", 2},
      {"smWhenOverlapped", 2},
      {"dmSimplex", 3},
      {"baClient", 6},
      {"fsDouble", 5},
      {"fsAltDot", 6},
      {"fsSquare", 7},
      {"ftBottom", 8},
      {"haBlock", 3},
      {"vaCenter", 2},
      {"rfDontDelete", 8},
      {"rfDontEdit", 16},
      {"skDiagonal2", 6},
      {"csPlus", 3},
      {"usMinus", 3},
      {"zmManyPages", 3},
      {"ppEven", 2},
      {"fsx15cpi", 256},
      {"rbCurrent", 1},
      {"reCount", 2},
      {"fftBoolean", 2},
      {"fkBoolean", 3},
      // The preview buttons carry the bits of PreviewOptions.Buttons.
      {"pbPrint", 1},
      {"pbTree", 64},
      {"pbPageSetup", 128},
      {"pbRefresh", 0},
      {"pbTools", 256},
      {"pbEdit", 512},
      {"pbExportQuick", 2048},
      {"DayOf(EncodeDate(2024, 3, 5))", 5},
      {"MonthOf(EncodeDate(2024, 3, 5))", 3},
      {"YearOf(EncodeDate(2024, 3, 5))", 2024},
      {"SUM(1)", 0}};
  for (const auto& [expression, expected] : cases) {
    Variant value = Script.Evaluate(expression);
    EXPECT_FALSE(Script.EvaluateError) << expression << ": " << VarToStr(value);
    EXPECT_EQ(value, expected) << expression;
  }
}

TEST_F(ClassRTTITest, APascalScriptWalksADatasetAndChangesObjects) {
  Prepare();
  Run("PascalScript",
      "var total: Integer; L: TWideStrings;\n"
      "begin\n"
      "  total := 0;\n"
      "  DataSet1.First;\n"
      "  while not DataSet1.Eof do begin\n"
      "    total := total + 10 + DataSet1.RecNo;\n"
      "    DataSet1.Next;\n"
      "  end;\n"
      "  Memo1.Text := 'Total ' + IntToStr(total);\n"
      "  Memo2.AnsiText := Chr(192) + Chr(225);\n"
      "  L := TWideStrings.Create;\n"
      "  L.Add('one');\n"
      "  L.Add('two');\n"
      "  Memo3.Lines := L;\n"
      "  L.Add('three');\n"
      "  Report.FindObject('Memo1').SetBounds(10, 20, 110, 30);\n"
      "  Memo1.TagStr := Styles1.Find('TITLE').Name + ' ' + Memo3.Lines[1];\n"
      "  Vars['Total'] := total;\n"
      "  Vars['Page'] := Memo2.Page.Name;\n"
      "  Report.PreviewOptions.Buttons := pbTools;\n"
      "end.");
  EXPECT_EQ(Memo(1)->GetText(), u"Total 33\r\n");
  EXPECT_EQ(Memo(2)->GetText(), u"\u0410\u0431\r\n");  // read in code page 1251
  EXPECT_EQ(Memo(3)->GetText(), u"one\r\ntwo\r\n");    // a copy of the list
  EXPECT_EQ(Memo(1)->Left(), 10);
  EXPECT_EQ(Memo(1)->Top(), 20);
  EXPECT_EQ(Memo(1)->Width(), 110);
  EXPECT_EQ(Memo(1)->Height(), 30);
  EXPECT_EQ(Memo(1)->TagStr, "Title two");
  EXPECT_EQ(Vars.GetVariables("Total"), Variant(33));
  EXPECT_EQ(Vars.GetVariables("Page"), Variant(Page->Name()));
  EXPECT_EQ(Report.PreviewOptions()->Buttons, TvdxPreviewButtons{pbTools});
}

TEST_F(ClassRTTITest, MembersReadAndWriteTheModel) {
  auto* band = new TvdxMasterData(Page);
  band->SetName("MasterData1");
  band->SetTop(100);
  band->Overflow = true;
  Rows->Fields()->SetCommaText("Name,Total");
  Rows->OnGetValue = [this](const std::string& field, Variant& value) {
    value = field == "Name" ? Variant("row " + std::to_string(Rows->RecNo)) : Variant(2.5);
  };
  Prepare();
  Script.AddObject("MasterData1", band);
  Run("PascalScript",
      "begin\n"
      "  Memo1.SetBounds(10, 20, 30, 40);\n"
      "  Memo1.Parent := MasterData1;\n"
      "  Vars['abs'] := Memo1.AbsTop;\n"
      "  Vars['parent'] := Memo1.Parent.Name;\n"
      "  DataSet1.Next;\n"
      "  Vars['text'] := DataSet1.DisplayText['Name'];\n"
      "  Vars['value'] := DataSet1.Value['Total'];\n"
      "  Vars['fields'] := DataSet1.FieldsCount;\n"
      "  Vars['has'] := DataSet1.HasField('Total') and not DataSet1.HasField('Other');\n"
      "  Vars['over'] := MasterData1.Overflow;\n"
      "  Vars['calc'] := Report.Calc('1 + 1');\n"
      "  Report.EngineOptions.DestroyForms := False;\n"
      "end.");
  const std::pair<const char*, Variant> cases[] = {{"abs", 120.0},    {"parent", "MasterData1"},
                                                   {"text", "row 1"}, {"value", 2.5},
                                                   {"fields", 2},     {"has", true},
                                                   {"over", true},    {"calc", 2}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(Vars.GetVariables(name), expected) << name;
  EXPECT_EQ(Memo(1)->Parent(), band);
  EXPECT_FALSE(Report.EngineOptions()->DestroyForms);
}

TEST_F(ClassRTTITest, MemoTextFollowsTheFontCharacterSet) {
  Prepare();
  Run("PascalScript",
      "begin\n"
      "  Memo2.Text := Chr(192);\n"
      "  Memo1.Text := Memo2.AnsiText + Memo2.Text;\n"
      "end.");
  EXPECT_EQ(Memo(2)->GetText(), u"\u0410\r\n");
  // The ANSI text is the byte again, the wide text the Cyrillic letter, in a Western memo.
  EXPECT_EQ(Memo(1)->GetText(), u"\u00C0\r\n\u0410\r\n");
}

TEST_F(ClassRTTITest, AJScriptReachesTheSameMembers) {
  Prepare();
  Run("JScript",
      "var n = 0;\n"
      "DataSet1.First();\n"
      "while (!DataSet1.Eof()) { n = n + 1; DataSet1.Next(); }\n"
      "Memo1.Text = \"Rows \" + IntToStr(n);\n"
      "Report.FindObject(\"Memo3\").SetBounds(1, 2, 3, 4);\n"
      "Vars[\"Rows\"] = n;\n"
      "var a = TvdxArray.Create();\n"
      "a[1] = \"one\";\n"
      "Memo2.TagStr = a[\"1\"] + \" \" + IntToStr(DayOf(EncodeDate(2024, 3, 5)));\n");
  EXPECT_EQ(Memo(1)->GetText(), u"Rows 3\r\n");
  EXPECT_EQ(Memo(3)->Left(), 1);
  EXPECT_EQ(Memo(3)->Height(), 4);
  EXPECT_EQ(Vars.GetVariables("Rows"), Variant(3));
  EXPECT_EQ(Memo(2)->TagStr, "one 5");
}

TEST_F(ClassRTTITest, WideStringsNeedPersistentObjects) {
  Prepare(false);
  EXPECT_EQ(Script.FindClass("TWideStrings"), nullptr);
  EXPECT_NE(Script.FindClass("TvdxMemoView"), nullptr);
  Script.Lines.SetText("var L: TWideStrings;\nbegin\nend.");
  EXPECT_FALSE(Script.Compile());
  EXPECT_EQ(Script.ErrorMessage, "Unknown type: 'TWideStrings'");
}

// A memo freed under the script reads as nil; using its members raises, naming the member.
TEST_F(ClassRTTITest, AnObjectFreedWhileTheScriptHoldsItReadsAsNothing) {
  Prepare();
  Run("PascalScript",
      "var m: TvdxMemoView; L: TWideStrings; seen, listed, gone, held: Boolean; kept: Variant;\n"
      "procedure Check;\n"
      "begin\n"
      "  seen := m is TvdxMemoView;\n"
      "  gone := m = nil;\n"
      "  kept := L.Objects[0];\n"
      "end;\n"
      "procedure WriteText;\n"
      "begin\n"
      "  m.Text := 'late';\n"
      "end;\n"
      "procedure CallMethod;\n"
      "begin\n"
      "  m.SetBounds(1, 1, 1, 1);\n"
      "end;\n"
      "begin\n"
      "  m := Memo1;\n"
      "  L := TWideStrings.Create;\n"
      "  L.AddObject('memo', Memo1);\n"
      "  listed := L.Objects[0] is TvdxMemoView;\n"
      "  held := m <> nil;\n"
      "end.");
  EXPECT_TRUE(Script.Find("listed")->GetValue().AsBoolean());
  EXPECT_TRUE(Script.Find("held")->GetValue().AsBoolean());
  delete Memo(1);
  Script.CallFunction("Check", Null());
  EXPECT_FALSE(Script.Find("seen")->GetValue().AsBoolean());
  EXPECT_TRUE(Script.Find("gone")->GetValue().AsBoolean());
  EXPECT_TRUE(VarIsNull(Script.Find("kept")->GetValue()));
  EXPECT_EQ(Script.Find("m")->GetValue().AsObject(), nullptr);
  EXPECT_EQ(MessageOf<Exception>([&] { Script.CallFunction("WriteText", Null()); }),
            "Object has been freed: 'Text'");
  EXPECT_EQ(MessageOf<Exception>([&] { Script.CallFunction("CallMethod", Null()); }),
            "Object has been freed: 'SetBounds'");
}

// Prepared pages that keep the anchors and outline items they are given, and an engine that
// remembers the band it was asked to show.
class TAnchorPages : public TTestPreviewPages {
public:
  using TTestPreviewPages::TTestPreviewPages;
  void AddAnchor(const std::string& text) override { Anchors += text + ";"; }
  int GetAnchorPage(const std::string& text) override { return text == "end" ? 7 : 1; }
  std::string Anchors;
};
class TItemOutline : public TvdxCustomOutline {
public:
  using TvdxCustomOutline::TvdxCustomOutline;
  int ItemCount() override { return 0; }
  void AddItem(const std::string& text, int top) override {
    Items += text + "@" + std::to_string(top) + ";";
  }
  void EnterItem(int) override {}
  void LevelRoot() override { Items += "root;"; }
  void LevelUp() override { Items += "up;"; }
  void GetItem(int, std::string&, int&, int&) override {}
  void OffsetItems(TvdxXMLItem*, int) override {}
  TvdxXMLItem* CurrentPosition() override { return nullptr; }
  std::string Items;
};
class TBandEngine : public TTestEngine {
public:
  using TTestEngine::TTestEngine;
  void ShowBand(TvdxComponent* band) override { Shown = band; }
  TvdxComponent* Shown = nullptr;
};

TEST_F(ClassRTTITest, EngineAndOutlineReachThePreparedPages) {
  TAnchorPages pages(&Report);
  TBandEngine engine(&Report);
  TItemOutline outline(&pages);
  pages.Engine = &engine;
  engine.PreviewPages = &pages;
  auto* band = new TvdxMasterData(Page);
  band->SetName("MasterData1");
  Prepare();
  Script.AddObject("Engine", &engine);
  Script.AddObject("Outline", &outline);
  Script.AddObject("MasterData1", band);
  Run("PascalScript",
      "procedure Item(Text: String);\n"
      "begin\n"
      "  Outline.AddItem(Text);\n"
      "end;\n"
      "begin\n"
      "  Engine.AddAnchor('start');\n"
      "  Vars['page'] := Engine.GetAnchorPage('end');\n"
      "  Engine.ShowBand(MasterData1);\n"
      "  Outline.LevelRoot;\n"
      "end.");
  // The outline takes the engine's CurY rounded, halves to even.
  for (double y : {123.6, 122.5}) {
    engine.CurY = y;
    Script.CallFunction("Item", VarArrayOf({"at"}));
  }
  EXPECT_EQ(pages.Anchors, "start;");
  EXPECT_EQ(Vars.GetVariables("page"), Variant(7));
  EXPECT_EQ(engine.Shown, band);
  EXPECT_EQ(outline.Items, "root;at@124;at@122;");
}

TEST(ClassRTTIMessages, ALanguageFileChangesTheCompilersMessages) {
  const std::string file = GetTempDir() + "rtti-messages.vdc";
  {
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Resources CodePage=\"1252\">"
           "<StrRes Name=\"SIdUndeclared\" Text=\"Nome desconhecido: \"/></Resources>";
  }
  GlobalResources().LoadFromFile(file);
  DeleteFile(file);
  TqsScript script;
  script.AddRTTI();
  script.Lines.SetText("begin\n  x := 1;\nend.");
  EXPECT_FALSE(script.Compile());
  const std::string changed = script.ErrorMessage;
  GlobalResources().AddXML(ClassStringTable());
  script.Clear();
  EXPECT_FALSE(script.Compile());
  EXPECT_EQ(changed, "Nome desconhecido: 'x'");
  EXPECT_EQ(script.ErrorMessage, "Undeclared identifier: 'x'");
}

}  // namespace
