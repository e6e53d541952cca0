// The PDF export's settings dialog: export options, page range, document information, security
// and viewer preferences, then the file name through the UI service's save dialog. Built in code
// on Qt widgets named as the system's form named its components; its steps are public so that
// tests run them without showing the window.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/LibraryStart.h"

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

class TvdxPDFExport;
struct TvdxPageRangeGroup;

class TvdxPDFExportDialog {
public:
  // Builds the hidden dialog, owned by DialogOwner(owner), with its captions from the string
  // tables.
  explicit TvdxPDFExportDialog(QWidget* owner = nullptr);
  ~TvdxPDFExportDialog();
  TvdxPDFExportDialog(const TvdxPDFExportDialog&) = delete;
  TvdxPDFExportDialog& operator=(const TvdxPDFExportDialog&) = delete;

  // Fill, the modal window, then on OK Apply and ChooseFile: 1 for OK, 2 for Cancel.
  int Execute(TvdxPDFExport& filter);

  // Shows filter's settings. With ExportToTemp the "Open after export" box is hidden and the
  // filter's OpenAfterExport is turned off.
  void Fill(TvdxPDFExport& filter);
  // Writes the controls into filter. A Quality text that is no integer raises EConvertError
  // before anything changes.
  void Apply(TvdxPDFExport& filter) const;
  // Unless ExportToTemp, the save dialog (in DefaultPath when set) from SaveFileName; the name
  // picked becomes FileName. False when the user cancels.
  bool ChooseFile(TvdxPDFExport& filter);

  QDialog* Window() const { return FWindow.get(); }

  // The name the save dialog proposes, set by Fill.
  std::string SaveFileName;

  QTabWidget* PageControl1 = nullptr;
  QWidget* ExportPage = nullptr;
  QCheckBox* OpenCB = nullptr;
  QGroupBox* GroupQuality = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* CompressedCB = nullptr;
  QCheckBox* EmbeddedCB = nullptr;
  QCheckBox* PrintOptCB = nullptr;
  QCheckBox* OutlineCB = nullptr;
  QCheckBox* BackgrCB = nullptr;
  QLineEdit* Quality = nullptr;
  QGroupBox* GroupPageRange = nullptr;
  QLabel* DescrL = nullptr;
  QRadioButton* AllRB = nullptr;
  QRadioButton* CurPageRB = nullptr;
  QRadioButton* PageNumbersRB = nullptr;
  // Takes only digits, "," and "-": any other key is swallowed.
  QLineEdit* PageNumbersE = nullptr;
  QWidget* InfoPage = nullptr;
  QGroupBox* DocInfoGB = nullptr;
  QLabel* TitleL = nullptr;
  QLabel* AuthorL = nullptr;
  QLabel* SubjectL = nullptr;
  QLabel* KeywordsL = nullptr;
  QLabel* CreatorL = nullptr;
  QLabel* ProducerL = nullptr;
  QLineEdit* TitleE = nullptr;
  QLineEdit* AuthorE = nullptr;
  QLineEdit* SubjectE = nullptr;
  QLineEdit* KeywordsE = nullptr;
  QLineEdit* CreatorE = nullptr;
  QLineEdit* ProducerE = nullptr;
  QWidget* SecurityPage = nullptr;
  QGroupBox* SecGB = nullptr;
  QLabel* OwnPassL = nullptr;
  QLabel* UserPassL = nullptr;
  QLineEdit* OwnPassE = nullptr;
  QLineEdit* UserPassE = nullptr;
  QGroupBox* PermGB = nullptr;
  QCheckBox* PrintCB = nullptr;
  QCheckBox* ModCB = nullptr;
  QCheckBox* CopyCB = nullptr;
  QCheckBox* AnnotCB = nullptr;
  QWidget* ViewerPage = nullptr;
  QGroupBox* ViewerGB = nullptr;
  QCheckBox* HideToolbarCB = nullptr;
  QCheckBox* HideMenubarCB = nullptr;
  QCheckBox* HideWindowUICB = nullptr;
  QCheckBox* FitWindowCB = nullptr;
  QCheckBox* CenterWindowCB = nullptr;
  QCheckBox* PrintScalingCB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void CreateExportPage();
  void CreateInfoPage();
  void CreateSecurityPage();
  void CreateViewerPage();
  void LayOut();

  std::unique_ptr<QDialog> FWindow;
  std::unique_ptr<TvdxPageRangeGroup> FPageRange;
};

// Installs the Qt dialog as the exports' form (without a graphical application object the
// default answers instead): the exports' windows' entry in a program's start-up list.
void RegisterReportExportForms();
void UnregisterReportExportForms();

inline constexpr TLibraryStart ReportExportGuiStart{RegisterReportExportForms,
                                                    UnregisterReportExportForms};

}  // namespace report
