// The object inspector's logic: the current row kept across selections, a shared row editing two
// memos, a typed value applied before another row is chosen, a refused value shown in the error
// box with the old one back, descriptions per class and for unknown names, the drop-down list's
// size and its reopening, the events tab of the preview designer, the column border's stops, keys,
// expanders, and the grid's pixels.
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtti/Published.h"
#include "report/designer/vdxInsp.h"
#include "report/designer/vdxPropList.h"
#include "report/model/DesignerDouble.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// An object with a property the description table does not know.
class TFooView : public TvdxComponent {
public:
  using TvdxComponent::TvdxComponent;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  int32_t Foo = 0;
};

TClass TFooView::StaticClass() {
  return DefineClass<TFooView, TvdxComponent>(
      "TFooView", [](TClassBuilder<TFooView>& c) { c.Prop("Foo", &TFooView::Foo); });
}

struct TInspected {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxMasterData* Band = new TvdxMasterData(Page);
  TvdxMemoView* Memo1 = new TvdxMemoView(Band);
  TvdxMemoView* Memo2 = new TvdxMemoView(Band);
  TTestDesigner Designer{nullptr, &Report, false};
  TvdxObjectInspector Inspector{Designer};
  int ValueChanges = 0;

  TInspected() {
    Page->SetName("Page1");
    Band->SetName("MasterData1");
    Band->SetBounds(0, 20, 700, 40);
    Memo1->SetName("Memo1");
    Memo1->SetBounds(10, 5, 100, 18);
    Memo2->SetName("Memo2");
    Memo2->SetBounds(200, 5, 80, 18);
    Inspector.RowHeight = 16;
    Inspector.BoxHeight = 160;
    Inspector.SetGridWidth(200);
    Inspector.OnValueChanged = [this](TvdxObjectInspector*) { ++ValueChanges; };
    Inspector.SetObjects(Page->AllObjects());
  }
  void Select(std::initializer_list<TvdxComponent*> objects) {
    Designer.SelectionList = objects;
    Inspector.SetSelectedObjects(&Designer.SelectionList);
  }
  int Row(const std::string& name) const {
    for (int row = 0; row < Inspector.RowCount(); ++row)
      if (Inspector.RowName(row) == name) return row;
    return -1;
  }
  std::string Current() const {
    return Inspector.ItemIndex() < 0 ? "" : Inspector.RowName(Inspector.ItemIndex());
  }
  // A click in the name column of a row.
  void Click(const std::string& name) { Inspector.MouseDown(20, Row(name) * 16 + 4, 1000); }
  void Type(const std::string& text) {
    Inspector.Editor.Text = text;
    Inspector.Editor.Modified = true;
  }
};

TEST(InspectorTest, TheCurrentRowIsKeptFromAMemoToABandThatHasIt) {
  TInspected t;
  t.Select({t.Memo1});
  EXPECT_EQ(t.Inspector.ObjectEntries()[size_t(t.Inspector.ObjectIndex())].Text,
            "Memo1: TvdxMemoView");
  t.Click("Height");
  EXPECT_EQ(t.Inspector.PropCaption, "Height");
  t.Select({t.Band});
  EXPECT_EQ(t.Current(), "Height");
  EXPECT_EQ(t.Inspector.Editor.Text, "40");
  EXPECT_EQ(t.Inspector.ObjectEntries()[size_t(t.Inspector.ObjectIndex())].Object, t.Band);

  // A row the band lacks: row 0 shows, the memo's row comes back with the next memo.
  t.Select({t.Memo1});
  t.Click("HAlign");
  t.Select({t.Band});
  EXPECT_EQ(t.Inspector.ItemIndex(), 0);
  t.Select({t.Memo2});
  EXPECT_EQ(t.Current(), "HAlign");
}

TEST(InspectorTest, TwoMemosShareRowsWithoutNameAndOneChangeReachesBoth) {
  TInspected t;
  t.Select({t.Memo1, t.Memo2});
  EXPECT_EQ(t.Inspector.ObjectIndex(), -1);
  EXPECT_EQ(t.Row("Name"), -1);
  t.Click("Width");
  t.Type("55");
  EXPECT_TRUE(t.Inspector.EditKey(TvdxInspectorKey::Enter));
  EXPECT_EQ(t.Memo1->Width(), 55);
  EXPECT_EQ(t.Memo2->Width(), 55);
  EXPECT_EQ(t.ValueChanges, 1);
}

