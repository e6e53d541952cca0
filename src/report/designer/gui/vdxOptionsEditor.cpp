// The options dialog built in code. Colours go through the UI service's colour dialog and the
// font boxes list the font module's families; the settings are written only when every field
// reads.
#include "report/designer/gui/vdxOptionsEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/graphics/Fonts.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxReportTree.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

QComboBox* NewFontBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  for (const TFontFamily& family : ListFontFamilies()) box->addItem(AnsiToQString(family.Name));
  return box;
}

QComboBox* NewSizeBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  for (const char* size : {"8", "9", "10", "11", "12", "14"}) box->addItem(size);
  return box;
}

std::string TextOf(const QLineEdit* edit) { return QStringToAnsi(edit->text()); }
std::string TextOf(const QComboBox* box) { return QStringToAnsi(box->currentText()); }

}  // namespace

QPixmap OptionsSwatch(TColor color) {
  QPixmap swatch(161, 21);
  swatch.fill(QColorOf(color));
  QPainter painter(&swatch);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(0, 0, 160, 20);
  return swatch;
}

TvdxOptionsEditor::TvdxOptionsEditor(TvdxDesignerForm& designer)
    : FWindow(std::make_unique<QDialog>(DialogOwner(&designer))), FDesigner(designer) {
  FWindow->setObjectName("vdxOptionsEditor");
  FWindow->setWindowTitle(ResText(3000));
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  CreateGridGroup(FWindow.get());
  CreateFontsGroup(FWindow.get());
  CreateColorsGroup(FWindow.get());
  CreateOtherGroup(FWindow.get());
  for (const char* name : {"GridGB", "FontsGB"})
    left->addWidget(FWindow->findChild<QGroupBox*>(name));
  for (const char* name : {"ColorsGB", "OtherGB"})
    right->addWidget(FWindow->findChild<QGroupBox*>(name));

  NewOkCancel(FWindow.get(), FWindow.get(), OkB, CancelB);
  RestoreDefaultsB = new QPushButton(ResText(3031), FWindow.get());
  RestoreDefaultsB->setObjectName("RestoreDefaultsB");
  QObject::connect(RestoreDefaultsB, &QPushButton::clicked, FWindow.get(),
                   [this] { RestoreDefaultsBClick(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RestoreDefaultsB);
  buttons->addStretch();
  buttons->addWidget(OkB);
  buttons->addWidget(CancelB);
  auto* main = new QVBoxLayout(FWindow.get());
  main->addLayout(columns);
  main->addLayout(buttons);
  AddHelpAndDirection(FWindow.get(), "TvdxOptionsEditor");
}

TvdxOptionsEditor::~TvdxOptionsEditor() = default;

void TvdxOptionsEditor::CreateGridGroup(QWidget* page) {
  auto* group = new QGroupBox(ResText(3001), page);
  group->setObjectName("GridGB");
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(ResText(3002), group), 0, 0);
  grid->addWidget(new QLabel(ResText(3003), group), 0, 1);
  const struct {
    QRadioButton*& Radio;
    const char* RadioName;
    int Caption;
    QLineEdit*& Edit;
    const char* EditName;
    int Unit;
  } rows[] = {{CMRB, "CMRB", 3018, CME, "CME", 3013},
              {InchesRB, "InchesRB", 3019, InchesE, "InchesE", 3014},
              {PixelsRB, "PixelsRB", 3020, PixelsE, "PixelsE", 3015}};
  int row = 1;
  for (const auto& r : rows) {
    r.Radio = new QRadioButton(ResText(r.Caption), group);
    r.Radio->setObjectName(r.RadioName);
    r.Edit = NewEdit(group, r.EditName);
    grid->addWidget(r.Radio, row, 0);
    grid->addWidget(r.Edit, row, 1);
    grid->addWidget(new QLabel(ResText(r.Unit), group), row++, 2);
  }
  DialogFormE = NewEdit(group, "DialogFormE");
  grid->addWidget(new QLabel(ResText(3004), group), row, 0);
  grid->addWidget(DialogFormE, row, 1);
  grid->addWidget(new QLabel(ResText(3016), group), row++, 2);
  ShowGridCB = NewCheckBox(group, "ShowGridCB", 3021);
  AlignGridCB = NewCheckBox(group, "AlignGridCB", 3022);
  grid->addWidget(ShowGridCB, row++, 0, 1, 3);
  grid->addWidget(AlignGridCB, row, 0, 1, 3);
}

void TvdxOptionsEditor::CreateFontsGroup(QWidget* page) {
  auto* group = new QGroupBox(ResText(3006), page);
  group->setObjectName("FontsGB");
  auto* grid = new QGridLayout(group);
  CodeWindowFontCB = NewFontBox("CodeWindowFontCB", group);
  CodeWindowSizeCB = NewSizeBox("CodeWindowSizeCB", group);
  MemoEditorFontCB = NewFontBox("MemoEditorFontCB", group);
  MemoEditorSizeCB = NewSizeBox("MemoEditorSizeCB", group);
  grid->addWidget(new QLabel(ResText(3007), group), 0, 0);
  grid->addWidget(new QLabel(ResText(3009), group), 0, 1);
  grid->addWidget(CodeWindowFontCB, 1, 0);
  grid->addWidget(CodeWindowSizeCB, 1, 1);
  grid->addWidget(new QLabel(ResText(3008), group), 2, 0);
  grid->addWidget(new QLabel(ResText(3010), group), 2, 1);
  grid->addWidget(MemoEditorFontCB, 3, 0);
  grid->addWidget(MemoEditorSizeCB, 3, 1);
  ObjectFontCB = NewCheckBox(group, "ObjectFontCB", 3024);
  grid->addWidget(ObjectFontCB, 4, 0, 1, 2);
}

void TvdxOptionsEditor::CreateColorsGroup(QWidget* page) {
  auto* group = new QGroupBox(ResText(3011), page);
  group->setObjectName("ColorsGB");
  auto* grid = new QGridLayout(group);
  WorkspaceB = new QPushButton(ResText(3025), group);
  WorkspaceB->setObjectName("WorkspaceB");
  ToolB = new QPushButton(ResText(3026), group);
  ToolB->setObjectName("ToolB");
  WorkspacePB = new QLabel(group);
  WorkspacePB->setObjectName("WorkspacePB");
  ToolPB = new QLabel(group);
  ToolPB->setObjectName("ToolPB");
  LCDCB = NewCheckBox(group, "LCDCB", 3027);
  grid->addWidget(WorkspaceB, 0, 0);
  grid->addWidget(WorkspacePB, 0, 1);
  grid->addWidget(ToolB, 1, 0);
  grid->addWidget(ToolPB, 1, 1);
  grid->addWidget(LCDCB, 2, 0, 1, 2);
  QObject::connect(WorkspaceB, &QPushButton::clicked, FWindow.get(),
                   [this] { RunEventHandler([this] { ChooseColor(FFields.WorkspaceColor); }); });
  QObject::connect(ToolB, &QPushButton::clicked, FWindow.get(),
                   [this] { RunEventHandler([this] { ChooseColor(FFields.ToolsColor); }); });
}

void TvdxOptionsEditor::CreateOtherGroup(QWidget* page) {
  auto* group = new QGroupBox(ResText(3005), page);
  group->setObjectName("OtherGB");
  auto* column = new QVBoxLayout(group);
  EditAfterInsCB = NewCheckBox(group, "EditAfterInsCB", 3023);
  FreeBandsCB = NewCheckBox(group, "FreeBandsCB", 3028);
  column->addWidget(EditAfterInsCB);
  column->addWidget(FreeBandsCB);
  auto* gap = new QHBoxLayout;
  GapE = NewEdit(group, "GapE");
  gap->addWidget(new QLabel(ResText(3012), group));
  gap->addWidget(GapE);
  gap->addWidget(new QLabel(ResText(3017), group));
  column->addLayout(gap);
  BandsCaptionsCB = NewCheckBox(group, "BandsCaptionsCB", 3032);
  DropFieldsCB = NewCheckBox(group, "DropFieldsCB", 3029);
  StartupCB = NewCheckBox(group, "StartupCB", 3030);
  for (QWidget* box : {BandsCaptionsCB, DropFieldsCB, StartupCB}) column->addWidget(box);
}

int TvdxOptionsEditor::ShowModal() {
  const int result = ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int r) { FormHide(r); });
  return result == mrOk && Apply() ? mrOk : mrCancel;
}

