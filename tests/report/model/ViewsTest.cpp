// Views drawn on an offscreen page and probed pixel by pixel, display formats, memo views over
// a table of expressions, the placement of aligned children and the memo's template text.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "TemplateRoundTrip.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxVariables.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"

using namespace report;

namespace {

// Number formatting with a point for decimals and a comma for thousands while a test runs.
class TPointDecimals {
public:
  TPointDecimals() : FSaved(FormatSettings) {
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ThousandSeparator = ',';
  }
  ~TPointDecimals() { FormatSettings = FSaved; }

private:
  TFormatSettings FSaved;
};

// A report whose expressions are looked up in a table.
class TTableReport {
public:
  TTableReport() {
    Report.OnGetValue = [this](const std::string& e, Variant& value) {
      auto it = Values.find(e);
      if (it != Values.end()) value = it->second;
    };
  }
  TvdxReport Report{nullptr};
  std::map<std::string, Variant> Values;
};

class ViewsTest : public ::testing::Test {
protected:
  TvdxReport report{nullptr};

  TvdxView* NewView(double left, double top, double width, double height) {
    auto* view = new TvdxView(&report);
    view->SetBounds(left, top, width, height);
    return view;
  }
};

TEST_F(ViewsTest, BackgroundShadowAndFrameSidesAsPixels) {
  struct TCase {
    const char* Name;
    void (*Setup)(TvdxView& v);
    std::vector<std::pair<TPoint, TColor>> Probes;
  };
  // Each view lies at (10, 10) with size 40 x 30: X = 10, Y = 10, X1 = 50, Y1 = 40.
  const TCase cases[] = {
      {"transparent fill paints nothing",
       [](TvdxView& v) { v.BrushStyle = bsSolid; },
       {{{30, 25}, clWhite}, {{10, 10}, clWhite}}},
      {"fill colour",
       [](TvdxView& v) { v.Color = clYellow; },
       {{{30, 25}, clYellow}, {{49, 39}, clYellow}, {{50, 25}, clWhite}}},
      {"shadow alone",
       [](TvdxView& v) {
         v.Frame()->DropShadow = true;
         v.Frame()->ShadowColor = clBlue;
       },
       // X1 and Y1 shrink by the shadow: the shadow covers x 46..49 and y 36..39.
       {{{47, 25}, clBlue},
        {{30, 37}, clBlue},
        {{47, 12}, clWhite},
        {{12, 37}, clWhite},
        {{10, 20}, clWhite},
        {{30, 10}, clWhite}}},
      {"no sides at width 0",
       [](TvdxView& v) {
         v.Frame()->Typ = {ftLeft, ftRight, ftTop, ftBottom};
         v.Frame()->SetWidth(0);
       },
       {{{10, 20}, clWhite}, {{30, 10}, clWhite}, {{50, 20}, clWhite}, {{30, 40}, clWhite}}},
      {"one-pixel box",
       [](TvdxView& v) {
         v.Frame()->Typ = {ftLeft, ftRight, ftTop, ftBottom};
       },
       {{{10, 20}, clBlack},
        {{30, 10}, clBlack},
        {{50, 20}, clBlack},
        {{30, 40}, clBlack},
        {{11, 20}, clWhite}}},
      {"width 2 left side ends at the corners",
       [](TvdxView& v) {
         v.Frame()->Typ = {ftLeft};
         v.Frame()->SetWidth(2);
       },
       {{{10, 10}, clBlack}, {{10, 39}, clBlack}, {{10, 9}, clWhite}, {{10, 40}, clWhite}}},
      {"frame colour overwrites a side's colour",
       [](TvdxView& v) {
         v.Frame()->Typ = {ftTop};
         v.Frame()->TopLine()->Color = clRed;
         v.Frame()->SetColor(clBlue);
       },
       {{{30, 10}, clBlue}}},
      {"a side's own colour",
       [](TvdxView& v) {
         v.Frame()->Typ = {ftTop};
         v.Frame()->TopLine()->Color = clRed;
       },
       {{{30, 10}, clRed}}},
      {"double line with the fill in its gap",
       [](TvdxView& v) {
         v.Color = clYellow;
         v.Frame()->Typ = {ftTop};
         v.Frame()->SetStyle(fsDouble);
       },
       {{{30, 9}, clBlack}, {{30, 10}, clYellow}, {{30, 11}, clBlack}, {{30, 12}, clYellow}}},
      {"dashed side",
       [](TvdxView& v) {
         v.Frame()->Typ = {ftTop};
         v.Frame()->SetStyle(fsDash);
       },
       {{{10, 10}, clBlack}, {{30, 11}, clWhite}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImageCanvas page(80, 60);
    TvdxView* view = NewView(10, 10, 40, 30);
    c.Setup(*view);
    view->Draw(page, 1, 1, 0, 0);
    for (const auto& [at, color] : c.Probes)
      EXPECT_EQ(page.GetPixel(at.X, at.Y), color) << at.X << "," << at.Y;
    delete view;
  }
}

TEST_F(ViewsTest, HatchIsDrawnInTheFrameColour) {
  TImageCanvas page(80, 60);
  TvdxView* view = NewView(10, 10, 40, 30);
  view->BrushStyle = bsCross;
  view->Frame()->SetColor(clRed);
  view->Draw(page, 1, 1, 0, 0);
  int red = 0;
  for (int y = 12; y < 38; ++y)
    for (int x = 12; x < 48; ++x) red += page.GetPixel(x, y) == clRed;
  EXPECT_GT(red, 50);
  EXPECT_LT(red, 26 * 36);
}

TEST_F(ViewsTest, TagStrIsExpandedUntilAfterPrint) {
  TTableReport t;
  t.Values["1+1"] = Variant(2);
  auto* view = new TvdxView(&t.Report);
  view->TagStr = "[1+1]";
  view->URL = "x[1+1]y";
  view->BeforePrint();
  view->EvaluateData();
  EXPECT_EQ(view->TagStr, "2");
  EXPECT_EQ(view->URL, "x2y");
  view->AfterPrint();
  EXPECT_EQ(view->TagStr, "[1+1]");
  EXPECT_EQ(view->URL, "x[1+1]y");
}

TEST_F(ViewsTest, DiffAttributesWriteWhatDiffersFromTheTemplate) {
  TvdxView* reference = NewView(0, 0, 10, 10);
  struct TCase {
    void (*Change)(TvdxView& v);
    std::string Expected;
  };
  const TCase cases[] = {
      {[](TvdxView&) {}, ""},
      {[](TvdxView& v) { v.Frame()->SetColor(clRed); }, " Frame.Color=\"255\""},
      {[](TvdxView& v) {
         v.Frame()->SetColor(clRed);
         v.Frame()->LeftLine()->Color = clBlue;
       },
       " Frame.Color=\"255\" Frame.LeftLine.Color=\"16711680\""},
      {[](TvdxView& v) {
         v.Frame()->TopLine()->Width = 2;
         v.Frame()->Typ = {ftTop, ftBottom};
       },
       " Frame.Typ=\"12\" Frame.TopLine.Width=\"2\""},
      {[](TvdxView& v) {
         v.Color = clYellow;
         v.Printable = false;
         v.TagStr = "a<b";
       },
       " Color=\"65535\" Printable=\"0\" TagStr=\"a&#60;b\""},
  };
  for (const TCase& c : cases) {
    TvdxView* view = NewView(0, 0, 10, 10);
    c.Change(*view);
    EXPECT_EQ(view->DiffAttributes(reference), c.Expected);
    delete view;
  }
}

TEST_F(ViewsTest, DataSetNameFollowsTheDataSet) {
  auto* data = new TvdxUserDataSet(nullptr);
  data->SetUserName("Clientes");
  TvdxView* view = NewView(0, 0, 10, 10);
  view->SetDataSetName("clientes");
  EXPECT_EQ(view->DataSet(), data);
  EXPECT_EQ(view->DataSetName(), "Clientes");
  view->DataField = "NOME";
  EXPECT_TRUE(view->IsDataField());
  delete data;
  EXPECT_EQ(view->DataSet(), nullptr);
  EXPECT_EQ(view->DataSetName(), "clientes");
  view->SetDataSetName("Outros");
  EXPECT_EQ(view->DataSet(), nullptr);
  EXPECT_EQ(view->DataSetName(), "Outros");
}

TEST_F(ViewsTest, ViewMenuItemsSkipViewsThatMayNotBeModified) {
  TvdxView* free = NewView(0, 0, 10, 10);
  TvdxView* locked = NewView(0, 0, 10, 10);
  locked->Restrictions.Include(rfDontModify);
  TvdxComponent* selection[] = {free, locked, &report};
  EXPECT_TRUE(ViewMenuItemChecked(*free, 50));
  EXPECT_TRUE(ApplyViewMenuItem(selection, 51, true));
  EXPECT_EQ(free->ShiftMode, smWhenOverlapped);
  EXPECT_EQ(locked->ShiftMode, smAlways);
  EXPECT_TRUE(ViewMenuItemChecked(*free, 51));
  EXPECT_TRUE(ApplyViewMenuItem(selection, 50, false));
  EXPECT_EQ(free->ShiftMode, smDontShift);
  EXPECT_TRUE(ApplyViewMenuItem(selection, 52, false));
  EXPECT_FALSE(free->Visible());
  EXPECT_TRUE(locked->Visible());
  EXPECT_TRUE(ApplyViewMenuItem(selection, 53, false));
  EXPECT_FALSE(free->Printable);
  EXPECT_FALSE(ApplyViewMenuItem(selection, 7, true));
  TvdxComponent* onlyLocked[] = {locked};
  EXPECT_FALSE(ApplyViewMenuItem(onlyLocked, 52, false));
}

TEST(FormatValueTest, KindsAndSeparators) {
  struct TCase {
    TvdxFormatKind Kind;
    const char* FormatStr;
    const char* Decimal;
    const char* Thousand;
    Variant Value;
    std::u16string Expected;
  };
  TPointDecimals point;
  const TCase cases[] = {
      {fkNumeric, "%2.2f", ",", "", Variant(3.14159), u"3,14"},
      {fkNumeric, "#,##0.00", ",", ".", Variant(1234.5), u"1.234,50"},
      {fkNumeric, "%d", "", "", Variant(42), u"42"},
      {fkBoolean, "No,Yes", "", "", Variant(true), u"Yes"},
      {fkBoolean, "No,Yes", "", "", Variant(false), u"No"},
      {fkBoolean, "No,Yes", "", "", Variant(0), u"No"},
      {fkDateTime, "dd/mm/yyyy", "", "", Variant("not a date"), u"not a date"},
      {fkDateTime, "dd/mm/yyyy", "", "", Variant(EncodeDate(2026, 12, 25)), u"25/12/2026"},
      {fkText, "", "", "", Variant("plain"), u"plain"},
      {fkNumeric, "%2.2f", "", "", Null(), u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FormatStr);
    TvdxFormat format;
    format.Kind = c.Kind;
    format.FormatStr = c.FormatStr;
    format.DecimalSeparator = c.Decimal;
    format.ThousandSeparator = c.Thousand;
    EXPECT_EQ(FormatValue(c.Value, format, false, DEFAULT_CHARSET), c.Expected);
  }
}

class MemoTest : public ::testing::Test {
protected:
  TPointDecimals point;
  TTableReport t;

  TvdxMemoView* NewMemo(std::u16string_view text) {
    auto* memo = new TvdxMemoView(&t.Report);
    memo->SetBounds(0, 0, 200, 40);
    memo->SetText(text);
    return memo;
  }
  std::u16string Evaluated(TvdxMemoView& memo) {
    memo.EvaluateData();
    return memo.GetText();
  }
};

TEST_F(MemoTest, ExpressionsAndFormats) {
  t.Values["SUM(x)"] = Variant(12.5);
  t.Values["Price"] = Variant(3.14159);
  t.Values["d"] = Variant(EncodeDate(2026, 12, 25));
  t.Values["Fn(a #b)"] = Variant("called");
  t.Values["x"] = Variant(7);
  t.Values["zero"] = Variant(0);
  t.Values["zeroText"] = Variant("0");
  struct TCase {
    std::u16string_view Text;
    std::u16string_view Expected;
    void (*Setup)(TvdxMemoView& m);
  };
  const TCase cases[] = {
      {u"Total: [SUM(x)]", u"Total: 12.50\r\n",
       [](TvdxMemoView& m) {
         m.DisplayFormat()->Kind = fkNumeric;
         m.DisplayFormat()->FormatStr = "%2.2f";
       }},
      {u"[Price #n%2,2f]", u"3,14\r\n", nullptr},
      {u"[d #dd/mm/yyyy]", u"25/12/2026\r\n", nullptr},
      {u"[Fn(a #b)]", u"called\r\n", nullptr},
      {u"[x] <%x%>", u"[x] 7\r\n", [](TvdxMemoView& m) { m.ExpressionDelimiters = "<%,%>"; }},
      {u"[zero]", u"", [](TvdxMemoView& m) { m.HideZeros = true; }},
      {u"[zeroText]", u"0\r\n", [](TvdxMemoView& m) { m.HideZeros = true; }},
      {u"[x] and [x", u"7 and [x\r\n", nullptr},
      {u"[x] and [[x]", u"7 and [[x]\r\n", nullptr},
      {u"no [expressions", u"no [expressions\r\n", nullptr},
      {u"[x]", u"[x]\r\n", [](TvdxMemoView& m) { m.AllowExpressions = false; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text.begin(), c.Text.end()));
    TvdxMemoView* memo = NewMemo(c.Text);
    if (c.Setup) c.Setup(*memo);
    EXPECT_EQ(Evaluated(*memo), c.Expected);
    delete memo;
  }
}

TEST_F(MemoTest, SuppressRepeatedPrintsChangesOnly) {
  TvdxMemoView* memo = NewMemo(u"");
  memo->SuppressRepeated = true;
  std::vector<std::u16string> shown;
  for (const char* value : {"A", "A", "B", "*reset", "B"}) {
    if (std::string(value) == "*reset") {
      memo->ResetSuppress();
      continue;
    }
    t.Values["v"] = Variant(value);
    memo->SetText(u"[v]");
    shown.push_back(Evaluated(*memo));
  }
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"A\r\n", u"", u"B\r\n", u"B\r\n"}));
}

