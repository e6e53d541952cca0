// The rulers, selectors and popup window as the user sees them: pixel probes of grabbed rulers
// (ticks, labels, nothing before Offset, the scale ending at Size), the selectors' cells and
// marks, what a pick gives the opener (the colour dialog through the UI service), and a popup
// that frees itself and records when it closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "platform/graphics/Colors.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

QRgb Pixel(const QImage& image, int x, int y) {
  return (image.pixel(x, y) & 0xFFFFFF) | 0xFF000000;
}

bool IsDark(QRgb pixel) { return qGray(pixel) < 128; }

// Whether some pixel of the rectangle is dark: where a label is written.
bool HasInk(const QImage& image, QRect area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (IsDark(Pixel(image, x, y))) return true;
  return false;
}

QImage Grab(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(RulerTest, TopRulerInCentimetresAtZoomOne) {
  TvdxRuler ruler(alTop);
  ruler.resize(200, 22);
  const QImage image = Grab(ruler);
  EXPECT_EQ(Pixel(image, 1, 1), Rgb(clBtnFace));
  EXPECT_EQ(Pixel(image, 100, 20), Rgb(clBtnFace));
  EXPECT_EQ(Pixel(image, 100, 2), Rgb(clBtnFace));
  EXPECT_EQ(Pixel(image, 100, 3), Rgb(clWindow));
  EXPECT_EQ(Pixel(image, 100, 16), Rgb(clWindow));
  EXPECT_EQ(Pixel(image, 100, 17), Rgb(clBtnFace));
  // Half a centimetre: a 4-pixel tick from 7 to 10.
  for (int y = 7; y <= 10; ++y) EXPECT_TRUE(IsDark(Pixel(image, 19, y))) << y;
  EXPECT_EQ(Pixel(image, 19, 6), Rgb(clWindow));
  EXPECT_EQ(Pixel(image, 19, 11), Rgb(clWindow));
  // No millimetre ticks at this zoom.
  for (int x : {4, 8, 11, 15, 23, 26, 30, 34}) EXPECT_FALSE(HasInk(image, {x, 3, 1, 13})) << x;
  // "1" at 38 and "2" at 76 in place of the centimetre ticks.
  EXPECT_TRUE(HasInk(image, {35, 4, 7, 10}));
  EXPECT_TRUE(HasInk(image, {73, 4, 7, 10}));
}

TEST(RulerTest, PixelsAndCentimetresAtOtherZooms) {
  TvdxRuler pixels(alTop);
  pixels.resize(240, 22);
  pixels.SetUnits(ruPixels);
  const QImage p = Grab(pixels);
  EXPECT_TRUE(IsDark(Pixel(p, 50, 8)));
  for (int x = 1; x < 240; ++x) {
    const bool marked = x == 50 || x == 150 || std::abs(x - 100) <= 8 || std::abs(x - 200) <= 8;
    if (marked) continue;
    EXPECT_FALSE(HasInk(p, {x, 3, 1, 13})) << x;
  }
  EXPECT_TRUE(HasInk(p, {90, 4, 21, 10})) << "the label 100";

  TvdxRuler zoomed(alTop);
  zoomed.resize(100, 22);
  zoomed.SetScale(2);
  const QImage z = Grab(zoomed);
  // A millimetre at zoom 2: a 2-pixel tick from 8 to 9.
  EXPECT_TRUE(IsDark(Pixel(z, 8, 8)));
  EXPECT_TRUE(IsDark(Pixel(z, 8, 9)));
  EXPECT_FALSE(IsDark(Pixel(z, 8, 10)));
}

TEST(RulerTest, OffsetStartAndSize) {
  TvdxRuler ruler(alTop);
  ruler.resize(300, 22);
  ruler.SetOffset(20);
  ruler.SetStart(38);
  ruler.SetSize(100);
  const QImage image = Grab(ruler);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(Pixel(image, x, 8), Rgb(clBtnFace)) << x;
  EXPECT_EQ(Pixel(image, 20, 8), Rgb(clWindow));
  EXPECT_EQ(Pixel(image, 119, 8), Rgb(clWindow));
  EXPECT_EQ(Pixel(image, 120, 8), Rgb(clBtnFace)) << "the scale ends at Offset + Size";
  // Scrolled by a centimetre: the first label is "2", at 58.
  EXPECT_TRUE(IsDark(Pixel(image, 39, 8)));
  EXPECT_TRUE(HasInk(image, {55, 4, 7, 10}));
  EXPECT_FALSE(HasInk(image, {21, 3, 17, 13}));
}

TEST(RulerTest, LeftRulerTicksRunAcrossAndThePositionIsMarked) {
  TvdxRuler ruler(alLeft);
  ruler.resize(21, 200);
  ruler.SetPosition(2.5);
  const QImage image = Grab(ruler);
  for (int x = 7; x <= 10; ++x) EXPECT_TRUE(IsDark(Pixel(image, x, 19))) << x;
  EXPECT_FALSE(IsDark(Pixel(image, 11, 19)));
  for (int x = 3; x < 16; ++x) EXPECT_TRUE(IsDark(Pixel(image, x, 94))) << x;
  EXPECT_TRUE(HasInk(image, {3, 32, 13, 12})) << "the label 1, written upwards";
}

TEST(RulerTest, TheDesignersRulersAreTheSourcesOfGuidesDraggedOut) {
  for (bool dragGuides : {false, true}) {
    TvdxRuler ruler(alTop);
    ruler.resize(200, 22);
    ruler.DragGuides = dragGuides;
    QTest::mousePress(&ruler, Qt::LeftButton, {}, {50, 10});
    QTest::mouseMove(&ruler, {50, 10 + 2 * QApplication::startDragDistance()});
    // The drag frees itself once over; until then it is the ruler's, its source.
    auto* drag = ruler.findChild<QDrag*>();
    ASSERT_EQ(drag != nullptr, dragGuides);
    if (drag) {
      EXPECT_EQ(drag->source(), &ruler);
    }
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, {50, 30});
  }
}

