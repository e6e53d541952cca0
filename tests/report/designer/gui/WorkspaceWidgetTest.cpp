// The workspace control driven as a user drives it: scripted mouse runs (snapping with the rest
// carried, Alt moving freely, Shift-clicks, insertion by click and by a tiny drag, a line turned
// round, inherited views held in their band, protected objects kept on delete, captions that
// can or cannot be hit), the keys with every modifier, the in-place editor, and what the
// painted control shows, probed pixel by pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "GuiTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Colors.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDesignerWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

using namespace report;

namespace {

constexpr double Grid = 3.77953;

int Px(double pagePixels, double scale = 1) { return ScreenPixels(pagePixels, scale); }

// An A4 page with margins of 10 mm, a master data band holding two memos, a page footer and a
// loose horizontal line, in a workspace at scale 1 with a one-millimetre grid.
struct TWorkspacePage {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxMasterData* Band = new TvdxMasterData(Page);
  TvdxMemoView* Memo = new TvdxMemoView(Band);
  TvdxMemoView* Other = new TvdxMemoView(Band);
  TvdxPageFooter* Footer = new TvdxPageFooter(Page);
  TvdxLineView* Line = new TvdxLineView(Page);
  std::vector<TvdxComponent*> Objects;
  std::vector<TvdxComponent*> Selection;
  QWidget Content;
  TvdxDesignerWorkspace* Workspace = new TvdxDesignerWorkspace(&Content);
  std::vector<TvdxFloatRect> Inserted;

  explicit TWorkspacePage(double scale = 1) {
    Page->LeftMargin = Page->TopMargin = Page->RightMargin = Page->BottomMargin = 10;
    Band->SetName("MasterData1");
    Band->SetBounds(0, 40, 700, 100);
    Memo->SetName("Memo1");
    Memo->SetBounds(20, 10, 100, 20);
    Memo->SetText(u"Pedido");
    Other->SetName("Memo2");
    Other->SetBounds(200, 10, 100, 20);
    Footer->SetName("PageFooter1");
    Footer->SetBounds(0, 300, 700, 40);
    Line->SetName("Line1");
    Line->SetBounds(100, 600, 200, 0);
    Content.resize(900, 1200);
    Workspace->Objects = &Objects;
    Workspace->SelectionList = &Selection;
    Workspace->Page = Page;
    Workspace->GridX = Workspace->GridY = Grid;
    Workspace->Scale = scale;
    Workspace->SetPageDimensions(794, 1123, {38, 38, 38, 38});
    Workspace->OnInsert = [this](TvdxDesignerWorkspace& w) {
      Inserted.push_back({w.InsertLeft, w.InsertTop, w.InsertWidth, w.InsertHeight});
    };
    Refresh();
  }

  void Refresh() {
    Objects = Page->AllObjects();
    Objects.push_back(Page);
    Selection.assign(1, Page);
    Workspace->AdjustBands(true);
  }