TEST_F(MemoTest, TotalPagesMacroIsDrawnButKeptForExport) {
  TvdxMemoView* memo = NewMemo(u"[TOTALPAGES#]");
  memo->EvaluateData();
  EXPECT_EQ(memo->GetText(), u"[TotalPages#]\r\n");
  memo->TotalPages = 5;
  EXPECT_EQ(memo->ExportText(), u"[TotalPages#]\r\n");
  TRecordingCanvas canvas(96);
  memo->Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(memo->GetText(), u"5\r\n");
  TvdxMemoView* exported = NewMemo(u"of [TOTALPAGES]");
  exported->TotalPages = 5;
  EXPECT_EQ(exported->ExportText(), u"of 5\r\n");
}

// The copy's name comes from the shared variable "CopyName" and the copy number; a copy without
// one prints nothing there.
TEST_F(MemoTest, CopyNameMacroNamesTheCopyBeingDrawn) {
  GlobalVariables().SetVariables("CopyName2", Variant("Via do cliente"));
  TRecordingCanvas canvas(96);
  for (const auto& [copy, expected] : std::vector<std::pair<int, std::u16string>>{
           {2, u"Copy: Via do cliente, Via do cliente\r\n"}, {3, u"Copy: , \r\n"}}) {
    TvdxMemoView* memo = NewMemo(u"Copy: [COPYNAME#], [copyname#]");
    memo->EvaluateData();
    EXPECT_EQ(memo->GetText(), u"Copy: [CopyName#], [CopyName#]\r\n");
    memo->CopyNo = copy;
    memo->Draw(canvas, 1, 1, 0, 0);
    EXPECT_EQ(memo->GetText(), expected) << copy;
  }
  GlobalVariables().DeleteVariable("CopyName2");
}

