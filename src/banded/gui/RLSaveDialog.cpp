// The save and page-setup parameters and their dialogs, built in code on Qt widgets. Both
// dialogs read every box before they change anything, so that a value they refuse leaves the
// parameters (and the shared paper table) as they were and the dialog open with a message.
#include "banded/gui/RLSaveDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringList>
#include <cmath>
#include <functional>

#include "banded/RLConsts.h"
#include "banded/RLFilters.h"
#include "banded/RLUtils.h"
#include "banded/gui/RLWidgets.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlsavedialog_detail {

constexpr double MaxPaperSize = 10000;

static_assert(int(rsrAllPages) == int(rlwidgets::TRLRangeChoice::AllPages) &&
              int(rsrSelection) == int(rlwidgets::TRLRangeChoice::Selection) &&
              int(rsrPageNums) == int(rlwidgets::TRLRangeChoice::PageNumbers));

// A captioned number box in two cells of a group's grid, from column column on.
QLineEdit* LabelledEdit(QGridLayout& grid, int row, int column, const char* labelName,
                        std::string_view caption, const char* editName) {
  using namespace rlwidgets;
  QWidget* group = grid.parentWidget();
  auto* label = Named(new QLabel(Text(caption), group), labelName);
  auto* edit = ForDigits(Named(new QLineEdit(group), editName), 6);
  label->setBuddy(edit);
  grid.addWidget(label, row, column);
  grid.addWidget(edit, row, column + 1);
  return edit;
}

// Paper sizes are typed in the user's notation or with a point, as paper sizes are often
// printed (215.9).
double ParsePaperSize(const std::string& text) {
  static const TFormatSettings pointDecimal = InvariantFormatSettings();
  std::string trimmed = Trim(text);
  double value = 0;
  bool number = TryStrToFloat(trimmed, value) || TryStrToFloat(trimmed, value, pointDecimal);
  if (!number || !std::isfinite(value) || value <= 0 || value > MaxPaperSize)
    throw EConvertError(Format(rlsavedialogtext::InvalidPaperSize, {text}));
  return value;
}

}  // namespace rlsavedialog_detail

// ---------------------------------------------------------------------------------------------
// Save dialog

TRLSaveDialog::TRLSaveDialog(QWidget* owner)
    : FWindow(rlwidgets::NewDialogWindow(
          [this] {
            ApplyControls();
            FWindow->done(QDialog::Accepted);
          },
          RLMessages().MsgSave, owner)) {
  FWindow->setObjectName("RLSaveDialog");
  auto* layout = static_cast<QVBoxLayout*>(FWindow->layout());
  layout->addLayout(CreateControls());
  layout->addWidget(CreatePagesGroup());
  layout->addWidget(CheckBoxBackgroundMode);
  layout->addLayout(CreateButtons());
}

TRLSaveDialog::~TRLSaveDialog() = default;

QGridLayout* TRLSaveDialog::CreateControls() {
  using namespace rlwidgets;
  QDialog* window = FWindow.get();
  auto* grid = new QGridLayout;
  auto* nameLabel = Named(new QLabel(Text(RLMessages().MsgFileNameLabel), window), "LabelFileName");
  EditFileName = Named(new QLineEdit(window), "EditFileName");
  EditFileName->setMinimumWidth(EditFileName->fontMetrics().averageCharWidth() * 40);
  nameLabel->setBuddy(EditFileName);
  SpeedButtonLookup = Named(new QPushButton(QString("..."), window), "SpeedButtonLookup");
  SpeedButtonLookup->setFixedWidth(SpeedButtonLookup->fontMetrics().horizontalAdvance("...") + 16);
  QObject::connect(SpeedButtonLookup, &QPushButton::clicked,
                   [this] { RunEventHandler([this] { LookupClick(); }); });
  auto* filterLabel = Named(new QLabel(Text("Salvar no formato:"), window), "LabelUseFilter");
  ComboBoxFilters = Named(new QComboBox(window), "ComboBoxFilters");
  CheckBoxBackgroundMode =
      Named(new QCheckBox(Text("Salvar em segundo plano"), window), "CheckBoxBackgroundMode");
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(EditFileName, 0, 1, 1, 2);
  grid->addWidget(SpeedButtonLookup, 0, 3);
  grid->addWidget(filterLabel, 1, 0);
  grid->addWidget(ComboBoxFilters, 1, 1);
  grid->setColumnStretch(2, 1);
  return grid;
}

