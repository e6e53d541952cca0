// The connections dialog built in code. Rows live in the model; the list shows them again after
// every change, so the list and the rows written on Close never differ.
#include "report/designer/gui/vdxConnEditorForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxConnItemEdit.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

QPushButton* NewButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TvdxConnEditorForm::TvdxConnEditorForm() : FWindow(std::make_unique<QDialog>()) { Build(); }

TvdxConnEditorForm::TvdxConnEditorForm(std::string machineFile, std::string userFile)
    : FWindow(std::make_unique<QDialog>()), FModel(std::move(machineFile), std::move(userFile)) {
  Build();
}

TvdxConnEditorForm::~TvdxConnEditorForm() = default;

void TvdxConnEditorForm::Build() {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxConnEditorForm");
  ConnLV = new QTreeWidget(w);
  ConnLV->setObjectName("ConnLV");
  ConnLV->setColumnCount(3);
  ConnLV->setRootIsDecorated(false);
  ConnLV->setAllColumnsShowFocus(true);
  ConnLV->setColumnWidth(0, 300);
  ConnLV->setColumnWidth(1, 150);
  ConnLV->setEditTriggers(QAbstractItemView::NoEditTriggers);
  NewB = NewButton("New", "NewB", w);
  EditB = NewButton("Edit", "EditB", w);
  DeleteB = NewButton("Delete", "DeleteB", w);
  TestB = NewButton("Test", "TestB", w);
  OKB = NewButton("Close", "OKB", w);
  OKB->setDefault(true);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {NewB, EditB, DeleteB, TestB}) side->addWidget(b);
  side->addStretch();
  side->addWidget(OKB);
  auto* row = new QHBoxLayout(w);
  row->addWidget(ConnLV, 1);
  row->addLayout(side);
  w->resize(720, 300);
  QObject::connect(NewB, &QPushButton::clicked, w,
                   [this] { RunEventHandler([this] { NewBClick(); }); });
  QObject::connect(EditB, &QPushButton::clicked, w,
                   [this] { RunEventHandler([this] { EditBClick(); }); });
  QObject::connect(DeleteB, &QPushButton::clicked, w,
                   [this] { RunEventHandler([this] { DeleteBClick(); }); });
  QObject::connect(ConnLV, &QTreeWidget::itemDoubleClicked, w,
                   [this] { RunEventHandler([this] { EditBClick(); }); });
  // Close is the cancel button too: Escape closes as Close does; only the close box does not.
  QObject::connect(OKB, &QPushButton::clicked, w, &QDialog::accept);
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), w), &QShortcut::activated, w,
                   &QDialog::accept);
  AddHelpAndDirection(w, "TvdxConnEditorForm");
}

int TvdxConnEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxConnEditorForm::FormShow() {
  FWindow->setWindowTitle(ResText(5800));
  NewB->setText(ResText(5801));
  DeleteB->setText(ResText(5802));
  OKB->setText(AnsiToQString(GlobalResources().Get("clClose")));
  EditB->setText(ResText(132));
  ConnLV->setHeaderLabels({AnsiToQString(GlobalResources().Get("cpName")), "Type", "Database"});
  FModel.Show();
  Fill(-1);
}

void TvdxConnEditorForm::Fill(int current) {
  ConnLV->clear();
  for (const TvdxConnection& row : FModel.Rows)
    ConnLV->addTopLevelItem(new QTreeWidgetItem(
        {AnsiToQString(row.Name), AnsiToQString(TvdxConnEditorModel::KindText(row.System)),
         AnsiToQString(row.Type)}));
  if (current >= 0 && current < ConnLV->topLevelItemCount())
    ConnLV->setCurrentItem(ConnLV->topLevelItem(current));
}

void TvdxConnEditorForm::NewBClick() {
  TvdxConnectionItemEdit item(FWindow.get(), Report);
  if (item.ShowModal() != mrOk) return;
  FModel.Rows.push_back({QStringToAnsi(item.NameE->text()), item.SystemRB->isChecked(),
                         AdoConnectionType, QStringToAnsi(item.ConnE->text())});
  Fill(int(FModel.Rows.size()) - 1);
}

void TvdxConnEditorForm::EditBClick() {
  const int index = ConnLV->indexOfTopLevelItem(ConnLV->currentItem());
  if (index < 0 || FModel.Rows[size_t(index)].Type != AdoConnectionType) return;
  TvdxConnection& row = FModel.Rows[size_t(index)];
  TvdxConnectionItemEdit item(FWindow.get(), Report);
  item.NameE->setText(AnsiToQString(row.Name));
  (row.System ? item.SystemRB : item.UserRB)->setChecked(true);
  item.ConnE->setText(AnsiToQString(row.ConnectionString));
  if (item.ShowModal() != mrOk) return;
  row.Name = QStringToAnsi(item.NameE->text());
  row.System = item.SystemRB->isChecked();
  row.ConnectionString = QStringToAnsi(item.ConnE->text());
  Fill(index);
}

void TvdxConnEditorForm::DeleteBClick() {
  const int index = ConnLV->indexOfTopLevelItem(ConnLV->currentItem());
  if (index < 0) return;
  if (ShowConfirmBox("Delete connection " + FModel.Rows[size_t(index)].Name + "?", MB_YESNO) !=
      IDYES)
    return;
  FModel.Rows.erase(FModel.Rows.begin() + index);
  Fill(-1);
}

void TvdxConnEditorForm::FormHide(int result) {
  if (result != mrOk) return;
  const std::string failed = FModel.Close();
  if (!failed.empty()) ShowErrorBox(failed);
}

}  // namespace report