TEST_F(MemoTest, SplitPartsCarryTheirParagraphFlags) {
  TvdxMemoView* memo = NewMemo(u"one two three four five six seven eight nine ten");
  TvdxMemoView* reference = NewMemo(u"");
  memo->SetWidth(60);
  const double lineHeight = [&] {
    TvdxMemoView* probe = NewMemo(u"x");
    const double h = probe->CalcHeight();
    delete probe;
    return h;
  }();
  memo->SetHeight(lineHeight);
  memo->StartSplit();
  const double spare = memo->SplitPart();
  EXPECT_GT(spare, 0);
  EXPECT_LT(spare, lineHeight);
  const std::u16string first = memo->GetText();
  EXPECT_LT(first.size(), 20u);
  std::string attrs = memo->DiffAttributes(reference);
  EXPECT_NE(attrs.find(" LastParaBreak=\"1\""), std::string::npos) << attrs;
  EXPECT_EQ(attrs.find("FirstParaBreak"), std::string::npos) << attrs;
  memo->SplitPart();
  attrs = memo->DiffAttributes(reference);
  EXPECT_NE(attrs.find(" FirstParaBreak=\"1\""), std::string::npos) << attrs;
  EXPECT_EQ(memo->GetText().find(u"one"), std::u16string::npos);
}

