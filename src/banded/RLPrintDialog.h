// The process-wide print parameters of the banded library (page range, copies, switches, the
// chosen print filter), the design-time component that exposes them, and the print dialog in
// which a user chooses printer, filter, pages and copies. Non-GUI code includes this header for
// PrintParams; the dialog's Qt widgets are only named here and built in the .cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "banded/RLTypes.h"
#include "platform/rtl/Object.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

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
class TRLCustomPrintFilter;

// rpoWarning has no effect; rpoprintdirect records that the dialog was closed with its print
// button.
PUBLISHED_ENUM(TRLPrintDialogOption, rpoPrintToFile, rpoPageNums, rpoSelection, rpoWarning, rpoHelp,
               rpoDisablePrintToFile, rpoDisableCopies, rpoDisableBackgroundMode, rpoprintdirect);
using TRLPrintDialogOptions = TSet<TRLPrintDialogOption>;

PUBLISHED_ENUM(TRLPrintRange, rprAllPages, rprSelection, rprPageNums);

// Page numbers are 1-based. A ToPage below FromPage prints from FromPage to the end.
class TRLPrintParams : public TComponent {
public:
  explicit TRLPrintParams(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Ready for a new print: MinPage and FromPage 1, MaxPage := ToPage (kept), all pages, no file
  // name or help topic, the printer's copies, and rpoprintdirect removed. Raises as the
  // printer wrapper's Copies when there is no printer.
  void Reset();
  // A ToPage equal to MaxPage follows the new maximum.
  void SetMaxPage(int value);
  // Writes Copies to the selected printer.
  void ApplyCopies();

  TRLPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TRLPrintDialogOptions value) { FOptions = value; }
  int MaxPage() const { return FMaxPage; }
  int MinPage() const { return FMinPage; }
  void SetMinPage(int value) { FMinPage = value; }
  int FromPage() const { return FFromPage; }
  void SetFromPage(int value) { FFromPage = value; }
  int ToPage() const { return FToPage; }
  void SetToPage(int value) { FToPage = value; }
  TRLPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TRLPrintRange value) { FPrintRange = value; }
  int Copies() const { return FCopies; }
  void SetCopies(int value) { FCopies = value; }
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool value) { FPrintToFile = value; }
  bool BackgroundMode() const { return FBackgroundMode; }
  void SetBackgroundMode(bool value) { FBackgroundMode = value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string_view value) { FFileName = value; }
  TRLPageOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TRLPageOrientation value) { FOrientation = value; }
  // The print filter to use, null for the default one; cleared when that filter is destroyed.
  TRLCustomPrintFilter* Filter() const { return FFilter; }
  void SetFilter(TRLCustomPrintFilter* value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TRLPrintDialogOptions FOptions{rpoPrintToFile, rpoPageNums, rpoSelection, rpoWarning,
                                 rpoDisablePrintToFile};
  int FMaxPage = 0;
  int FMinPage = 0;
  int FFromPage = 0;
  int FToPage = 0;
  TRLPrintRange FPrintRange = rprAllPages;
  int FCopies = 0;
  bool FPrintToFile = false;
  bool FBackgroundMode = false;
  std::string FFileName;
  TRLPageOrientation FOrientation = TRLPageOrientation::poPortrait;
  TRLCustomPrintFilter* FFilter = nullptr;
  int FHelpContext = 0;
};

// The one set of print parameters, made on first call and freed when the program ends. Main
// thread only.
TRLPrintParams& PrintParams();

// A component without state of its own whose properties are those of PrintParams, so that a
// stored form can set them.
class TRLPrintDialogSetup : public TComponent {
public:
  explicit TRLPrintDialogSetup(TComponent* owner) : TComponent(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLPrintDialogOptions Options() const;
  void SetOptions(TRLPrintDialogOptions value);
  int Copies() const;
  void SetCopies(int value);
  bool BackgroundMode() const;
  void SetBackgroundMode(bool value);
  bool PrintToFile() const;
  void SetPrintToFile(bool value);
  TRLCustomPrintFilter* Filter() const;
  void SetFilter(TRLCustomPrintFilter* value);
};

// The print dialog over PrintParams and the printer wrapper. FillControls and ApplyControls are
// the dialog's two steps, callable without showing it; the widgets are owned by the dialog.
class TRLPrintDialog {
public:
  // Builds the hidden dialog, owned by owner (else by DialogOwner's choice), so that it stays
  // above the window it was opened from. Raises Exception "A window cannot be shown without a
  // display" when no window can be made (RLWindowsAvailable).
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