QGroupBox* TRLSaveDialog::CreatePagesGroup() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  auto* group =
      Named(new QGroupBox(Text(" P\xE1ginas no intervalo"), FWindow.get()), "GroupBoxPages");
  RadioButtonPagesAll = Named(new QRadioButton(Text(m.MsgRangeAll), group), "RadioButtonPagesAll");
  RadioButtonPagesAll->setChecked(true);
  RadioButtonPagesInterval =
      Named(new QRadioButton(Text(m.MsgRangePages), group), "RadioButtonPagesInterval");
  auto* fromLabel = Named(new QLabel(Text("&de:"), group), "LabelFromPage");
  EditFromPage = ForDigits(Named(new QLineEdit(QString("1"), group), "EditFromPage"), 5);
  auto* toLabel = Named(new QLabel(Text("&at\xE9:"), group), "LabelToPage");
  EditToPage = ForDigits(Named(new QLineEdit(group), "EditToPage"), 5);
  fromLabel->setBuddy(EditFromPage);
  toLabel->setBuddy(EditToPage);
  RadioButtonPagesSelect =
      Named(new QRadioButton(Text("&" + m.MsgRangeSelection), group), "RadioButtonPagesSelect");
  for (QLineEdit* edit : {EditFromPage, EditToPage}) edit->setFocusPolicy(Qt::ClickFocus);
  LayOutPageRange(group, PageRangeBoxesOf(*this), fromLabel, toLabel);
  LinkPageBoxes(PageRangeBoxesOf(*this));
  return group;
}

QHBoxLayout* TRLSaveDialog::CreateButtons() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  QDialog* window = FWindow.get();
  ButtonSave = Named(new QPushButton(Text(m.MsgSave), window), "ButtonSave");
  ButtonSave->setDefault(true);
  ButtonCancel = Named(new QPushButton(Text(m.MsgCancel), window), "ButtonCancel");
  QObject::connect(ButtonSave, &QPushButton::clicked, window, &QDialog::accept);
  QObject::connect(ButtonCancel, &QPushButton::clicked, window, &QDialog::reject);
  return ButtonRow({ButtonSave, ButtonCancel});
}

bool TRLSaveDialog::Execute() {
  FillControls();
  EditFileName->setFocus();
  return FWindow->exec() == QDialog::Accepted;
}

void TRLSaveDialog::FillControls() {
  using namespace rlwidgets;
  const TRLSaveParams& params = SaveParams();
  FillFilterBox(ComboBoxFilters, FFilters, RLMessages().MsgDefault, params.Filter(),
                [](TRLCustomFilter* filter) {
                  return dynamic_cast<TRLCustomSaveFilter*>(filter) != nullptr;
                });
  FillPageRange(PageRangeBoxesOf(*this),
                {TRLRangeChoice(params.SaveRange()), params.FromPage(), params.ToPage()});
  EditFileName->setText(Text(params.FileName()));
  CheckBoxBackgroundMode->setChecked(params.BackgroundMode());
  CheckBoxBackgroundMode->setEnabled(!params.Options().Contains(rsoDisableBackgroundMode));
  RadioButtonPagesSelect->setEnabled(false);
}

TRLCustomSaveFilter* TRLSaveDialog::SelectedFilter() const {
  return dynamic_cast<TRLCustomSaveFilter*>(rlwidgets::ChosenFilter(ComboBoxFilters, FFilters));
}

void TRLSaveDialog::ApplyControls() {
  using namespace rlwidgets;
  TRLSaveParams& params = SaveParams();
  const TRLPageRange range =
      ReadPageRange(PageRangeBoxesOf(*this), params.MinPage(), params.MaxPage());
  std::string fileName = AnsiOf(EditFileName);
  TRLCustomSaveFilter* filter = SelectedFilter();
  if (!ExtractFileExt(fileName).empty())
    filter = SaveFilterByExtension(fileName);
  else
    fileName +=
        NormalizeExtension(filter ? filter->DefaultExt() : rlsavedialogtext::StoreDocumentExt);
  params.SetFileName(fileName);
  params.SetSaveRange(TRLSaveRange(range.Choice));
  params.SetFromPage(range.FromPage);
  params.SetToPage(range.ToPage);
  params.SetBackgroundMode(CheckBoxBackgroundMode->isChecked());
  params.SetFilter(filter);
}

