// The watch list window over TvdxWatchList.
#include "report/designer/gui/vdxWatchForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxEvaluate.h"
#include "report/model/vdxRes.h"

namespace report {

TvdxWatchForm::TvdxWatchForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("vdxWatchForm");
  setWindowTitle(AnsiToQString(GetResourceText(5900)));
  resize(160, 200);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  const struct {
    const char* Name;
    int Image;
    int Hint;
    void (TvdxWatchForm::*Handler)();
  } buttons[] = {{"AddB", 97, 5901, &TvdxWatchForm::AddWatch},
                 {"DeleteB", 98, 5902, &TvdxWatchForm::DeleteWatch},
                 {"EditB", 68, 5903, &TvdxWatchForm::EditWatch}};
  const TImageList& images = GlobalResources().MainButtonImages();
  for (const auto& button : buttons) {
    QAction* action = ToolBar1->addAction(QIcon(ImageListPixmap(images, button.Image)),
                                          AnsiToQString(GetResourceText(button.Hint)));
    action->setObjectName(button.Name);
    connect(action, &QAction::triggered, this,
            [this, handler = button.Handler] { RunEventHandler([&] { (this->*handler)(); }); });
  }
  WatchLB = new QListWidget(this);
  WatchLB->setObjectName("WatchLB");
  WatchLB->setFrameShape(QFrame::Box);
  column->addWidget(ToolBar1);
  column->addWidget(WatchLB, 1);
  connect(WatchLB, &QListWidget::itemDoubleClicked, this, [this] { EditWatch(); });
  connect(WatchLB, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (FFilling) return;
    const int row = WatchLB->row(item);
    FModel.Watches[size_t(row)].Enabled = item->checkState() == Qt::Checked;
    UpdateWatches();
    WatchLB->setCurrentRow(row);
  });
}

void TvdxWatchForm::UpdateWatches() {
  FFilling = true;
  WatchLB->setUpdatesEnabled(false);
  const int current = WatchLB->currentRow();
  WatchLB->clear();
  const std::vector<std::string> lines = FModel.Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(AnsiToQString(lines[i]), WatchLB);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(FModel.Watches[i].Enabled ? Qt::Checked : Qt::Unchecked);
  }
  if (current >= 0 && current < WatchLB->count()) WatchLB->setCurrentRow(current);
  WatchLB->setUpdatesEnabled(true);
  FFilling = false;
}

bool TvdxWatchForm::AskExpression(std::string& expression) {
  TvdxEvaluateForm dialog(parentWidget());
  dialog.WatchMode = true;
  dialog.ExpressionE->setText(AnsiToQString(expression));
  if (!dialog.Execute()) return false;
  expression = QStringToAnsi(dialog.ExpressionE->text());
  return true;
}

void TvdxWatchForm::AddWatch() {
  std::string expression;
  if (!AskExpression(expression)) return;
  FModel.Watches.push_back({expression, true});
  UpdateWatches();
}

void TvdxWatchForm::DeleteWatch() {
  const int row = WatchLB->currentRow();
  if (row < 0) return;
  FModel.Watches.erase(FModel.Watches.begin() + row);
  UpdateWatches();
}

void TvdxWatchForm::EditWatch() {
  const int row = WatchLB->currentRow();
  if (row < 0) return;
  std::string expression = FModel.Watches[size_t(row)].Expression;
  if (!AskExpression(expression)) return;
  FModel.Watches[size_t(row)].Expression = expression;
  UpdateWatches();
}

void TvdxWatchForm::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace report
