// The system-text dialog built in code. Every control that changes the aggregate, typing and the
// choice included, recomputes the sample, so it always shows what OK writes.
#include "report/designer/gui/vdxSysMemoEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/gui/vdxHighlightEditorForm.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

QComboBox* NewCombo(QWidget* parent, const char* name, bool editable) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(editable);
  return combo;
}

}  // namespace

TvdxSysMemoEditorForm::TvdxSysMemoEditorForm(QWidget* owner, TvdxCustomDesigner& designer)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FDesigner(designer) {
  FWindow->setObjectName("vdxSysMemoEditorForm");
  FWindow->setWindowTitle(ResText(3300));
  QDialog* w = FWindow.get();
  SysVariableRB = new QRadioButton(ResText(3307), w);
  SysVariableRB->setObjectName("SysVariableRB");
  SysVariableRB->setChecked(true);
  SysVariableCB = NewCombo(w, "SysVariableCB", true);
  TextRB = new QRadioButton(ResText(3309), w);
  TextRB->setObjectName("TextRB");
  TextE = new QLineEdit(w);
  TextE->setObjectName("TextE");
  AggregateRB = new QRadioButton(ResText(3306), w);
  AggregateRB->setObjectName("AggregateRB");

  AggregatePanel = new QGroupBox(w);
  AggregatePanel->setObjectName("AggregatePanel");
  FunctionCB = NewCombo(AggregatePanel, "FunctionCB", false);
  FunctionCB->addItems({"SUM", "MIN", "MAX", "AVG", "COUNT"});
  DataBandCB = NewCombo(AggregatePanel, "DataBandCB", false);
  DataSetCB = NewCombo(AggregatePanel, "DataSetCB", false);
  DataFieldCB = NewCombo(AggregatePanel, "DataFieldCB", false);
  ExpressionE = new TvdxComboEdit(AggregatePanel);
  ExpressionE->setObjectName("ExpressionE");
  CountInvisibleCB = new QCheckBox(ResText(3308), AggregatePanel);
  CountInvisibleCB->setObjectName("CountInvisibleCB");
  RunningTotalCB = new QCheckBox(ResText(3310), AggregatePanel);
  RunningTotalCB->setObjectName("RunningTotalCB");
  SampleL = new QLabel(AggregatePanel);
  SampleL->setObjectName("SampleL");
  SampleL->setAutoFillBackground(true);
  SampleL->setStyleSheet("background: #ffffe1");
  SampleL->setMinimumHeight(SampleL->fontMetrics().height() + 4);
  auto* grid = new QGridLayout(AggregatePanel);
  const std::pair<int, QWidget*> rows[] = {{3304, FunctionCB},
                                           {3301, DataBandCB},
                                           {3302, DataSetCB},
                                           {3303, DataFieldCB},
                                           {3305, ExpressionE}};
  int row = 0;
  for (const auto& [caption, control] : rows) {
    grid->addWidget(new QLabel(ResText(caption), AggregatePanel), row, 0);
    grid->addWidget(control, row++, 1);
  }
  grid->addWidget(CountInvisibleCB, row++, 0, 1, 2);
  grid->addWidget(RunningTotalCB, row++, 0, 1, 2);
  grid->addWidget(SampleL, row, 0, 1, 2);

  NewOkCancel(w, w, OkB, CancelB);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(w);
  for (QWidget* control : std::initializer_list<QWidget*>{SysVariableRB, SysVariableCB, TextRB,
                                                          TextE, AggregateRB, AggregatePanel})
    layout->addWidget(control);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const auto update = [this] { UpdateSample(); };
  for (QRadioButton* radio : {SysVariableRB, TextRB, AggregateRB})
    QObject::connect(radio, &QRadioButton::toggled, w, update);
  for (QComboBox* combo : {FunctionCB, DataFieldCB})
    QObject::connect(combo, &QComboBox::currentTextChanged, w, update);
  for (QCheckBox* box : {CountInvisibleCB, RunningTotalCB})
    QObject::connect(box, &QCheckBox::toggled, w, update);
  QObject::connect(ExpressionE, &QLineEdit::textChanged, w, update);
  QObject::connect(DataFieldCB, &QComboBox::activated, w, [this] { ExpressionE->clear(); });
  QObject::connect(DataBandCB, &QComboBox::currentTextChanged, w, [this] { DataBandChange(); });
  QObject::connect(DataSetCB, &QComboBox::currentTextChanged, w, [this] { DataSetChange(); });
  EditExpressionOnButton(*ExpressionE, &FDesigner);
  AddHelpAndDirection(w, "TvdxSysMemoEditorForm");
}