TEST(InspectorTest, TypingThenChoosingAnotherRowAppliesToTheOldRowFirst) {
  TInspected t;
  t.Select({t.Memo1});
  t.Click("Left");
  t.Type("33");
  t.Click("Top");
  EXPECT_EQ(t.Memo1->Left(), 33);
  EXPECT_EQ(t.Current(), "Top");
  EXPECT_EQ(t.Inspector.Editor.Text, "5");
  EXPECT_EQ(t.ValueChanges, 1);

  // Escape undoes the typing; Down moves on without applying it.
  t.Type("77");
  EXPECT_TRUE(t.Inspector.EditKey(TvdxInspectorKey::Escape));
  EXPECT_EQ(t.Inspector.Editor.Text, "5");
  t.Inspector.EditKey(TvdxInspectorKey::Down);
  EXPECT_EQ(t.Memo1->Top(), 5);
  EXPECT_EQ(t.ValueChanges, 1);
}

TEST(InspectorTest, ARefusedValueShowsTheErrorAndTheOldValueComesBack) {
  TInspected t;
  TScriptedUiService ui;
  ui.Answers.push_back({mrOk});
  t.Select({t.Memo1});
  t.Click("Width");
  t.Type("abc");
  t.Inspector.EditKey(TvdxInspectorKey::Enter);
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Caption, GlobalResources().Get("mbError"));
  EXPECT_EQ(ui.Calls[0].Text, "'abc' is not a valid floating point value");
  EXPECT_EQ(t.Inspector.Editor.Text, "100");
  EXPECT_FALSE(t.Inspector.Editor.Modified);
  EXPECT_EQ(t.Memo1->Width(), 100);
  EXPECT_EQ(t.ValueChanges, 0);

  // Still usable: the next value goes in.
  t.Type("120");
  t.Inspector.EditKey(TvdxInspectorKey::Enter);
  EXPECT_EQ(t.Memo1->Width(), 120);
}

TEST(InspectorTest, DescriptionsTakeTheClassEntryFirstAndShowUnknownKeys) {
  TInspected t;
  t.Select({t.Memo1});
  t.Click("Color");
  EXPECT_EQ(t.Inspector.DescrCaption, GlobalResources().Get("propColor"));
  t.Click("Font");
  t.Inspector.DoubleClick();
  const int fontColor = t.Row("Font") + 2;
  ASSERT_EQ(t.Inspector.RowName(fontColor), "Color");
  EXPECT_EQ(t.Inspector.Rows()[size_t(fontColor)].Level, 1);
  t.Inspector.SetItemIndex(fontColor);
  EXPECT_EQ(t.Inspector.DescrCaption, GlobalResources().Get("propColor.TFont"));
  EXPECT_NE(t.Inspector.DescrCaption, GlobalResources().Get("propColor"));

  auto* foo = new TFooView(t.Page);
  t.Select({foo});
  t.Click("Foo");
  EXPECT_EQ(t.Inspector.PropCaption, "Foo");
  EXPECT_EQ(t.Inspector.DescrCaption, "propFoo");
}

TEST(InspectorTest, TheDropDownListShowsAtMostEightEntriesAndFitsTheScreen) {
  TInspected t;
  t.Select({t.Memo1});
  t.Click("HAlign");
  const TPoint below{500, 300};
  const struct {
    int Entries, Widest;
    TPoint Edit;
    int Left, Top, Width, Height, Shown;
    bool ScrollBar;
  } cases[] = {
      // Narrower than the value column: as wide as that column, 3 pixels left of the editor.
      {3, 40, below, 497, 300, 101, 3 * 16 + 2, 3, false},
      {12, 40, below, 497, 300, 101, 8 * 16 + 2, 8, true},
      // Wider: its right end on the grid's, the scroll bar adding its width.
      {12, 150, below, 600 - 175, 300, 175, 8 * 16 + 2, 8, true},
      // At the screen's edges: kept on it.
      {3, 40, {1, 990}, 0, 1000 - 50, 101, 50, 3, false},
  };
  for (const auto& c : cases) {
    const TvdxDropDownPlace place =
        t.Inspector.DropDownPlace(c.Entries, c.Widest, c.Edit, 600, 1000, 17);
    EXPECT_EQ(place.Left, c.Left) << c.Entries << " " << c.Widest;
    EXPECT_EQ(place.Top, c.Top);
    EXPECT_EQ(place.Width, c.Width);
    EXPECT_EQ(place.Height, c.Height);
    EXPECT_EQ(place.ShownEntries, c.Shown);
    EXPECT_EQ(place.ScrollBar, c.ScrollBar);
  }

  // The press that closed a list does not open it again; ticks wrap.
  for (const auto& [tick, closed, opens] : {std::tuple{5099u, 5000u, false},
                                            {5100u, 5000u, true},
                                            {20u, 0xFFFFFFF0u, false},
                                            {200u, 0xFFFFFFF0u, true}})
    EXPECT_EQ(TvdxObjectInspector::DropDownOpens(tick, closed), opens) << tick;

  EXPECT_EQ(t.Inspector.DropDownValues(),
            (std::vector<std::string>{"haBlock", "haCenter", "haLeft", "haRight"}));
  t.Inspector.ChooseValue("haCenter");
  EXPECT_EQ(t.Inspector.Editor.Text, "haCenter");
  EXPECT_EQ(t.Memo1->HAlign, haCenter);
  EXPECT_EQ(t.ValueChanges, 1);
}