void TRLSaveDialog::LookupClick() {
  TRLCustomSaveFilter* filter = SelectedFilter();
  std::string name = filter ? filter->GetDisplayName() : rlsavedialogtext::StoreDocumentName;
  std::string ext =
      NormalizeExtension(filter ? filter->DefaultExt() : rlsavedialogtext::StoreDocumentExt);
  QFileDialog dialog(FWindow.get());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(rlwidgets::Text(name + " (*" + ext + ")"));
  if (!ext.empty()) dialog.setDefaultSuffix(rlwidgets::Text(ext.substr(1)));
  dialog.selectFile(EditFileName->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    EditFileName->setText(dialog.selectedFiles().first());
}

// ---------------------------------------------------------------------------------------------
// Page-setup dialog

TRLPageSetupConfig::TRLPageSetupConfig(QWidget* owner)
    : FWindow(rlwidgets::NewDialogWindow(
          [this] {
            ApplyControls();
            FWindow->done(QDialog::Accepted);
          },
          RLMessages().MsgPaperSetup, owner)) {
  FWindow->setObjectName("RLPageSetupConfig");
  auto* layout = static_cast<QVBoxLayout*>(FWindow->layout());
  auto* row = new QHBoxLayout;
  row->addWidget(CreateMarginsGroup());
  row->addWidget(CreatePaperGroup());
  layout->addLayout(row);
  layout->addLayout(CreateButtons());
}

TRLPageSetupConfig::~TRLPageSetupConfig() = default;

QGroupBox* TRLPageSetupConfig::CreateMarginsGroup() {
  using namespace rlwidgets;
  using rlsavedialog_detail::LabelledEdit;
  const TRLMessageTable& m = RLMessages();
  auto* group = Named(new QGroupBox(Text(" " + m.MsgMargin + " "), FWindow.get()), "GroupBoxPages");
  auto* grid = new QGridLayout(group);
  EditMarginsTop =
      LabelledEdit(*grid, 0, 0, "LabelMarginsTop", "&" + m.MsgMarginTop, "EditMarginsTop");
  EditMarginsBottom =
      LabelledEdit(*grid, 0, 2, "LabelMarginsBottom", "&" + m.MsgMarginBottom, "EditMarginsBottom");
  EditMarginsLeft =
      LabelledEdit(*grid, 1, 0, "LabelMarginsLeft", "&" + m.MsgMarginLeft, "EditMarginsLeft");
  EditMarginsRigth =
      LabelledEdit(*grid, 1, 2, "LabelMarginsRigth", "&" + m.MsgMarginRight, "EditMarginsRigth");
  auto* label = Named(new QLabel(Text("&" + m.MsgOrientation), group), "LabelPaperOrientation");
  ComboBoxPaperOrientation = Named(new QComboBox(group), "ComboBoxPaperOrientation");
  label->setBuddy(ComboBoxPaperOrientation);
  ComboBoxPaperOrientation->addItem(Text(m.MsgPortrait));
  ComboBoxPaperOrientation->addItem(Text(m.MsgLandscape));
  grid->addWidget(label, 2, 0);
  grid->addWidget(ComboBoxPaperOrientation, 2, 1, 1, 3);
  QObject::connect(ComboBoxPaperOrientation, &QComboBox::activated,
                   [this] { RunEventHandler([this] { ApplyControls(); }); });
  return group;
}

QGroupBox* TRLPageSetupConfig::CreatePaperGroup() {
  using namespace rlwidgets;
  using rlsavedialog_detail::LabelledEdit;
  const TRLMessageTable& m = RLMessages();
  auto* group = Named(new QGroupBox(Text(" " + m.MsgPaper + " "), FWindow.get()), "GroupBoxCopies");
  auto* grid = new QGridLayout(group);
  auto* label = Named(new QLabel(Text(m.MsgPaperSize), group), "LabelSetPaper");
  ComboBoxSetPaper = Named(new QComboBox(group), "ComboBoxSetPaper");
  label->setBuddy(ComboBoxSetPaper);
  for (int size = fpA0; size <= fpCustom; ++size) {
    const TRLPaperInfo& paper = PaperTable[size];
    ComboBoxSetPaper->addItem(Text(std::string(paper.Description) + (paper.Emulated ? "*" : "")));
  }
  grid->addWidget(label, 0, 0);
  grid->addWidget(ComboBoxSetPaper, 0, 1, 1, 2);
  EditPaperWidth =
      LabelledEdit(*grid, 1, 0, "LabelPaperWidth", "&" + m.MsgPaperWidth, "EditPaperWidth");
  EditPaperHeight =
      LabelledEdit(*grid, 2, 0, "LabelPaperHeight", "&" + m.MsgPaperHeight, "EditPaperHeight");
  QObject::connect(ComboBoxSetPaper, &QComboBox::activated,
                   [this] { RunEventHandler([this] { PaperListChanged(); }); });
  return group;
}

QHBoxLayout* TRLPageSetupConfig::CreateButtons() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  QDialog* window = FWindow.get();
  ButtonAplicar = Named(new QPushButton(Text(m.MsgApply), window), "ButtonAplicar");
  ButtonCancel = Named(new QPushButton(Text(m.MsgCancel), window), "ButtonCancel");
  QObject::connect(ButtonAplicar, &QPushButton::clicked, window, &QDialog::accept);
  QObject::connect(ButtonCancel, &QPushButton::clicked, window, &QDialog::reject);
  return ButtonRow({ButtonAplicar, ButtonCancel});
}

