// The save and page-setup parameters and their dialogs, built in code on Qt widgets. Both
// dialogs read every box before they change anything, so that a value they refuse leaves the
// parameters (and the shared paper table) as they were and the dialog open with a message.
#include "banded/RLSaveDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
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
#include "banded/RLWidgets.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace rlsavedialog_detail {

constexpr int UnboundedPage = 99999999;
constexpr double MaxPaperSize = 10000;

static_assert(int(rsrAllPages) == int(rlwidgets::TRLRangeChoice::AllPages) &&
              int(rsrSelection) == int(rlwidgets::TRLRangeChoice::Selection) &&
              int(rsrPageNums) == int(rlwidgets::TRLRangeChoice::PageNumbers));

QLineEdit* LabelledEdit(QWidget* parent, const char* labelName, std::string_view caption,
                        const char* editName, int left, int top) {
  using namespace rlwidgets;
  auto* label = Placed(new QLabel(Text(caption), parent), labelName, left, top + 4, 50, 13);
  auto* edit = Placed(new QLineEdit(parent), editName, left + 52, top, 41, 21);
  label->setBuddy(edit);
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
// Parameters

TClass TRLSaveParams::StaticClass() {
  using P = TRLSaveParams;
  return DefineClass<P, TComponent>("TRLSaveParams", [](TClassBuilder<P>& c) {
    c.Prop("Options", &P::Options, &P::SetOptions);
    c.Prop("FileName", &P::FileName, &P::SetFileName);
    c.Prop("MaxPage", &P::MaxPage, &P::SetMaxPage).Default(0);
    c.Prop("MinPage", &P::MinPage, &P::SetMinPage).Default(0);
    c.Prop("FromPage", &P::FromPage, &P::SetFromPage).Default(0);
    c.Prop("ToPage", &P::ToPage, &P::SetToPage).Default(0);
    c.Prop("SaveRange", &P::SaveRange, &P::SetSaveRange).Default(rsrAllPages);
    c.Prop("BackgroundMode", &P::BackgroundMode, &P::SetBackgroundMode).Default(false);
    c.Prop("Filter", &P::Filter, &P::SetFilter);
    c.Prop("HelpContext", &P::HelpContext, &P::SetHelpContext).Default(0);
  });
}

TRLSaveParams::TRLSaveParams(TComponent* owner) : TComponent(owner) {}

void TRLSaveParams::Reset() {
  FFileName.clear();
  FMinPage = 1;
  FMaxPage = rlsavedialog_detail::UnboundedPage;
  FFromPage = 1;
  FToPage = rlsavedialog_detail::UnboundedPage;
  FSaveRange = rsrAllPages;
  FHelpContext = 0;
}

void TRLSaveParams::SetMaxPage(int value) {
  if (FToPage == FMaxPage) FToPage = value;
  FMaxPage = value;
}

void TRLSaveParams::SetFilter(TRLCustomSaveFilter* value) {
  if (value == FFilter) return;
  if (FFilter) FFilter->RemoveFreeNotification(this);
  FFilter = value;
  if (FFilter) FFilter->FreeNotification(this);
}

void TRLSaveParams::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FFilter) FFilter = nullptr;
}

TRLSaveParams& SaveParams() {
  static const std::unique_ptr<TRLSaveParams> params = std::make_unique<TRLSaveParams>(nullptr);
  return *params;
}

TClass TRLPageParams::StaticClass() {
  using P = TRLPageParams;
  return DefineClass<P, TComponent>("TRLPageParams", [](TClassBuilder<P>& c) {
    c.Prop("PageOrientation", &P::PageOrientation, &P::SetPageOrientation)
        .Default(TRLPageOrientation::poPortrait);
    c.Prop("PaperSize", &P::PaperSize, &P::SetPaperSize).Default(fpA4);
    c.Prop("HelpContext", &P::HelpContext, &P::SetHelpContext).Default(0);
  });
}

TRLPageParams::TRLPageParams(TComponent* owner) : TComponent(owner) {}

TRLPageParams& PageParams() {
  static const std::unique_ptr<TRLPageParams> params = std::make_unique<TRLPageParams>(nullptr);
  return *params;
}