  // Mouse steps in page pixels.
  void Press(double x, double y, Qt::KeyboardModifiers shift = {}) {
    Workspace->MouseMove(shift, x * Workspace->Scale, y * Workspace->Scale);
    Workspace->MouseDown(Qt::LeftButton, shift, x * Workspace->Scale, y * Workspace->Scale);
  }
  void Move(double x, double y, Qt::KeyboardModifiers shift = {}) {
    Workspace->MouseMove(shift, x * Workspace->Scale, y * Workspace->Scale);
  }
  void Release(double x, double y, Qt::KeyboardModifiers shift = {}) {
    Workspace->MouseUp(Qt::LeftButton, shift, x * Workspace->Scale, y * Workspace->Scale);
  }
  void Click(double x, double y, Qt::KeyboardModifiers shift = {}) {
    Press(x, y, shift);
    Release(x, y, shift);
  }
  // The memo's absolute top-left corner plus (dx, dy).
  double MX(double dx = 0) const { return Memo->AbsLeft() + dx; }
  double MY(double dy = 0) const { return Memo->AbsTop() + dy; }
};

TEST(WorkspaceWidgetTest, ScriptedMouseRunsLeaveTheExpectedTemplate) {
  const struct {
    const char* What;
    std::function<void(TWorkspacePage&)> Run;
  } runs[] = {
      {"2 pixels do not move the memo; on to 4 moves one grid step; the rest carries",
       [](TWorkspacePage& t) {
         const double left = t.Memo->Left(), x = t.MX(50), y = t.MY(5);
         t.Press(x, y);
         t.Move(x + 2, y);
         EXPECT_EQ(t.Memo->Left(), left);
         t.Move(x + 4, y);
         EXPECT_NEAR(t.Memo->Left(), left + Grid, 1e-9);
         // 0.22 carried: 3.56 more make a second step where a fresh start would not.
         t.Move(x + 7.56, y);
         EXPECT_NEAR(t.Memo->Left(), left + 2 * Grid, 1e-9);
         t.Release(x + 7.56, y);
         EXPECT_NEAR(t.Memo->Left(), left + 2 * Grid, 1e-7);
       }},
      {"Alt moves freely",
       [](TWorkspacePage& t) {
         const double left = t.Memo->Left(), x = t.MX(50), y = t.MY(5);
         t.Press(x, y);
         t.Move(x + 2, y, Qt::AltModifier);
         t.Release(x + 2, y, Qt::AltModifier);
         EXPECT_NEAR(t.Memo->Left(), left + 2, 1e-9);
       }},
      {"Shift-clicking the only selected object selects the page",
       [](TWorkspacePage& t) {
         t.Click(t.MX(50), t.MY(5));
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Memo}));
         t.Click(t.MX(50), t.MY(5), Qt::ShiftModifier);
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Page}));
       }},
      {"a click with a memo armed inserts it at the point with the default size",
       [](TWorkspacePage& t) {
         t.Workspace->SetInsertion(TvdxMemoView::StaticClass(), 0, 94.5, 18.9);
         // The parked rectangle follows the mouse in whole grid steps.
         t.Move(10 * Grid + 1, 100 * Grid + 1);
         t.Click(10 * Grid + 1, 100 * Grid + 1);
         ASSERT_EQ(t.Inserted.size(), 1u);
         EXPECT_NEAR(t.Inserted[0].Left, 10 * Grid, 1e-7);
         EXPECT_NEAR(t.Inserted[0].Top, 100 * Grid, 1e-7);
         EXPECT_NEAR(t.Inserted[0].Right, 94.5, 1e-7);
         EXPECT_NEAR(t.Inserted[0].Bottom, 18.9, 1e-7);
       }},
      {"a drag of 3 pixels both ways counts as a click",
       [](TWorkspacePage& t) {
         t.Workspace->GridAlign = false;
         t.Workspace->SetInsertion(TvdxMemoView::StaticClass(), 0, 94.5, 18.9);
         t.Move(40, 400);
         t.Press(40, 400);
         t.Move(43, 403);
         t.Release(43, 403);
         ASSERT_EQ(t.Inserted.size(), 1u);
         EXPECT_NEAR(t.Inserted[0].Left, 40, 1e-7);
         EXPECT_NEAR(t.Inserted[0].Right, 94.5, 1e-7);
         EXPECT_NEAR(t.Inserted[0].Bottom, 18.9, 1e-7);
       }},
      {"an armed line shows the pencil and is drawn from the press to the release",
       [](TWorkspacePage& t) {
         t.Workspace->GridAlign = false;
         t.Workspace->SetInsertion(TvdxLineView::StaticClass(), 0, 94.5, 0);
         EXPECT_EQ(t.Workspace->Mode, wmDrawLine);
         EXPECT_EQ(t.Workspace->cursor().shape(), Qt::BitmapCursor);
         t.Move(100, 500);
         t.Press(100, 500);
         t.Move(200, 520);
         t.Release(200, 520);
         ASSERT_EQ(t.Inserted.size(), 1u);
         EXPECT_NEAR(t.Inserted[0].Left, 100, 1e-7);
         EXPECT_NEAR(t.Inserted[0].Top, 500, 1e-7);
         EXPECT_NEAR(t.Inserted[0].Right, 100, 1e-7);
         EXPECT_NEAR(t.Inserted[0].Bottom, 20, 1e-7);
         EXPECT_EQ(t.Workspace->Mode, wmDrawLine);
       }},
      {"a straight line's left end dragged past its right end turns it round",
       [](TWorkspacePage& t) {
         t.Workspace->GridAlign = false;
         t.Selection.assign(1, t.Line);
         t.Press(100, 600);
         EXPECT_EQ(t.Workspace->HandleKind, 6);
         t.Move(350, 600);
         t.Release(350, 600);
         EXPECT_EQ(t.Line->Left(), 300);
         EXPECT_EQ(t.Line->Width(), 50);
       }},
      {"an inherited view is held in its band; another one is adopted by the band it lands in",
       [](TWorkspacePage& t) {
         t.Workspace->GridAlign = false;
         t.Memo->IsInherited = true;
         const double top = t.Memo->Top();
         t.Press(t.MX(50), t.MY(5));
         t.Move(t.MX(50), t.Footer->Top() + 10);
         t.Release(t.MX(50), t.Footer->Top() + 10);
         EXPECT_EQ(t.Memo->Top(), top);
         EXPECT_EQ(t.Memo->Parent(), t.Band);
         const double x = t.Other->AbsLeft() + 5, y = t.Other->AbsTop() + 5;
         t.Press(x, y);
         t.Move(x, t.Footer->Top() + 10);
         t.Release(x, t.Footer->Top() + 10);
         EXPECT_EQ(t.Other->Parent(), t.Footer);
       }},
      {"Delete keeps an object under rfDontDelete selected and deletes the rest",
       [](TWorkspacePage& t) {
         t.Memo->Restrictions = {rfDontDelete};
         t.Click(t.MX(50), t.MY(5));
         t.Click(t.Other->AbsLeft() + 5, t.Other->AbsTop() + 5, Qt::ShiftModifier);
         t.Workspace->KeyDown(Qt::Key_Delete, {});
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Memo}));
         EXPECT_EQ(t.Band->Objects(), (std::vector<TvdxComponent*>{t.Memo}));
       }},
      {"with captions the strip above a band selects it; without them it is empty space",
       [](TWorkspacePage& t) {
         t.Workspace->FreeBandsPlacement = true;
         const double strip = t.Band->Top() - 5;
         t.Click(300, strip);
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Band}));
         t.Workspace->SetShowBandCaptions(false);
         t.Click(300, t.Band->Top() - 5);
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Page}));
       }},
      {"a double click asks for the editor once and the next click is not lost",
       [](TWorkspacePage& t) {
         int edits = 0;
         t.Workspace->OnEdit = [&](TvdxDesignerWorkspace&) { ++edits; };
         const QPoint memo(Px(t.MX(50)), Px(t.MY(5)));
         QTest::mouseClick(t.Workspace, Qt::LeftButton, {}, memo);
         QMouseEvent twice(QEvent::MouseButtonDblClick, memo, t.Workspace->mapToGlobal(memo),
                           Qt::LeftButton, Qt::LeftButton, {});
         QApplication::sendEvent(t.Workspace, &twice);
         QTest::mouseRelease(t.Workspace, Qt::LeftButton, {}, memo);
         EXPECT_EQ(edits, 1);
         t.Click(t.Other->AbsLeft() + 5, t.Other->AbsTop() + 5);
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Other}));
       }},
      {"a rubber band from empty space, or with Ctrl from anywhere, selects what it meets",
       [](TWorkspacePage& t) {
         const double x = t.Other->AbsLeft() + 5, y = t.MY(5);
         t.Press(700, 1000);
         t.Move(x, y);
         t.Release(x, y);
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Other, t.Line}));
         t.Press(10, t.MY(-5), Qt::ControlModifier);
         t.Move(x, y);
         t.Release(x, y);
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Memo, t.Other}));
       }},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.What);
    TWorkspacePage t;
    run.Run(t);
  }
}

