// The test program's application object with the desktop UI service, and the helpers of
// GuiTestSupport.h. The application
// object must exist before any test runs and go before Qt's statics do, hence a gtest
// environment rather than a static object.
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <thread>

#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/gui/QtUiService.h"

namespace {

class TGuiEnvironment : public testing::Environment {
public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FApplication = std::make_unique<TApplication>(FArgc, FArgv, false);
    SetUiService(&FUi);
  }
  void TearDown() override {
    SetUiService(nullptr);
    FApplication.reset();
  }

private:
  int FArgc = 1;
  char FName[6] = "tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<TApplication> FApplication;
  TQtUiService FUi;
};

[[maybe_unused]] testing::Environment* const GuiEnvironment =
    testing::AddGlobalTestEnvironment(new TGuiEnvironment);

}  // namespace

TMessageBoxCatcher::TMessageBoxCatcher() : FTimer(std::make_unique<QTimer>()) {
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      Texts.push_back(QStringToAnsi(box->text()));
      Titles.push_back(QStringToAnsi(box->windowTitle()));
      box->accept();
    }
  });
  FTimer->start(5);
}

TMessageBoxCatcher::~TMessageBoxCatcher() = default;

namespace {

void WhenModalMatches(std::function<bool(const QWidget*)> wanted,
                      std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, wanted, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !wanted(modal)) return;
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

}  // namespace

void WhenModalAppears(std::function<void(QWidget*)> action) {
  WhenModalMatches([](const QWidget*) { return true; }, std::move(action));
}

void WhenModalAppears(const std::string& objectName, std::function<void(QWidget*)> action) {
  WhenModalMatches([name = QString::fromStdString(objectName)](
                       const QWidget* modal) { return modal->objectName() == name; },
                   std::move(action));
}

void ExpectCaptionsWhole(QWidget* window) {
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    QString text;
    QSize wanted = widget->sizeHint();
    bool iconOnly = false;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      iconOnly = text.isEmpty() && !label->pixmap().isNull();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
      iconOnly = text.isEmpty() && !button->icon().isNull();
      // A push button's hint holds the style's least width; its caption needs only its text.
      if (qobject_cast<QPushButton*>(widget) && !iconOnly)
        wanted.setWidth(button->fontMetrics().horizontalAdvance(QString(text).remove('&')) + 4);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      text = group->title();
      wanted = group->minimumSizeHint();
    } else {
      continue;
    }
    const std::string name = widget->objectName().toStdString() + " \"" + text.toStdString() + "\"";
    EXPECT_TRUE(iconOnly || !text.trimmed().isEmpty()) << name;
    EXPECT_GE(widget->width(), wanted.width()) << name;
    EXPECT_GE(widget->height(), wanted.height()) << name;
    for (QWidget* other :
         widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == widget || !other->isVisible() || other->isWindow()) continue;
      EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
          << name << " covers " << other->objectName().toStdString();
    }
  }
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

QRgb Rgb(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
