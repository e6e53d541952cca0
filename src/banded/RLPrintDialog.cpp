// The print parameters and the print dialog, built in code on Qt widgets at the pixel positions
// the library's forms always had. The dialog applies its controls before it closes, so that a
// page range it cannot use keeps it open with a message instead of printing nothing.
#include "banded/RLPrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <functional>

#include "banded/RLConsts.h"
#include "banded/RLFilters.h"
#include "banded/RLPrinters.h"
#include "banded/RLWidgets.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace rlprintdialog_detail {

static_assert(int(rprAllPages) == int(rlwidgets::TRLRangeChoice::AllPages) &&
              int(rprSelection) == int(rlwidgets::TRLRangeChoice::Selection) &&
              int(rprPageNums) == int(rlwidgets::TRLRangeChoice::PageNumbers));

int NumberOrZero(const QLineEdit* edit) { return StrToIntDef(Trim(rlwidgets::AnsiOf(edit)), 0); }

void Connect(QPushButton* button, std::function<void()> handler) {
  QObject::connect(button, &QPushButton::clicked, [handler] { RunEventHandler(handler); });
}

}  // namespace rlprintdialog_detail

// ---------------------------------------------------------------------------------------------
// Print parameters

TClass TRLPrintParams::StaticClass() {
  using P = TRLPrintParams;
  return DefineClass<P, TComponent>("TRLPrintParams", [](TClassBuilder<P>& c) {
    c.Prop("Options", &P::Options, &P::SetOptions);
    c.Prop("MaxPage", &P::MaxPage, &P::SetMaxPage).Default(0);
    c.Prop("MinPage", &P::MinPage, &P::SetMinPage).Default(0);
    c.Prop("FromPage", &P::FromPage, &P::SetFromPage).Default(0);
    c.Prop("ToPage", &P::ToPage, &P::SetToPage).Default(0);
    c.Prop("PrintRange", &P::PrintRange, &P::SetPrintRange).Default(rprAllPages);
    c.Prop("Copies", &P::Copies, &P::SetCopies).Default(0);
    c.Prop("PrintToFile", &P::PrintToFile, &P::SetPrintToFile).Default(false);
    c.Prop("BackgroundMode", &P::BackgroundMode, &P::SetBackgroundMode).Default(false);
    c.Prop("FileName", &P::FileName, &P::SetFileName);
    c.Prop("Orientation", &P::Orientation, &P::SetOrientation)
        .Default(TRLPageOrientation::poPortrait);
    c.Prop("Filter", &P::Filter, &P::SetFilter);
    c.Prop("HelpContext", &P::HelpContext, &P::SetHelpContext).Default(0);
  });
}

TRLPrintParams::TRLPrintParams(TComponent* owner) : TComponent(owner) {}

void TRLPrintParams::Reset() {
  FMinPage = 1;
  FMaxPage = FToPage;
  FFromPage = 1;
  FPrintRange = rprAllPages;
  FFileName.clear();
  FHelpContext = 0;
  FCopies = RLPrinter().Copies();
  FOptions.Exclude(rpoprintdirect);
}

void TRLPrintParams::SetMaxPage(int value) {
  if (FToPage == FMaxPage) FToPage = value;
  FMaxPage = value;
}

void TRLPrintParams::ApplyCopies() { RLPrinter().SetCopies(FCopies); }

void TRLPrintParams::SetFilter(TRLCustomPrintFilter* value) {
  if (value == FFilter) return;
  if (FFilter) FFilter->RemoveFreeNotification(this);
  FFilter = value;
  if (FFilter) FFilter->FreeNotification(this);
}

void TRLPrintParams::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FFilter) FFilter = nullptr;
}

TRLPrintParams& PrintParams() {
  static const std::unique_ptr<TRLPrintParams> params = std::make_unique<TRLPrintParams>(nullptr);
  return *params;
}