class TSelectorTest : public testing::Test {
protected:
  void SetUp() override {
    FSaved = SelectorColors();
    FButton.setProperty("tag", 7);
    FButton.resize(30, 20);
    FButton.show();
  }
  void TearDown() override { SelectorColors() = FSaved; }

  // Lets the popup's deferred deletion happen.
  static void FreeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QToolButton FButton;
  TvdxSelectorColors FSaved;
};

TEST_F(TSelectorTest, ColourCellsHighlightAndPick) {
  QPointer<TvdxColorSelector> selector = new TvdxColorSelector(&FButton);
  EXPECT_EQ(selector->Tag, 7);
  EXPECT_EQ(selector->size(), QSize(155, 143));
  QImage image = Grab(*selector);
  EXPECT_EQ(Pixel(image, 14, 32), Rgb(0x00808080)) << "row 1, column 0";
  EXPECT_EQ(Pixel(image, 3 * 18 + 14, 1 * 18 + 14), Rgb(0x000000FF)) << "row 1, column 3";
  EXPECT_EQ(Pixel(image, 15, 11), Rgb(clWhite)) << "the transparent cell";
  EXPECT_EQ(Pixel(image, 14, 14), Rgb(0x00808080)) << "its cross";
  EXPECT_EQ(Pixel(image, 12, 15), Rgb(0x00808080));
  EXPECT_TRUE(HasInk(image, {40, 118, 75, 12})) << "Other...";

  QTest::mouseMove(selector, {30, 30});
  image = Grab(*selector);
  EXPECT_EQ(Pixel(image, 23, 30), Rgb(0x00C56A31));
  EXPECT_EQ(Pixel(image, 24, 30), Rgb(0x00E8E6E2));
  EXPECT_EQ(Pixel(image, 25, 30), Rgb(0x00E8E6E2));

  std::vector<TColor> picked;
  selector->OnColorChanged = [&](TvdxColorSelector* sender) { picked.push_back(sender->Color); };
  const int before = PopupTickCount();
  QTest::mouseClick(selector, Qt::LeftButton, {}, {12, 12});
  EXPECT_EQ(picked, std::vector<TColor>{clTransparent});
  EXPECT_GE(PopupCloseTick - before, 0);
  FreeClosed();
  EXPECT_TRUE(selector.isNull()) << "the popup freed itself with the selector";
}

