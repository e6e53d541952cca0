// The scroll box of a report page hands every key to the controls inside it, in child order,
// keeps the focus on Tab and arrows, lets no window command take them and does not scroll by
// keys itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "report/designer/gui/vdxDesignerWidgets.h"

using namespace report;

namespace {

class TKeyRecorder : public QWidget {
public:
  TKeyRecorder(QWidget* parent, std::string name, std::vector<std::string>& log)
      : QWidget(parent), FName(std::move(name)), FLog(log) {}

protected:
  // Takes Tab as a key, as the workspace does, rather than as focus movement.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QWidget::event(event);
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  void keyPressEvent(QKeyEvent* event) override { Record("down", event); }
  void keyReleaseEvent(QKeyEvent* event) override { Record("up", event); }

private:
  void Record(const char* what, QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift) return;
    FLog.push_back(FName + " " + what + " " + QKeySequence(event->key()).toString().toStdString() +
                   (event->modifiers() & Qt::ShiftModifier ? " shift" : ""));
  }
  std::string FName;
  std::vector<std::string>& FLog;
};

TEST(ScrollBoxTest, KeysReachEveryChildInOrderAndTheFocusStays) {
  std::vector<std::string> log;
  QWidget window;
  auto* box = new TvdxScrollBox(&window);
  auto* other = new QWidget(&window);
  other->setFocusPolicy(Qt::StrongFocus);
  box->resize(100, 100);
  auto* content = new QWidget;
  content->resize(1000, 1000);
  new TKeyRecorder(content, "margins", log);
  new TKeyRecorder(content, "workspace", log);
  box->setWidget(content);
  // A window command on an arrow key does not take the key from the page.
  int commands = 0;
  auto* command = new QAction(&window);
  command->setShortcut(Qt::Key_Right);
  QObject::connect(command, &QAction::triggered, [&] { ++commands; });
  window.addAction(command);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(WaitActive(&window));
  box->setFocus();

  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Name;
  } keys[] = {{Qt::Key_Right, Qt::NoModifier, "Right"},
              {Qt::Key_Left, Qt::ShiftModifier, "Left shift"},
              {Qt::Key_Down, Qt::NoModifier, "Down"},
              {Qt::Key_Tab, Qt::NoModifier, "Tab"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.Name);
    log.clear();
    QTest::keyClick(box, k.Key, k.Modifiers);
    const std::string name = k.Name;
    const std::vector<std::string> expected = {"margins down " + name, "workspace down " + name,
                                               "margins up " + name, "workspace up " + name};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
  }
  EXPECT_EQ(commands, 0);
}

}  // namespace
