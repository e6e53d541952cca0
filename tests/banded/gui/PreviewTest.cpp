// The preview control on Qt's offscreen platform: navigation and the multiple-page mode, the
// fit modes, the pixels of a painted box (frame, shadow, cross, handles), the search over the
// stored texts, picking in edit mode, copying a page, and the stores it shows going away.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "PreviewTestPages.h"
#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "banded/gui/RLPreview.h"
#include "platform/graphics/Colors.h"
#include "platform/gui/Forms.h"

using namespace banded;

namespace preview_test {

using namespace preview_test_pages;

class PreviewControl : public testing::Test {
protected:
  // An error inside a Qt event would otherwise wait in a message box.
  void SetUp() override {
    Application->OnException = [](TObject*, const Exception& e) { ADD_FAILURE() << e.Message(); };
  }
  void TearDown() override { Application->OnException = nullptr; }
  // The view at widthxheight on the offscreen screen, laid out.
  void Show(int width, int height) {
    Preview->Widget()->resize(width, height);
    Preview->Widget()->show();
    ASSERT_TRUE(WaitExposed(Preview->Widget()));
  }
  QImage Grab() const { return Preview->Widget()->grab().toImage(); }
  std::vector<int> ShownPages() const {
    std::vector<int> pages;
    for (int i = 0; i < Preview->BoxCount(); ++i) pages.push_back(Preview->Boxes(i).PageNumber());
    return pages;
  }

  // An ownerless store would free itself when the last view leaves it.
  TComponent Owner{nullptr};
  TRLGraphicStorage& Store = *new TRLGraphicStorage(&Owner);
  std::unique_ptr<TRLPreview> Preview = std::make_unique<TRLPreview>();
};

TEST_F(PreviewControl, NavigationStepsByTheBoxesShownAndStaysInsideTheStore) {
  AddPages(Store, 7);
  Show(800, 300);
  Preview->SetPages(&Store);
  Preview->SetMultiplePages(true);
  Preview->GoNext();
  EXPECT_EQ(ShownPages(), (std::vector<int>{3, 4, 5}));
  Preview->GoLast();
  EXPECT_EQ(ShownPages(), (std::vector<int>{4, 5, 6}));
  Preview->GoToPage(1);
  Preview->GoPrior();
  EXPECT_EQ(Preview->PageIndex(), 0);

  Preview->SetMultiplePages(false);
  Preview->GoLast();
  Preview->GoNext();
  EXPECT_EQ(Preview->PageIndex(), 6);
  for (int outside : {7, -1, 99}) Preview->GoToPage(outside);
  EXPECT_EQ(Preview->PageIndex(), 6);

  // Double-clicking a box shows its page and switches between one and three boxes.
  QTest::mouseDClick(Preview->Boxes(0).Widget(), Qt::LeftButton);
  EXPECT_TRUE(Preview->MultiplePages());
  Preview->GoFirst();
  QTest::mouseDClick(Preview->Boxes(2).Widget(), Qt::LeftButton);
  EXPECT_FALSE(Preview->MultiplePages());
  EXPECT_EQ(Preview->PageIndex(), 2);

  TRLPreview empty;
  empty.GoNext();
  empty.GoLast();
  EXPECT_EQ(empty.PageIndex(), 0);
  EXPECT_FALSE(empty.FindText("x", false, false));
}

// Each fit mode takes the largest whole percent at which the pages, frames and shadows fit the
// fitted sides, so no scroll bar appears there; the row of several pages is centred.
TEST_F(PreviewControl, FitModesFillTheRoomWithoutAScrollBarTheyDoNotNeed) {
  struct TCase {
    void (TRLPreview::*Fit)();
    bool FitsHeight;
    int Boxes;
  };
  const TCase cases[] = {{&TRLPreview::ZoomFitWidth, false, 1},
                         {&TRLPreview::ZoomFitPage, true, 1},
                         {&TRLPreview::ZoomFitMultiple, true, 3}};
  Store.SetPaperWidth(210);
  Store.SetPaperHeight(297);
  for (const QSize size : {QSize(1000, 800), QSize(815, 375), QSize(1600, 500)})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()) + ", " +
                   std::to_string(c.Boxes) + (c.FitsHeight ? " whole" : " wide"));
      TRLPreview preview;
      auto* area = static_cast<QAbstractScrollArea*>(preview.Widget());
      area->resize(size);
      area->show();
      ASSERT_TRUE(WaitExposed(area));
      preview.SetPages(&Store);
      (preview.*c.Fit)();
      // The scroll bars come and go as Qt lays the area out again.
      QApplication::processEvents();
      const double zoom = preview.ZoomFactor();
      EXPECT_EQ(zoom, std::floor(zoom));
      EXPECT_EQ(preview.BoxCount(), c.Boxes);
      EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
      if (c.FitsHeight) {
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
      }
      const int viewport = area->viewport()->width();
      const int left = preview.Boxes(0).Widget()->x();
      const QWidget* last = preview.Boxes(c.Boxes - 1).Widget();
      EXPECT_LE(std::abs(left - (viewport - last->x() - last->width())), 1) << left;
      // One percent more would no longer fit.
      preview.SetZoom(zoom + 1);
      QApplication::processEvents();
      EXPECT_TRUE(area->horizontalScrollBar()->maximum() > 0 ||
                  (c.FitsHeight && area->verticalScrollBar()->maximum() > 0));
    }
}

