// The tab-order dialog built in code. The live controls follow every move, so the dialog form
// tabs as listed while the designer shows it.
#include "report/designer/gui/vdxTabOrderEditorForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gui/Controls.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/gui/vdxClass_Dialog.h"

namespace report {

namespace {

TWinControl* WindowOf(TvdxComponent* object) {
  const auto* control = dynamic_cast<TvdxDialogControl*>(object);
  return control ? dynamic_cast<TWinControl*>(control->Control()) : nullptr;
}

}  // namespace

TvdxTabOrderEditorForm::TvdxTabOrderEditorForm(TvdxDesignerForm& designer)
    : FWindow(std::make_unique<QDialog>(DialogOwner(&designer))), FDesigner(designer) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxTabOrderEditorForm");
  w->setWindowTitle(ResText(5400));
  auto* label = new QLabel(ResText(5401), w);
  label->setObjectName("Label1");
  ControlsLB = new QListWidget(w);
  ControlsLB->setObjectName("ControlsLB");
  UpB = new QPushButton(ResText(5402), w);
  UpB->setObjectName("UpB");
  DownB = new QPushButton(ResText(5403), w);
  DownB->setObjectName("DownB");
  QPushButton *ok = nullptr, *cancel = nullptr;
  NewOkCancel(w, w, ok, cancel);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {UpB, DownB}) side->addWidget(b);
  side->addStretch();
  for (QPushButton* b : {ok, cancel}) side->addWidget(b);
  auto* body = new QHBoxLayout;
  body->addWidget(ControlsLB, 1);
  body->addLayout(side);
  auto* column = new QVBoxLayout(w);
  column->addWidget(label);
  column->addLayout(body, 1);
  QObject::connect(UpB, &QPushButton::clicked, w, [this] { MoveUp(); });
  QObject::connect(DownB, &QPushButton::clicked, w, [this] { MoveDown(); });
  AddHelpAndDirection(w, "TvdxTabOrderEditorForm");
}

TvdxTabOrderEditorForm::~TvdxTabOrderEditorForm() = default;

int TvdxTabOrderEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxTabOrderEditorForm::FormShow() {
  TvdxComponent* container =
      FDesigner.SelectionList.empty() ? FDesigner.Page : FDesigner.SelectionList.front();
  if (!container) return;
  FModel.Show(*container, [](TvdxComponent* child) { return WindowOf(child) != nullptr; });
  FTabOrders.clear();
  for (TvdxComponent* entry : FModel.Entries())
    FTabOrders.emplace_back(WindowOf(entry), WindowOf(entry)->TabOrder());
  Fill(0);
}

void TvdxTabOrderEditorForm::Fill(int current) {
  ControlsLB->clear();
  for (TvdxComponent* entry : FModel.Entries())
    ControlsLB->addItem(AnsiToQString(entry->Name() + ": " + entry->GetObjectCaption()));
  if (ControlsLB->count() > 0) ControlsLB->setCurrentRow(current);
}

void TvdxTabOrderEditorForm::MoveUp() {
  const int row = ControlsLB->currentRow();
  if (row < 0) return;
  Fill(FModel.MoveUp(row));
  Renumber();
}

void TvdxTabOrderEditorForm::MoveDown() {
  const int row = ControlsLB->currentRow();
  if (row < 0) return;
  Fill(FModel.MoveDown(row));
  Renumber();
}

void TvdxTabOrderEditorForm::Renumber() {
  const std::vector<TvdxComponent*>& entries = FModel.Entries();
  // High numbers first, so that giving the low ones never pushes a control not yet numbered
  // in between.
  for (size_t k = 0; k < entries.size(); ++k) WindowOf(entries[k])->SetTabOrder(1000 + int(k));
  for (size_t k = 0; k < entries.size(); ++k) WindowOf(entries[k])->SetTabOrder(int(k));
}

void TvdxTabOrderEditorForm::FormHide(int result) {
  if (result == mrOk) return;
  FModel.Restore();
  // The live order of the opening, lowest first, so each number lands where it was.
  std::vector<std::pair<TWinControl*, int>> orders = FTabOrders;
  std::sort(orders.begin(), orders.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [control, order] : orders) control->SetTabOrder(order);
}

}  // namespace report