// A split lays out only the lines a part may take: its parts are those that laying out the whole
// text left over on each part gives, for texts with empty lines, paragraphs cut inside and
// formatting carried over a cut.
TEST_F(MemoTest, SplitPartsAreThoseOfTheWholeTextLeftOver) {
  const auto normalized = [](std::u16string_view text) {
    TWideStrings lines;
    lines.SetText(text);
    return lines.Text();
  };
  std::u16string paragraphs;
  for (int i = 1; i <= 12; ++i) {
    paragraphs += u"line " + AnsiToWide(std::to_string(i));
    for (int w = 0; w < i % 4 * 5; ++w) paragraphs += u" word";
    paragraphs += i % 3 == 0 ? u"\r\n\r\n" : u"\r\n";
  }
  struct TCase {
    std::u16string Text;
    bool Tags;
    double Lines;
  };
  const TCase cases[] = {
      {paragraphs, false, 3.5},
      {paragraphs, false, 1.2},
      {u"\r\n\r\na\r\n\r\n\r\nb\r\n\r\n", false, 2.2},
      {u"<b>bold words going on over lines and parts</b> plain <i>italic words after "
       u"them</i>\r\n\r\n<font color=\"#FF0000\">red</font>\r\n" +
           paragraphs,
       true, 2.5},
  };
  TvdxMemoView* probe = NewMemo(u"x");
  const double lineHeight = probe->CalcHeight() - probe->ExtraHeight();
  for (const TCase& c : cases) {
    TvdxMemoView* memo = NewMemo(c.Text);
    memo->SetWidth(120);
    memo->AllowHTMLTags = c.Tags;
    const double height = memo->ExtraHeight() + c.Lines * lineHeight;
    // Printed, the split reads the lines BeforePrint kept; alone, a copy of the memo's.
    std::vector<std::u16string> parts[2];
    for (const bool printed : {false, true}) {
      if (printed) memo->BeforePrint();
      memo->StartSplit();
      do {
        memo->SetHeight(height);
        memo->SplitPart();
        parts[printed].push_back(memo->GetText());
      } while (memo->HasMoreParts() && parts[printed].size() < 100);
      if (printed) memo->AfterPrint();
      memo->SetText(c.Text);
    }
    EXPECT_EQ(parts[0], parts[1]) << WideToUtf8(c.Text);
    std::vector<std::u16string> whole;
    std::u16string rest = normalized(c.Text);
    do {
      memo->SetText(rest);
      memo->SetHeight(height);
      TvdxDrawText::Acquire();
      memo->PrepareLayout(nullptr, 1, 1, 0, 0);
      bool paraBreak = false;
      rest = SharedDrawText().CutOverflow(paraBreak);
      whole.push_back(normalized(SharedDrawText().GetFittingText()));
      TvdxDrawText::Release();
    } while (!rest.empty() && whole.size() < 100);
    EXPECT_GT(parts[0].size(), 2u) << WideToUtf8(c.Text);
    EXPECT_EQ(parts[0], whole) << WideToUtf8(c.Text);
  }
}

