// Owner-drawn list and combo boxes on Qt's offscreen platform: what OnDrawItem paints on the
// control's canvas is what the window shows, line by line in the rectangles the window gives the
// lines; a variable style takes each line's height from OnMeasureItem; a combo box's handler draws
// its open list and its edit field.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/graphics/Canvas.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

// The colour the handlers below paint line k in.
constexpr TColor LineColors[] = {clRed, clLime, clBlue, clYellow};

struct TDrawnLine {
  int Index;
  TRect Rect;
  TOwnerDrawState State;
};

// Fills each line in its colour and keeps what each call was given.
void PaintLinesInTheirColours(TCustomListControl& control, std::vector<TDrawnLine>& drawn) {
  control.OnDrawItem = [&control, &drawn](TWinControl* sender, int index, TRect rect,
                                          TOwnerDrawState state) {
    EXPECT_EQ(sender, &control);
    drawn.push_back({index, rect, state});
    TCanvas& canvas = *control.Canvas();
    canvas.Brush().SetColor(LineColors[index]);
    canvas.FillRect(rect);
  };
}

// The last call that drew line index (not an edit field), or null.
const TDrawnLine* LastDrawn(const std::vector<TDrawnLine>& drawn, int index) {
  for (auto line = drawn.rbegin(); line != drawn.rend(); ++line)
    if (line->Index == index && !line->State.Contains(odComboBoxEdit)) return &*line;
  return nullptr;
}

TRect RectOf(const QRect& rect) {
  return TRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

// A list or combo box of style on form, 10 pixels from its left and 200 wide, with the lines
// given, itemHeight pixels high.
template <typename T, typename S>
T& OwnerDrawnOn(TForm& form, S style, int top, int height, int itemHeight,
                std::initializer_list<const char*> lines) {
  auto* control = new T(&form);
  control->SetParent(&form);
  control->SetBounds(10, top, 200, height);
  control->SetStyle(style);
  control->SetItemHeight(itemHeight);
  for (const char* line : lines) control->Items().Add(line);
  return *control;
}

// The number of pixels of rect in image that are not of the colour.
int PixelsOtherThan(const QImage& image, const QRect& rect, QRgb colour) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) count += image.pixel(x, y) != colour;
  return count;
}

TEST(OwnerDrawTest, AListsHandlerPaintsEachLineInTheRectangleItIsGiven) {
  TForm form(nullptr);
  form.SetClientSize(240, 160);
  auto* list =
      &OwnerDrawnOn<TListBox>(form, lbOwnerDrawFixed, 10, 120, 22, {"Alfa", "Beta", "Gama"});
  list->SetItemIndex(1);
  std::vector<TDrawnLine> drawn;
  PaintLinesInTheirColours(*list, drawn);
  form.Show();
  ASSERT_TRUE(WaitExposed(form.Widget()));
  auto* view = qobject_cast<QListWidget*>(list->Widget());
  ASSERT_NE(view, nullptr);

  const QImage shot = view->viewport()->grab().toImage();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const QRect line = view->visualItemRect(view->item(k));
    EXPECT_EQ(line.height(), 22);
    EXPECT_EQ(line.width(), view->viewport()->width());
    EXPECT_EQ(shot.pixel(line.center()), Rgb(LineColors[k]));
    const TDrawnLine* call = LastDrawn(drawn, k);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Rect, RectOf(line));
    EXPECT_EQ(call->State.Contains(odSelected), k == 1);
    EXPECT_FALSE(call->State.Contains(odDisabled));
  }

  // Without a handler the line's text is drawn on its rectangle filled in the control's colour,
  // or in the highlight colour for the selected line; a disabled control says so.
  list->OnDrawItem = nullptr;
  const QImage plain = view->viewport()->grab().toImage();
  const QRect first = view->visualItemRect(view->item(0));
  const QRect selected = view->visualItemRect(view->item(1));
  EXPECT_EQ(plain.pixel(first.right() - 8, first.center().y()), Rgb(clWindow));
  EXPECT_EQ(plain.pixel(selected.right() - 8, selected.center().y()), Rgb(clHighlight));
  EXPECT_GT(PixelsOtherThan(plain, QRect(first.left() + 2, first.top() + 4, 30, 12), Rgb(clWindow)),
            10);

  drawn.clear();
  PaintLinesInTheirColours(*list, drawn);
  list->SetEnabled(false);
  view->viewport()->grab();
  ASSERT_NE(LastDrawn(drawn, 0), nullptr);
  EXPECT_TRUE(LastDrawn(drawn, 0)->State.Contains(odDisabled));
}