TClass TRLPrintDialogSetup::StaticClass() {
  using S = TRLPrintDialogSetup;
  return DefineClass<S, TComponent>("TRLPrintDialogSetup", [](TClassBuilder<S>& c) {
    c.Prop("Options", &S::Options, &S::SetOptions);
    c.Prop("Copies", &S::Copies, &S::SetCopies).Default(0);
    c.Prop("BackgroundMode", &S::BackgroundMode, &S::SetBackgroundMode).Default(false);
    c.Prop("PrintToFile", &S::PrintToFile, &S::SetPrintToFile).Default(false);
    c.Prop("Filter", &S::Filter, &S::SetFilter);
  });
}

TRLPrintDialogOptions TRLPrintDialogSetup::Options() const { return PrintParams().Options(); }
void TRLPrintDialogSetup::SetOptions(TRLPrintDialogOptions value) {
  PrintParams().SetOptions(value);
}
int TRLPrintDialogSetup::Copies() const { return PrintParams().Copies(); }
void TRLPrintDialogSetup::SetCopies(int value) { PrintParams().SetCopies(value); }
bool TRLPrintDialogSetup::BackgroundMode() const { return PrintParams().BackgroundMode(); }
void TRLPrintDialogSetup::SetBackgroundMode(bool value) { PrintParams().SetBackgroundMode(value); }
bool TRLPrintDialogSetup::PrintToFile() const { return PrintParams().PrintToFile(); }
void TRLPrintDialogSetup::SetPrintToFile(bool value) { PrintParams().SetPrintToFile(value); }
TRLCustomPrintFilter* TRLPrintDialogSetup::Filter() const { return PrintParams().Filter(); }
void TRLPrintDialogSetup::SetFilter(TRLCustomPrintFilter* value) { PrintParams().SetFilter(value); }

// ---------------------------------------------------------------------------------------------
// The dialog

TRLPrintDialog::TRLPrintDialog()
    : FWindow(rlwidgets::NewDialogWindow([this] { AcceptClick(false); }, RLMessages().MsgPrint, 430,
                                         267)) {
  FWindow->setObjectName("RLPrintDialog");
  CreatePrinterGroup();
  CreatePagesGroup();
  CreateCopiesGroup();
  CreateButtons();
}

TRLPrintDialog::~TRLPrintDialog() = default;

void TRLPrintDialog::CreatePrinterGroup() {
  using namespace rlwidgets;
  using rlprintdialog_detail::Connect;
  const TRLMessageTable& m = RLMessages();
  auto* group = Placed(new QGroupBox(Text(" " + m.MsgPrinter + " "), FWindow.get()),
                       "GroupBoxPrinter", 8, 4, 413, 113);
  auto* nameLabel =
      Placed(new QLabel(Text("&" + m.MsgName + ":"), group), "LabelPrinterName", 12, 24, 31, 13);
  ComboBoxPrinterNames = Placed(new QComboBox(group), "ComboBoxPrinterNames", 68, 20, 329, 21);
  nameLabel->setBuddy(ComboBoxPrinterNames);
  Placed(new QLabel(Text(m.MsgUseFilter), group), "LabelFilterName", 12, 48, 47, 13);
  ComboBoxFilters = Placed(new QComboBox(group), "ComboBoxFilters", 68, 44, 177, 21);
  ButtonOptions =
      Placed(new QPushButton(Text(m.MsgOptions), group), "ButtonOptions", 248, 44, 61, 21);
  CheckBoxPrintToFile =
      Placed(new QCheckBox(Text(m.MsgPrintToFile), group), "CheckBoxPrintToFile", 12, 68, 325, 17);
  CheckBoxBackgroundMode = Placed(new QCheckBox(Text(m.MsgPrintInBackground), group),
                                  "CheckBoxBackgroundMode", 12, 88, 325, 17);
  QObject::connect(ComboBoxFilters, &QComboBox::currentIndexChanged,
                   [this] { UpdateOptionsButton(); });
  Connect(ButtonOptions, [this] {
    if (TRLCustomPrintFilter* filter = SelectedFilter()) filter->ShowOptionsDialog();
  });
}