void TvdxOptionsEditor::FormShow() {
  const uint8_t grid = FDesigner.Workspace->GridType;
  // The dialog grid (3) and the character grid (4) have no unit of their own to choose.
  FFields = OptionsFields(FDesigner.Settings, grid != 3 && grid != 4);
  FFields.Units = FDesigner.Units();
  FFields.CodeFontName = QStringToAnsi(FDesigner.CodeMemo->font().family());
  FFields.CodeFontSize = IntToStr(FDesigner.CodeMemo->font().pointSize());
  for (QWidget* w :
       std::initializer_list<QWidget*>{CMRB, InchesRB, PixelsRB, CME, InchesE, PixelsE})
    w->setEnabled(FFields.UnitsEnabled);
  CMRB->setChecked(FFields.Units == ruCM);
  InchesRB->setChecked(FFields.Units == ruInches);
  PixelsRB->setChecked(FFields.Units == ruPixels);
  CME->setText(AnsiToQString(FFields.Grid1));
  InchesE->setText(AnsiToQString(FFields.Grid2));
  PixelsE->setText(AnsiToQString(FFields.Grid3));
  DialogFormE->setText(AnsiToQString(FFields.Grid4));
  ShowGridCB->setChecked(FFields.ShowGrid);
  AlignGridCB->setChecked(FFields.GridAlign);
  EditAfterInsCB->setChecked(FFields.EditAfterInsert);
  BandsCaptionsCB->setChecked(FFields.ShowBandCaptions);
  DropFieldsCB->setChecked(FFields.DropFields);
  StartupCB->setChecked(FFields.ShowStartup);
  const auto* connections = FDesigner.findChild<QAction*>("ConnectionsMI");
  StartupCB->setVisible(connections && connections->isVisible());
  FreeBandsCB->setChecked(FFields.FreeBands);
  GapE->setText(AnsiToQString(FFields.Gap));
  CodeWindowFontCB->setCurrentText(AnsiToQString(FFields.CodeFontName));
  CodeWindowSizeCB->setCurrentText(AnsiToQString(FFields.CodeFontSize));
  MemoEditorFontCB->setCurrentText(AnsiToQString(FFields.MemoFontName));
  MemoEditorSizeCB->setCurrentText(AnsiToQString(FFields.MemoFontSize));
  ObjectFontCB->setChecked(FFields.UseObjectFont);
  LCDCB->setChecked(FFields.GridLCD);
  PaintSwatches();
}

