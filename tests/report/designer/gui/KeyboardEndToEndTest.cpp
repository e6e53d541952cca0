// The designer worked with the keyboard alone, as a person without a mouse does: File > New Report
// by the menu's accelerators, F6 to the palette, the arrow keys to the text object, Space to arm
// it and Enter to insert it on the page, its text typed in the editor that opens, F6 on to the
// inspector, the arrow keys to a property whose new value is typed and committed with Enter, and
// Ctrl+S with the file's name typed in the save dialog. Every key goes to the widget that has the
// focus, or to the menu that is open, and nothing else is touched.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

// Where a key a person presses goes: the open menu, else the widget with the focus.
QWidget* KeyTarget() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  if (QWidget* target = KeyTarget()) QTest::keyClick(target, key, modifiers);
}

void Type(const QString& text) {
  if (QWidget* target = KeyTarget()) QTest::keyClicks(target, text);
}

// The letter a caption marks for its accelerator, as the menu shows it underlined.
Qt::Key Accelerator(const QString& caption) {
  const qsizetype mark = caption.indexOf('&');
  if (mark < 0 || mark + 1 >= caption.size()) return Qt::Key_unknown;
  return Qt::Key(caption[mark + 1].toUpper().unicode());
}

// Steps run by a timer, each once the screen shows what it waits for. A step's keys may open a
// modal window, whose loop the timer keeps running in.
class TKeyScript {
public:
  struct TStep {
    const char* Waits;
    std::function<bool()> Ready;
    std::function<void()> Act;
  };
  explicit TKeyScript(std::vector<TStep> steps) : FSteps(std::move(steps)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (FNext >= FSteps.size()) return;
      if (std::chrono::steady_clock::now() > FDeadline) return GiveUp();
      if (FActing || !FSteps[FNext].Ready()) return;
      FDeadline = std::chrono::steady_clock::now() + GuiPatience;
      // Acted on from the event loop, not from the timer, which Qt does not run again while its
      // own call waits in a modal window's loop.
      FActing = true;
      QTimer::singleShot(0, &FTimer, [this, act = FSteps[FNext++].Act] {
        FActing = false;
        act();
      });
    });
  }
  // Runs the steps; the failure names the step that waited in vain.
  testing::AssertionResult Run() {
    FDeadline = std::chrono::steady_clock::now() + GuiPatience;
    FTimer.start(20);
    // The last step is done once it has acted, not once it is under way.
    PumpUntil([this] { return (FNext == FSteps.size() && !FActing) || FFailed; });
    FTimer.stop();
    if (!FFailed && FNext == FSteps.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited for " << FSteps[FNext].Waits << FSeen;
  }

private:
  // A step's modal window holds the test inside its loop: the windows up are closed, so that
  // the test ends at its checks.
  void GiveUp() {
    FFailed = true;
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidget* focus = QApplication::focusWidget();
    FSeen =
        std::string("; the modal window up is ") +
        (modal ? modal->metaObject()->className() : "none") + ", the focus on " +
        (focus ? focus->objectName().toStdString() + " (" + focus->metaObject()->className() + ")"
               : std::string("nothing"));
    FTimer.stop();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (int i = 0; i < 5; ++i)
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  }

  std::vector<TStep> FSteps;
  size_t FNext = 0;
  bool FFailed = false;
  bool FActing = false;
  std::string FSeen;
  std::chrono::steady_clock::time_point FDeadline;
  QTimer FTimer;
};

QToolButton* FocusedPaletteButton(TvdxDesignerForm& form) {
  auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
  return button && button->parentWidget() == form.ObjectsTB1 ? button : nullptr;
}

QString TextObjectButton() {
  const TvdxObjectCollection& registry = ObjectRegistry();
  for (int i = 0; i < registry.Count(); ++i)
    if (registry.GetItems(i).ClassRef == TvdxMemoView::StaticClass())
      return "ObjectB" + QString::number(i);
  return {};
}

// F6 until the focus is where wanted, at most once round the panes.
bool F6Until(const std::function<bool()>& there) {
  for (int i = 0; i < 6 && !there(); ++i) Press(Qt::Key_F6);
  return there();
}