void TRLPrintDialog::CreatePagesGroup() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  auto* group = Placed(new QGroupBox(Text(" " + m.MsgPageRange + " "), FWindow.get()),
                       "GroupBoxPages", 8, 120, 217, 101);
  RadioButtonPagesAll =
      Placed(new QRadioButton(Text(m.MsgRangeAll), group), "RadioButtonPagesAll", 12, 24, 113, 17);
  RadioButtonPagesAll->setChecked(true);
  RadioButtonPagesInterval = Placed(new QRadioButton(Text(m.MsgRangePages), group),
                                    "RadioButtonPagesInterval", 12, 48, 61, 17);
  Placed(new QLabel(Text(m.MsgRangeFrom), group), "LabelFromPage", 72, 49, 15, 13);
  EditFromPage = Placed(new QLineEdit(QString("1"), group), "EditFromPage", 92, 44, 41, 21);
  auto* toLabel =
      Placed(new QLabel(Text("&" + m.MsgRangeTo), group), "LabelToPage", 140, 49, 18, 13);
  EditToPage = Placed(new QLineEdit(group), "EditToPage", 164, 44, 41, 21);
  toLabel->setBuddy(EditToPage);
  RadioButtonPagesSelect = Placed(new QRadioButton(Text(m.MsgRangeSelection), group),
                                  "RadioButtonPagesSelect", 12, 72, 73, 17);
  LinkPageBoxes(PageRangeBoxesOf(*this));
}

void TRLPrintDialog::CreateCopiesGroup() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  auto* group = Placed(new QGroupBox(Text(" " + m.MsgCopies + " "), FWindow.get()),
                       "GroupBoxCopies", 236, 120, 185, 101);
  auto* label =
      Placed(new QLabel(Text(m.MsgNumberOfCopies + ":"), group), "LabelCopies", 12, 24, 89, 13);
  EditCopies = Placed(new QLineEdit(QString("1"), group), "EditCopies", 108, 20, 49, 21);
  label->setBuddy(EditCopies);
}

void TRLPrintDialog::CreateButtons() {
  using namespace rlwidgets;
  using rlprintdialog_detail::Connect;
  const TRLMessageTable& m = RLMessages();
  QDialog* window = FWindow.get();
  SpeedButtonSetup =
      Placed(new QPushButton(Text(m.MsgProperties), window), "SpeedButtonSetup", 325, 48, 80, 21);
  SpeedButtonSetup->raise();
  ButtonAplicar =
      Placed(new QPushButton(Text(m.MsgApply), window), "ButtonAplicar", 180, 232, 75, 25);
  ButtonImprimir =
      Placed(new QPushButton(Text(m.MsgPrint), window), "ButtonImprimir", 260, 232, 75, 25);
  ButtonCancel =
      Placed(new QPushButton(Text(m.MsgCancel), window), "ButtonCancel", 340, 232, 75, 25);
  Connect(SpeedButtonSetup, [this] {
    ApplyControls();
    RLPrinter().ShowDriverSetup();
  });
  Connect(ButtonAplicar, [this] { AcceptClick(false); });
  Connect(ButtonImprimir, [this] { AcceptClick(true); });
  QObject::connect(ButtonCancel, &QPushButton::clicked, window, &QDialog::reject);
}

bool TRLPrintDialog::Execute() {
  FillControls();
  ComboBoxPrinterNames->setFocus();
  return FWindow->exec() == QDialog::Accepted;
}

void TRLPrintDialog::FillControls() {
  FillPrinterList();
  FillFilterList();
  FillOtherControls();
}

void TRLPrintDialog::FillPrinterList() {
  TRLPrinterWrapper& printer = RLPrinter();
  printer.Refresh();
  ComboBoxPrinterNames->clear();
  std::string selected = printer.PrinterName();
  std::string at = " " + RLMessages().MsgAt + " ";
  int count = int(printer.Printers().size()), selectedItem = 0;
  for (int i = 0; i < count; ++i) {
    std::string name = printer.PrinterNames(i), port = printer.PrinterPorts(i);
    ComboBoxPrinterNames->addItem(
        rlwidgets::Text(port.empty() || port == name ? name : name + at + port));
    if (name == selected && selectedItem == 0) selectedItem = i;
  }
  ComboBoxPrinterNames->setCurrentIndex(count > 0 ? selectedItem : -1);
}