// AfterPrint gives the memo back the text BeforePrint found, as that text's lines read: lines that
// hold a break come back split there, values dropped. A text that changed between the two (as a
// script's OnBeforePrint does) is what the split cuts, and is then given up.
TEST_F(MemoTest, APrintedSplitMemoGetsBackTheTextItHadBeforePrinting) {
  std::u16string longText;
  for (int i = 1; i <= 40; ++i)
    longText += u"line " + AnsiToWide(std::to_string(i)) + u" of words\r\n";
  struct TCase {
    const char* Name;
    std::u16string Text;
    bool OneLine;
    std::u16string Changed;
    std::u16string Restored;
  };
  const TCase cases[] = {
      {"lines kept", longText, false, u"", longText},
      {"a line holding breaks", u"a\r\nb\r\nc", true, u"", u"a\r\nb\r\nc\r\n"},
      {"changed while printing", longText, false, u"new first\r\n" + longText, longText},
      {"empty", u"", false, u"", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TvdxMemoView* memo = NewMemo(c.OneLine ? u"" : c.Text);
    memo->SetWidth(400);
    if (c.OneLine) memo->Memo()->Add(c.Text);
    for (int i = 0; i < memo->Memo()->Count(); ++i) memo->Memo()->SetObjects(i, 7);
    memo->BeforePrint();
    if (!c.Changed.empty()) memo->SetText(c.Changed);
    const std::u16string split = c.Changed.empty() ? memo->Memo()->Text() : memo->GetText();
    memo->StartSplit();
    std::u16string printed;
    do {
      memo->SetHeight(memo->ExtraHeight() + 30);
      memo->SplitPart();
      printed += memo->GetText();
    } while (memo->HasMoreParts() && printed.size() < 10 * split.size() + 10);
    TWideStrings reread;
    reread.SetText(split);
    if (!c.Text.empty()) {
      EXPECT_EQ(printed, reread.Text());
    }
    memo->AfterPrint();
    TWideStrings restored;
    restored.SetText(c.Restored);
    EXPECT_TRUE(memo->Memo()->SameLines(restored)) << WideToUtf8(memo->GetText());
    for (int i = 0; i < memo->Memo()->Count(); ++i) EXPECT_EQ(memo->Memo()->Objects(i), 0) << i;
    delete memo;
  }
}

TEST_F(MemoTest, HighlightAndDataFieldAndFlow) {
  t.Values["x > 1"] = Variant(true);
  TvdxMemoView* memo = NewMemo(u"x");
  memo->Highlight()->Condition = "x > 1";
  memo->EvaluateData();
  EXPECT_TRUE(memo->Highlight()->Active);
  TvdxMemoView* plain = NewMemo(u"x");
  EXPECT_NE(memo->DiffAttributes(plain).find(" Highlight.Active=\"1\""), std::string::npos);
  // A prepared page rebuilt from its attributes keeps the highlight on.
  TvdxXMLSerializer serializer(nullptr);
  serializer.ReadPersistentText(nullptr, plain, "Highlight.Active=\"1\"");
  EXPECT_TRUE(plain->Highlight()->Active);

  auto* data = new TvdxUserDataSet(nullptr);
  data->SetUserName("Itens");
  data->OnGetValue = [](const std::string&, Variant& value) { value = Variant(0); };
  TvdxMemoView* field = NewMemo(u"");
  field->SetDataSetName("Itens");
  field->DataField = "QTD";
  field->HideZeros = true;
  EXPECT_EQ(Evaluated(*field), u"");
  field->HideZeros = false;
  EXPECT_EQ(Evaluated(*field), u"0\r\n");
  delete data;

  TvdxMemoView* first = NewMemo(u"one two three four five six seven eight nine ten");
  TvdxMemoView* next = NewMemo(u"");
  first->SetWidth(60);
  first->SetHeight(20);
  first->SetFlowTo(next);
  first->EvaluateData();
  EXPECT_FALSE(next->AllowExpressions);
  EXPECT_NE(next->GetText().find(u"ten"), std::u16string::npos);
  EXPECT_EQ(first->GetText().find(u"ten"), std::u16string::npos);
  delete next;
  EXPECT_EQ(first->FlowTo(), nullptr);
}

TEST_F(MemoTest, RotationAndTextAttribute) {
  TvdxMemoView* memo = NewMemo(u"a\r\nb");
  memo->SetRotation(450);
  EXPECT_EQ(memo->Rotation(), 90);
  memo->SetRotation(-90);
  EXPECT_EQ(memo->Rotation(), -90);
  TvdxMemoView* same = NewMemo(u"a\r\nb");
  same->SetRotation(-90);
  EXPECT_EQ(memo->DiffAttributes(same), " u=\"a&#13;&#10;b\"");
  memo->SetText(u"");
  EXPECT_EQ(memo->DiffAttributes(same), " u=\"\"");
}

TEST_F(MemoTest, MemoTextEndsItsLastLine) {
  // Set one after another on one memo, so lines left from a longer text would show.
  const struct {
    std::u16string Text;
    std::u16string MemoText;
  } cases[] = {
      {u"a\r\nb\r\nc", u"a\r\nb\r\nc\r\n"},
      {u"a", u"a\r\n"},
      {u"a\r\n", u"a\r\n\r\n"},
      {u"a\r", u"a\r\n\r\n"},
      {u"a\n", u"a\r\n\r\n"},
      {u"a\u2028", u"a\r\n\r\n"},
      {std::u16string(u"a\0", 2), u"a\r\n"},
      {u"", u""},
      {u"x\r\ny", u"x\r\ny\r\n"},
  };
  // The same from UTF-8, into a second memo.
  TvdxMemoView* memo = NewMemo(u"");
  TvdxMemoView* fromUtf8 = NewMemo(u"");
  for (const auto& c : cases) {
    memo->SetMemoText(c.Text);
    EXPECT_EQ(memo->MemoText(), c.MemoText);
    const std::string utf8 = WideToUtf8(c.Text);
    fromUtf8->SetMemoTextUtf8(Utf8Pieces(utf8));
    EXPECT_EQ(fromUtf8->MemoText(), c.MemoText);
  }
}

// A memo's attributes carry its text escaped as the text joined by CR LF would be, though it goes
// in a line at a time: entities, an "&quot;" that stays one reference, characters of several
// bytes, a lone surrogate, control characters, empty lines.
TEST_F(MemoTest, AttributesCarryTheTextEscapedAsAWhole) {
  const std::vector<std::vector<std::u16string>> texts = {
      {u"Tom &quot;T&quot; & <Co>", u"", u"a\u00e7\u00e3o \U0001F600"},
      {std::u16string(1, char16_t(0xD800)) + u"x", u"tab\there", u"&quot"},
      {u"one line"},
      {},
  };
  const TvdxMemoView* reference = NewMemo(u"");
  for (const auto& lines : texts) {
    std::u16string text;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) {
        text += u"\r\n";
        joined += "\r\n";
      }
      text += lines[i];
      joined += WideToUtf8(lines[i]);
    }
    TvdxMemoView* memo = NewMemo(text);
    const std::string expected = " u=\"" + EscapeXMLTextUtf8(joined) + "\"";
    EXPECT_NE(memo->DiffAttributes(reference).find(expected), std::string::npos) << joined;
  }
}