// The first and last column of the grabbed view with ink (not white) in rows top..bottom between
// columns from and to.
std::pair<int, int> InkColumns(const QImage& image, int from, int to, int top, int bottom) {
  int first = -1, last = -1;
  for (int x = from; x < to; ++x)
    for (int y = top; y < bottom; ++y)
      if (image.pixel(x, y) != Rgb(clWhite)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// The view itself, grabbed at the zooms where the fitted page comes out: a right-aligned typed
// line keeps its first digit and a left-aligned number its last one, whole inside their boxes
// (the box's edge column stays blank on the side the text could spill over) and as wide as the
// page's ink at 100 %, scaled.
TEST_F(PreviewControl, AtAnyZoomTheShownTextsStayWholeInsideTheirBoxes) {
  auto page = std::make_unique<TRLGraphicSurface>();
  page->SetWidth(760);
  page->SetHeight(60);
  page->Font().SetName("Arial");
  page->Font().SetSize(10);
  const std::string typed = "23790.12345 67890.123456 78901.234567 8 97430000123456";
  const std::string cnpj = "11.222.333/0001-81";
  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  struct TBox {
    TRect Rect;
    bool RightAligned;
  };
  const int typedWidth = TextExtent(typed + " ", font).cx;
  const TBox boxes[] = {{{740 - typedWidth, 10, 740, 26}, true},
                        {{20, 34, 20 + TextExtent(cnpj + " ", font).cx, 50}, false}};
  page->AddText(boxes[0].Rect, boxes[0].Rect.Left, 10, typed, MetaTextAlignmentRight, 1, 0);
  page->AddText(boxes[1].Rect, 20, 34, cnpj, MetaTextAlignmentLeft, 1, 0);
  Store.AddSurface(std::move(page));
  Show(900, 300);
  Preview->SetPages(&Store);
  int pageInk[2] = {0, 0};
  for (const double zoom : {100.0, 73.0, 75.0, 53.0}) {
    SCOPED_TRACE(zoom);
    Preview->SetZoom(zoom);
    QApplication::processEvents();
    const QImage image = Grab();
    // The page fills the box inside its one-pixel frame, left of the shadow band.
    QWidget* box = Preview->Boxes(0).Widget();
    const QPoint origin = box->mapTo(Preview->Widget(), QPoint(1, 1));
    const double scale = (box->width() - 9) / 760.0;
    const auto at = [&](int value, int from) { return from + int(std::lround(value * scale)); };
    for (int i = 0; i < 2; ++i) {
      const TRect& r = boxes[i].Rect;
      const int left = at(r.Left, origin.x()), right = at(r.Right, origin.x());
      const auto [first, last] = InkColumns(image, std::max(origin.x(), left - 40),
                                            std::min(at(760, origin.x()), right + 40),
                                            at(r.Top, origin.y()), at(r.Bottom, origin.y()));
      ASSERT_GE(first, 0) << i;
      EXPECT_GE(first, left) << i;
      EXPECT_LT(last, right) << i;
      if (boxes[i].RightAligned)
        EXPECT_GT(first, left) << "first digit cut";
      else
        EXPECT_LT(last, right - 1) << "last digit cut";
      const int width = last - first + 1;
      if (zoom == 100) {
        pageInk[i] = width;
        continue;
      }
      // Fonts come in whole pixels: at 7 pixels a step is a seventh of the text's width.
      EXPECT_GE(width, pageInk[i] * zoom / 100 * 0.8 - 2) << i;
    }
  }
}

TEST_F(PreviewControl, ZoomsOutsideTheUsableRangeAreIgnoredAndHugePagesStayAddressable) {
  Store.AddSurface(Page(std::numeric_limits<int>::max(), 100));
  Preview->SetPages(&Store);
  for (double zoom : {5.0, std::nan(""), 1e9, 112.5, 9.99}) Preview->SetZoom(zoom);
  EXPECT_EQ(Preview->ZoomFactor(), 112.5);
  Preview->SetZoom(TRLPreview::MaxZoom);
  EXPECT_EQ(Preview->Boxes(0).Widget()->width(), (1 << 22) + 7);
  EXPECT_EQ(Preview->Boxes(0).Widget()->height(), 10000 + 7);
}

TEST_F(PreviewControl, APaintedBoxShowsThePageFrameAndTheShadowAtTheRightPixels) {
  Store.AddSurface(Page(200, 100));
  Show(400, 300);
  Preview->SetPages(&Store);
  // A 200 x 100 page at 100 % makes a 207 x 107 box, centred in the 400 x 300 view.
  const QRect box = Preview->Boxes(0).Widget()->geometry();
  ASSERT_EQ(box, QRect(96, 96, 207, 107));
  const int x = box.left(), y = box.top();
  struct TPixel {
    int X, Y;
    TColor Color;
  };
  const TPixel pixels[] = {
      {x, y, clSilver},              // frame corner of a view that is not active
      {x + 199, y + 99, clSilver},   // far frame corner
      {x + 1, y + 1, clWhite},       // the page
      {x + 110, y + 50, clBlack},    // the page's black square
      {x + 200, y + 5, clGray},      // right shadow, from 5 pixels down
      {x + 204, y + 104, clGray},    // shadow corner
      {x + 5, y + 100, clGray},      // bottom shadow, from 5 pixels right
      {x + 200, y + 4, clBtnFace},   // above the right shadow
      {x + 4, y + 100, clBtnFace},   // left of the bottom shadow
      {x + 205, y + 50, clBtnFace},  // past the shadow
      {10, 10, clBtnFace},           // the view around the box
  };
  QImage image = Grab();
  for (const TPixel& p : pixels)
    EXPECT_EQ(image.pixel(p.X, p.Y), Rgb(p.Color)) << p.X - x << ", " << p.Y - y;

  Preview->SetActive(true);
  image = Grab();
  EXPECT_EQ(image.pixel(x, y), Rgb(clBlack));
  EXPECT_EQ(image.pixel(x + 199, y + 50), Rgb(clBlack));
}

TEST_F(PreviewControl, ABoxPastTheLastPageIsGrayWithACross) {
  // A box without a page takes the store's paper size: 200 x 100 pixels here.
  Store.SetPaperWidth(200 * 25.4 / 96);
  Store.SetPaperHeight(100 * 25.4 / 96);
  Store.AddSurface(Page(200, 100));
  Show(800, 300);
  Preview->SetPages(&Store);
  Preview->SetMultiplePages(true);
  const QImage image = Preview->Boxes(1).Widget()->grab().toImage();
  EXPECT_EQ(image.pixel(10, 50), Rgb(clGray));
  EXPECT_EQ(image.pixel(1, 1), Rgb(clSilver));
  EXPECT_EQ(image.pixel(100, 50), Rgb(clSilver));
}

TEST_F(PreviewControl, FindTextGoesThroughTheStoredTextsInEitherDirection) {
  Store.AddSurface(Page(200, 100, {"Cliente", "Total geral"}));
  Store.AddSurface(Page(200, 100, {"nothing here"}));
  Store.AddSurface(Page(200, 100, {"TOTAL", "subtotal"}));
  Store.AddSurface(Page(200, 100, {"{Total}"}));
  // Hits as page, text object (the black square is object 0).
  using THit = std::pair<int, int>;
  struct TCase {
    const char* Text;
    int StartPage;
    bool Backward, MatchCase;
    std::vector<THit> Hits;
  };
  const TCase cases[] = {
      {"TOTAL", 0, false, false, {{0, 2}, {2, 1}, {2, 2}, {3, 1}}},
      {"TOTAL", 0, false, true, {{2, 1}}},
      {"total", 2, true, false, {{2, 2}, {2, 1}, {0, 2}}},
      {"Total", 3, true, true, {{3, 1}, {0, 2}}},
      {"", 0, false, false, {}},
      {"absent", 0, false, false, {}},
  };
  for (const TCase& c : cases) {
    TRLPreview preview;
    preview.SetPages(&Store);
    preview.GoToPage(c.StartPage);
    std::vector<THit> hits;
    while (preview.FindText(c.Text, c.Backward, c.MatchCase)) {
      hits.emplace_back(preview.FoundPage(), preview.FoundObject());
      EXPECT_EQ(preview.PageIndex(), preview.FoundPage());
      ASSERT_LE(hits.size(), 10u);
    }
    EXPECT_EQ(hits, c.Hits) << c.Text << (c.Backward ? " backwards" : "");
  }
}

TEST_F(PreviewControl, BackwardSearchVisitsTheEarlierPagesInTurn) {
  for (int n = 1; n <= 3; ++n) Store.AddSurface(Page(200, 100, {"Total " + std::to_string(n)}));
  Preview->SetPages(&Store);
  Preview->GoToPage(2);
  std::vector<int> visited;
  while (Preview->FindText("total", true, false)) visited.push_back(Preview->PageIndex() + 1);
  EXPECT_EQ(visited, (std::vector<int>{3, 2, 1}));
}

TEST_F(PreviewControl, EditModePicksTheSmallestObjectAndDrawsHandlesAroundItsGroup) {
  auto page = Page(200, 100);
  page->Brush().SetColor(clWhite);
  page->AddFillRect(TRect{0, 0, 200, 100});  // a band's background
  page->AddText(TRect{10, 10, 60, 30}, 10, 10, "Label", 1, 1, 1);
  for (int i = 0; i < page->ObjectCount(); ++i) page->Objects(i).GroupId = 40 + i;
  const TRLGraphicObject* label = &page->Objects(2);
  Store.AddSurface(std::move(page));
  Show(400, 300);
  Preview->SetPages(&Store);
  TRLPreviewBox& box = Preview->Boxes(0);

  QTest::mouseClick(box.Widget(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(box.SelectedObject(), nullptr);
  Preview->SetEditMode(true);
  QTest::mouseClick(box.Widget(), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_NE(box.SelectedObject(), nullptr);
  EXPECT_EQ(box.SelectedObject()->GroupId, label->GroupId);
  EXPECT_EQ(box.SelectedObject()->Kind(), gkText);

  // A group of one object gets black handles with a white outline.
  const QImage image = box.Widget()->grab().toImage();
  EXPECT_EQ(image.pixel(10, 10), Rgb(clBlack));
  EXPECT_EQ(image.pixel(7, 7), Rgb(clWhite));

  Preview->SetEditMode(false);
  EXPECT_EQ(box.SelectedObject(), nullptr);
}

TEST_F(PreviewControl, ThePopupCopiesItsBoxsPageToTheClipboard) {
  Store.AddSurface(Page(200, 100));
  Show(400, 300);
  Preview->SetPages(&Store);
  QGuiApplication::clipboard()->clear();
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menu->actions().front()->trigger();
    menu->close();
  });
  QWidget* widget = Preview->Boxes(0).Widget();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                          widget->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(widget, &event);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(200, 100));
  EXPECT_EQ(copied.pixel(110, 50), Rgb(clBlack));
  EXPECT_EQ(copied.pixel(50, 80), Rgb(clWhite));
}

TEST_F(PreviewControl, AStoreThatGoesAwayIsDroppedAndAnOwnerlessOneLivesWhileShown) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* owned = new TRLGraphicStorage(owner.get());
  AddPages(*owned, 2);
  Show(400, 300);
  Preview->SetPages(owned);
  owner.reset();
  EXPECT_EQ(Preview->Pages(), nullptr);
  EXPECT_EQ(Grab().pixel(106, 146), Rgb(clGray)) << "the box shows no page any more";

  // An ownerless store lives while a view uses it and frees itself when the last one leaves
  // (the sanitizer's leak check sees the rest).
  auto* ownerless = new TRLGraphicStorage();
  AddPages(*ownerless, 1);
  Preview->SetPages(ownerless);
  TRLPreview second;
  second.SetPages(ownerless);
  Preview->SetPages(nullptr);
  EXPECT_EQ(second.Pages()->PageCount(), 1);
  second.SetPages(nullptr);
}

}  // namespace preview_test