TvdxSysMemoEditorForm::~TvdxSysMemoEditorForm() = default;

int TvdxSysMemoEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxSysMemoEditorForm::FormShow() {
  FUpdating = true;
  for (TvdxComponent* object : FDesigner.Objects)
    if (ClassCast<TvdxDataBand>(object)) DataBandCB->addItem(AnsiToQString(object->Name()));
  TStringList dataSets;
  FDesigner.Report->GetDatasetList(dataSets);
  for (int i = 0; i < dataSets.Count(); ++i) DataSetCB->addItem(AnsiToQString(dataSets.Get(i)));
  for (const std::string& name : SystemVariables()) SysVariableCB->addItem(AnsiToQString(name));
  FUpdating = false;
  DataSetChange();

  FModel.AggregateOnly = AggregateOnly;
  FModel.Show();
  if (AggregateOnly) {
    FWindow->setWindowTitle(ResText("agAggregate"));
    AggregateRB->setChecked(true);
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{SysVariableRB, AggregateRB, TextRB, SysVariableCB, TextE})
      hidden->hide();
  } else if (FModel.Choice == TvdxSysMemoChoice::Text) {
    TextRB->setChecked(true);
    TextE->setText(AnsiToQString(FModel.FreeText));
    TextE->setFocus();
  } else {
    SysVariableRB->setChecked(true);
    SysVariableCB->setCurrentText(AnsiToQString(FModel.SysVariable));
  }
  UpdateSample();
}

void TvdxSysMemoEditorForm::ReadControls() {
  FModel.Choice = AggregateRB->isChecked() ? TvdxSysMemoChoice::Aggregate
                  : TextRB->isChecked()    ? TvdxSysMemoChoice::Text
                                           : TvdxSysMemoChoice::SysVariable;
  FModel.SysVariable = QStringToAnsi(SysVariableCB->currentText());
  FModel.FreeText = QStringToAnsi(TextE->text());
  TvdxAggregateParts& parts = FModel.Aggregate;
  parts.Function = QStringToAnsi(FunctionCB->currentText());
  parts.DataBand = QStringToAnsi(DataBandCB->currentText());
  parts.DataSet = QStringToAnsi(DataSetCB->currentText());
  parts.DataField = QStringToAnsi(DataFieldCB->currentText());
  parts.Expression = QStringToAnsi(ExpressionE->text());
  parts.CountInvisible = CountInvisibleCB->isChecked();
  parts.RunningTotal = RunningTotalCB->isChecked();
}

void TvdxSysMemoEditorForm::UpdateSample() {
  if (FUpdating) return;
  ReadControls();
  SampleL->setText(AnsiToQString(FModel.Sample()));
}

void TvdxSysMemoEditorForm::DataBandChange() {
  if (FUpdating) return;
  TvdxDataSet* dataSet = nullptr;
  for (TvdxComponent* object : FDesigner.Objects)
    if (auto* band = ClassCast<TvdxDataBand>(object))
      if (AnsiToQString(band->Name()) == DataBandCB->currentText()) dataSet = band->DataSet();
  if (dataSet && !ClassCast<TvdxUserDataSet>(dataSet))
    DataSetCB->setCurrentText(AnsiToQString(FDesigner.Report->GetAlias(dataSet)));
  UpdateSample();
}

void TvdxSysMemoEditorForm::DataSetChange() {
  if (FUpdating) return;
  FUpdating = true;
  DataFieldCB->clear();
  if (TvdxDataSet* dataSet =
          FDesigner.Report->GetDataset(QStringToAnsi(DataSetCB->currentText()))) {
    TStringList fields;
    dataSet->GetFieldList(fields);
    for (int i = 0; i < fields.Count(); ++i) DataFieldCB->addItem(AnsiToQString(fields.Get(i)));
  }
  ExpressionE->clear();
  FUpdating = false;
  UpdateSample();
}

void TvdxSysMemoEditorForm::FormHide(int result) {
  if (result != 1) return;
  ReadControls();
  FModel.HideOk();
}

}  // namespace report
