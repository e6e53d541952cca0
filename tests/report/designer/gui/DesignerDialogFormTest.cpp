// A dialog page's form in the designer: it shows as a window of the designer with the workspace
// filling it in the page's colour, reports the user's moves and sizes to the page as a change,
// runs the editing shortcuts (undo replacing the page and its form underneath) and gives the
// workspace back to the scroll box when another page, the code or closing takes over.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <cstdlib>

#include "GuiTestSupport.h"
#include "platform/graphics/Colors.h"
#include "platform/gui/Forms.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxFormWindows.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

// Data, Page1 and a dialog page "Ask" at 40, 30, sized 320 x 180, in a colour of its own.
TvdxDialogPage* AddPagesWithDialog(TvdxReport& report) {
  AddDataAndPage(report);
  auto* dialog = new TvdxDialogPage(&report);
  dialog->SetName("Ask");
  dialog->SetLeft(40);
  dialog->SetTop(30);
  dialog->SetWidth(320);
  dialog->SetHeight(180);
  dialog->Color = clAqua;
  return dialog;
}

TvdxDialogPage* DialogOf(TvdxReport& report) {
  return dynamic_cast<TvdxDialogPage*>(report.FindObject("Ask"));
}

// The user moving and sizing the form's window, as the window reports it.
void UserSetsBounds(TvdxDialogPage& page, int left, int top, int width, int height) {
  page.Form()->SetBounds(left, top, width, height);
  page.Form()->BoundsChanged();
}

void ExpectWorkspaceInScrollBox(const TvdxDesignerForm& form) {
  EXPECT_EQ(form.AttachedDialog, nullptr);
  EXPECT_EQ(form.Workspace->parentWidget(), form.ScrollContent);
}

TEST(DesignerDialogFormTest, FormShowsOverTheDesignerWithTheWorkspaceFillingIt) {
  TvdxReport report(nullptr);
  TvdxDialogPage* dialog = AddPagesWithDialog(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  ExpectWorkspaceInScrollBox(form);

  form.TabChange(3);
  QApplication::processEvents();
  ASSERT_EQ(form.AttachedDialog, dialog);
  QWidget* window = dialog->Form()->Widget();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isWindow());
  EXPECT_TRUE(dialog->Form()->Resizable());
  EXPECT_EQ(window->geometry().topLeft(), QPoint(40, 30));
  // A window of the designer's: above it, and open to input while the designer is modal.
  ASSERT_NE(window->windowHandle(), nullptr);
  EXPECT_EQ(window->windowHandle()->transientParent(), form.windowHandle());
  EXPECT_EQ(form.Workspace->parentWidget(), window);
  EXPECT_EQ(form.Workspace->geometry(), window->rect());
  EXPECT_EQ(ColorToRGB(form.Workspace->PageColor), TColor(0xFFFF00));
  EXPECT_EQ(form.Units(), ruPixels);

  // The workspace follows the form's size, whoever sets it.
  dialog->SetWidth(400);
  QApplication::processEvents();
  EXPECT_EQ(form.Workspace->geometry(), window->rect());
  EXPECT_EQ(form.Workspace->width(), 400);

  const struct {
    const char* Step;
    int Tab;
  } leaving[] = {{"report page", 2}, {"code", 0}};
  for (const auto& l : leaving) {
    form.TabChange(3);
    ASSERT_EQ(form.AttachedDialog, dialog) << l.Step;
    form.TabChange(l.Tab);
    QApplication::processEvents();
    ExpectWorkspaceInScrollBox(form);
    // A run makes the form's window afresh, not as the designer's.
    EXPECT_EQ(dialog->Form()->Widget(), nullptr) << l.Step;
    EXPECT_FALSE(dialog->Form()->Visible()) << l.Step;
    EXPECT_FALSE(dialog->Form()->OnBoundsChanged) << l.Step;
    EXPECT_FALSE(dialog->Form()->OnKeyDown) << l.Step;
  }
}