void TvdxOptionsEditor::FormHide(int result) {
  if (result == mrOk) FFields = ReadControls();
}

TvdxOptionsFields TvdxOptionsEditor::ReadControls() const {
  TvdxOptionsFields f = FFields;
  f.Units = InchesRB->isChecked() ? ruInches : PixelsRB->isChecked() ? ruPixels : ruCM;
  f.Grid1 = TextOf(CME);
  f.Grid2 = TextOf(InchesE);
  f.Grid3 = TextOf(PixelsE);
  f.Grid4 = TextOf(DialogFormE);
  f.ShowGrid = ShowGridCB->isChecked();
  f.GridAlign = AlignGridCB->isChecked();
  f.EditAfterInsert = EditAfterInsCB->isChecked();
  f.ShowBandCaptions = BandsCaptionsCB->isChecked();
  f.DropFields = DropFieldsCB->isChecked();
  f.ShowStartup = StartupCB->isChecked();
  f.FreeBands = FreeBandsCB->isChecked();
  f.Gap = TextOf(GapE);
  f.CodeFontName = TextOf(CodeWindowFontCB);
  f.CodeFontSize = TextOf(CodeWindowSizeCB);
  f.MemoFontName = TextOf(MemoEditorFontCB);
  f.MemoFontSize = TextOf(MemoEditorSizeCB);
  f.UseObjectFont = ObjectFontCB->isChecked();
  f.GridLCD = LCDCB->isChecked();
  return f;
}

void TvdxOptionsEditor::RestoreDefaultsBClick() {
  FRestoreDefaults = true;
  FWindow->accept();
}

bool TvdxOptionsEditor::Apply() {
  try {
    // A trial run on a copy: a bad field must not leave the default layout loaded either.
    TvdxDesignerSettings trial = FDesigner.Settings;
    ApplyOptions(FFields, trial);
    if (FRestoreDefaults) FDesigner.LoadSettings(true, false);
    ApplyOptions(FFields, FDesigner.Settings);
  } catch (const EConvertError& e) {
    ShowErrorBox(e.Message());
    return false;
  }
  ApplyOptionsToWindow(FDesigner);
  return true;
}

void TvdxOptionsEditor::ChooseColor(TColor& color) {
  TStringList custom;
  custom.Add("ColorA=" + Format("%.6x", {int64_t(ColorToRGB(clBtnFace))}));
  TColor chosen = color;
  if (UiService().ColorDialog(nullptr, chosen, &custom)) color = chosen;
  PaintSwatches();
}

void TvdxOptionsEditor::PaintSwatches() {
  WorkspacePB->setPixmap(OptionsSwatch(FFields.WorkspaceColor));
  ToolPB->setPixmap(OptionsSwatch(FFields.ToolsColor));
}

void ApplyOptionsToWindow(TvdxDesignerForm& designer) {
  const TvdxDesignerSettings& s = designer.Settings;
  designer.findChild<QToolButton*>("ShowGridB")->setChecked(s.ShowGrid);
  designer.findChild<QToolButton*>("AlignToGridB")->setChecked(s.GridAlign);
  designer.CodeMemo->setFont(QFont(AnsiToQString(s.ScriptFontName), s.ScriptFontSize));
  designer.MemoFontName = s.MemoFontName;
  designer.MemoFontSize = s.MemoFontSize;
  designer.UseObjectFont = s.UseObjectFont;
  designer.Inspector->SetInspectorColor(s.ToolsColor);
  designer.ReportTreeForm()->SetToolsColor(s.ToolsColor);
  if (!dynamic_cast<TvdxDialogPage*>(designer.Page)) {
    QPalette palette = designer.ScrollContent->palette();
    palette.setColor(QPalette::Window, QColorOf(s.WorkspaceColor));
    designer.ScrollContent->setPalette(palette);
  }
}

}  // namespace report