// A memo's text attribute is unescaped into its lines a piece at a time: whatever falls about a
// piece's edge (a reference, CR LF escaped or cut between two references, a character of several
// bytes, a line longer than a piece, a final break), the lines are those of the text unescaped
// whole. A reference that is no number leaves the text as it was, as before.
TEST_F(MemoTest, ATextAttributeReadsAsItsTextAtEveryPieceEdge) {
  const size_t piece = 64 * 1024;
  const std::string tails[] = {"\r\nx", "&quot;x", "\xC3\xA9x", "\xF0\x9F\x98\x80x", "\r\n\r\n"};
  TvdxXMLSerializer serializer(nullptr);
  TvdxMemoView* memo = NewMemo(u"");
  const auto check = [&](const std::string& text) {
    memo->SetText(u"old");
    serializer.ReadPersistentText(nullptr, memo, "u=\"" + EscapeXMLTextUtf8(text) + "\"");
    TvdxMemoView* whole = NewMemo(u"");
    whole->SetMemoText(Utf8ToWide(UnescapeXMLText(EscapeXMLTextUtf8(text))));
    EXPECT_TRUE(memo->Memo()->SameLines(*whole->Memo()))
        << memo->Memo()->Count() << " " << whole->Memo()->Count();
    delete whole;
  };
  for (const std::string& tail : tails)
    for (size_t pad = piece - 12; pad <= piece + 2; ++pad) {
      SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(tail) << " " << pad);
      check(std::string(pad, 'a') + tail + "\r\n" + std::string(pad, 'b') + tail);
    }
  for (const std::string& text :
       {std::string(), std::string(3 * piece, 'c'), std::string("x\r\n")}) {
    SCOPED_TRACE(text.size());
    check(text);
  }
  memo->SetText(u"kept");
  serializer.ReadPersistentText(nullptr, memo, "u=\"" + std::string(piece, 'd') + "&#1x;\"");
  EXPECT_TRUE(memo->GetText() == u"kept\r\n");
}

