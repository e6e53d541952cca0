// The print dialog in which a user chooses printer, filter, pages and copies, over the print
// parameters of banded/RLPrintParams.h. Its Qt widgets are only named here and built in the .cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "banded/RLPrintParams.h"
#include "platform/rtl/Object.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TEnumInfo;

namespace banded {

class TRLCustomPrintFilter;

// The print dialog over PrintParams and the printer wrapper. FillControls and ApplyControls are
// the dialog's two steps, callable without showing it; the widgets are owned by the dialog.
class TRLPrintDialog {
public:
  // Builds the hidden dialog, owned by owner (else by DialogOwner's choice), so that it stays
  // above the window it was opened from. Raises Exception "A window cannot be shown without a
  // display" when no window can be made (RLDisplayAvailable).
  explicit TRLPrintDialog(QWidget* owner = nullptr);
  ~TRLPrintDialog();
  TRLPrintDialog(const TRLPrintDialog&) = delete;
  TRLPrintDialog& operator=(const TRLPrintDialog&) = delete;

  // Fills the controls, shows the dialog modally and answers true when it was closed with the
  // apply or the print button (the controls are then applied), false for Cancel.
  bool Execute();
  // The printer list (after refreshing the wrapper's), the filter list and the other controls
  // from PrintParams. Raises as the printer wrapper's PrinterName when there is no printer.
  void FillControls();
  // The controls into PrintParams and the printer (selected printer, copies). A "from" page
  // that is not a whole number of at least 1 raises EConvertError "'%s' is not a valid page
  // number" (the page range asks for it) and changes nothing; other numbers that are not
  // numbers count as 0.
  void ApplyControls();

  QDialog* Window() const { return FWindow.get(); }

  QComboBox* ComboBoxPrinterNames = nullptr;
  QComboBox* ComboBoxFilters = nullptr;
  QPushButton* ButtonOptions = nullptr;
  QCheckBox* CheckBoxPrintToFile = nullptr;
  QCheckBox* CheckBoxBackgroundMode = nullptr;
  QRadioButton* RadioButtonPagesAll = nullptr;
  QRadioButton* RadioButtonPagesInterval = nullptr;
  QRadioButton* RadioButtonPagesSelect = nullptr;
  QLineEdit* EditFromPage = nullptr;
  QLineEdit* EditToPage = nullptr;
  QLineEdit* EditCopies = nullptr;
  QPushButton* SpeedButtonSetup = nullptr;
  QPushButton* ButtonAplicar = nullptr;
  QPushButton* ButtonImprimir = nullptr;
  QPushButton* ButtonCancel = nullptr;

private:
  QGroupBox* CreatePrinterGroup();
  QGroupBox* CreatePagesGroup();
  QGroupBox* CreateCopiesGroup();
  QHBoxLayout* CreateButtons();
  bool OffersOptions(int printerItem) const;
  void FillPrinterList();
  void FillFilterList();
  void FillOtherControls();
  void UpdateOptionsButton();
  TRLCustomPrintFilter* SelectedFilter() const;
  void AcceptClick(bool printDirect);

  std::unique_ptr<QDialog> FWindow;
  // The filter of each filter item after the first (no filter); a filter destroyed meanwhile
  // reads as null.
  std::vector<TObjectRef> FFilters;
};

}  // namespace banded