bool TRLPageSetupConfig::Execute() {
  FillControls();
  EditMarginsTop->setFocus();
  return FWindow->exec() == QDialog::Accepted;
}

void TRLPageSetupConfig::FillControls() {
  const TRLPageParams& params = PageParams();
  const TRLPageMargins& margins = params.Margins;
  EditMarginsTop->setText(rlwidgets::Text(IntToStr(margins.Top)));
  EditMarginsBottom->setText(rlwidgets::Text(IntToStr(margins.Bottom)));
  EditMarginsLeft->setText(rlwidgets::Text(IntToStr(margins.Left)));
  EditMarginsRigth->setText(rlwidgets::Text(IntToStr(margins.Right)));
  ComboBoxPaperOrientation->setCurrentIndex(
      params.PageOrientation() == TRLPageOrientation::poLandscape ? 1 : 0);
  FillPaperSize();
}

void TRLPageSetupConfig::FillPaperSize() {
  TRLPaperSize size = PageParams().PaperSize();
  ComboBoxSetPaper->setCurrentIndex(size);
  EditPaperWidth->setText(rlwidgets::Text(FloatToStr(PaperTable[size].Width)));
  EditPaperHeight->setText(rlwidgets::Text(FloatToStr(PaperTable[size].Height)));
}

// The boxes belong to the paper shown so far, so they are stored before the new paper's size
// replaces them; boxes that cannot be stored keep the old paper selected.
void TRLPageSetupConfig::PaperListChanged() {
  int item = ComboBoxSetPaper->currentIndex();
  try {
    ApplyControls();
  } catch (...) {
    QSignalBlocker blocker(ComboBoxSetPaper);
    ComboBoxSetPaper->setCurrentIndex(PageParams().PaperSize());
    throw;
  }
  if (item >= fpA0 && item <= fpCustom) PageParams().SetPaperSize(TRLPaperSize(item));
  FillPaperSize();
}

void TRLPageSetupConfig::ApplyControls() {
  using rlwidgets::AnsiOf;
  TRLPageMargins margins;
  margins.Bottom = StrToInt(AnsiOf(EditMarginsBottom));
  margins.Right = StrToInt(AnsiOf(EditMarginsRigth));
  margins.Top = StrToInt(AnsiOf(EditMarginsTop));
  margins.Left = StrToInt(AnsiOf(EditMarginsLeft));
  double width = rlsavedialog_detail::ParsePaperSize(AnsiOf(EditPaperWidth));
  double height = rlsavedialog_detail::ParsePaperSize(AnsiOf(EditPaperHeight));
  TRLPageParams& params = PageParams();
  params.Margins = margins;
  PaperTable[params.PaperSize()].Width = width;
  PaperTable[params.PaperSize()].Height = height;
  params.SetPageOrientation(ComboBoxPaperOrientation->currentIndex() == 1
                                ? TRLPageOrientation::poLandscape
                                : TRLPageOrientation::poPortrait);
}

}  // namespace banded