TEST(WorkspaceWidgetTest, KeysMoveResizeSelectAndSnap) {
  const struct {
    const char* What;
    std::function<void(TWorkspacePage&)> Run;
  } runs[] = {
      {"Ctrl+Right moves one pixel, Ctrl+Shift+Right one grid step",
       [](TWorkspacePage& t) {
         t.Selection.assign(1, t.Memo);
         t.Workspace->KeyDown(Qt::Key_Right, Qt::ControlModifier);
         EXPECT_EQ(t.Memo->Left(), 21);
         t.Workspace->KeyDown(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
         EXPECT_NEAR(t.Memo->Left(), 21 + Grid, 1e-9);
       }},
      {"Shift+Left on an object 2 pixels wide leaves its width",
       [](TWorkspacePage& t) {
         t.Memo->SetWidth(2);
         t.Selection.assign(1, t.Memo);
         t.Workspace->KeyDown(Qt::Key_Left, Qt::ShiftModifier);
         EXPECT_EQ(t.Memo->Width(), 2);
       }},
      {"Right goes to the neighbour and, with nothing further, stays",
       [](TWorkspacePage& t) {
         t.Selection.assign(1, t.Memo);
         t.Workspace->KeyDown(Qt::Key_Right, {});
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Other}));
         t.Workspace->KeyDown(Qt::Key_Right, {});
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Other}));
       }},
      {"Tab walks the band's views and wraps, taken as a key rather than focus movement",
       [](TWorkspacePage& t) {
         t.Selection.assign(1, t.Band);
         const auto tab = [&] {
           QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
           QApplication::sendEvent(t.Workspace, &press);
         };
         tab();
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Memo}));
         tab();
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Other}));
         tab();
         EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.Memo}));
       }},
      {"a key change reaches OnWorkspaceChange once, at the key's release",
       [](TWorkspacePage& t) {
         int changes = 0;
         t.Workspace->OnWorkspaceChange = [&](TvdxDesignerWorkspace&) { ++changes; };
         t.Selection.assign(1, t.Memo);
         t.Workspace->KeyDown(Qt::Key_Down, Qt::ControlModifier);
         t.Workspace->KeyDown(Qt::Key_Down, Qt::ControlModifier);
         EXPECT_EQ(changes, 0);
         t.Workspace->KeyUp();
         EXPECT_EQ(changes, 1);
       }},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.What);
    TWorkspacePage t;
    run.Run(t);
  }
}

