// Where library controls meet the platform's controls and windows: platform controls placed on
// a site and the frames library controls sit in, laid out and printed; a platform control on a
// band in the page, the preview and the PDF; and a tree of library controls on a platform window,
// which paints it and hands it its mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BandedTestReport.h"
#include "GuiTestSupport.h"
#include "banded/RLMetaFile.h"
#include "banded/RLPDFFilter.h"
#include "banded/RLReport.h"
#include "banded/gui/RLForeign.h"
#include "banded/gui/RLPreviewForm.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "support/TestTools.h"

using namespace banded;

namespace foreign_test {

// Platform controls on a site are placed among the library's children by their own Align, and
// follow their own Anchors when the site is resized; a hidden one is left where it is.
TEST(BandedForeign, ForeignControlsArePlacedByTheirAlignAndAnchors) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 200, 100);
  TRLCustomSite* top = NewChildSite(site, faTop, 10, 20);
  TEdit left(nullptr), client(nullptr), anchored(nullptr), hidden(nullptr);
  left.SetBounds(0, 0, 30, 10);
  left.SetAlign(alLeft);
  client.SetBounds(5, 5, 10, 10);
  client.SetAlign(alClient);
  anchored.SetBounds(150, 60, 40, 30);
  anchored.SetAnchors(TAnchors{akRight, akBottom});
  hidden.SetBounds(5, 5, 10, 10);
  hidden.SetAlign(alClient);
  hidden.SetVisible(false);
  for (TEdit* edit : {&client, &left, &anchored, &hidden}) site.InsertForeignControl(edit);
  const auto bounds = [](const TControl& c) {
    return Rect(c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height());
  };
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(bounds(left), Rect(0, 20, 30, 100));
  EXPECT_EQ(bounds(client), Rect(30, 20, 200, 100));
  EXPECT_EQ(bounds(anchored), Rect(150, 60, 190, 90));
  site.SetBounds(0, 0, 250, 150);
  EXPECT_EQ(bounds(left), Rect(0, 20, 30, 150));
  EXPECT_EQ(bounds(client), Rect(30, 20, 250, 150));
  EXPECT_EQ(bounds(anchored), Rect(200, 110, 240, 140));
  EXPECT_EQ(bounds(hidden), Rect(5, 5, 15, 15));
}

// A platform frame holding a library control: the site places the frame by that control's
// alignment, the control's own moves move the frame (the control staying at its top-left
// corner), and the control prints at the frame's place only while the frame shows.
TEST(BandedForeign, FrameIsPlacedByItsControlAndPrintsItOnlyWhileShown) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 200, 100);
  TFrame frame(nullptr);
  frame.SetBounds(50, 50, 10, 10);
  site.InsertForeignControl(&frame);
  EXPECT_EQ(site.InnermostControl(frame), nullptr);
  auto* held = new TRLCustomControl(&site);
  held->SetParent(&site);
  held->SetBounds(0, 0, 10, 20);
  held->SetParentFrame(&frame);
  held->SetColor(clRed);
  held->SetAlign(faTop);
  const auto bounds = [](const TControl& c) {
    return Rect(c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height());
  };
  EXPECT_EQ(site.InnermostControl(frame), held);
  EXPECT_EQ(bounds(frame), Rect(0, 0, 200, 20));
  EXPECT_EQ(held->BoundsRect(), Rect(0, 0, 200, 20));
  held->SetAlign(faNone);
  held->SetBounds(5, 6, 30, 20);
  EXPECT_EQ(bounds(frame), Rect(5, 6, 35, 26));
  EXPECT_EQ(held->BoundsRect(), Rect(0, 0, 30, 20));
  EXPECT_EQ(AbsolutePosition(*held), Point(5, 6));
  EXPECT_EQ(PointFromAbsolute(*held, Point(10, 10)), Point(5, 4));
  EXPECT_EQ(held->CalcPrintBoundsRect(), Rect(5, 6, 35, 26));

  TRLGraphicSurface& surface = *site.SiteSurface();
  for (const bool shown : {true, false}) {
    frame.SetVisible(shown);
    surface.Clear();
    site.PrepareControls();
    site.PrintControls();
    ASSERT_EQ(surface.ObjectCount(), shown ? 1 : 0) << shown;
    if (shown) {
      EXPECT_EQ(surface.Objects(0).BoundsRect, Rect(5, 6, 35, 26));
    }
  }
}

