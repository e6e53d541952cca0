// The data band dialog built in code. Every entry but "[not assigned]" carries the dataset
// picture at (2, 1) and its text at 22.
#include "report/designer/gui/vdxDataBandEditorForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"

namespace report {

namespace {

constexpr int DataSetImage = 53;

class TDataSetDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    if (index.row() > 0)
      painter->drawPixmap(option.rect.left() + 2, option.rect.top() + 1,
                          ImageListPixmap(GlobalResources().MainButtonImages(), DataSetImage));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(22, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data().toString());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), 18));
    return size;
  }
};

}  // namespace

TvdxDataBandEditorForm::TvdxDataBandEditorForm(QWidget* owner, TvdxDataBand& band,
                                               const TvdxReport& report)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FBand(band), FReport(report) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxDataBandEditorForm");
  w->setWindowTitle(ResText(3100));
  DatasetsLB = new QListWidget(w);
  DatasetsLB->setObjectName("DatasetsLB");
  DatasetsLB->setItemDelegate(new TDataSetDelegate(DatasetsLB));
  RecordsL = new QLabel(ResText(3101), w);
  RecordsL->setObjectName("RecordsL");
  RecordsUD = new QSpinBox(w);
  RecordsUD->setObjectName("RecordsUD");
  RecordsUD->setRange(0, 32767);
  NewOkCancel(w, w, OkB, CancelB);
  auto* records = new QHBoxLayout;
  records->addWidget(RecordsL);
  records->addWidget(RecordsUD);
  records->addStretch();
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(DatasetsLB, 1);
  layout->addLayout(records);
  layout->addLayout(buttons);
  w->resize(260, 300);

  QObject::connect(DatasetsLB, &QListWidget::currentRowChanged, w, [this](int row) {
    FModel.Records = RecordsUD->value();
    FModel.Choose(row);
    RecordsUD->setValue(FModel.Records);
  });
  QObject::connect(DatasetsLB, &QListWidget::itemDoubleClicked, w, &QDialog::accept);
  AddHelpAndDirection(w, "TvdxDataBandEditorForm");
}

TvdxDataBandEditorForm::~TvdxDataBandEditorForm() = default;

int TvdxDataBandEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxDataBandEditorForm::FormHide(int result) {
  if (result != mrOk) return;
  FModel.Index = std::max(0, DatasetsLB->currentRow());
  FModel.Records = RecordsUD->value();
  FModel.HideOk(FBand);
}

void TvdxDataBandEditorForm::FormShow() {
  FModel.Show(FBand, FReport);
  const QSignalBlocker block(DatasetsLB);
  DatasetsLB->clear();
  for (const auto& entry : FModel.Entries) DatasetsLB->addItem(AnsiToQString(entry.Name));
  DatasetsLB->setCurrentRow(FModel.Index);
  RecordsUD->setValue(FModel.Records);
}

}  // namespace report
