// The printer's options as the print server offers them (paper, source, duplex, colour mode,
// resolution), in one small dialog whose choices go into a job's device mode. It asks the server
// nothing itself: callers hand it the printer's capabilities. The print dialogs of the banded
// library and of the reports open it; its fill and apply steps are plain functions tests call.
#pragma once

#include <memory>

#include "platform/printing/Printers.h"

class QComboBox;
class QDialog;
class QWidget;

class TPrinterOptionsDialog {
public:
  // Builds the hidden dialog titled with the printer's name, owned by DialogOwner(owner). A row
  // whose choices the printer does not offer is left out.
  TPrinterOptionsDialog(const TPrinterCapabilities& printer, QWidget* owner = nullptr);
  ~TPrinterOptionsDialog();
  TPrinterOptionsDialog(const TPrinterOptionsDialog&) = delete;
  TPrinterOptionsDialog& operator=(const TPrinterOptionsDialog&) = delete;

  // Shows mode's settings; a value the printer does not offer shows its first choice.
  void FillControls(const TDeviceMode& mode);
  // The chosen settings into mode; the settings the dialog does not show stay as they are.
  void ApplyControls(TDeviceMode& mode) const;
  // Fills the controls from mode, shows the dialog modally and applies them to mode on OK.
  // Answers whether OK closed it.
  bool Execute(TDeviceMode& mode);

  QDialog* Window() const { return FWindow.get(); }

  QComboBox* ComboBoxPaper = nullptr;
  QComboBox* ComboBoxSource = nullptr;
  QComboBox* ComboBoxDuplex = nullptr;
  QComboBox* ComboBoxColor = nullptr;
  QComboBox* ComboBoxResolution = nullptr;

private:
  TPrinterCapabilities FPrinter;
  std::unique_ptr<QDialog> FWindow;
};
