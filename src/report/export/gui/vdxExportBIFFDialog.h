// The Excel export's settings dialog: page range and grouping of pages into sheets, summary
// texts, the workbook password and the layout options, then the file name through the UI
// service's save dialog or a new temporary file. Built in code on Qt widgets named as the
// system's form named its components; its steps are public so that tests run them without
// showing the window.
#pragma once

#include <memory>
#include <string>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace report {

class TvdxBIFFExport;
struct TvdxPageRangeGroup;

class TvdxBIFFExportDialog {
public:
  // Builds the hidden dialog, owned by DialogOwner(owner), with its captions from the string
  // tables.
  explicit TvdxBIFFExportDialog(QWidget* owner = nullptr);
  ~TvdxBIFFExportDialog();
  TvdxBIFFExportDialog(const TvdxBIFFExportDialog&) = delete;
  TvdxBIFFExportDialog& operator=(const TvdxBIFFExportDialog&) = delete;

  // Fill, the modal window, then on OK Apply and ChooseFile: 1 for OK, 2 for Cancel.
  int Execute(TvdxBIFFExport& filter);
  // Shows filter's settings; the password boxes start empty and the chunk box shows 50. With
  // ExportToTemp the open box is disabled and the filter's OpenAfterExport turned off.
  void Fill(TvdxBIFFExport& filter);
  // What OK does before the window closes: false, after the error box 9179, when the two
  // password entries differ, so that the window stays open.
  bool ConfirmPassword() const;
  // Writes the controls into filter.
  void Apply(TvdxBIFFExport& filter) const;
  // Unless ExportToTemp: a new temporary ".xls" name with "Auto create file", else the save
  // dialog (in DefaultPath when set) from SaveFileName; the name becomes FileName. False when
  // the user cancels the save dialog.
  bool ChooseFile(TvdxBIFFExport& filter);

  QDialog* Window() const { return FWindow.get(); }
  const TvdxPageRangeGroup& PageRange() const { return *FPageRange; }

  // The name the save dialog proposes, set by Fill.
  std::string SaveFileName;

  QTabWidget* PageControl = nullptr;
  QWidget* tsGeneral = nullptr;
  QGroupBox* gbGroup = nullptr;
  QRadioButton* rbOriginal = nullptr;
  QRadioButton* rbSingle = nullptr;
  QRadioButton* rbChunks = nullptr;
  QLineEdit* edChunk = nullptr;
  QCheckBox* OpenCB = nullptr;
  QCheckBox* cbAutoCreateFile = nullptr;
  QWidget* tsInfo = nullptr;
  QLabel* lbTitle = nullptr;
  QLabel* lbAuthor = nullptr;
  QLabel* lbKeywords = nullptr;
  QLabel* lbRevision = nullptr;
  QLabel* lbAppName = nullptr;
  QLabel* lbSubject = nullptr;
  QLabel* lbCategory = nullptr;
  QLabel* lbCompany = nullptr;
  QLabel* lbManager = nullptr;
  QLabel* lbComment = nullptr;
  QLineEdit* edTitle = nullptr;
  QLineEdit* edAuthor = nullptr;
  QLineEdit* edKeywords = nullptr;
  QLineEdit* edRevision = nullptr;
  QLineEdit* edAppName = nullptr;
  QLineEdit* edSubject = nullptr;
  QLineEdit* edCategory = nullptr;
  QLineEdit* edCompany = nullptr;
  QLineEdit* edManager = nullptr;
  QLineEdit* edComment = nullptr;
  QWidget* tsProt = nullptr;
  QLabel* lbPass = nullptr;
  QLineEdit* edPass1 = nullptr;
  QLabel* lbPassInfo = nullptr;
  QLabel* lbPassConf = nullptr;
  QLineEdit* edPass2 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QCheckBox* cbPreciseQuality = nullptr;
  QCheckBox* cbPictures = nullptr;
  QCheckBox* cbGridLines = nullptr;
  QCheckBox* cbFit = nullptr;
  QCheckBox* cbDelEmptyRows = nullptr;
  QCheckBox* cbFormulas = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void CreateGeneralPage();
  void CreateInfoPage();
  void CreateProtectionPage();
  void CreateOptionsPage();
  void LayOut();

  std::unique_ptr<QDialog> FWindow;
  std::unique_ptr<TvdxPageRangeGroup> FPageRange;
};

}  // namespace report
