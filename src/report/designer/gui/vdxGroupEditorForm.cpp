// The group dialog built in code.
#include "report/designer/gui/vdxGroupEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/gui/vdxHighlightEditorForm.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxInterfaces.h"

namespace report {

TvdxGroupEditorForm::TvdxGroupEditorForm(QWidget* owner, TvdxGroupHeader& header,
                                         TvdxCustomDesigner& designer)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FHeader(header), FDesigner(designer) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxGroupEditorForm");
  w->setWindowTitle(ResText(3200));
  auto* breakOn = new QGroupBox(ResText(3201), w);
  breakOn->setObjectName("BreakOnL");
  DataFieldRB = new QRadioButton(ResText(3203), breakOn);
  DataFieldRB->setObjectName("DataFieldRB");
  DataFieldRB->setChecked(true);
  DataSetCB = new QComboBox(breakOn);
  DataSetCB->setObjectName("DataSetCB");
  DataFieldCB = new QComboBox(breakOn);
  DataFieldCB->setObjectName("DataFieldCB");
  ExpressionRB = new QRadioButton(ResText(3204), breakOn);
  ExpressionRB->setObjectName("ExpressionRB");
  ExpressionE = new TvdxComboEdit(breakOn);
  ExpressionE->setObjectName("ExpressionE");
  auto* fields = new QHBoxLayout;
  fields->addWidget(DataSetCB);
  fields->addWidget(DataFieldCB);
  auto* breakBox = new QVBoxLayout(breakOn);
  breakBox->addWidget(DataFieldRB);
  breakBox->addLayout(fields);
  breakBox->addWidget(ExpressionRB);
  breakBox->addWidget(ExpressionE);

  auto* options = new QGroupBox(ResText(3202), w);
  options->setObjectName("OptionsL");
  auto* optionsBox = new QVBoxLayout(options);
  const std::pair<QCheckBox**, std::pair<QString, const char*>> boxes[] = {
      {&KeepGroupTogetherCB, {ResText(3205), "KeepGroupTogetherCB"}},
      {&StartNewPageCB, {ResText(3206), "StartNewPageCB"}},
      {&OutlineCB, {ResText(3207), "OutlineCB"}},
      {&DrillCB, {ResText("bvDrillDown"), "DrillCB"}},
      {&ResetCB, {ResText("bvResetPageNo"), "ResetCB"}},
  };
  for (const auto& [box, caption] : boxes) {
    *box = new QCheckBox(caption.first, options);
    (*box)->setObjectName(caption.second);
    optionsBox->addWidget(*box);
  }

  NewOkCancel(w, w, OkB, CancelB);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(breakOn);
  layout->addWidget(options);
  layout->addLayout(buttons);

  QObject::connect(DataFieldRB, &QRadioButton::toggled, w, [this] { RadioClick(); });
  QObject::connect(DataSetCB, &QComboBox::activated, w, [this] {
    FModel.ChooseDataSet(QStringToAnsi(DataSetCB->currentText()), *FDesigner.Report);
    DataFieldCB->clear();
    for (const std::string& field : FModel.Fields) DataFieldCB->addItem(AnsiToQString(field));
  });
  EditExpressionOnButton(*ExpressionE, &FDesigner);
  AddHelpAndDirection(w, "TvdxGroupEditorForm");
}

TvdxGroupEditorForm::~TvdxGroupEditorForm() = default;

int TvdxGroupEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxGroupEditorForm::FormHide(int result) {
  if (result != mrOk) return;
  FModel.ByField = DataFieldRB->isChecked();
  FModel.DataSet = QStringToAnsi(DataSetCB->currentText());
  FModel.Field = QStringToAnsi(DataFieldCB->currentText());
  FModel.Expression = QStringToAnsi(ExpressionE->text());
  FModel.KeepTogether = KeepGroupTogetherCB->isChecked();
  FModel.StartNewPage = StartNewPageCB->isChecked();
  FModel.Outline = OutlineCB->isChecked();
  FModel.DrillDown = DrillCB->isChecked();
  FModel.ResetPageNumbers = ResetCB->isChecked();
  FModel.HideOk(FHeader);
}

void TvdxGroupEditorForm::FormShow() {
  FModel.Show(FHeader, *FDesigner.Report);
  for (const std::string& alias : FModel.DataSets) DataSetCB->addItem(AnsiToQString(alias));
  DataSetCB->setCurrentText(AnsiToQString(FModel.DataSet));
  for (const std::string& field : FModel.Fields) DataFieldCB->addItem(AnsiToQString(field));
  DataFieldCB->setCurrentText(AnsiToQString(FModel.Field));
  ExpressionE->setText(AnsiToQString(FModel.Expression));
  (FModel.ByField ? DataFieldRB : ExpressionRB)->setChecked(true);
  KeepGroupTogetherCB->setChecked(FModel.KeepTogether);
  StartNewPageCB->setChecked(FModel.StartNewPage);
  OutlineCB->setChecked(FModel.Outline);
  DrillCB->setChecked(FModel.DrillDown);
  ResetCB->setChecked(FModel.ResetPageNumbers);
  RadioClick();
  (FModel.ByField ? static_cast<QWidget*>(DataFieldCB) : ExpressionE)->setFocus();
}

void TvdxGroupEditorForm::RadioClick() {
  DataSetCB->setEnabled(DataFieldRB->isChecked());
  DataFieldCB->setEnabled(DataFieldRB->isChecked());
  ExpressionE->setEnabled(ExpressionRB->isChecked());
}

}  // namespace report