TEST(InspectorTest, ThePreviewDesignerHasNoEventsTab) {
  for (const bool preview : {false, true}) {
    TInspected t;
    TTestDesigner designer(nullptr, &t.Report, preview);
    TvdxObjectInspector inspector(designer);
    designer.SelectionList = {t.Memo1};
    inspector.SetSelectedObjects(&designer.SelectionList);
    inspector.SetTabIndex(1);
    EXPECT_EQ(inspector.TabIndex(), preview ? 0 : 1);
    EXPECT_EQ(inspector.ItemIndex(), -1);
    ASSERT_GT(inspector.RowCount(), 0);
    EXPECT_EQ(inspector.RowName(0), preview ? "Align" : "OnAfterData");
  }
}

TEST(InspectorTest, TheColumnBorderFollowsTheMouseUntil30PixelsFromEitherSide) {
  TInspected t;
  t.Select({t.Memo1});
  EXPECT_EQ(t.Inspector.SplitPos, 100);
  t.Inspector.MouseMove(97, 40);
  EXPECT_TRUE(t.Inspector.SplitCursor);
  t.Inspector.MouseDown(97, 40, 1000);
  EXPECT_TRUE(t.Inspector.DraggingBorder());
  for (const auto& [x, split] :
       {std::pair{40, 40}, {31, 31}, {30, 31}, {5, 31}, {169, 169}, {170, 169}, {199, 169}}) {
    t.Inspector.MouseMove(x, 40);
    EXPECT_EQ(t.Inspector.SplitPos, split) << x;
  }
  EXPECT_EQ(t.Inspector.Editor.Bounds.Left, 171);
  t.Inspector.MouseUp();
  t.Inspector.MouseMove(100, 40);
  EXPECT_EQ(t.Inspector.SplitPos, 169);
  EXPECT_FALSE(t.Inspector.SplitCursor);
}

TEST(InspectorTest, KeysAndClicksMoveThroughRowsAndOpenSubLists) {
  TInspected t;
  t.Select({t.Memo1});
  const int font = t.Row("Font");
  const int rows = t.Inspector.RowCount();
  // The expander box of a top-level row is at 0 to 13.
  t.Inspector.MouseDown(5, font * 16 + 4, 1000);
  EXPECT_EQ(t.Inspector.ItemIndex(), font);
  EXPECT_GT(t.Inspector.RowCount(), rows);
  // The double click that follows does not close it again.
  t.Inspector.DoubleClick();
  EXPECT_GT(t.Inspector.RowCount(), rows);
  t.Inspector.MouseDown(40, font * 16 + 4, 2000);
  t.Inspector.DoubleClick();
  EXPECT_EQ(t.Inspector.RowCount(), rows);

  t.Inspector.SetItemIndex(0);
  t.Inspector.EditKey(TvdxInspectorKey::PageDown);
  EXPECT_EQ(t.Inspector.ItemIndex(), 10);
  EXPECT_EQ(t.Inspector.ScrollTop, 11 * 16 - 160);
  t.Inspector.EditKey(TvdxInspectorKey::PageUp);
  t.Inspector.EditKey(TvdxInspectorKey::PageUp);
  EXPECT_EQ(t.Inspector.ItemIndex(), 0);
  EXPECT_EQ(t.Inspector.ScrollTop, 0);
  t.Inspector.SetItemIndex(1000);
  EXPECT_EQ(t.Inspector.ItemIndex(), rows - 1);

  // A press on the editor soon after the one in the grid is a double click: an enumeration
  // steps to its next value. Before any press in the grid, however early in the run, a press on
  // the editor is a single click.
  TInspected first;
  first.Select({first.Memo1});
  first.Inspector.SetItemIndex(first.Row("HAlign"));
  first.Inspector.EditMouseDown(0, 500);
  EXPECT_EQ(first.Memo1->HAlign, haLeft);
  t.Click("HAlign");
  t.Inspector.EditMouseDown(1100, 500);
  EXPECT_EQ(t.Memo1->HAlign, haRight);
  t.Inspector.EditMouseDown(1700, 500);
  EXPECT_EQ(t.Memo1->HAlign, haRight);
}

