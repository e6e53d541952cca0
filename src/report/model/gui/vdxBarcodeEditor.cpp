// The barcode editor's context menu and its form, built in code on Qt widgets.
#include "report/model/gui/vdxBarcodeEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/gui/QtUiService.h"
#include "platform/rtl/Exceptions.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

void TvdxBarcodeEditor::GetMenuItems() {
  const auto* view = dynamic_cast<const TvdxBarCodeView*>(Component);
  AddMenuItem(GlobalResources().Get("bcCalcChecksum"), BarcodeMenuCalcCheckSum,
              view && view->CalcCheckSum);
  AddMenuItem(GlobalResources().Get("bcShowText"), BarcodeMenuShowText, view && view->ShowText);
  TvdxViewEditor::GetMenuItems();
}

bool TvdxBarcodeEditor::Execute(int tag, bool checked) {
  const bool changed = TvdxViewEditor::Execute(tag, checked);
  return (Designer && ApplyBarcodeMenuItem(Designer->SelectionList, tag, checked)) || changed;
}

namespace {

// The live sample: "12345678" in the chosen type, rotation and options, drawn by an encoder of
// its own into the box less a margin.
class TExampleBox : public QWidget {
public:
  TExampleBox(QWidget* parent, std::function<void(TvdxBarcode&, bool&)> settings)
      : QWidget(parent), FSettings(std::move(settings)) {
    setObjectName("ExamplePB");
    setFixedSize(253, 233);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    TQtCanvas canvas(this);
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(TRect{0, 0, width(), height()});
    TvdxBarcode code(nullptr);
    code.Text = "12345678";
    bool showText = true;
    FSettings(code, showText);
    try {
      code.DrawBarcode(canvas, TRect{40, 20, width() - 40, 200}, showText);
    } catch (const Exception&) {
      // A type that cannot carry the sample shows no sample.
    }
  }

private:
  std::function<void(TvdxBarcode&, bool&)> FSettings;
};

constexpr int Rotations[4] = {0, 90, 180, 270};

// The zoom's up-down: each arrow steps the edit's value by one whole unit, never below 0; a
// text that is no number steps from 1.
void StepZoom(QLineEdit* edit, int step) {
  int position = 1;
  try {
    position = int(std::lrint(StrToFloatLoose(QStringToAnsi(edit->text()))));
  } catch (const EConvertError&) {
    // A text that is no number steps from 1, as the person sees it counted.
  }
  edit->setText(QString::number(std::max(0, position + step)));
}

}  // namespace

bool TvdxBarcodeEditor::Edit() {
  auto* view = dynamic_cast<TvdxBarCodeView*>(Component);
  if (!view) return false;
  TvdxBarcodeEditorForm form(TQtUiService::OwnerWindow(dynamic_cast<TComponent*>(Designer)), *view,
                             Designer);
  return form.ShowModal();
}

