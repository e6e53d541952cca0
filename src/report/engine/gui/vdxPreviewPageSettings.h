// The preview's "Page Settings" form: a prepared page's paper size, orientation and margins in
// centimetres or inches, for the current page or for all pages. It edits the page it is given;
// copying the settings to the template or replacing the prepared page is the preview's part.
#pragma once

#include <memory>

class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace report {

class TvdxReport;
class TvdxReportPage;

class TvdxPageSettingsForm {
public:
  // Builds the hidden form, owned by DialogOwner(owner), with its fixed captions.
  explicit TvdxPageSettingsForm(QWidget* owner = nullptr);
  ~TvdxPageSettingsForm();
  TvdxPageSettingsForm(const TvdxPageSettingsForm&) = delete;
  TvdxPageSettingsForm& operator=(const TvdxPageSettingsForm&) = delete;

  // FormShow, the modal window, FormHide on OK: true when the form ended with OK. OK with a box
  // that holds no number shows the error and keeps the form open.
  bool Execute();

  // Fills the boxes from EditedPage in the units the report's settings store names (section
  // "Form4.TvdxDesignerForm", integer "Units": 1 inches, anything else centimetres); the sizes
  // are the current printer's papers.
  void FormShow();
  // Writes the boxes into EditedPage: orientation, paper width and height, paper size, margins,
  // then the page aligns its children. Every box is read first: one that holds no number raises
  // EConvertError naming it, with the page untouched.
  void FormHide();
  // Shows the picture of the orientation checked and recomputes the size.
  void PortraitRBClick();
  // The current printer's sheet for the chosen paper in the chosen orientation goes into the
  // width and height boxes; a custom size swaps the two values, which is how a change of
  // orientation turns a custom sheet. Nothing while Syncing.
  void SizeCBClick();
  // An edited width or height selects the custom size (the first entry). Nothing while Syncing.
  void WidthEChange();
  // Whether "Apply to all pages" is checked.
  bool ApplyToAll() const;

  QDialog* Window() const { return FWindow.get(); }

  // Set by the caller before FormShow or Execute.
  TvdxReportPage* EditedPage = nullptr;
  TvdxReport* OwnerReport = nullptr;
  // 0 centimetres, 1 inches; 2, 3 and anything else show centimetres.
  int DisplayUnits = 0;
  // True while the form fills its own boxes.
  bool Syncing = false;

  QGroupBox* SizeL = nullptr;
  QLabel* WidthL = nullptr;
  QLabel* HeightL = nullptr;
  QLineEdit* WidthE = nullptr;
  QLineEdit* HeightE = nullptr;
  QLabel* UnitL1 = nullptr;
  QLabel* UnitL2 = nullptr;
  // The current printer's papers by name, "Custom" first; each item's data is its paper number.
  QComboBox* SizeCB = nullptr;
  QGroupBox* OrientationL = nullptr;
  QRadioButton* PortraitRB = nullptr;
  QRadioButton* LandscapeRB = nullptr;
  QLabel* PortraitImg = nullptr;
  QLabel* LandscapeImg = nullptr;
  QGroupBox* MarginsL = nullptr;
  QLabel* LeftL = nullptr;
  QLabel* TopL = nullptr;
  QLabel* RightL = nullptr;
  QLabel* BottomL = nullptr;
  QLineEdit* MarginLeftE = nullptr;
  QLineEdit* MarginTopE = nullptr;
  QLineEdit* MarginRightE = nullptr;
  QLineEdit* MarginBottomE = nullptr;
  QLabel* UnitL3 = nullptr;
  QLabel* UnitL4 = nullptr;
  QLabel* UnitL5 = nullptr;
  QLabel* UnitL6 = nullptr;
  QGroupBox* OtherL = nullptr;
  QRadioButton* ApplyToCurRB = nullptr;
  QRadioButton* ApplyToAllRB = nullptr;
  QPushButton* OKB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void CreateSizeGroup();
  void CreateOrientationGroup();
  void CreateMarginsGroup();
  void CreateOtherGroup();
  void LayOut();
  // Millimetres per unit shown.
  double UnitFactor() const;
  void ShowMm(QLineEdit* box, double mm) const;
  // The box's number in millimetres; EConvertError naming the box's label when it holds none.
  double ReadMm(const QLineEdit* box, const QLabel* label) const;
  // The paper number of SizeCB's entry; the custom size without one.
  int ChosenPaper() const;
  // OK: the boxes are read before the form closes, so a bad one keeps it open.
  void OKBClick();

  std::unique_ptr<QDialog> FWindow;
};

}  // namespace report
