// The progress window built in code on Qt widgets, at the pixel positions of the library's
// other windows. It stays on top and answers Escape as Cancel; it does not stop anything by
// itself and never blocks: Step lets the event loop run for a moment.
#include "banded/gui/RLFeedBack.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "banded/RLConsts.h"
#include "banded/gui/RLWidgets.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"

namespace banded {

namespace rlfeedback_detail {

// The window's outer size is 393 x 129 pixels; this is the client area inside a dialog frame.
constexpr int ClientWidth = 387;
constexpr int ClientHeight = 104;
constexpr int BarLeft = 14;
constexpr int BarTop = 28;
constexpr int BarWidth = 355;
constexpr int BarHeight = 17;
constexpr int BarGap = 2;

class TRLFeedBackWindow : public QWidget {
public:
  explicit TRLFeedBackWindow(TfrmRLFeedBack& form)
      : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                             Qt::WindowTitleHint),
        FForm(form) {}

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
    RunEventHandler([this] { FForm.BitBtnCancelClick(); });
  }

private:
  TfrmRLFeedBack& FForm;
};

}  // namespace rlfeedback_detail

bool RLDisplayAvailable() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

TfrmRLFeedBack::TfrmRLFeedBack(std::string_view caption, int barCount) {
  using namespace rlfeedback_detail;
  using rlwidgets::SetWindowFont;
  if (!RLDisplayAvailable()) throw Exception(rlwindowstext::NoDisplay);
  const TRLMessageTable& messages = RLMessages();
  FWindow = std::make_unique<TRLFeedBackWindow>(*this);
  FWindow->setWindowTitle(AnsiToQString(caption));
  SetWindowFont(FWindow.get());

  FLabelPhase = new QLabel(AnsiToQString(messages.MsgPleaseWait), FWindow.get());
  FLabelPhase->setObjectName("LabelPhase");
  QFont font = FWindow->font();
  font.setPixelSize(12);
  FLabelPhase->setFont(font);
  FLabelPhase->setGeometry(14, 12, BarWidth, 13);
  for (int n = 0; n < std::max(barCount, 1); ++n) AddBar(BarTop + n * (BarHeight + BarGap));

  int grown = int(FBars.size() - 1) * (BarHeight + BarGap);
  FBitBtnCancel = new QPushButton(AnsiToQString(messages.MsgCancel), FWindow.get());
  FBitBtnCancel->setObjectName("BitBtnCancel");
  FBitBtnCancel->setGeometry(151, 65 + grown, 85, 25);
  QObject::connect(FBitBtnCancel, &QPushButton::clicked,
                   [this] { RunEventHandler([this] { BitBtnCancelClick(); }); });
  FWindow->setFixedSize(ClientWidth, ClientHeight + grown);
}

TfrmRLFeedBack::~TfrmRLFeedBack() = default;

void TfrmRLFeedBack::AddBar(int top) {
  using namespace rlfeedback_detail;
  auto* bar = new QProgressBar(FWindow.get());
  bar->setObjectName(FBars.empty() ? QString("ProgressBar")
                                   : QString("ProgressBar%1").arg(FBars.size() + 1));
  bar->setGeometry(BarLeft, top, BarWidth, BarHeight);
  bar->setRange(0, 100);
  bar->setValue(0);
  FBars.push_back(bar);
}

void TfrmRLFeedBack::Show() {
  rlwidgets::ShowCentred(FWindow.get());
  FBitBtnCancel->setFocus();
}

void TfrmRLFeedBack::SetMax(int n) {
  QProgressBar* bar = FBars[FCurrentBar];
  bar->setRange(0, std::max(n, 0));
  bar->setValue(0);
}

void TfrmRLFeedBack::SetPhase(std::string_view text) {
  FLabelPhase->setText(AnsiToQString(text));
  FLabelPhase->repaint();
}

void TfrmRLFeedBack::Step() {
  QProgressBar* bar = FBars[FCurrentBar];
  bar->setValue(std::min(bar->value() + 1, bar->maximum()));
  QCoreApplication::processEvents();
}

void TfrmRLFeedBack::NextBar() { FCurrentBar = std::min(FCurrentBar + 1, int(FBars.size()) - 1); }

}  // namespace banded