TvdxBarcodeEditorForm::TvdxBarcodeEditorForm(QWidget* parent, TvdxBarCodeView& view,
                                             TvdxCustomDesigner* designer)
    : FView(view), FDesigner(designer), FWindow(std::make_unique<QDialog>(DialogOwner(parent))) {
  QDialog* dialog = FWindow.get();
  dialog->setObjectName("vdxBarcodeEditorForm");
  dialog->setWindowTitle(AnsiToQString(GetResourceText(3500)));
  dialog->resize(539, 255);
  auto text = [](int id) { return AnsiToQString(GetResourceText(id)); };

  FCodeE = new TvdxComboEdit(dialog);
  FCodeE->setObjectName("CodeE");
  FCodeE->OnButtonClick = [this] { EditCodeExpression(); };
  FTypeCB = new QComboBox(dialog);
  FTypeCB->setObjectName("TypeCB");
  for (const std::string& name : BarcodeTypeNames()) FTypeCB->addItem(AnsiToQString(name));
  auto* options = new QGroupBox(text(3504), dialog);
  options->setObjectName("OptionsLbl");
  FCalcCheckSumCB = new QCheckBox(text(3506), options);
  FCalcCheckSumCB->setObjectName("CalcCheckSumCB");
  FViewTextCB = new QCheckBox(text(3507), options);
  FViewTextCB->setObjectName("ViewTextCB");
  FZoomE = new QLineEdit(options);
  FZoomE->setObjectName("ZoomE");
  auto* zoom = new QHBoxLayout;
  zoom->addWidget(FZoomE);
  for (const auto& [arrow, name, step] :
       {std::tuple{Qt::UpArrow, "UpDownUp", 1}, std::tuple{Qt::DownArrow, "UpDownDown", -1}}) {
    auto* button = new QToolButton(options);
    button->setObjectName(name);
    button->setArrowType(arrow);
    QObject::connect(button, &QToolButton::clicked, FZoomE,
                     [edit = FZoomE, by = step] { StepZoom(edit, by); });
    zoom->addWidget(button);
  }
  auto* optionsLayout = new QFormLayout(options);
  optionsLayout->addRow(FCalcCheckSumCB);
  optionsLayout->addRow(FViewTextCB);
  optionsLayout->addRow(text(3503), zoom);
  auto* rotation = new QGroupBox(text(3505), dialog);
  rotation->setObjectName("RotationLbl");
  auto* rotationLayout = new QVBoxLayout(rotation);
  static constexpr const char* RotationNames[4] = {"Rotation0RB", "Rotation90RB", "Rotation180RB",
                                                   "Rotation270RB"};
  for (int i = 0; i < 4; ++i) {
    FRotationRB[i] = new QRadioButton(text(3508 + i), rotation);
    FRotationRB[i]->setObjectName(RotationNames[i]);
    rotationLayout->addWidget(FRotationRB[i]);
  }
  FExamplePB = new TExampleBox(dialog, [this](TvdxBarcode& code, bool& showText) {
    const TvdxBarcodeEditorFields fields = Fields();
    code.Typ = TvdxBarcodeType(std::clamp(fields.TypeIndex, 0, BarcodeTypeCount - 1));
    code.Angle = fields.Rotation;
    code.Checksum = fields.CalcCheckSum;
    showText = fields.ShowText;
  });
  FOkB = new QPushButton(text(1), dialog);
  FOkB->setObjectName("OkB");
  FOkB->setDefault(true);
  FCancelB = new QPushButton(text(2), dialog);
  FCancelB->setObjectName("CancelB");
  QObject::connect(FOkB, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(FCancelB, &QPushButton::clicked, dialog, &QDialog::reject);

  auto* fields = new QFormLayout;
  fields->addRow(text(3501), FCodeE);
  fields->addRow(text(3502), FTypeCB);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(options);
  boxes->addWidget(rotation);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FOkB);
  buttons->addWidget(FCancelB);
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(boxes);
  left->addStretch();
  left->addLayout(buttons);
  auto* layout = new QHBoxLayout(dialog);
  layout->addLayout(left, 1);
  layout->addWidget(FExamplePB);
  if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
    dialog->setLayoutDirection(Qt::RightToLeft);

  const TvdxBarcodeEditorFields shown = FillBarcodeEditor(view);
  FCodeE->setText(AnsiToQString(shown.Code));
  FTypeCB->setCurrentIndex(shown.TypeIndex);
  FCalcCheckSumCB->setChecked(shown.CalcCheckSum);
  FViewTextCB->setChecked(shown.ShowText);
  FZoomE->setText(AnsiToQString(shown.Zoom));
  for (int i = 0; i < 4; ++i) FRotationRB[i]->setChecked(Rotations[i] == shown.Rotation);

  auto repaint = [this] { FExamplePB->update(); };
  QObject::connect(FTypeCB, &QComboBox::currentIndexChanged, FExamplePB, repaint);
  for (QCheckBox* box : {FCalcCheckSumCB, FViewTextCB})
    QObject::connect(box, &QCheckBox::toggled, FExamplePB, repaint);
  for (QRadioButton* button : FRotationRB)
    QObject::connect(button, &QRadioButton::toggled, FExamplePB, repaint);
}

TvdxBarcodeEditorForm::~TvdxBarcodeEditorForm() = default;

bool TvdxBarcodeEditorForm::ShowModal() {
  if (FWindow->exec() != QDialog::Accepted) return false;
  Apply();
  return true;
}

TvdxBarcodeEditorFields TvdxBarcodeEditorForm::Fields() const {
  TvdxBarcodeEditorFields fields{QStringToAnsi(FCodeE->text()), FTypeCB->currentIndex(),
                                 FCalcCheckSumCB->isChecked(),  FViewTextCB->isChecked(),
                                 QStringToAnsi(FZoomE->text()), 0};
  for (int i = 0; i < 4; ++i)
    if (FRotationRB[i]->isChecked()) fields.Rotation = Rotations[i];
  return fields;
}

void TvdxBarcodeEditorForm::Apply() { ApplyBarcodeEditor(FView, Fields()); }

void TvdxBarcodeEditorForm::EditCodeExpression() {
  if (!FDesigner) return;
  const std::string edited = FDesigner->EditExpression(QStringToAnsi(FCodeE->text()));
  if (!edited.empty()) FCodeE->setText(AnsiToQString(edited));
}

}  // namespace report
