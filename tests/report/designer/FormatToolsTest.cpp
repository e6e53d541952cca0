// The formatting toolbars' rules without the window: the sample format new memos take, the
// dispatcher applying a control to a selection, the typed size and width, the controls' states
// for a selection, fitting to the grid and the alignment palette's commands.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/FormatSettings.h"
#include "report/designer/vdxDesgnFormat.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxStyles.h"

using namespace report;

namespace {

TvdxFormatValue Pressed(bool down) { return FormatValueWith(&TvdxFormatValue::Down, down); }

struct TFormatPage {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxMemoView* Memo = new TvdxMemoView(Band);
  TvdxShapeView* Shape = new TvdxShapeView(Band);
  TSampleFormat Sample;

  TFormatPage() {
    Band->SetBounds(0, 100, 700, 50);
    Memo->SetBounds(10, 5, 40, 20);
    Shape->SetBounds(60, 5, 40, 20);
    TvdxStyleItem* style = Report.Styles()->Add();
    style->SetName("Title");
    style->Font()->SetSize(20);
  }
  int Apply(std::vector<TvdxComponent*> selection, int tag, const TvdxFormatValue& value = {}) {
    return ApplyFormat(selection, tag, value, Sample);
  }
};

TEST(FormatToolsTest, EachControlChangesItsPartOfTheSelectedObjects) {
  TFont dialogFont;
  dialogFont.SetName("Courier New");
  dialogFont.SetSize(13);
  struct Case {
    int Tag;
    TvdxFormatValue Value;
    std::function<bool(const TvdxMemoView&)> Changed;
  };
  const Case cases[] = {
      {fmtFontName, FormatValueWith<std::string>(&TvdxFormatValue::Text, "Liberation Serif"),
       [](const auto& m) { return m.Font()->Name() == "Liberation Serif"; }},
      {fmtFontSize, FormatValueWith<int>(&TvdxFormatValue::FontSize, 14),
       [](const auto& m) { return m.Font()->Size() == 14; }},
      {fmtItalic, Pressed(true),
       [](const auto& m) { return m.Font()->Style().Contains(fsItalic); }},
      {fmtUnderline, Pressed(true),
       [](const auto& m) { return m.Font()->Style().Contains(fsUnderline); }},
      {fmtFontColor, FormatValueWith<TColor>(&TvdxFormatValue::Color, clRed),
       [](const auto& m) { return m.Font()->Color() == clRed; }},
      {fmtFont, FormatValueWith<const TFont*>(&TvdxFormatValue::Font, &dialogFont),
       [](const auto& m) { return m.Font()->Size() == 13; }},
      {fmtAlignRight, {}, [](const auto& m) { return m.HAlign == haRight; }},
      {fmtAlignBlock, {}, [](const auto& m) { return m.HAlign == haBlock; }},
      {fmtAlignMiddle, {}, [](const auto& m) { return m.VAlign == vaCenter; }},
      {fmtAlignBottom, {}, [](const auto& m) { return m.VAlign == vaBottom; }},
      {fmtFrameLeft, Pressed(true),
       [](const auto& m) { return m.Frame()->Typ == TvdxFrameTypes{ftLeft}; }},
      {fmtFrameAll,
       {},
       [](const auto& m) {
         return m.Frame()->Typ == TvdxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
       }},
      {fmtShadow, Pressed(true), [](const auto& m) { return m.Frame()->DropShadow; }},
      {fmtFillColor, FormatValueWith<TColor>(&TvdxFormatValue::Color, clYellow),
       [](const auto& m) { return m.Color == clYellow; }},
      {fmtFrameColor, FormatValueWith<TColor>(&TvdxFormatValue::Color, clBlue),
       [](const auto& m) { return m.Frame()->Color() == clBlue; }},
      {fmtFrameStyle, FormatValueWith<TvdxFrameStyle>(&TvdxFormatValue::FrameStyle, fsDot),
       [](const auto& m) { return m.Frame()->Style() == fsDot; }},
      {fmtFrameWidth, FormatValueWith<double>(&TvdxFormatValue::FrameWidth, 2.5),
       [](const auto& m) { return m.Frame()->Width() == 2.5; }},
      {fmtRotation, FormatValueWith<int>(&TvdxFormatValue::Rotation, 90),
       [](const auto& m) { return m.Rotation() == 90; }},
  };
  for (const Case& c : cases) {
    TFormatPage t;
    EXPECT_FALSE(c.Changed(*t.Memo)) << "tag " << c.Tag;
    EXPECT_EQ(t.Apply({t.Memo}, c.Tag, c.Value), 1) << "tag " << c.Tag;
    EXPECT_TRUE(c.Changed(*t.Memo)) << "tag " << c.Tag;
  }
}

TEST(FormatToolsTest, ButtonsSetAndClearTheirBitsAndSkipWhatTheyCannotChange) {
  TFormatPage t;
  t.Apply({t.Memo, t.Shape}, fmtBold, Pressed(true));
  EXPECT_TRUE(t.Memo->Font()->Style().Contains(fsBold));
  t.Apply({t.Memo}, fmtBold, Pressed(false));
  EXPECT_FALSE(t.Memo->Font()->Style().Contains(fsBold));
  t.Apply({t.Memo}, fmtFrameAll);
  t.Apply({t.Memo}, fmtFrameTop, Pressed(false));
  EXPECT_EQ(t.Memo->Frame()->Typ, (TvdxFrameTypes{ftLeft, ftRight, ftBottom}));
  t.Apply({t.Memo}, fmtFrameNone);
  EXPECT_EQ(t.Memo->Frame()->Typ, TvdxFrameTypes{});

  // Memo-only actions pass other objects by; frame actions reach them.
  t.Apply({t.Shape, t.Memo}, fmtAlignCenter);
  EXPECT_EQ(t.Memo->HAlign, haCenter);
  t.Apply({t.Shape}, fmtFrameBottom, Pressed(true));
  EXPECT_EQ(t.Shape->Frame()->Typ, TvdxFrameTypes{ftBottom});

  // A report page's frame and colour are its page frame and colour.
  t.Apply({t.Page}, fmtFrameAll);
  t.Apply({t.Page}, fmtFillColor, FormatValueWith<TColor>(&TvdxFormatValue::Color, clAqua));
  EXPECT_EQ(t.Page->Frame()->Typ, (TvdxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_EQ(t.Page->Color(), clAqua);

  // rfDontModify keeps an object out and out of the count.
  t.Memo->Restrictions.Include(rfDontModify);
  EXPECT_EQ(t.Apply({t.Memo, t.Shape}, fmtFillColor,
                    FormatValueWith<TColor>(&TvdxFormatValue::Color, clRed)),
            1);
  EXPECT_NE(t.Memo->Color, clRed);
  EXPECT_EQ(t.Shape->Color, clRed);
}

TEST(FormatToolsTest, FontAndFrameChangesDropTheStyleAStyleChoiceAndAlignmentKeepIt) {
  const struct {
    int Tag;
    bool Kept;
  } cases[] = {{fmtFontName, false},   {fmtFontSize, false},   {fmtBold, false},
               {fmtFontColor, false},  {fmtFrameTop, false},   {fmtFrameNone, false},
               {fmtFillColor, false},  {fmtFrameWidth, false}, {fmtShadow, false},
               {fmtAlignCenter, true}, {fmtAlignBottom, true}, {fmtRotation, true},
               {fmtStyle, true}};
  for (const auto& c : cases) {
    TFormatPage t;
    t.Memo->SetStyle("Title");
    ASSERT_EQ(t.Memo->Font()->Size(), 20);
    TvdxFormatValue value;
    value.Text = "Title";
    value.FontSize = 12;
    t.Apply({t.Memo}, c.Tag, value);
    EXPECT_EQ(t.Memo->Style(), c.Kept ? "Title" : "") << "tag " << c.Tag;
  }
  TFormatPage t;
  t.Memo->SetStyle("Title");
  t.Apply({t.Memo}, fmtStyle, FormatValueWith<std::string>(&TvdxFormatValue::Text, ""));
  EXPECT_EQ(t.Memo->Style(), "");
}

TEST(FormatToolsTest, SampleFormatCarriesTheLastChangeToNewMemos) {
  TFormatPage t;
  t.Memo->SetParentFont(true);
  t.Apply({t.Memo}, fmtBold, Pressed(true));
  t.Apply({t.Memo}, fmtAlignRight);
  t.Apply({t.Memo}, fmtFrameAll);
  t.Apply({t.Memo}, fmtFillColor, FormatValueWith<TColor>(&TvdxFormatValue::Color, clLime));
  // The memo changed no longer follows its parent's font.
  EXPECT_FALSE(t.Memo->ParentFont());

  auto* fresh = new TvdxMemoView(t.Band);
  fresh->SetParentFont(true);
  t.Sample.ApplyTo(*fresh);
  EXPECT_TRUE(fresh->Font()->Style().Contains(fsBold));
  EXPECT_EQ(fresh->HAlign, haRight);
  EXPECT_EQ(fresh->Frame()->Typ, (TvdxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_EQ(fresh->Color, clLime);
  EXPECT_FALSE(fresh->ParentFont());

  // A dot-matrix memo keeps its own font either way and gives the sample none.
  auto* dmp = new TvdxDMPMemoView(t.Band);
  const std::string dmpFont = dmp->Font()->Name();
  t.Sample.ApplyTo(*dmp);
  EXPECT_EQ(dmp->Font()->Name(), dmpFont);
  EXPECT_EQ(dmp->HAlign, haRight);
  t.Apply({t.Memo}, fmtFontName,
          FormatValueWith<std::string>(&TvdxFormatValue::Text, "Liberation Serif"));
  dmp->HAlign = haCenter;
  t.Sample.TakeFrom(*dmp);
  EXPECT_EQ(t.Sample.Sample().Font()->Name(), "Liberation Serif");
  EXPECT_EQ(t.Sample.Sample().HAlign, haCenter);
}

TEST(FormatToolsTest, SampleTakesTheDesignerDefaults) {
  TSampleFormat sample;
  TFont font;
  font.SetName("Liberation Mono");
  font.SetSize(9);
  sample.TakeDefaults(font, true, true);
  TvdxMemoView memo(nullptr);
  sample.ApplyTo(memo);
  EXPECT_EQ(memo.Font()->Name(), "Liberation Mono");
  EXPECT_TRUE(memo.RTLReading);
  EXPECT_TRUE(memo.ParentFont());
}

TEST(FormatToolsTest, DotMatrixItemsToggleTheirFlag) {
  TvdxReport report(nullptr);
  auto* page = new TvdxDMPPage(&report);
  auto* memo = new TvdxDMPMemoView(page);
  TSampleFormat sample;
  std::vector<TvdxComponent*> selection{memo, page};
  ApplyFormat(selection, fmtDMPFirst + int(fsxCondensed), Pressed(false), sample);
  EXPECT_TRUE(memo->FontStyle().Contains(fsxCondensed));
  EXPECT_TRUE(page->FontStyle().Contains(fsxCondensed));
  selection = {memo};
  ApplyFormat(selection, fmtDMPFirst + int(fsxCondensed), Pressed(true), sample);
  EXPECT_FALSE(memo->FontStyle().Contains(fsxCondensed));
  EXPECT_TRUE(page->FontStyle().Contains(fsxCondensed));
  // A memo that follows its page keeps the flag it was given.
  auto* follower = new TvdxDMPMemoView(page);
  follower->SetParentFont(true);
  selection = {follower};
  ApplyFormat(selection, fmtDMPFirst + int(fsxWide), Pressed(false), sample);
  EXPECT_TRUE(follower->FontStyle().Contains(fsxWide));
  EXPECT_TRUE(FormatRefreshesControls(fmtDMPLast));
  EXPECT_FALSE(FormatRefreshesControls(fmtBold));
}

TEST(FormatToolsTest, TypedSizesAndWidthsThatAreNoNumberAreRefused) {
  const struct {
    const char* Text;
    std::optional<int> Size;
    std::optional<double> Width;
  } cases[] = {
      {"12", 12, 12.0},
      {" 9 ", 9, 9.0},
      {"1,5", std::nullopt, 1.5},
      {"0.5", std::nullopt, 0.5},
      {"abc", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt},
      {"-5", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"0", std::nullopt, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFontSize(c.Text), c.Size) << c.Text;
    EXPECT_EQ(ReadFrameWidth(c.Text), c.Width) << c.Text;
  }
}

TEST(FormatToolsTest, FitToGridRoundsEachSideAndGivesNoSizeOneStep) {
  const struct {
    TvdxFloatRect Bounds;  // left, top, width, height
    TvdxFloatRect Fitted;
  } cases[] = {
      {{14, 26, 33, 7}, {10, 30, 30, 10}},
      {{16, 24, 36, 16}, {20, 20, 40, 20}},
      {{3, 3, 0, 0}, {0, 0, 10, 10}},
      {{5, 5, 4, 4}, {10, 10, 10, 10}},
  };
  for (const auto& c : cases) {
    TFormatPage t;
    t.Memo->SetBounds(c.Bounds.Left, c.Bounds.Top, c.Bounds.Right, c.Bounds.Bottom);
    TvdxFormatValue grid;
    grid.GridX = grid.GridY = 10;
    t.Apply({t.Memo}, fmtFitToGrid, grid);
    EXPECT_EQ(t.Memo->Left(), c.Fitted.Left) << c.Bounds.Left;
    EXPECT_EQ(t.Memo->Top(), c.Fitted.Top) << c.Bounds.Top;
    EXPECT_EQ(t.Memo->Width(), c.Fitted.Right) << c.Bounds.Right;
    EXPECT_EQ(t.Memo->Height(), c.Fitted.Bottom) << c.Bounds.Bottom;
  }
}

// Three memos on a band at the given places; the spacing command's result for each.
std::vector<double> Spaced(std::vector<double> places, TvdxAlignCommand command) {
  TFormatPage t;
  std::vector<TvdxComponent*> selection;
  for (double place : places) {
    auto* memo = new TvdxMemoView(t.Band);
    memo->SetBounds(place, place, 5, 5);
    selection.push_back(memo);
  }
  AlignSelection(selection, command, 0, 0);
  std::vector<double> result;
  for (TvdxComponent* o : selection)
    result.push_back(command == acSpaceHorz ? o->Left() : o->Top());
  return result;
}

TEST(FormatToolsTest, SpacingOrdersByPositionAsNumbers) {
  using V = std::vector<double>;
  const struct {
    V Places;
    V Spaced;
  } cases[] = {
      {{10, 20, 100}, {10, 55, 100}},
      {{100, 20, 10}, {100, 55, 10}},
      {{100, 9000, 12000}, {100, 6050, 12000}},
      {{-100, -50, 30}, {-100, -35, 30}},
      {{10, 100}, {10, 100}},
      {{0, 10, 20, 90}, {0, 30, 60, 90}},
  };
  for (const auto& c : cases)
    for (TvdxAlignCommand command : {acSpaceHorz, acSpaceVert})
      EXPECT_EQ(Spaced(c.Places, command), c.Spaced) << c.Places[1] << " " << int(command);
}

TEST(FormatToolsTest, AlignmentLinesObjectsUpOnTheFirst) {
  // F in the first band, O in a second band 200 pixels lower; N straight on the page.
  struct TAligned {
    TFormatPage T;
    TvdxDataBand* Lower = new TvdxDataBand(T.Page);
    TvdxMemoView* O = new TvdxMemoView(Lower);
    TvdxMemoView* N = new TvdxMemoView(T.Page);
    TAligned() {
      T.Memo->SetBounds(10, 5, 40, 20);  // absolute top 105
      Lower->SetBounds(0, 300, 700, 80);
      O->SetBounds(30, 10, 20, 10);
      N->SetBounds(50, 400, 60, 30);
    }
  };
  const struct {
    TvdxAlignCommand Command;
    TvdxFloatRect O;  // left, top, width, height after
    TvdxFloatRect N;
  } cases[] = {
      {acAlignLefts, {10, 10, 20, 10}, {10, 400, 60, 30}},
      {acAlignRights, {30, 10, 20, 10}, {-10, 400, 60, 30}},
      {acAlignHorzCenters, {20, 10, 20, 10}, {0, 400, 60, 30}},
      {acAlignTops, {30, -195, 20, 10}, {50, 105, 60, 30}},
      {acAlignBottoms, {30, -185, 20, 10}, {50, 95, 60, 30}},
      {acAlignVertCenters, {30, 10, 20, 10}, {50, 0, 60, 30}},
      {acSameWidth, {30, 10, 40, 10}, {50, 400, 40, 30}},
      {acSameHeight, {30, 10, 20, 20}, {50, 400, 60, 20}},
  };
  for (const auto& c : cases) {
    TAligned a;
    std::vector<TvdxComponent*> selection{a.T.Memo, a.O, a.N};
    ASSERT_TRUE(AlignSelection(selection, c.Command, 0, 0));
    for (const auto& [object, want] : {std::pair{a.O, c.O}, {a.N, c.N}}) {
      EXPECT_EQ(object->Left(), want.Left) << int(c.Command);
      EXPECT_EQ(object->Top(), want.Top) << int(c.Command);
      EXPECT_EQ(object->Width(), want.Right) << int(c.Command);
      EXPECT_EQ(object->Height(), want.Bottom) << int(c.Command);
    }
    EXPECT_EQ(a.T.Memo->Left(), 10);
  }

  // One object does nothing; restrictions hold their own kind of change only.
  TAligned a;
  std::vector<TvdxComponent*> one{a.O};
  EXPECT_FALSE(AlignSelection(one, acAlignLefts, 0, 0));
  a.O->Restrictions.Include(rfDontMove);
  a.N->Restrictions.Include(rfDontSize);
  std::vector<TvdxComponent*> selection{a.T.Memo, a.O, a.N};
  AlignSelection(selection, acAlignLefts, 0, 0);
  AlignSelection(selection, acSameWidth, 0, 0);
  EXPECT_EQ(a.O->Left(), 30);
  EXPECT_EQ(a.O->Width(), 40);
  EXPECT_EQ(a.N->Left(), 10);
  EXPECT_EQ(a.N->Width(), 60);
}

TEST(FormatToolsTest, CentringUsesTheBandOrTheWorkspace) {
  TFormatPage t;
  auto* loose = new TvdxMemoView(t.Page);
  loose->SetBounds(0, 0, 100, 40);
  std::vector<TvdxComponent*> selection{t.Memo, loose};
  ASSERT_TRUE(AlignSelection(selection, acCenterHorz, 500, 300));
  ASSERT_TRUE(AlignSelection(selection, acCenterVert, 500, 300));
  EXPECT_EQ(t.Memo->Left(), (700 - 40) / 2.0);
  EXPECT_EQ(t.Memo->Top(), (50 - 20) / 2.0);
  EXPECT_EQ(loose->Left(), 200);
  EXPECT_EQ(loose->Top(), 130);
  std::vector<TvdxComponent*> none;
  EXPECT_FALSE(AlignSelection(none, acCenterHorz, 500, 300));
}

TEST(FormatToolsTest, ControlsShowTheOneSelectedObject) {
  TFormatPage t;
  t.Memo->SetStyle("Title");
  t.Memo->Font()->SetName("Liberation Sans");
  t.Memo->Font()->SetSize(11);
  t.Memo->Font()->SetStyle({fsItalic});
  t.Memo->HAlign = haCenter;
  t.Memo->VAlign = vaBottom;
  t.Memo->Frame()->Typ = {ftTop, ftRight};
  t.Memo->Frame()->SetWidth(1.5);
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = ',';
  std::vector<TvdxComponent*> selection{t.Memo};
  TvdxFormatControls c = FormatControlsFor(selection, t.Page, false);
  FormatSettings = saved;
  EXPECT_EQ(c.FontName, t.Memo->Font()->Name());
  EXPECT_EQ(c.FontSize, "11");
  EXPECT_TRUE(c.Italic && !c.Bold && !c.Underline);
  EXPECT_EQ(c.HAlignTag, fmtAlignCenter);
  EXPECT_EQ(c.VAlignTag, fmtAlignBottom);
  EXPECT_TRUE(c.FrameTop && c.FrameRight && !c.FrameLeft && !c.FrameBottom && !c.Shadow);
  EXPECT_EQ(c.FrameWidth, "1,5");
  EXPECT_EQ(c.Style, "Title");
  ASSERT_EQ(c.FrameWidths.size(), 13u);
  EXPECT_EQ(c.FrameWidths.front(), "0,1");
  EXPECT_EQ(c.FrameWidths.back(), "10");

  // Two objects: boxes empty, buttons released, the common controls enabled.
  selection = {t.Memo, t.Shape};
  c = FormatControlsFor(selection, t.Page, false);
  EXPECT_EQ(c.FontName, "");
  EXPECT_EQ(c.FrameWidth, "");
  EXPECT_TRUE(c.FrameWidths.empty());
  EXPECT_EQ(c.HAlignTag, 0);
  EXPECT_FALSE(c.FrameTop);
  EXPECT_FALSE(c.Style.has_value());
  EXPECT_TRUE(c.FontEnabled && c.AlignEnabled && c.StyleEnabled && c.FrameLinesEnabled);
}

TEST(FormatToolsTest, ControlsAreEnabledForWhatTheSelectionCanTake) {
  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  auto* band = new TvdxDataBand(page);
  auto* memo = new TvdxMemoView(band);
  auto* shape = new TvdxShapeView(band);
  auto* line = new TvdxLineView(band);
  auto* dmpPage = new TvdxDMPPage(&report);
  auto* dmpMemo = new TvdxDMPMemoView(dmpPage);
  // Font, font button, align, style, frame lines, frame look, fill.
  using B = std::array<bool, 7>;
  const struct {
    const char* Name;
    std::vector<TvdxComponent*> Selection;
    const TvdxPage* Page;
    B Enabled;
  } cases[] = {
      {"memo", {memo}, page, {true, true, true, true, true, true, true}},
      {"memo off page", {memo}, nullptr, {false, false, false, false, false, false, false}},
      {"shape", {shape}, page, {false, false, false, false, false, true, true}},
      {"line", {line}, page, {false, false, false, false, false, true, false}},
      {"band", {band}, page, {true, true, false, false, false, false, false}},
      {"nothing", {}, page, {false, false, false, false, false, false, false}},
      {"two", {shape, line}, page, {true, true, true, true, true, true, true}},
      {"dot-matrix memo", {dmpMemo}, dmpPage, {false, true, true, false, true, false, false}},
      {"dot-matrix page", {dmpPage}, dmpPage, {false, true, false, false, false, false, false}},
      {"two dot-matrix",
       {dmpMemo, dmpMemo},
       dmpPage,
       {false, true, true, false, true, false, false}},
  };
  for (const auto& c : cases) {
    const TvdxFormatControls s = FormatControlsFor(c.Selection, c.Page, false);
    const B got{s.FontEnabled,       s.FontButtonEnabled, s.AlignEnabled, s.StyleEnabled,
                s.FrameLinesEnabled, s.FrameLookEnabled,  s.FillEnabled};
    EXPECT_EQ(got, c.Enabled) << c.Name;
  }
  // In a dot-matrix report the font button offers the memo's dot-matrix styles.
  dmpMemo->SetFontStyle({fsxBold, fsxWide});
  std::vector<TvdxComponent*> selection{dmpMemo};
  const TvdxFormatControls s = FormatControlsFor(selection, dmpPage, true);
  EXPECT_TRUE(s.FontButtonDropsDMP);
  EXPECT_EQ(s.DMPStyles, (TvdxDMPFontStyles{fsxBold, fsxWide}));
  EXPECT_FALSE(s.Bold);
}

}  // namespace
