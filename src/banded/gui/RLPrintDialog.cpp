// The print dialog, built in code on Qt widgets in layouts that size
// every box from the text it holds. The dialog applies its controls before it closes, so that a
// page range it cannot use keeps it open with a message instead of printing nothing.
#include "banded/gui/RLPrintDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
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
#include "banded/gui/RLWidgets.h"
#include "platform/gui/QtBridge.h"
#include "platform/printing/Printers.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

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
// The dialog

TRLPrintDialog::TRLPrintDialog(QWidget* owner)
    : FWindow(rlwidgets::NewDialogWindow([this] { AcceptClick(false); }, RLMessages().MsgPrint,
                                         owner)) {
  FWindow->setObjectName("RLPrintDialog");
  auto* layout = static_cast<QVBoxLayout*>(FWindow->layout());
  layout->addWidget(CreatePrinterGroup());
  auto* row = new QHBoxLayout;
  row->addWidget(CreatePagesGroup());
  row->addWidget(CreateCopiesGroup());
  layout->addLayout(row);
  layout->addLayout(CreateButtons());
}

TRLPrintDialog::~TRLPrintDialog() = default;

QGroupBox* TRLPrintDialog::CreatePrinterGroup() {
  using namespace rlwidgets;
  using rlprintdialog_detail::Connect;
  const TRLMessageTable& m = RLMessages();
  auto* group =
      Named(new QGroupBox(Text(" " + m.MsgPrinter + " "), FWindow.get()), "GroupBoxPrinter");
  auto* grid = new QGridLayout(group);
  auto* nameLabel = Named(new QLabel(Text("&" + m.MsgName + ":"), group), "LabelPrinterName");
  ComboBoxPrinterNames = Named(new QComboBox(group), "ComboBoxPrinterNames");
  ComboBoxPrinterNames->setMinimumContentsLength(32);
  nameLabel->setBuddy(ComboBoxPrinterNames);
  SpeedButtonSetup = Named(new QPushButton(Text(m.MsgProperties), group), "SpeedButtonSetup");
  auto* filterLabel = Named(new QLabel(Text(m.MsgUseFilter), group), "LabelFilterName");
  ComboBoxFilters = Named(new QComboBox(group), "ComboBoxFilters");
  ButtonOptions = Named(new QPushButton(Text(m.MsgOptions), group), "ButtonOptions");
  CheckBoxPrintToFile = Named(new QCheckBox(Text(m.MsgPrintToFile), group), "CheckBoxPrintToFile");
  CheckBoxBackgroundMode =
      Named(new QCheckBox(Text(m.MsgPrintInBackground), group), "CheckBoxBackgroundMode");
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(ComboBoxPrinterNames, 0, 1, 1, 2);
  grid->addWidget(SpeedButtonSetup, 0, 3);
  grid->addWidget(filterLabel, 1, 0);
  grid->addWidget(ComboBoxFilters, 1, 1);
  grid->addWidget(ButtonOptions, 1, 2);
  grid->addWidget(CheckBoxPrintToFile, 2, 0, 1, 4);
  grid->addWidget(CheckBoxBackgroundMode, 3, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  QObject::connect(ComboBoxFilters, &QComboBox::currentIndexChanged,
                   [this] { UpdateOptionsButton(); });
  Connect(ButtonOptions, [this] {
    if (TRLCustomPrintFilter* filter = SelectedFilter()) filter->ShowOptionsDialog();
  });
  Connect(SpeedButtonSetup, [this] {
    ApplyControls();
    // The dialog is the modal window in front: the options dialog opens above it.
    RLPrinter().ShowDriverSetup();
  });
  QObject::connect(ComboBoxPrinterNames, &QComboBox::currentIndexChanged,
                   [this](int item) { SpeedButtonSetup->setEnabled(OffersOptions(item)); });
  return group;
}

QGroupBox* TRLPrintDialog::CreatePagesGroup() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  auto* group =
      Named(new QGroupBox(Text(" " + m.MsgPageRange + " "), FWindow.get()), "GroupBoxPages");
  RadioButtonPagesAll = Named(new QRadioButton(Text(m.MsgRangeAll), group), "RadioButtonPagesAll");
  RadioButtonPagesAll->setChecked(true);
  RadioButtonPagesInterval =
      Named(new QRadioButton(Text(m.MsgRangePages), group), "RadioButtonPagesInterval");
  auto* fromLabel = Named(new QLabel(Text(m.MsgRangeFrom), group), "LabelFromPage");
  EditFromPage = ForDigits(Named(new QLineEdit(QString("1"), group), "EditFromPage"), 5);
  auto* toLabel = Named(new QLabel(Text("&" + m.MsgRangeTo), group), "LabelToPage");
  EditToPage = ForDigits(Named(new QLineEdit(group), "EditToPage"), 5);
  toLabel->setBuddy(EditToPage);
  RadioButtonPagesSelect =
      Named(new QRadioButton(Text(m.MsgRangeSelection), group), "RadioButtonPagesSelect");
  LayOutPageRange(group, PageRangeBoxesOf(*this), fromLabel, toLabel);
  LinkPageBoxes(PageRangeBoxesOf(*this));
  return group;
}

QGroupBox* TRLPrintDialog::CreateCopiesGroup() {
  using namespace rlwidgets;
  const TRLMessageTable& m = RLMessages();
  auto* group =
      Named(new QGroupBox(Text(" " + m.MsgCopies + " "), FWindow.get()), "GroupBoxCopies");
  auto* row = new QHBoxLayout(group);
  auto* label = Named(new QLabel(Text(m.MsgNumberOfCopies + ":"), group), "LabelCopies");
  EditCopies = ForDigits(Named(new QLineEdit(QString("1"), group), "EditCopies"), 4);
  label->setBuddy(EditCopies);
  row->addWidget(label);
  row->addWidget(EditCopies);
  row->addStretch();
  return group;
}

QHBoxLayout* TRLPrintDialog::CreateButtons() {
  using namespace rlwidgets;
  using rlprintdialog_detail::Connect;
  const TRLMessageTable& m = RLMessages();
  QDialog* window = FWindow.get();
  ButtonAplicar = Named(new QPushButton(Text(m.MsgApply), window), "ButtonAplicar");
  ButtonImprimir = Named(new QPushButton(Text(m.MsgPrint), window), "ButtonImprimir");
  ButtonCancel = Named(new QPushButton(Text(m.MsgCancel), window), "ButtonCancel");
  Connect(ButtonAplicar, [this] { AcceptClick(false); });
  Connect(ButtonImprimir, [this] { AcceptClick(true); });
  QObject::connect(ButtonCancel, &QPushButton::clicked, window, &QDialog::reject);
  return ButtonRow({ButtonAplicar, ButtonImprimir, ButtonCancel});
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
  SpeedButtonSetup->setEnabled(OffersOptions(ComboBoxPrinterNames->currentIndex()));
}

// A printer the server no longer knows offers nothing.
bool TRLPrintDialog::OffersOptions(int printerItem) const {
  if (printerItem < 0) return false;
  try {
    return HasPrinterOptions(GetPrinterCapabilities(RLPrinter().PrinterNames(printerItem)));
  } catch (const std::exception&) {
    return false;
  }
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

}  // namespace banded