// ---------------------------------------------------------------------------------------------
// Save dialog

TRLSaveDialog::TRLSaveDialog()
    : FWindow(rlwidgets::NewDialogWindow(
          [this] {
            ApplyControls();
            FWindow->done(QDialog::Accepted);
          },
          RLMessages().MsgSave, 391, 244)) {
  FWindow->setObjectName("RLSaveDialog");
  CreateControls();
  CreatePagesGroup();
  CreateButtons();
}

TRLSaveDialog::~TRLSaveDialog() = default;

void TRLSaveDialog::CreateControls() {
  using namespace rlwidgets;
  QDialog* window = FWindow.get();
  auto* nameLabel = Placed(new QLabel(Text(RLMessages().MsgFileNameLabel), window), "LabelFileName",
                           12, 16, 84, 13);
  EditFileName = Placed(new QLineEdit(window), "EditFileName", 108, 12, 249, 21);
  nameLabel->setBuddy(EditFileName);
  SpeedButtonLookup =
      Placed(new QPushButton(QString("..."), window), "SpeedButtonLookup", 356, 12, 21, 21);
  QObject::connect(SpeedButtonLookup, &QPushButton::clicked,
                   [this] { RunEventHandler([this] { LookupClick(); }); });
  Placed(new QLabel(Text("Salvar no formato:"), window), "LabelUseFilter", 12, 44, 86, 13);
  ComboBoxFilters = Placed(new QComboBox(window), "ComboBoxFilters", 108, 40, 177, 21);
  CheckBoxBackgroundMode = Placed(new QCheckBox(Text("Salvar em segundo plano"), window),
                                  "CheckBoxBackgroundMode", 12, 172, 365, 17);
}

void TRLSaveDialog::CreatePagesGroup() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  auto* group = Placed(new QGroupBox(Text(" P\xE1ginas no intervalo"), FWindow.get()),
                       "GroupBoxPages", 12, 68, 365, 101);
  RadioButtonPagesAll =
      Placed(new QRadioButton(Text(m.MsgRangeAll), group), "RadioButtonPagesAll", 8, 20, 113, 17);
  RadioButtonPagesAll->setChecked(true);
  RadioButtonPagesInterval = Placed(new QRadioButton(Text(m.MsgRangePages), group),
                                    "RadioButtonPagesInterval", 8, 44, 61, 17);
  auto* fromLabel = Placed(new QLabel(Text("&de:"), group), "LabelFromPage", 68, 45, 15, 13);
  EditFromPage = Placed(new QLineEdit(QString("1"), group), "EditFromPage", 88, 44, 41, 21);
  auto* toLabel = Placed(new QLabel(Text("&at\xE9:"), group), "LabelToPage", 136, 45, 18, 13);
  EditToPage = Placed(new QLineEdit(group), "EditToPage", 160, 44, 41, 21);
  fromLabel->setBuddy(EditFromPage);
  toLabel->setBuddy(EditToPage);
  RadioButtonPagesSelect = Placed(new QRadioButton(Text("&" + m.MsgRangeSelection), group),
                                  "RadioButtonPagesSelect", 8, 68, 73, 17);
  for (QLineEdit* edit : {EditFromPage, EditToPage}) edit->setFocusPolicy(Qt::ClickFocus);
  LinkPageBoxes(PageRangeBoxesOf(*this));
}

void TRLSaveDialog::CreateButtons() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  QDialog* window = FWindow.get();
  ButtonSave = Placed(new QPushButton(Text(m.MsgSave), window), "ButtonSave", 220, 204, 75, 25);
  ButtonSave->setDefault(true);
  ButtonCancel =
      Placed(new QPushButton(Text(m.MsgCancel), window), "ButtonCancel", 304, 204, 75, 25);
  QObject::connect(ButtonSave, &QPushButton::clicked, window, &QDialog::accept);
  QObject::connect(ButtonCancel, &QPushButton::clicked, window, &QDialog::reject);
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

