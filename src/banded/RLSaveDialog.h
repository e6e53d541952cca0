// Two more process-wide parameter sets of the banded library and their dialogs: the save
// parameters (file name, output format, page range) with the save dialog of the preview
// window, and the page parameters (margins, paper, orientation) carried between a report and its
// preview, with the page-setup dialog. Non-GUI code includes this header for SaveParams and
// PageParams; the Qt widgets are only named here and built in the .cpp.
#pragma once

#include <cstdint>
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
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TEnumInfo;
class TRLCustomSaveFilter;

// Texts of the page-setup dialog, used exactly as they stand.
namespace rlsavedialogtext {
inline constexpr const char* InvalidPaperSize = "'%s' is not a valid paper size in millimetres";
// The name the file dialog shows for the page store's own document.
inline constexpr const char* StoreDocumentName = "LumaroReport(Open Source)";
inline constexpr const char* StoreDocumentExt = ".rpf";
}  // namespace rlsavedialogtext

PUBLISHED_ENUM(TRLSaveDialogOption, rsoDisableBackgroundMode);
using TRLSaveDialogOptions = TSet<TRLSaveDialogOption>;

PUBLISHED_ENUM(TRLSaveRange, rsrAllPages, rsrSelection, rsrPageNums);

// Page numbers are 1-based; no Filter means the page store's own saved document.
class TRLSaveParams : public TComponent {
public:
  explicit TRLSaveParams(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // No file name or help topic, all pages of an unbounded range (1 to 99999999).
  void Reset();
  // A ToPage equal to MaxPage follows the new maximum.
  void SetMaxPage(int value);

  TRLSaveDialogOptions Options() const { return FOptions; }
  void SetOptions(TRLSaveDialogOptions value) { FOptions = value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string_view value) { FFileName = value; }
  int MaxPage() const { return FMaxPage; }
  int MinPage() const { return FMinPage; }
  void SetMinPage(int value) { FMinPage = value; }
  int FromPage() const { return FFromPage; }
  void SetFromPage(int value) { FFromPage = value; }
  int ToPage() const { return FToPage; }
  void SetToPage(int value) { FToPage = value; }
  TRLSaveRange SaveRange() const { return FSaveRange; }
  void SetSaveRange(TRLSaveRange value) { FSaveRange = value; }
  bool BackgroundMode() const { return FBackgroundMode; }
  void SetBackgroundMode(bool value) { FBackgroundMode = value; }
  // Cleared when that filter is destroyed.
  TRLCustomSaveFilter* Filter() const { return FFilter; }
  void SetFilter(TRLCustomSaveFilter* value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TRLSaveDialogOptions FOptions;
  std::string FFileName;
  int FMaxPage = 0;
  int FMinPage = 0;
  int FFromPage = 0;
  int FToPage = 0;
  TRLSaveRange FSaveRange = rsrAllPages;
  bool FBackgroundMode = false;
  TRLCustomSaveFilter* FFilter = nullptr;
  int FHelpContext = 0;
};

// The one set of save parameters, made on first call and freed when the program ends. Main
// thread only.
TRLSaveParams& SaveParams();

// Margins in whole millimetres.
struct TRLPageMargins {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

class TRLPageParams : public TComponent {
public:
  explicit TRLPageParams(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLPageOrientation PageOrientation() const { return FPageOrientation; }
  void SetPageOrientation(TRLPageOrientation value) { FPageOrientation = value; }
  TRLPaperSize PaperSize() const { return FPaperSize; }
  void SetPaperSize(TRLPaperSize value) { FPaperSize = value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }
  TRLPageMargins Margins;

private:
  TRLPageOrientation FPageOrientation = TRLPageOrientation::poPortrait;
  TRLPaperSize FPaperSize = fpA4;
  int FHelpContext = 0;
};

// The one set of page parameters, made on first call and freed when the program ends.
TRLPageParams& PageParams();

// The save dialog over SaveParams and the save filters of FilterList. FillControls and
// ApplyControls are its two steps, callable without showing it.
class TRLSaveDialog {
public:
  // Builds the hidden dialog, owned by owner (else by DialogOwner's choice), so that it stays
  // above the window it was opened from. Raises Exception "A window cannot be shown without a
  // display" when no window can be made (RLWindowsAvailable).
  explicit TRLSaveDialog(QWidget* owner = nullptr);
  ~TRLSaveDialog();
  TRLSaveDialog(const TRLSaveDialog&) = delete;
  TRLSaveDialog& operator=(const TRLSaveDialog&) = delete;

  // Fills the controls, shows the dialog modally and answers true when it was closed with Save
  // (the controls are then applied).
  bool Execute();
  void FillControls();
  // The controls into SaveParams. A file name with an extension takes the save filter that
  // claims it (none: the page store's document); one without gets the chosen filter's
  // extension, or ".rpf" without a filter. A "from" page that is not a whole number of at least
  // 1 raises EConvertError "'%s' is not a valid page number" (the page range asks for it) and
  // changes nothing; a "to" page that is not a number counts as 0.
  void ApplyControls();

  QDialog* Window() const { return FWindow.get(); }

  QLineEdit* EditFileName = nullptr;
  QPushButton* SpeedButtonLookup = nullptr;
  QComboBox* ComboBoxFilters = nullptr;
  QRadioButton* RadioButtonPagesAll = nullptr;
  QRadioButton* RadioButtonPagesInterval = nullptr;
  QRadioButton* RadioButtonPagesSelect = nullptr;
  QLineEdit* EditFromPage = nullptr;
  QLineEdit* EditToPage = nullptr;
  QCheckBox* CheckBoxBackgroundMode = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;

private:
  QGridLayout* CreateControls();
  QGroupBox* CreatePagesGroup();
  QHBoxLayout* CreateButtons();
  TRLCustomSaveFilter* SelectedFilter() const;
  void LookupClick();

  std::unique_ptr<QDialog> FWindow;
  // The filter of each item after the first (no filter); a destroyed one reads as null.
  std::vector<TObjectRef> FFilters;
};

// The page-setup dialog over PageParams and the paper table. Choosing a paper in its list
// makes that paper PageParams.PaperSize and shows its size.
class TRLPageSetupConfig {
public:
  // Builds the hidden dialog owned as TRLSaveDialog's; raises as its constructor.
  explicit TRLPageSetupConfig(QWidget* owner = nullptr);
  ~TRLPageSetupConfig();
  TRLPageSetupConfig(const TRLPageSetupConfig&) = delete;
  TRLPageSetupConfig& operator=(const TRLPageSetupConfig&) = delete;

  // Fills the controls, shows the dialog modally and answers true when it was closed with OK.
  bool Execute();
  void FillControls();
  // The margins (whole numbers), the paper size's width and height (millimetres, decimals with
  // "," or ".") into the paper table row of PageParams.PaperSize, and the orientation. A margin
  // box that is not a whole number raises EConvertError "'%s' is not a valid integer value"; a
  // paper size that is no number above 0 and up to 10 m raises EConvertError "'%s' is not a
  // valid paper size in millimetres". Either leaves everything as it was.
  void ApplyControls();

  QDialog* Window() const { return FWindow.get(); }

  QLineEdit* EditMarginsTop = nullptr;
  QLineEdit* EditMarginsBottom = nullptr;
  QLineEdit* EditMarginsLeft = nullptr;
  QLineEdit* EditMarginsRigth = nullptr;
  QComboBox* ComboBoxPaperOrientation = nullptr;
  QComboBox* ComboBoxSetPaper = nullptr;
  QLineEdit* EditPaperWidth = nullptr;
  QLineEdit* EditPaperHeight = nullptr;
  QPushButton* ButtonAplicar = nullptr;
  QPushButton* ButtonCancel = nullptr;

private:
  QGroupBox* CreateMarginsGroup();
  QGroupBox* CreatePaperGroup();
  QHBoxLayout* CreateButtons();
  void FillPaperSize();
  void PaperListChanged();

  std::unique_ptr<QDialog> FWindow;
};