// Filters without a display name are not offered; they can still be chosen in code.
void TRLPrintDialog::FillFilterList() {
  rlwidgets::FillFilterBox(ComboBoxFilters, FFilters, RLMessages().MsgDefault,
                           PrintParams().Filter(), [](TRLCustomFilter* filter) {
                             return dynamic_cast<TRLCustomPrintFilter*>(filter) &&
                                    !filter->GetDisplayName().empty();
                           });
  ComboBoxFilters->setEnabled(ComboBoxFilters->count() > 1);
  UpdateOptionsButton();
}

void TRLPrintDialog::FillOtherControls() {
  using namespace rlwidgets;
  const TRLPrintParams& params = PrintParams();
  TRLPrintDialogOptions options = params.Options();
  FillPageRange(PageRangeBoxesOf(*this),
                {TRLRangeChoice(params.PrintRange()), params.FromPage(), params.MaxPage()});
  EditCopies->setText(NumberText(params.Copies()));
  EditCopies->setEnabled(!options.Contains(rpoDisableCopies));
  CheckBoxPrintToFile->setVisible(options.Contains(rpoPrintToFile));
  CheckBoxPrintToFile->setEnabled(!options.Contains(rpoDisablePrintToFile));
  CheckBoxPrintToFile->setChecked(params.PrintToFile());
  CheckBoxBackgroundMode->setEnabled(!options.Contains(rpoDisableBackgroundMode));
  CheckBoxBackgroundMode->setChecked(params.BackgroundMode());
  for (QWidget* control :
       std::initializer_list<QWidget*>{RadioButtonPagesInterval, EditFromPage, EditToPage})
    control->setEnabled(options.Contains(rpoPageNums));
  RadioButtonPagesSelect->setEnabled(options.Contains(rpoSelection));
  FWindow->setWindowFlag(Qt::WindowContextHelpButtonHint, options.Contains(rpoHelp));
}

void TRLPrintDialog::UpdateOptionsButton() {
  TRLCustomPrintFilter* filter = SelectedFilter();
  ButtonOptions->setEnabled(filter && filter->FilterOptions().Contains(foOptionsDialog));
}

TRLCustomPrintFilter* TRLPrintDialog::SelectedFilter() const {
  return dynamic_cast<TRLCustomPrintFilter*>(rlwidgets::ChosenFilter(ComboBoxFilters, FFilters));
}

// Every number is read before anything is written, so a page range that is refused leaves the
// parameters as they were.
void TRLPrintDialog::ApplyControls() {
  TRLPrintParams& params = PrintParams();
  const rlwidgets::TRLPageRange range = rlwidgets::ReadPageRange(
      rlwidgets::PageRangeBoxesOf(*this), params.MinPage(), params.MaxPage());
  params.SetPrintRange(TRLPrintRange(range.Choice));
  params.SetFromPage(range.FromPage);
  params.SetToPage(range.ToPage);
  params.SetCopies(rlprintdialog_detail::NumberOrZero(EditCopies));
  params.SetPrintToFile(CheckBoxPrintToFile->isChecked());
  params.SetBackgroundMode(CheckBoxBackgroundMode->isChecked());
  TRLPrinterWrapper& printer = RLPrinter();
  int printerItem = ComboBoxPrinterNames->currentIndex();
  if (printerItem >= 0 && printerItem != printer.PrinterIndex())
    printer.SetPrinterIndex(printerItem);
  params.SetFilter(SelectedFilter());
  params.ApplyCopies();
}

void TRLPrintDialog::AcceptClick(bool printDirect) {
  ApplyControls();
  if (printDirect) {
    TRLPrintParams& params = PrintParams();
    params.SetOptions(params.Options() + TRLPrintDialogOptions{rpoprintdirect});
  }
  FWindow->done(QDialog::Accepted);
}