// Library and platform controls print in one order, that of their owner; a frame's controls
// print at the frame's place in it, a frame inside a frame adds its place, and a hidden frame
// (or one inside a hidden frame) prints nothing of what it holds. The outer frame is placed by
// the alignment of the first control of the frame inside it, which takes the outer frame's size.
TEST(BandedForeign, FramesInsideFramesPrintTheirControlsAtTheFramePlaceInTheOwnersOrder) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 300, 100);
  const auto library = [&](int left, int top, TColor color) {
    auto* control = new TRLCustomControl(&site);
    control->SetParent(&site);
    control->SetBounds(left, top, 30, 20);
    control->SetColor(color);
    return control;
  };
  library(0, 0, clRed);
  auto* outer = new TFrame(&site);
  outer->SetBounds(100, 10, 150, 80);
  site.InsertForeignControl(outer);
  library(2, 2, clBlue);
  auto* inner = new TFrame(&site);
  inner->SetParent(outer);
  inner->SetBounds(20, 30, 100, 40);
  TRLCustomControl* held = library(0, 0, clLime);
  held->SetParentFrame(inner);
  auto* edit = new TEdit(&site);
  edit->SetParent(inner);
  edit->SetBounds(50, 10, 40, 20);

  EXPECT_EQ(site.InnermostControl(*outer), held);
  EXPECT_EQ(AbsolutePosition(*held), Point(120, 40));
  EXPECT_EQ(held->CalcPrintBoundsRect(), Rect(120, 40, 150, 60));
  const auto printed = [&] {
    TRLGraphicSurface& surface = *site.SiteSurface();
    surface.Clear();
    site.PrepareControls();
    site.PrintControls();
    std::vector<std::string> drawn;
    for (int i = 0; i < surface.ObjectCount(); ++i) {
      const TRect& r = surface.Objects(i).BoundsRect;
      drawn.push_back((surface.Objects(i).Kind() == gkImage ? "image " : "fill ") +
                      std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                      std::to_string(r.Right) + "," + std::to_string(r.Bottom));
    }
    return drawn;
  };
  const std::string firstFill = "fill 0,0,30,20", lastFill = "fill 2,2,32,22";
  const struct {
    bool OuterShown, InnerShown;
    std::vector<std::string> Expected;
  } cases[] = {
      {true, true, {firstFill, "fill 120,40,150,60", "image 170,50,210,70", lastFill}},
      {false, true, {firstFill, lastFill}},
      {true, false, {firstFill, lastFill}},
  };
  for (const auto& c : cases) {
    outer->SetVisible(c.OuterShown);
    inner->SetVisible(c.InnerShown);
    EXPECT_EQ(held->InHiddenFrame(), !(c.OuterShown && c.InnerShown));
    EXPECT_EQ(printed(), c.Expected) << c.OuterShown << c.InnerShown;
  }

  held->SetAlign(faTop);
  const auto bounds = [](const TControl& c) {
    return Rect(c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height());
  };
  EXPECT_EQ(bounds(*outer), Rect(0, 0, 300, 80));
  EXPECT_EQ(bounds(*inner), Rect(20, 30, 320, 110));
  EXPECT_EQ(held->BoundsRect(), Rect(0, 0, 300, 80));
}