// A memo copied into another takes its text without writing and parsing it: the copy must still
// be what writing the memo as a template and reading that back gives, every stored property
// (references, events, sub-objects) and the text as its attribute reads back.
TEST_F(MemoTest, AssignGivesWhatTheTemplateReadBackGives) {
  const std::u16string texts[] = {
      u"one\r\ntwo",
      u"empty lines at the end\r\n\r\n",
      u"Tom &quot;T&quot; & Co <b>&#13;</b>",
      u"a\xD800z \U0001F600",
      u"cr\ronly\nlf\u2028sep\ttab\x01",
      u"",
      std::u16string(u"a\0b", 3),
  };
  TvdxMemoView* next = NewMemo(u"");
  next->SetName("Next");
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(WideToUtf8(text));
    TvdxMemoView* source = NewMemo(text);
    source->SetName("Source");
    source->SetBounds(12.5, 7, 300, 44);
    source->HAlign = haRight;
    source->SetRotation(90);
    source->Font()->SetSize(14);
    source->SetParentFont(false);
    source->Frame()->Typ = {ftLeft, ftBottom};
    source->Highlight()->Condition = "x > 1";
    source->DisplayFormat()->Kind = fkNumeric;
    source->DisplayFormat()->FormatStr = "%2.2f";
    source->SetFlowTo(next);
    source->DataField = "QTD";
    source->TagStr = "[x]";
    source->OnBeforePrint = "SourceOnBeforePrint";
    source->OnAfterData = "SourceOnAfterData";

    TvdxMemoView* copy = NewMemo(u"old\r\ntext");
    copy->Assign(source);
    TvdxMemoView* read = NewMemo(u"old\r\ntext");
    TMemoryStream written;
    source->SaveToStream(written, false, true, false);
    written.SetPosition(0);
    read->LoadFromStream(written);

    EXPECT_TRUE(copy->MemoText() == read->MemoText());
    EXPECT_EQ(copy->Memo()->Count(), read->Memo()->Count());
    TvdxXMLSerializer writer(nullptr);
    writer.SaveDefaultValues = true;
    EXPECT_EQ(writer.ObjectToAttributes(copy, "", nullptr),
              writer.ObjectToAttributes(read, "", nullptr));
    EXPECT_EQ(copy->FlowTo(), next);
    EXPECT_EQ(copy->OnBeforePrint, "SourceOnBeforePrint");
    delete source;
  }
  // The text is the source's, not one both ways lost.
  TvdxMemoView* source = NewMemo(u"one\r\ntwo");
  TvdxMemoView* copy = NewMemo(u"");
  copy->Assign(source);
  EXPECT_TRUE(copy->MemoText() == u"one\r\ntwo\r\n");
}