TEST_F(TSelectorTest, OtherOpensTheColourDialog) {
  TScriptedUiService ui;
  ui.Answers.push_back({.Result = mrOk, .Color = [](TColor& c, TStrings*) {
                          EXPECT_EQ(c, TColor(0x000000FF));
                          c = 0x00123456;
                        }});
  ui.Answers.push_back({.Result = mrCancel});
  for (TColor expected : {TColor(0x00123456), TColor(0x000000FF)}) {
    QPointer<TvdxColorSelector> selector = new TvdxColorSelector(&FButton);
    selector->Color = 0x000000FF;
    int events = 0;
    selector->OnColorChanged = [&](TvdxColorSelector*) { ++events; };
    QTest::mouseClick(selector, Qt::LeftButton, {}, {70, 125});
    EXPECT_EQ(selector->Color, expected);
    EXPECT_EQ(events, expected == 0x000000FF ? 0 : 1);
    FreeClosed();
    EXPECT_TRUE(selector.isNull());
  }
  EXPECT_EQ(ui.Calls.size(), 2u);
  EXPECT_EQ(SelectorColors()[40], TColor(0x00123456)) << "the chosen colour is a custom one now";
}

TEST_F(TSelectorTest, LineStylesFromTheFirstPixelsToBelowTheLastRow) {
  for (auto [y, style] : {std::pair{2, 0}, {40, 2}, {100, 5}, {300, 5}}) {
    QPointer<TvdxLineSelector> selector = new TvdxLineSelector(&FButton);
    EXPECT_EQ(selector->size(), QSize(98, 106));
    int changed = -1;
    selector->OnStyleChanged = [&](TvdxLineSelector* sender) { changed = sender->Style; };
    QTest::mouseClick(selector, Qt::LeftButton, {}, {40, y});
    EXPECT_EQ(changed, style) << y;
    FreeClosed();
  }
  TvdxLineSelector* selector = new TvdxLineSelector(&FButton);
  QTest::mousePress(selector, Qt::LeftButton, {}, {40, 40});
  const QImage image = Grab(*selector);
  EXPECT_TRUE(IsDark(Pixel(image, 20, 12))) << "the solid line";
  EXPECT_TRUE(IsDark(Pixel(image, 20, 13)));
  EXPECT_EQ(Pixel(image, 20, 90), Rgb(clBlack)) << "the double line's upper half";
  EXPECT_EQ(Pixel(image, 20, 92), Rgb(clWindow));
  // Pressed on row 2: a frame two pixels wide from (5, 37).
  EXPECT_EQ(Pixel(image, 5, 39), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(image, 6, 39), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(image, 7, 39), Rgb(clWindow));
  EXPECT_EQ(Pixel(image, 20, 37), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(image, 20, 36), Rgb(clWindow));
  selector->window()->close();
}

TEST(PopupFormTest, AClickElsewhereClosesAndFreesIt) {
  QWidget window;
  window.resize(300, 300);
  window.show();
  ASSERT_TRUE(WaitExposed(&window));
  QPointer<TvdxPopupForm> popup = new TvdxPopupForm(&window);
  popup->setGeometry(window.mapToGlobal(QPoint(10, 10)).x(), window.mapToGlobal(QPoint(10, 10)).y(),
                     100, 50);
  popup->show();
  ASSERT_TRUE(WaitExposed(popup));
  PopupCloseTick = PopupTickCount() - 100000;
  const int before = PopupTickCount();
  QTest::mouseClick(popup, Qt::LeftButton, {}, {250, 250});
  EXPECT_GE(PopupCloseTick - before, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(popup.isNull());
}

}  // namespace