TEST(WorkspaceWidgetTest, DotMatrixKeysMoveByCharactersAndSnapWithACharacterGap) {
  TvdxReport report(nullptr);
  auto* page = new TvdxDMPPage(&report);
  auto* band = new TvdxMasterData(page);
  band->SetBounds(0, 17, 700, 170);
  auto* upper = new TvdxDMPMemoView(band);
  upper->SetBounds(96, 17, 96, 17);
  upper->Frame()->Typ = {ftBottom};
  auto* lower = new TvdxDMPMemoView(band);
  lower->SetBounds(96, 102, 96, 17);
  lower->Frame()->Typ = {ftTop};
  std::vector<TvdxComponent*> objects = page->AllObjects(), selection{upper};
  QWidget content;
  TvdxDesignerWorkspace workspace(&content);
  workspace.Objects = &objects;
  workspace.SelectionList = &selection;
  workspace.Page = page;
  workspace.FreeBandsPlacement = true;
  workspace.GridX = 9.6;
  workspace.GridY = 17;
  workspace.SetGridType(4);

  workspace.KeyDown(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_NEAR(upper->Left(), 96 + 9.6, 1e-9);
  workspace.KeyDown(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(lower->Top() - (upper->Top() + upper->Height()), 17);
}

TEST(WorkspaceWidgetTest, InPlaceEditorShowsNoEmptyLastLineAndEscapeKeepsTheText) {
  TWorkspacePage t;
  t.Content.show();
  t.Memo->SetText(u"Pedido\r\nCliente\r\n");
  int changes = 0;
  t.Workspace->OnWorkspaceChange = [&](TvdxDesignerWorkspace&) { ++changes; };
  t.Move(t.MX(50), t.MY(5), Qt::AltModifier);
  EXPECT_EQ(t.Workspace->Mode, wmAltEdit);
  t.Click(t.MX(50), t.MY(5), Qt::AltModifier);
  TInplaceMemo* editor = t.Workspace->InplaceMemo;
  ASSERT_TRUE(editor->isVisibleTo(&t.Content));
  EXPECT_EQ(GetWideText(*editor), u"Pedido\nCliente");
  EXPECT_EQ(editor->geometry(), QRect(int(std::lround(t.MX())), int(std::lround(t.MY())), 101, 21));

  QTest::keyClicks(editor, "Novo");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->isVisibleTo(&t.Content));
  EXPECT_EQ(t.Memo->GetText(), u"Pedido\r\nCliente\r\n");
  EXPECT_EQ(changes, 0);

  // Typing and clicking elsewhere applies the text, and a longer line widens the memo.
  t.Click(t.MX(50), t.MY(5), Qt::AltModifier);
  QTest::keyClicks(editor, "Um texto bem mais longo que a largura do memo");
  t.Click(400, 900);
  EXPECT_EQ(t.Memo->GetText(), u"Um texto bem mais longo que a largura do memo\r\n");
  EXPECT_GT(t.Memo->Width(), 100);
  EXPECT_EQ(changes, 1);
}

// ---- painting

QImage Grab(TWorkspacePage& t) {
  return t.Workspace->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(WorkspaceWidgetTest, DotGridShowsFromThreeScreenPixelsAStep) {
  for (const double scale : {0.5, 1.0}) {
    SCOPED_TRACE(scale);
    TWorkspacePage t(scale);
    t.Workspace->GridType = 0;
    t.Workspace->Objects = nullptr;
    const QImage shot = Grab(t);
    int dots = 0, steps = 0;
    for (int k = 0; k < 40; ++k, ++steps)
      dots += shot.pixel(Px(k * Grid * scale), Px(7 * Grid * scale)) == qRgb(0x80, 0x80, 0x80);
    EXPECT_EQ(dots, scale < 1 ? 0 : steps);
    if (scale == 1) {
      EXPECT_EQ(shot.pixel(Px(1.5 * Grid), Px(7 * Grid)), qRgb(255, 255, 255));
    }
  }
}

TEST(WorkspaceWidgetTest, BandsShowFramesAndCaptionStripsInTheirColours) {
  TWorkspacePage t;
  auto* title = new TvdxReportTitle(t.Page);
  title->SetName("ReportTitle1");
  title->SetHeight(30);
  auto* side = new TvdxMasterData(t.Page);
  side->SetName("MasterData2");
  side->Vertical = true;
  side->SetBounds(500, 0, 60, 200);
  t.Workspace->ShowGrid = false;
  t.Refresh();
  QImage shot = Grab(t);
  const int stripY = Px(t.Band->Top() - 2);
  EXPECT_EQ(shot.pixel(600, stripY), qRgb(0xE0, 0xA7, 0x30));
  EXPECT_EQ(shot.pixel(600, Px(title->Top() - 2)), Rgb(clBtnFace));
  EXPECT_EQ(shot.pixel(Px(side->Left() - 2), 400), qRgb(0x00, 0xBB, 0xEE));
  EXPECT_EQ(shot.pixel(600, Px(t.Band->Top() + t.Band->Height())), qRgb(0x80, 0x80, 0x80));

  // Without captions nothing is filled above the band, whose name moves inside it.
  t.Workspace->SetShowBandCaptions(false);
  shot = Grab(t);
  EXPECT_EQ(shot.pixel(600, Px(t.Band->Top() - 2)), qRgb(255, 255, 255));
  EXPECT_EQ(shot.pixel(600, Px(t.Band->Top() + 2)), qRgb(255, 255, 255));
}

TEST(WorkspaceWidgetTest, CornerMarksOnlyOnViewsWithoutAFullFrame) {
  TWorkspacePage t;
  t.Workspace->ShowGrid = false;
  t.Other->Frame()->Typ = {ftLeft, ftRight, ftTop, ftBottom};
  t.Other->Frame()->SetColor(clRed);
  const QImage shot = Grab(t);
  EXPECT_EQ(shot.pixel(Px(t.MX(2)), Px(t.MY())), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(Px(t.MX()), Px(t.MY(2))), qRgb(0, 0, 0));
  const double l = t.Other->AbsLeft(), top = t.Other->AbsTop();
  EXPECT_EQ(shot.pixel(Px(l), Px(top + 2)), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(Px(l + 2), Px(top)), qRgb(255, 0, 0));
}

TEST(WorkspaceWidgetTest, EventMarkerIsARedTriangleAtTheTopLeft) {
  TWorkspacePage t;
  t.Workspace->ShowGrid = false;
  t.Memo->OnBeforePrint = "Memo1OnBeforePrint";
  const QImage shot = Grab(t);
  const double l = t.MX(), top = t.MY();
  // Strokes of 7, 5, 3 and 1 pixels, each one lower and one further right.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int x = Px(l + 2 + i);
    for (int y = 0; y < 7 - 2 * i; ++y)
      EXPECT_EQ(shot.pixel(x, Px(top + 1 + i + y)), qRgb(255, 0, 0));
    EXPECT_NE(shot.pixel(x, Px(top + 1 + i + 7 - 2 * i)), qRgb(255, 0, 0));
  }
}

TEST(WorkspaceWidgetTest, SelectionMarksGrowWithTheScale) {
  for (const auto& [scale, size] : {std::pair{0.5, 3}, {1.0, 5}, {1.7, 5}, {2.0, 7}}) {
    SCOPED_TRACE(scale);
    TWorkspacePage t(scale);
    t.Workspace->ShowGrid = false;
    t.Workspace->ShowEdges = false;
    t.Selection.assign(1, t.Memo);
    const QImage shot = Grab(t);
    // The mark over the middle of the top edge, one row above the memo: white XOR white.
    const int cx = Px(t.MX(50), scale), row = Px(t.MY(), scale) - 1;
    int left = cx, right = cx;
    while (shot.pixel(left - 1, row) == qRgb(0, 0, 0)) --left;
    while (shot.pixel(right + 1, row) == qRgb(0, 0, 0)) ++right;
    EXPECT_EQ(right - left + 1, size);
  }
}

// The designer's button pictures for one test: picture 53 a green square, the others empty;
// the shipped pictures come back afterwards.
class TGreenDataPicture {
public:
  TGreenDataPicture() {
    TBitmap strip;
    strip.SetSize(108 * 16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < strip.Width(); ++x) {
        const bool green = x / 16 == 2 * 53 && !(x % 16 == 0 && y == 15);
        strip.SetPixel(x, y, green ? clLime : clFuchsia);
      }
    GlobalResources().SetButtonImages(strip, true);
  }
  ~TGreenDataPicture() { GlobalResources().SetButtonImages(TBitmap(), true); }
};

// Pixels of the green picture in the rows from top to bottom.
int GreenPixels(const QImage& shot, int top, int bottom) {
  int green = 0;
  for (int y = std::max(0, top); y <= bottom; ++y)
    for (int x = 0; x < shot.width(); ++x) green += shot.pixel(x, y) == qRgb(0, 255, 0);
  return green;
}

TEST(WorkspaceWidgetTest, DataBandShowsItsRowCountAndItsIconOnlyAbove70Percent) {
  const TGreenDataPicture pictures;
  for (const double scale : {0.7, 1.0}) {
    SCOPED_TRACE(scale);
    TWorkspacePage t(scale);
    t.Workspace->ShowGrid = false;
    t.Band->SetRowCount(5);
    const QImage shot = Grab(t);
    const int stripTop = Px(t.Band->Top() - t.Workspace->BandCaptionHeight, scale);
    EXPECT_EQ(GreenPixels(shot, stripTop, stripTop + 20), scale > 0.7 ? 16 * 16 - 1 : 0);
  }
}

TEST(WorkspaceWidgetTest, MarginsPanelDrawsTheSheetFrameShadowAndMargins) {
  TWorkspacePage t;
  TMarginsPanel* panel = t.Workspace->MarginsPanel;
  const QImage shot = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int w = panel->width(), h = panel->height();
  EXPECT_EQ(w, 794);
  EXPECT_EQ(shot.pixel(0, 0), qRgb(0x50, 0x50, 0x50));
  EXPECT_EQ(shot.pixel(w - 1, h / 2), qRgb(0x50, 0x50, 0x50));
  EXPECT_EQ(shot.pixel(w - 1, 0), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(shot.pixel(0, h - 1), qRgb(0x80, 0x80, 0x80));
  int dots = 0;
  for (int y = 38; y < 38 + 60; ++y) dots += shot.pixel(37, y) == qRgb(0xC0, 0xC0, 0xC0);
  EXPECT_GT(dots, 20);
  EXPECT_LT(dots, 60);
  // The workspace covers the printable area from the margins on.
  EXPECT_EQ(t.Workspace->geometry(), QRect(38, 38, 794 - 75, 1123 - 75));
  // Put elsewhere, it takes the sheet along, under it.
  QWidget form;
  t.Workspace->setParent(&form);
  EXPECT_EQ(panel->parentWidget(), &form);
  EXPECT_EQ(form.children().indexOf(panel), form.children().indexOf(t.Workspace) - 1);
  t.Workspace->setParent(&t.Content);
}

TEST(WorkspaceWidgetTest, GeometryThatCannotBeShownPaintsWithoutFault) {
  TWorkspacePage t;
  t.Memo->SetBounds(std::nan(""), 1e300, -std::numeric_limits<double>::infinity(), 1e12);
  t.Other->OnBeforePrint = "x";
  t.Other->SetBounds(-1e15, std::numeric_limits<double>::infinity(), 5, std::nan(""));
  t.Selection = {t.Memo, t.Other};
  const QImage shot = Grab(t);
  EXPECT_FALSE(shot.isNull());
}

}  // namespace
