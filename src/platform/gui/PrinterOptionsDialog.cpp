// The printer options dialog on Qt widgets, sized by a form layout from its texts. Its captions
// are Qt's own printing texts, so that the translations the application loads give them in the
// user's language (English where Qt has none).
#include "platform/gui/PrinterOptionsDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"

namespace {
namespace printeroptions_detail {

QString QtText(const char* context, const char* text) {
  return QCoreApplication::translate(context, text);
}

QComboBox* NewRow(QFormLayout& form, const char* name, const QString& caption) {
  auto* box = new QComboBox(form.parentWidget());
  box->setObjectName(name);
  form.addRow(caption, box);
  return box;
}

// Chooses the item holding value, else the first.
void Choose(QComboBox* box, int value) {
  if (!box) return;
  const int item = box->findData(value);
  box->setCurrentIndex(item >= 0 ? item : 0);
}

void Take(const QComboBox* box, int& value) {
  if (box && box->currentIndex() >= 0) value = box->currentData().toInt();
}

}  // namespace printeroptions_detail
}  // namespace

TPrinterOptionsDialog::TPrinterOptionsDialog(const TPrinterCapabilities& printer, QWidget* owner)
    : FPrinter(printer), FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  using namespace printeroptions_detail;
  FWindow->setObjectName("PrinterOptionsDialog");
  FWindow->setWindowTitle(QtText("QPrintPropertiesDialog", "Printer Properties") + " - " +
                          AnsiToQString(printer.PrinterName));
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  if (!printer.Papers.empty()) {
    ComboBoxPaper = NewRow(*form, "ComboBoxPaper", QtText("QPageSetupWidget", "Page size:"));
    for (const TPaperInfo& paper : printer.Papers)
      ComboBoxPaper->addItem(AnsiToQString(paper.Name), paper.Code);
  }
  if (!printer.Bins.empty()) {
    ComboBoxSource = NewRow(*form, "ComboBoxSource", QtText("QPageSetupWidget", "Paper source:"));
    for (const TBinInfo& bin : printer.Bins)
      ComboBoxSource->addItem(AnsiToQString(bin.Name), bin.Code);
  }
  if (printer.CanDuplex) {
    ComboBoxDuplex =
        NewRow(*form, "ComboBoxDuplex", QtText("QPrintSettingsOutput", "Duplex Printing"));
    ComboBoxDuplex->addItem(QtText("QPrintSettingsOutput", "None"), DMDUP_SIMPLEX);
    ComboBoxDuplex->addItem(QtText("QPrintSettingsOutput", "Long side"), DMDUP_VERTICAL);
    ComboBoxDuplex->addItem(QtText("QPrintSettingsOutput", "Short side"), DMDUP_HORIZONTAL);
  }
  if (printer.CanColor) {
    ComboBoxColor = NewRow(*form, "ComboBoxColor", QtText("QPrintSettingsOutput", "Color Mode"));
    ComboBoxColor->addItem(QtText("QPrintSettingsOutput", "Color"), DMCOLOR_COLOR);
    ComboBoxColor->addItem(QtText("QPrintSettingsOutput", "Grayscale"), DMCOLOR_MONOCHROME);
  }
  if (printer.Resolutions.size() > 1) {
    ComboBoxResolution = NewRow(*form, "ComboBoxResolution", QtText("QPrintDialog", "Resolution:"));
    for (int dpi : printer.Resolutions)
      ComboBoxResolution->addItem(QString("%1 dpi").arg(dpi), dpi);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, FWindow.get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, FWindow.get(), &QDialog::reject);
  layout->addWidget(buttons);
}

TPrinterOptionsDialog::~TPrinterOptionsDialog() = default;

void TPrinterOptionsDialog::FillControls(const TDeviceMode& mode) {
  using printeroptions_detail::Choose;
  Choose(ComboBoxPaper, mode.PaperSize);
  Choose(ComboBoxSource, mode.DefaultSource);
  Choose(ComboBoxDuplex, mode.Duplex);
  Choose(ComboBoxColor, mode.Color != 0 ? mode.Color : DMCOLOR_COLOR);
  Choose(ComboBoxResolution, mode.PrintQuality != 0 ? mode.PrintQuality : FPrinter.DpiY);
}

void TPrinterOptionsDialog::ApplyControls(TDeviceMode& mode) const {
  using printeroptions_detail::Take;
  Take(ComboBoxPaper, mode.PaperSize);
  Take(ComboBoxSource, mode.DefaultSource);
  Take(ComboBoxDuplex, mode.Duplex);
  Take(ComboBoxColor, mode.Color);
  Take(ComboBoxResolution, mode.PrintQuality);
}

bool TPrinterOptionsDialog::Execute(TDeviceMode& mode) {
  FillControls(mode);
  if (FWindow->exec() != QDialog::Accepted) return false;
  ApplyControls(mode);
  return true;
}