TEST(DesignerDialogFormTest, MovesAndSizesAreChangesOfThePageThatUndoTakesBack) {
  TvdxReport report(nullptr);
  AddPagesWithDialog(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.TabChange(3);
  ASSERT_FALSE(form.Modified);
  ASSERT_EQ(form.UndoBuffer().UndoCount(), 1);

  UserSetsBounds(*DialogOf(report), 90, 70, 350, 210);
  TvdxDialogPage* moved = DialogOf(report);
  EXPECT_EQ(moved->Left(), 90);
  EXPECT_EQ(moved->Top(), 70);
  EXPECT_EQ(moved->Width(), 350);
  EXPECT_EQ(moved->Height(), 210);
  EXPECT_TRUE(form.Modified);
  EXPECT_EQ(form.UndoBuffer().UndoCount(), 2);

  // Ctrl+Z typed on the form's workspace: the command runs once the key is handled, because it
  // frees the page and the form the key came through.
  QTest::keyClick(form.Workspace, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(PumpUntil([&] { return form.UndoBuffer().UndoCount() == 1; }));
  QApplication::processEvents();
  TvdxDialogPage* restored = DialogOf(report);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Left(), 40);
  EXPECT_EQ(restored->Width(), 320);
  EXPECT_EQ(form.AttachedDialog, restored);
  ASSERT_NE(restored->Form()->Widget(), nullptr);
  EXPECT_EQ(form.Workspace->parentWidget(), restored->Form()->Widget());
  EXPECT_TRUE(restored->Form()->Widget()->isVisible());

  // Keys other than the editing shortcuts reach the workspace as they are.

  QTest::keyClick(form.Workspace, Qt::Key_Y, Qt::ControlModifier);
  ASSERT_TRUE(PumpUntil([&] { return form.UndoBuffer().UndoCount() == 2; }));
  QApplication::processEvents();
  EXPECT_EQ(DialogOf(report)->Left(), 90);
}

TEST(DesignerDialogFormTest, SaveShortcutOnTheFormSavesAndClosingLetsTheFormGo) {
  TScratchFolder scratch;
  const std::string file = scratch.Path + "pergunta.vd3";
  TvdxReport report(nullptr);
  AddPagesWithDialog(report);
  report.FileName = file;
  {
    TDesignerDriver driver(report);
    TvdxDesignerForm& form = driver.Form();
    form.TabChange(3);
    UserSetsBounds(*DialogOf(report), 60, 50, 330, 190);
    QTest::keyClick(form.Workspace, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return !form.Modified; }));
    ASSERT_NE(form.AttachedDialog, nullptr);
  }
  // The designer went with the form attached: the form is the page's again, without a window.
  EXPECT_EQ(DialogOf(report)->Form()->Widget(), nullptr);
  EXPECT_FALSE(DialogOf(report)->Form()->Visible());
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(file);
  auto* dialog = dynamic_cast<TvdxDialogPage*>(saved->FindObject("Ask"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Left(), 60);
  EXPECT_EQ(dialog->Height(), 190);
}

// On the private desktop: the form lies over the designer, filled with the page's colour, and
// stays there while the designer is the active window.
TEST(Desktop, DialogFormShowsAboveTheDesignerInThePagesColour) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  TvdxReport report(nullptr);
  TvdxDialogPage* dialog = AddPagesWithDialog(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.showNormal();
  form.setGeometry(20, 20, 900, 560);
  form.TabChange(3);
  QWidget* window = dialog->Form()->Widget();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitExposed(window));
  const QPoint inside = window->geometry().center();
  ASSERT_TRUE(form.frameGeometry().contains(inside));
  const QColor pageColour(0, 255, 255);
  const QImage screen = ScreenWithDesignerActive(
      form, "designer-dialog-form.png",
      [&](const QImage& shown) { return shown.pixelColor(inside) == pageColour; });
  ASSERT_FALSE(screen.isNull());
  EXPECT_EQ(screen.pixelColor(inside), pageColour);
}

}  // namespace
