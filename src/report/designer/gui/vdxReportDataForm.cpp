// The report data dialog built in code. Its rows and ticks live in the model; the list follows
// them after every tick, so that a connection ticked unticks the others on screen as well.
#include "report/designer/gui/vdxReportDataForm.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <functional>

#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"

namespace report {

namespace {

// The dialog's size when it last closed, for every report and designer of the program; empty
// until the first closing.
QSize RememberedSize;

constexpr int Gap = 4;

// A dialog that places its controls by hand whenever its size changes.
class TArrangedDialog : public QDialog {
public:
  using QDialog::QDialog;
  std::function<void()> OnResize;

protected:
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    if (OnResize) OnResize();
  }
};

}  // namespace

TvdxReportDataForm::TvdxReportDataForm(QWidget* owner, TvdxReport& report, bool connections)
    : FModel(report, connections) {
  auto* w = new TArrangedDialog(DialogOwner(owner));
  FWindow.reset(w);
  w->setObjectName("vdxReportDataForm");
  w->setWindowTitle(ResText(FModel.ConnectionMode() ? 5800 : 2800));
  DatasetsLB = new QListWidget(w);
  DatasetsLB->setObjectName("DatasetsLB");
  NewOkCancel(w, w, OKB, CancelB);
  OKB->setObjectName("OKB");
  w->OnResize = [this] { ArrangeControls(); };
  w->resize(300, 320);
  QObject::connect(DatasetsLB, &QListWidget::itemChanged, w, [this](QListWidgetItem* item) {
    FModel.SetChecked(DatasetsLB->row(item), item->checkState() == Qt::Checked);
    const QSignalBlocker block(DatasetsLB);
    for (int i = 0; i < DatasetsLB->count(); ++i)
      DatasetsLB->item(i)->setCheckState(FModel.Rows[size_t(i)].Checked ? Qt::Checked
                                                                        : Qt::Unchecked);
  });
  AddHelpAndDirection(w, "TvdxReportDataForm");
}

TvdxReportDataForm::~TvdxReportDataForm() = default;

void TvdxReportDataForm::ArrangeControls() {
  const QRect client = FWindow->rect();
  const QSize ok = OKB->sizeHint();
  const QSize cancel = CancelB->sizeHint();
  const int buttonHeight = std::max(ok.height(), cancel.height());
  const Qt::LayoutDirection direction = FWindow->layoutDirection();
  const auto place = [&](QWidget* control, const QRect& rect) {
    control->setGeometry(QStyle::visualRect(direction, client, rect));
  };
  place(DatasetsLB, {Gap, Gap, client.width() - 2 * Gap, client.height() - buttonHeight - 3 * Gap});
  const QRect cancelRect(client.width() - Gap - cancel.width(),
                         client.height() - Gap - buttonHeight, cancel.width(), buttonHeight);
  place(CancelB, cancelRect);
  place(OKB, {cancelRect.left() - Gap - ok.width(), cancelRect.top(), ok.width(), buttonHeight});
}

int TvdxReportDataForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxReportDataForm::FormShow() {
  if (!RememberedSize.isEmpty()) FWindow->resize(RememberedSize);
  FModel.Show();
  const QSignalBlocker block(DatasetsLB);
  DatasetsLB->clear();
  for (const TvdxReportDataModel::TRow& row : FModel.Rows) {
    auto* item = new QListWidgetItem(AnsiToQString(row.Text), DatasetsLB);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(row.Checked ? Qt::Checked : Qt::Unchecked);
  }
}

void TvdxReportDataForm::FormHide(int result) {
  RememberedSize = FWindow->size();
  if (result == mrOk) FModel.Apply();
}

}  // namespace report