TEST(InspectorTest, TheContextMenusKeysActOnTheShownEditorAndLeaveTheRestToTheDesigner) {
  using enum TvdxInspectorEditCommand;
  constexpr TShortCut Ins = 45, Del = 46;
  const struct {
    TShortCut Key;
    TvdxInspectorEditCommand Command;
  } cases[] = {
      {ShortCut('X', scCtrl), Cut},
      {ShortCut(Del, scShift), Cut},
      {ShortCut('V', scCtrl), Paste},
      {ShortCut(Ins, scShift), Paste},
      {ShortCut('C', scCtrl), Copy},
      {ShortCut(Ins, scCtrl), Copy},
      {ShortCut(Del, scCtrl), None},
      {ShortCut(Ins, 0), None},
      {ShortCut('C', scCtrl | scShift), None},
      {ShortCut('S', scCtrl), None},
      {ShortCut(122, 0), None},  // F11, the designer's
  };
  TInspected t;
  t.Select({t.Memo1});
  ASSERT_TRUE(t.Inspector.Editor.Visible);
  for (const auto& c : cases)
    EXPECT_EQ(t.Inspector.MenuCommand(c.Key), c.Command) << ShortCutToText(c.Key);
  // Without an editor the menu does nothing: Ctrl+C is the designer's copy again.
  t.Designer.SelectionList.clear();
  t.Inspector.SetSelectedObjects(&t.Designer.SelectionList);
  ASSERT_FALSE(t.Inspector.Editor.Visible);
  EXPECT_EQ(t.Inspector.MenuCommand(ShortCut('C', scCtrl)), None);
  const std::vector<std::string> names = {"N11", "N21", "N31", "N41", "N51", "N61"};
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(InspectorMenuItems[i].Name, names[i]);
}

TEST(InspectorTest, TheGridShowsBoldNamesNavyValuesExpandersAndTheCurrentRowsFace) {
  TInspected t;
  t.Select({t.Memo1});
  t.Click("Height");
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(200, t.Inspector.RowCount() * 16);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetName("Arial");
  canvas.Font().SetSize(8);
  t.Inspector.Paint(canvas, 200, t.Inspector.RowCount() * 16);
  const auto count = [&](int row, int from, int to, TColor color) {
    int n = 0;
    for (int y = row * 16; y < row * 16 + 15; ++y)
      for (int x = from; x < to; ++x) n += bitmap.GetPixel(x, y) == color;
    return n;
  };
  const auto dark = [&](int row, int from, int to) {
    int n = 0;
    for (int y = row * 16; y < row * 16 + 15; ++y)
      for (int x = from; x < to; ++x) n += (bitmap.GetPixel(x, y) & 0xFF) < 0x60;
    return n;
  };
  // "Left" is bold, "Cursor" of about its length is not.
  EXPECT_GT(dark(t.Row("Left"), 13, 60), dark(t.Row("Cursor"), 13, 60) * 6 / 10);
  EXPECT_GT(dark(t.Row("Left"), 13, 40) * 10, dark(t.Row("Tag"), 13, 40) * 13);
  // Values in navy (smoothed text: bluer than red).
  const auto navy = [&](int row) {
    int n = 0;
    for (int y = row * 16; y < row * 16 + 15; ++y)
      for (int x = 102; x < 200; ++x) {
        const TColor c = bitmap.GetPixel(x, y);
        n += int((c >> 16) & 0xFF) > int(c & 0xFF) + 0x30;
      }
    return n;
  };
  EXPECT_GT(navy(t.Row("Left")), 5);
  // The expander: a grey border and white inside, the plus's vertical bar.
  const int font = t.Row("Font");
  EXPECT_EQ(bitmap.GetPixel(1 + 1, font * 16 + 3), clGray);
  EXPECT_EQ(bitmap.GetPixel(1 + 2, font * 16 + 4), clWhite);
  EXPECT_EQ(bitmap.GetPixel(1 + 5, font * 16 + 6), clBlack);
  // The current row's name cell in the button face; its value is the editor's, not painted.
  const int current = t.Row("Height");
  EXPECT_GT(count(current, 0, 100, ColorToRGB(clBtnFace)), 1000);
  EXPECT_EQ(navy(current), 0);
  EXPECT_EQ(t.Inspector.Editor.Bounds, (TRect{102, current * 16 + 1, 200, current * 16 + 15}));

  t.Inspector.Lock();
  t.Inspector.Paint(canvas, 200, t.Inspector.RowCount() * 16);
  EXPECT_EQ(count(current, 0, 200, clWhite), 200 * 15);
}

}  // namespace