// Lines that their written text reads back as are shared with the copy, which keeps them when the
// source changes; lines that read back otherwise (one empty line reads back as none, a value is
// dropped) are read back as before.
TEST_F(MemoTest, ACopySharesTheLinesThatReadBackAsTheyAre) {
  TvdxMemoView* source = NewMemo(u"one & two\r\n\r\nthree");
  TvdxMemoView* copy = NewMemo(u"old");
  copy->Assign(source);
  EXPECT_TRUE(copy->Memo()->SharesLines(*source->Memo()));
  source->Memo()->Insert(0, u"changed");
  source->SetText(u"changed again");
  EXPECT_TRUE(copy->MemoText() == u"one & two\r\n\r\nthree\r\n");

  const struct {
    const char* Name;
    std::u16string Line;
    intptr_t Value;
  } cases[] = {{"one empty line", u"", 0}, {"a line with a value", u"x", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TvdxMemoView* lines = NewMemo(u"");
    lines->Memo()->AddObject(c.Line, c.Value);
    TvdxMemoView* assigned = NewMemo(u"old");
    assigned->Assign(lines);
    TvdxMemoView* read = NewMemo(u"old");
    TMemoryStream written;
    lines->SaveToStream(written, false, true, false);
    written.SetPosition(0);
    read->LoadFromStream(written);
    EXPECT_FALSE(assigned->Memo()->SharesLines(*lines->Memo()));
    EXPECT_EQ(assigned->Memo()->Count(), read->Memo()->Count());
    EXPECT_TRUE(assigned->MemoText() == read->MemoText());
    EXPECT_EQ(assigned->Memo()->Objects(0), 0);
  }
}

TEST_F(MemoTest, CalcHeightFollowsTheLines) {
  TvdxMemoView* one = NewMemo(u"x");
  TvdxMemoView* three = NewMemo(u"x\r\ny\r\nz");
  const double pitch = (three->CalcHeight() - one->CalcHeight()) / 2;
  EXPECT_GT(pitch, 10);
  EXPECT_LT(pitch, 20);
  EXPECT_NEAR(one->CalcHeight(), std::lrint(pitch + 2 * one->GapY), 1);
  three->AutoWidth = true;
  EXPECT_GT(three->CalcWidth(), 2 * three->GapX);
}

TEST(AlignChildrenTest, ViewsPlacedByTheirAlign) {
  TvdxReport report(nullptr);
  report.SetBounds(0, 0, 500, 300);
  auto view = [&](double l, double t, double w, double h, TvdxAlign align) {
    auto* v = new TvdxView(&report);
    v->SetBounds(l, t, w, h);
    v->Align = align;
    return v;
  };
  TvdxView* first = view(30, 0, 50, 20, baLeft);
  TvdxView* second = view(100, 5, 40, 20, baLeft);
  TvdxView* alone = view(200, 100, 40, 20, baLeft);
  TvdxView* right = view(300, 0, 40, 20, baRight);
  TvdxView* client = view(10, 200, 10, 10, baNone);
  TvdxView* bottom = view(10, 250, 10, 20, baBottom);
  report.AlignChildren();
  EXPECT_EQ(first->Left(), 0);
  EXPECT_EQ(second->Left(), 50);
  EXPECT_EQ(alone->Left(), 0);
  EXPECT_EQ(right->Left(), 460);
  EXPECT_EQ(client->Left(), 10);
  EXPECT_EQ(bottom->Top(), 280);
}

TEST(MemoTemplateTest, TwoLineTextRoundTripsThroughATemplate) {
  TvdxReport report(nullptr);
  report.SetName("Report1");
  auto* memo = new TvdxMemoView(&report);
  memo->SetName("Memo1");
  memo->SetBounds(10, 20, 100, 30);
  memo->SetText(u"linha 1\r\nção");
  memo->HAlign = haCenter;
  memo->Frame()->Typ = {ftLeft, ftTop};
  TStringStream out("");
  {
    TvdxXMLSerializer serializer(&out);
    serializer.WriteComponentTree(&report, true, nullptr, false);
  }
  const std::string text = out.DataString();
  EXPECT_NE(text.find("&#13;&#10;"), std::string::npos) << text;
  EXPECT_NE(text.find("\xC3\xA7\xC3\xA3o"), std::string::npos) << text;

  ExpectWellFormedXML(text);

  TvdxReport loaded(nullptr);
  EXPECT_EQ(ReadReportTemplate(loaded, text), "");
  auto* back = dynamic_cast<TvdxMemoView*>(loaded.FindObject("Memo1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetText(), memo->GetText());
  EXPECT_EQ(back->HAlign, haCenter);
  EXPECT_EQ(back->Frame()->Typ, (TvdxFrameTypes{ftLeft, ftTop}));
  EXPECT_EQ(back->Left(), 10);
}

// A font is a drawing tool, not a persistent object: its properties still travel as "Font.*".
TEST_F(MemoTest, OwnFontTravelsInItsAttributes) {
  TvdxMemoView* memo = NewMemo(u"x");
  TFont font;
  font.SetName("Courier New");
  font.SetSize(14);
  font.SetStyle(TFontStyles{fsBold});
  memo->SetFont(&font);
  TvdxXMLSerializer serializer(nullptr);
  const std::string attributes = serializer.ObjectToAttributes(memo, "", nullptr);
  EXPECT_NE(attributes.find(" Font.Name=\"Courier New\""), std::string::npos) << attributes;

  TvdxMemoView* copy = NewMemo(u"");
  serializer.AttributesToObject(attributes, copy);
  EXPECT_EQ(copy->Font()->Name(), "Courier New");
  EXPECT_EQ(copy->Font()->Size(), 14);
  EXPECT_EQ(copy->Font()->Style(), TFontStyles{fsBold});
  EXPECT_FALSE(copy->ParentFont());
  EXPECT_EQ(serializer.LoadErrors.Count(), 0);
}

}  // namespace
