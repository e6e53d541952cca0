// The save dialog of the preview window and the page-setup dialog, over the save and page
// parameters of banded/RLSaveParams.h. The Qt widgets are only named here and built in the .cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "banded/RLSaveParams.h"
#include "platform/rtl/Object.h"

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

namespace banded {

class TRLCustomSaveFilter;

// Texts of the page-setup dialog, used exactly as they stand.
namespace rlsavedialogtext {
inline constexpr const char* InvalidPaperSize = "'%s' is not a valid paper size in millimetres";
// The name the file dialog shows for the page store's own document.
inline constexpr const char* StoreDocumentName = "LumaroReport(Open Source)";
inline constexpr const char* StoreDocumentExt = ".rpf";
}  // namespace rlsavedialogtext

// The save dialog over SaveParams and the save filters of FilterList. FillControls and
// ApplyControls are its two steps, callable without showing it.
class TRLSaveDialog {
public:
  // Builds the hidden dialog, owned by owner (else by DialogOwner's choice), so that it stays
  // above the window it was opened from. Raises Exception "A window cannot be shown without a
  // display" when no window can be made (RLDisplayAvailable).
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

}  // namespace banded