TRLPageSetupConfig::TRLPageSetupConfig()
    : FWindow(rlwidgets::NewDialogWindow(
          [this] {
            ApplyControls();
            FWindow->done(QDialog::Accepted);
          },
          RLMessages().MsgPaperSetup, 430, 150)) {
  FWindow->setObjectName("RLPageSetupConfig");
  CreateMarginsGroup();
  CreatePaperGroup();
  CreateButtons();
}

TRLPageSetupConfig::~TRLPageSetupConfig() = default;

void TRLPageSetupConfig::CreateMarginsGroup() {
  using namespace rlwidgets;
  using rlsavedialog_detail::LabelledEdit;
  const TRLMessageTable& m = RLMessages();
  auto* group = Placed(new QGroupBox(Text(" " + m.MsgMargin + " "), FWindow.get()), "GroupBoxPages",
                       8, 4, 205, 105);
  EditMarginsTop =
      LabelledEdit(group, "LabelMarginsTop", "&" + m.MsgMarginTop, "EditMarginsTop", 8, 20);
  EditMarginsBottom = LabelledEdit(group, "LabelMarginsBottom", "&" + m.MsgMarginBottom,
                                   "EditMarginsBottom", 104, 20);
  EditMarginsLeft =
      LabelledEdit(group, "LabelMarginsLeft", "&" + m.MsgMarginLeft, "EditMarginsLeft", 8, 46);
  EditMarginsRigth =
      LabelledEdit(group, "LabelMarginsRigth", "&" + m.MsgMarginRight, "EditMarginsRigth", 104, 46);
  auto* label = Placed(new QLabel(Text("&" + m.MsgOrientation), group), "LabelPaperOrientation", 8,
                       76, 50, 13);
  ComboBoxPaperOrientation =
      Placed(new QComboBox(group), "ComboBoxPaperOrientation", 60, 72, 137, 21);
  label->setBuddy(ComboBoxPaperOrientation);
  ComboBoxPaperOrientation->addItem(Text(m.MsgPortrait));
  ComboBoxPaperOrientation->addItem(Text(m.MsgLandscape));
  QObject::connect(ComboBoxPaperOrientation, &QComboBox::activated,
                   [this] { RunEventHandler([this] { ApplyControls(); }); });
}

void TRLPageSetupConfig::CreatePaperGroup() {
  using namespace rlwidgets;
  using rlsavedialog_detail::LabelledEdit;
  const TRLMessageTable& m = RLMessages();
  auto* group = Placed(new QGroupBox(Text(" " + m.MsgPaper + " "), FWindow.get()), "GroupBoxCopies",
                       220, 4, 201, 105);
  auto* label = Placed(new QLabel(Text(m.MsgPaperSize), group), "LabelSetPaper", 8, 24, 50, 13);
  ComboBoxSetPaper = Placed(new QComboBox(group), "ComboBoxSetPaper", 60, 20, 133, 21);
  label->setBuddy(ComboBoxSetPaper);
  for (int size = fpA0; size <= fpCustom; ++size) {
    const TRLPaperInfo& paper = PaperTable[size];
    ComboBoxSetPaper->addItem(Text(std::string(paper.Description) + (paper.Emulated ? "*" : "")));
  }
  EditPaperWidth =
      LabelledEdit(group, "LabelPaperWidth", "&" + m.MsgPaperWidth, "EditPaperWidth", 8, 46);
  EditPaperHeight =
      LabelledEdit(group, "LabelPaperHeight", "&" + m.MsgPaperHeight, "EditPaperHeight", 8, 72);
  QObject::connect(ComboBoxSetPaper, &QComboBox::activated,
                   [this] { RunEventHandler([this] { PaperListChanged(); }); });
}

void TRLPageSetupConfig::CreateButtons() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  QDialog* window = FWindow.get();
  ButtonAplicar =
      Placed(new QPushButton(Text(m.MsgApply), window), "ButtonAplicar", 264, 118, 75, 25);
  ButtonCancel =
      Placed(new QPushButton(Text(m.MsgCancel), window), "ButtonCancel", 346, 118, 75, 25);
  QObject::connect(ButtonAplicar, &QPushButton::clicked, window, &QDialog::accept);
  QObject::connect(ButtonCancel, &QPushButton::clicked, window, &QDialog::reject);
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