// Each line of a variable style is as high as OnMeasureItem makes it, asked once per line as the
// lines reach the window and starting from ItemHeight; a fixed style never asks.
TEST(OwnerDrawTest, AVariableListTakesEachLinesHeightFromOnMeasureItem) {
  const struct {
    TListBoxStyle Style;
    std::vector<int> Heights;
    int Asked;
  } cases[] = {
      {lbOwnerDrawFixed, {18, 18, 18, 18}, 0},
      {lbOwnerDrawVariable, {18, 24, 30, 0}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    TForm form(nullptr);
    form.SetClientSize(240, 200);
    auto* list =
        &OwnerDrawnOn<TListBox>(form, c.Style, 0, 180, 18, {"um", "dois", "tres", "quatro"});
    std::vector<int> asked;
    list->OnMeasureItem = [&](TWinControl* control, int index, int& height) {
      EXPECT_EQ(control, list);
      EXPECT_EQ(height, 18);
      asked.push_back(index);
      // The last line asks for less than nothing.
      height = index == 3 ? -5 : height + 6 * index;
    };
    std::vector<TDrawnLine> drawn;
    PaintLinesInTheirColours(*list, drawn);
    form.Show();
    ASSERT_TRUE(WaitExposed(form.Widget()));
    EXPECT_EQ(int(asked.size()), c.Asked);

    auto* view = qobject_cast<QListWidget*>(list->Widget());
    const QImage shot = view->viewport()->grab().toImage();
    int top = 0;
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const QRect line = view->visualItemRect(view->item(k));
      EXPECT_EQ(line.top(), top);
      EXPECT_EQ(line.height(), c.Heights[std::size_t(k)]);
      top += c.Heights[std::size_t(k)];
      if (line.height() == 0) continue;
      EXPECT_EQ(shot.pixel(line.center()), Rgb(LineColors[k]));
      ASSERT_NE(LastDrawn(drawn, k), nullptr);
      EXPECT_EQ(LastDrawn(drawn, k)->Rect, RectOf(line));
    }
  }
}

// The open list of an owner-drawn combo box shows what the handler drew, the highlighted line
// selected; the closed box's edit field is drawn by the same handler, told by odComboBoxEdit.
TEST(OwnerDrawTest, AComboBoxsHandlerDrawsItsOpenListAndItsEditField) {
  const struct {
    TComboBoxStyle Style;
    std::vector<int> Heights;
  } cases[] = {
      {csOwnerDrawFixed, {20, 20, 20}},
      {csOwnerDrawVariable, {20, 28, 36}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    TForm form(nullptr);
    form.SetClientSize(260, 200);
    auto* combo =
        &OwnerDrawnOn<TComboBox>(form, c.Style, 10, 30, 20, {"PDF", "Impressora", "Arquivo"});
    combo->SetItemIndex(2);
    combo->OnMeasureItem = [](TWinControl*, int index, int& height) { height += 8 * index; };
    std::vector<TDrawnLine> drawn;
    PaintLinesInTheirColours(*combo, drawn);
    form.Show();
    ASSERT_TRUE(WaitExposed(form.Widget()));
    auto* box = qobject_cast<QComboBox*>(combo->Widget());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());

    const QImage closed = box->grab().toImage();
    EXPECT_EQ(closed.pixel(box->width() / 3, box->height() / 2), Rgb(LineColors[2]));
    const auto field = std::find_if(drawn.begin(), drawn.end(), [](const TDrawnLine& line) {
      return line.State.Contains(odComboBoxEdit);
    });
    ASSERT_NE(field, drawn.end());
    EXPECT_EQ(field->Index, 2);

    combo->SetDroppedDown(true);
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(PumpUntil([&] { return view->isVisible(); }));
    const QImage open = view->viewport()->grab().toImage();
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const QRect line = view->visualRect(box->model()->index(k, 0));
      EXPECT_EQ(line.height(), c.Heights[std::size_t(k)]);
      EXPECT_EQ(open.pixel(line.center()), Rgb(LineColors[k]));
      const TDrawnLine* call = LastDrawn(drawn, k);
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(call->Rect, RectOf(line));
      EXPECT_EQ(call->State.Contains(odSelected), k == 2);
    }
    combo->SetDroppedDown(false);
    ASSERT_TRUE(PumpUntil([&] { return !view->isVisible(); }));
  }
}

}  // namespace