TEST(Desktop, AReportIsMadeATextObjectInsertedItsNameSetAndSavedWithKeysAlone) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.Settings.EditAfterInsert = true;
  QMenu* fileMenu = nullptr;
  const std::string fileName = driver.Folder() + "Totais.vd3";
  const QString textButton = TextObjectButton();
  ASSERT_FALSE(textButton.isEmpty());
  TKeyScript script({
      {"the designer active", [&] { return QApplication::activeWindow() == &form; },
       [] { Press(Qt::Key_F, Qt::AltModifier); }},
      {"the File menu",
       [&] { return (fileMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
       [&] { Press(Accelerator(driver.Action("NewReportCmd")->text())); }},
      {"the new report's title band",
       [&] { return !QApplication::activePopupWidget() && report.FindObject("ReportTitle1"); },
       [&] {
         F6Until([&] { return FocusedPaletteButton(form) != nullptr; });
         for (int i = 0; i < 40 && FocusedPaletteButton(form) &&
                         FocusedPaletteButton(form)->objectName() != textButton;
              ++i)
           Press(Qt::Key_Down);
         Press(Qt::Key_Space);
       }},
      {"the text object armed on the page",
       [&] { return form.Workspace->InsertClass && form.Workspace->hasFocus(); },
       [] { Press(Qt::Key_Return); }},
      {"the text editor",
       [] {
         QWidget* modal = QApplication::activeModalWidget();
         return modal && modal->isActiveWindow() &&
                modal->isAncestorOf(QApplication::focusWidget());
       },
       [] {
         Type("Total geral");
         Press(Qt::Key_Return, Qt::ControlModifier);
       }},
      {"the editor closed",
       [&] { return !QApplication::activeModalWidget() && report.FindObject("Memo2"); },
       [&] {
         // What the window manager does: without one (the offscreen platform) nothing gives the
         // designer back the activation the closed editor had.
         if (!QApplication::activeWindow()) form.activateWindow();
       }},
      {"the designer active again", [&] { return QApplication::activeWindow() == &form; },
       [&] {
         F6Until([&] { return form.Inspector->Edit1->hasFocus(); });
         TvdxObjectInspector& inspector = form.Inspector->Model();
         for (int i = 0; i < inspector.RowCount() && form.Inspector->Edit1->hasFocus() &&
                         inspector.RowName(inspector.ItemIndex()) != "Name";
              ++i)
           Press(Qt::Key_Down);
       }},
      {"the inspector on the text object's Name",
       [&] {
         TvdxObjectInspector& inspector = form.Inspector->Model();
         return form.Inspector->Edit1->hasFocus() &&
                inspector.RowName(inspector.ItemIndex()) == "Name" &&
                form.Inspector->Edit1->text() == "Memo2";
       },
       [] {
         Type("TotalGeral");
         Press(Qt::Key_Return);
       }},
      {"the text object renamed", [&] { return report.FindObject("TotalGeral") != nullptr; },
       [] { Press(Qt::Key_S, Qt::ControlModifier); }},
      {"the save dialog",
       [] {
         auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
         return dialog && dialog->isActiveWindow() &&
                dialog->isAncestorOf(QApplication::focusWidget());
       },
       [&] {
         Type(QString::fromStdString(fileName));
         Press(Qt::Key_Return);
       }},
      {"the save dialog closed", [] { return !QApplication::activeModalWidget(); }, [] {}},
  });
  ASSERT_TRUE(script.Run());
  ASSERT_NE(fileMenu, nullptr);
  EXPECT_FALSE(form.Modified) << "the report saved";
  ASSERT_TRUE(std::filesystem::exists(fileName));
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(fileName);
  auto* memo = dynamic_cast<TvdxMemoView*>(saved->FindObject("TotalGeral"));
  ASSERT_NE(memo, nullptr) << "the text object inserted and renamed in the inspector";
  EXPECT_EQ(saved->FindObject("Memo2"), nullptr);
  EXPECT_EQ(memo->GetText().rfind(u"Total geral", 0), 0u) << "the text typed in the editor";
  ASSERT_NE(memo->Parent(), nullptr);
  EXPECT_EQ(memo->Parent()->Name(), "ReportTitle1");
}

}  // namespace
