// The display-format dialog built in code. The format list paints each entry's sample only, the
// part before ";", so the user picks by what the value will look like.
#include "report/designer/gui/vdxFormatEditorForm.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"

namespace report {

namespace {

// Fills the item and writes its sample 2 pixels from the left edge.
class TSampleDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const std::string entry = QStringToAnsi(index.data().toString());
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      AnsiToQString(FormatEntrySample(entry)));
  }
};

}  // namespace

TvdxFormatEditorForm::TvdxFormatEditorForm(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  FWindow->setObjectName("vdxFormatEditorForm");
  FWindow->setWindowTitle(ResText(4500));
  CategoryL = new QGroupBox(ResText(4501), FWindow.get());
  CategoryL->setObjectName("CategoryL");
  CategoryLB = new QListWidget(CategoryL);
  CategoryLB->setObjectName("CategoryLB");
  (new QVBoxLayout(CategoryL))->addWidget(CategoryLB);
  FormatL = new QGroupBox(ResText(4502), FWindow.get());
  FormatL->setObjectName("FormatL");
  FormatLB = new QListWidget(FormatL);
  FormatLB->setObjectName("FormatLB");
  FormatLB->setItemDelegate(new TSampleDelegate(FormatLB));
  (new QVBoxLayout(FormatL))->addWidget(FormatLB);
  GroupBox1 = new QGroupBox(FWindow.get());
  GroupBox1->setObjectName("GroupBox1");
  FormatStrL = new QLabel(ResText(4503), GroupBox1);
  FormatStrL->setObjectName("FormatStrL");
  FormatE = new QLineEdit(GroupBox1);
  FormatE->setObjectName("FormatE");
  SeparatorL = new QLabel(ResText(4504), GroupBox1);
  SeparatorL->setObjectName("SeparatorL");
  SeparatorE = new QLineEdit(",", GroupBox1);
  SeparatorE->setObjectName("SeparatorE");
  auto* fields = new QGridLayout(GroupBox1);
  fields->addWidget(FormatStrL, 0, 0);
  fields->addWidget(FormatE, 0, 1);
  fields->addWidget(SeparatorL, 1, 0);
  fields->addWidget(SeparatorE, 1, 1);

  NewOkCancel(FWindow.get(), FWindow.get(), OkB, CancelB);
  QObject::disconnect(OkB, &QPushButton::clicked, FWindow.get(), &QDialog::accept);
  QObject::connect(OkB, &QPushButton::clicked, FWindow.get(), [this] {
    RunEventHandler([this] {
      ReadFields();
      FModel.Check();
      FWindow->accept();
    });
  });
  auto* lists = new QHBoxLayout;
  lists->addWidget(CategoryL);
  lists->addWidget(FormatL, 1);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->addLayout(lists, 1);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
  FWindow->resize(420, 300);

  QObject::connect(CategoryLB, &QListWidget::currentRowChanged, FWindow.get(),
                   [this] { CategoryClick(); });
  QObject::connect(FormatLB, &QListWidget::itemClicked, FWindow.get(), [this] { FormatClick(); });
  QObject::connect(FormatLB, &QListWidget::currentRowChanged, FWindow.get(),
                   [this] { FormatClick(); });
  AddHelpAndDirection(FWindow.get(), "TvdxFormatEditorForm");
}

TvdxFormatEditorForm::~TvdxFormatEditorForm() = default;

int TvdxFormatEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int) { FormHide(); });
}

void TvdxFormatEditorForm::FormShow() {
  FModel.Show();
  const QSignalBlocker block(CategoryLB);
  CategoryLB->clear();
  for (const std::string& name : FormatCategories()) CategoryLB->addItem(AnsiToQString(name));
  CategoryLB->setCurrentRow(FModel.Category);
  const int entry = FModel.EntryIndex;
  CategoryClick();
  const QSignalBlocker blockFormats(FormatLB);
  FormatLB->setCurrentRow(entry);
  FormatE->setText(AnsiToQString(FModel.FormatText));
  SeparatorE->setText(AnsiToQString(FModel.SeparatorText));
}

void TvdxFormatEditorForm::CategoryClick() {
  FModel.SelectCategory(CategoryLB->currentRow());
  const QSignalBlocker block(FormatLB);
  FormatLB->clear();
  for (const std::string& entry : FModel.Entries) FormatLB->addItem(AnsiToQString(entry));
  SeparatorE->setEnabled(FModel.SeparatorEnabled());
  SeparatorL->setEnabled(FModel.SeparatorEnabled());
}

void TvdxFormatEditorForm::FormatClick() {
  FModel.SelectEntry(FormatLB->currentRow());
  if (FModel.EntryIndex >= 0) FormatE->setText(AnsiToQString(FModel.FormatText));
}

void TvdxFormatEditorForm::ReadFields() {
  FModel.Category = CategoryLB->currentRow();
  FModel.FormatText = QStringToAnsi(FormatE->text());
  FModel.SeparatorText = QStringToAnsi(SeparatorE->text());
}

void TvdxFormatEditorForm::FormHide() {
  ReadFields();
  FModel.Hide();
}

void TvdxFormatEditorForm::AttachToSheet(QWidget* sheet) {
  auto* lists = new QHBoxLayout;
  lists->addWidget(CategoryL);
  lists->addWidget(FormatL, 1);
  auto* layout = new QVBoxLayout(sheet);
  layout->addLayout(lists, 1);
  layout->addWidget(GroupBox1);
  FormShow();
}

}  // namespace report