// A control of the platform on a band prints as the picture its own widget paints: in the page
// store at its place on the band, in the preview, and in the PDF a viewer shows it there. With
// QUELVIMO_SCREENSHOT_DIR set, the preview and the rendered PDF page are kept there as pictures.
TEST(BandedForeign, AControlOnABandPrintsAsThePictureOfItsWidget) {
  TComponent forms(nullptr);
  auto* edit = new TEdit(&forms);
  edit->SetBounds(30, 8, 160, 40);
  edit->SetColor(clYellow);
  edit->SetText("Foreign");
  auto* hidden = new TEdit(&forms);
  hidden->SetBounds(200, 8, 50, 20);
  hidden->SetVisible(false);

  TBandedTestReport report(nullptr, 794, 1123);
  ServeRecords(report, 1);
  auto* band = new TRLBand(&report);
  band->SetParent(&report);
  band->SetHeight(60);  // the first band of the page, at its top
  band->InsertForeignControl(edit);
  band->InsertForeignControl(hidden);
  report.Generate();
  ASSERT_EQ(report.Store.PageCount(), 1);

  const TRLGraphicSurface& page = *report.Store.GetPage(0);
  std::vector<const TRLImageObject*> images;
  for (int i = 0; i < page.ObjectCount(); ++i)
    if (auto* image = dynamic_cast<const TRLImageObject*>(&page.Objects(i)))
      images.push_back(image);
  ASSERT_EQ(images.size(), 1u) << "the hidden control prints nothing";
  EXPECT_EQ(images[0]->BoundsRect, (TRect{30, 8, 190, 48}));

  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  // A store without owner goes with its last user: the preview must not be that one.
  report.Store.AttachUser(&forms);
  {
    TRLPreviewForm preview;
    preview.Window()->resize(815, 375);
    preview.Window()->show();
    ASSERT_TRUE(WaitExposed(preview.Window()));
    preview.SetPages(&report.Store);
    const auto yellowShown = [&] {
      const QImage shot = preview.Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      int yellow = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) yellow += (shot.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
      return yellow;
    };
    EXPECT_TRUE(PumpUntil([&] { return yellowShown() > 100; })) << "the edit's face in the preview";
    if (folder)
      preview.Window()->grab().save(QString::fromLocal8Bit(folder) +
                                    "/foreign-control-preview.png");
  }

  std::string pattern = (std::filesystem::temp_directory_path() / "foreign-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  report.Store.SetOrientation(1);
  report.Store.SetPaperWidth(210);
  report.Store.SetPaperHeight(297);
  TRLPDFFilter filter(nullptr);
  filter.SetShowProgress(false);
  filter.SetPages(&report.Store);
  filter.SetFileName(dir + "/out.pdf");
  filter.Run();
  int status = 0;
  RunTool("pdftoppm -r 96 -singlefile '" + filter.FileName() + "' '" + dir + "/page'", status);
  ASSERT_EQ(status, 0);
  const QImage shown =
      QImage(QString::fromStdString(dir + "/page.ppm")).convertToFormat(QImage::Format_RGB32);
  ASSERT_GE(shown.width(), 794);
  const auto at = [&](int x, int y) { return shown.pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(at(180, 40), 0xFFFF00u) << "the edit's yellow face inside the band";
  EXPECT_EQ(at(180, 70), 0xFFFFFFu) << "below the band the page is blank";
  int dark = 0;
  for (int y = 12; y < 44; ++y)
    for (int x = 34; x < 120; ++x) dark += (at(x, y) & 0xFF) < 0x60;
  EXPECT_GT(dark, 20) << "the edit's text is in the picture";
  if (folder) shown.save(QString::fromLocal8Bit(folder) + "/foreign-control-pdf.png");
  std::filesystem::remove_all(dir);
  delete edit;
  EXPECT_EQ(band->ForeignControlCount(), 1) << "a freed control leaves the band";
}

// A form of 300 x 200 pixels with a tree of library controls placed on it.
struct TTreeOnWindow {
  TForm Form{nullptr};
  TRLCustomControl Report{nullptr};

  explicit TTreeOnWindow(const TRect& bounds) {
    Form.SetClientSize(300, 200);
    Report.SetBoundsRect(bounds);
    Report.SetParentWindow(&Form);
  }
  TRLCustomControl* Add(TRLCustomControl* parent, const TRect& bounds) {
    auto* control = new TRLCustomControl(&Report);
    control->SetParent(parent);
    control->SetBoundsRect(bounds);
    return control;
  }
};

// A tree of library controls on a platform window: a left press takes the innermost control
// under the pointer, which follows the mouse until the release; a press on a platform control of
// the window, or moves without a press, move nothing. A control in a frame moves its frame.
TEST(BandedForeign, WindowMouseDragsTheInnermostControlUnderThePointer) {
  TTreeOnWindow tree(Rect(10, 10, 290, 190));
  TForm& form = tree.Form;
  TRLCustomControl& report = tree.Report;
  TRLCustomControl* band = tree.Add(&report, Rect(0, 20, 280, 120));
  TRLCustomControl* label = tree.Add(band, Rect(50, 10, 90, 30));
  TRLCustomControl* hidden = tree.Add(band, Rect(50, 10, 90, 30));
  hidden->SetVisible(false);
  TFrame frame(nullptr);
  frame.SetBounds(150, 40, 30, 20);
  band->InsertForeignControl(&frame);
  TRLCustomControl* framed = tree.Add(band, Rect(0, 0, 30, 20));
  framed->SetParentFrame(&frame);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(250, 160, 40, 30);
  form.Show();
  ASSERT_TRUE(WaitExposed(form.Widget()));
  EXPECT_EQ(report.ControlAtPos(Point(65, 45)), label);
  EXPECT_EQ(report.ControlAtPos(Point(165, 75)), framed);
  EXPECT_EQ(report.ControlAtPos(Point(5, 5)), nullptr);

  const auto drag = [&](QPoint from, QPoint to) {
    for (const auto& [type, at] : {std::pair{QEvent::MouseButtonPress, from},
                                   {QEvent::MouseMove, (from + to) / 2},
                                   {QEvent::MouseMove, to},
                                   {QEvent::MouseButtonRelease, to}})
      SendLeftMouse(form.Widget(), type, at);
    SendLeftMouse(form.Widget(), QEvent::MouseMove, to + QPoint(7, 9), false);
  };
  const auto place = [](const TRLCustomControl* c) { return c->BoundsRect(); };
  const auto framePlace = [&] {
    return Rect(frame.Left(), frame.Top(), frame.Left() + frame.Width(),
                frame.Top() + frame.Height());
  };
  const struct {
    QPoint From, To;
    TRect Band, Label, Frame;
  } cases[] = {
      // The label, at (60, 40) in the window, by (10, 5).
      {{65, 45}, {75, 50}, Rect(0, 20, 280, 120), Rect(60, 15, 100, 35), Rect(150, 40, 180, 60)},
      // The band beside the label: the label goes with it.
      {{20, 100},
       {10, 110},
       Rect(-10, 30, 270, 130),
       Rect(60, 15, 100, 35),
       Rect(150, 40, 180, 60)},
      // The control in the frame, now at (150, 80) in the window, moves the frame.
      {{155, 85},
       {175, 80},
       Rect(-10, 30, 270, 130),
       Rect(60, 15, 100, 35),
       Rect(170, 35, 200, 55)},
      // On the platform button: nothing.
      {{260, 170},
       {200, 120},
       Rect(-10, 30, 270, 130),
       Rect(60, 15, 100, 35),
       Rect(170, 35, 200, 55)},
  };
  for (const auto& c : cases) {
    drag(c.From, c.To);
    EXPECT_EQ(place(band), c.Band) << c.From.x() << "," << c.From.y();
    EXPECT_EQ(place(label), c.Label) << c.From.x() << "," << c.From.y();
    EXPECT_EQ(framePlace(), c.Frame) << c.From.x() << "," << c.From.y();
    EXPECT_EQ(place(framed), Rect(0, 0, 30, 20));
    EXPECT_EQ(place(hidden), Rect(50, 10, 90, 30)) << "a hidden control takes no mouse";
  }

  // Moves without a press over the label leave it where it is.
  for (QPoint at : {QPoint(65, 55), QPoint(80, 60)})
    SendLeftMouse(form.Widget(), QEvent::MouseMove, at, false);
  EXPECT_EQ(place(label), Rect(60, 15, 100, 35));
  // A control freed while it is held: the rest of the drag moves nothing.
  TRLCustomControl* freed = tree.Add(band, Rect(0, 0, 10, 10));
  SendLeftMouse(form.Widget(), QEvent::MouseButtonPress, QPoint(5, 45));
  delete freed;
  SendLeftMouse(form.Widget(), QEvent::MouseMove, QPoint(20, 60));
  SendLeftMouse(form.Widget(), QEvent::MouseButtonRelease, QPoint(20, 60));
  EXPECT_EQ(place(band), Rect(-10, 30, 270, 130));
  report.SetParentWindow(nullptr);
  drag({65, 55}, {95, 75});
  EXPECT_EQ(place(label), Rect(60, 15, 100, 35)) << "no window, no mouse";
}

// The window a tree lies on paints it over its own face, each control clipped to itself and its
// parents, a child over its parent, hidden controls and those in hidden frames left out; a drag
// shows the control at its new place, and a window the tree left paints only itself.
TEST(BandedForeign, TheWindowPaintsTheTreeOnIt) {
  TTreeOnWindow tree(Rect(10, 10, 290, 190));
  TForm& form = tree.Form;
  form.SetColor(clWhite);
  tree.Report.SetColor(clSilver);
  TRLCustomControl* band = tree.Add(&tree.Report, Rect(0, 20, 280, 120));
  band->SetColor(clBlue);
  TRLCustomControl* label = tree.Add(band, Rect(50, 10, 90, 30));
  label->SetColor(clRed);
  TRLCustomControl* cut = tree.Add(band, Rect(260, 50, 320, 70));
  cut->SetColor(clLime);
  TRLCustomControl* hidden = tree.Add(band, Rect(100, 10, 140, 30));
  hidden->SetColor(clYellow);
  hidden->SetVisible(false);
  TFrame frame(nullptr);
  frame.SetBounds(150, 60, 40, 20);
  frame.SetVisible(false);
  band->InsertForeignControl(&frame);
  TRLCustomControl* framed = tree.Add(band, Rect(0, 0, 40, 20));
  framed->SetColor(clFuchsia);
  framed->SetParentFrame(&frame);
  form.Show();
  ASSERT_TRUE(WaitExposed(form.Widget()));
  const auto pixel = [&](int x, int y) {
    return form.Widget()->grab().toImage().pixel(x, y) & 0xFFFFFFu;
  };
  const struct {
    const char* What;
    int X, Y;
    TColor Expected;
  } points[] = {
      {"the form outside the tree", 5, 5, clWhite},
      {"the report", 20, 20, clSilver},
      {"the band", 30, 60, clBlue},
      {"the label on the band", 80, 50, clRed},
      {"a child inside its parent", 275, 85, clLime},
      {"a child cut at its parent's side", 289, 85, clLime},
      {"beyond the parent's side", 295, 85, clWhite},
      {"a hidden control", 130, 50, clBlue},
      {"a control in a hidden frame", 180, 100, clBlue},
  };
  for (const auto& p : points) EXPECT_EQ(pixel(p.X, p.Y), Rgb(p.Expected) & 0xFFFFFFu) << p.What;

  for (const auto& [type, at] : {std::pair{QEvent::MouseButtonPress, QPoint(65, 45)},
                                 {QEvent::MouseMove, QPoint(85, 55)},
                                 {QEvent::MouseMove, QPoint(125, 85)},
                                 {QEvent::MouseButtonRelease, QPoint(125, 85)}})
    SendLeftMouse(form.Widget(), type, at);
  ASSERT_EQ(label->BoundsRect(), Rect(110, 50, 150, 70));
  EXPECT_TRUE(PumpUntil([&] { return pixel(140, 90) == (Rgb(clRed) & 0xFFFFFFu); }))
      << "the label at its new place";
  EXPECT_EQ(pixel(80, 50), Rgb(clBlue) & 0xFFFFFFu) << "the band where the label was";

  tree.Report.SetParentWindow(nullptr);
  form.Widget()->update();
  EXPECT_TRUE(PumpUntil([&] { return pixel(30, 60) == (Rgb(clWhite) & 0xFFFFFFu); }))
      << "the form alone once the tree left it";
}

// The same with the real mouse on the private desktop: the X server's press, moves and release
// reach the window, and the label follows them.
TEST(BandedDesktop, ALabelFollowsTheMouseDraggedOnItsWindow) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by banded_desktop_tests";
  TTreeOnWindow tree(Rect(0, 0, 300, 200));
  TForm& form = tree.Form;
  TRLCustomControl* label = tree.Add(&tree.Report, Rect(40, 40, 100, 70));
  form.Show();
  ASSERT_TRUE(WaitActive(form.Widget()));
  const QPoint from = form.Widget()->mapToGlobal(QPoint(50, 50));
  const QPoint to = from + QPoint(90, 60);
  const std::string command = "xdotool mousemove " + std::to_string(from.x()) + " " +
                              std::to_string(from.y()) + " mousedown 1 mousemove " +
                              std::to_string(from.x() + 30) + " " + std::to_string(from.y() + 20) +
                              " sleep 0.1 mousemove " + std::to_string(to.x()) + " " +
                              std::to_string(to.y()) + " sleep 0.1 mouseup 1";
  int status = 0;
  RunTool(command, status);
  ASSERT_EQ(status, 0) << command;
  EXPECT_TRUE(PumpUntil([&] { return label->BoundsRect() == Rect(130, 100, 190, 130); }))
      << label->Left() << "," << label->Top();
}

TEST(BandedForeign, ForeignControlsAlignAndAnchorAsTheirPlatformSettingsSay) {
  const struct {
    TAlign Align;
    TAnchors Anchors;
    TRLControlAlign ExpectedAlign;
    TRLControlAnchors ExpectedAnchors;
  } cases[] = {
      {alNone, {akLeft, akTop}, faNone, {fkLeft, fkTop}},
      {alTop, {}, faTop, {}},
      {alBottom, {}, faBottom, {}},
      {alLeft, {}, faLeft, {}},
      {alRight, {}, faRight, {}},
      {alClient, {}, faClient, {}},
      {alNone, {akRight, akBottom}, faNone, {fkRight, fkBottom}},
  };
  for (const auto& c : cases) {
    TEdit edit(nullptr);
    edit.SetAlign(c.Align);
    edit.SetAnchors(c.Anchors);
    EXPECT_EQ(TRLQtPlatformControls().Align(edit), c.ExpectedAlign) << int(c.Align);
    EXPECT_EQ(TRLQtPlatformControls().Anchors(edit), c.ExpectedAnchors) << int(c.Align);
  }
}

}  // namespace foreign_test
