// The RTF export's settings dialog: page range, what is exported and how headers and footers
// are written, then the file name through the UI service's save dialog. Built in code on Qt
// widgets named as the system's form named its components; its steps are public so that tests
// run them without showing the window.
#pragma once

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace report {

class TvdxRTFExport;
struct TvdxPageRangeGroup;

class TvdxRTFExportDialog {
public:
  // Builds the hidden dialog, owned by DialogOwner(owner), with its captions from the string
  // tables.
  explicit TvdxRTFExportDialog(QWidget* owner = nullptr);
  ~TvdxRTFExportDialog();
  TvdxRTFExportDialog(const TvdxRTFExportDialog&) = delete;
  TvdxRTFExportDialog& operator=(const TvdxRTFExportDialog&) = delete;

  // Fill, the modal window, then on OK Apply and ChooseFile: 1 for OK, 2 for Cancel.
  int Execute(TvdxRTFExport& filter);
  // Shows filter's settings. With ExportToTemp the open box is hidden and the filter's
  // OpenAfterExport turned off.
  void Fill(TvdxRTFExport& filter);
  // Writes the controls into filter; with the Header/Footer mode the page headers and footers
  // are always suppressed between pages.
  void Apply(TvdxRTFExport& filter) const;
  // Unless ExportToTemp, the save dialog (in DefaultPath when set) from SaveFileName; the name
  // picked becomes FileName. False when the user cancels.
  bool ChooseFile(TvdxRTFExport& filter);

  QDialog* Window() const { return FWindow.get(); }
  const TvdxPageRangeGroup& PageRange() const { return *FPageRange; }

  // The name the save dialog proposes, set by Fill.
  std::string SaveFileName;

  QGroupBox* GroupQuality = nullptr;
  QCheckBox* ContCB = nullptr;
  QCheckBox* PicturesCB = nullptr;
  QCheckBox* PageBreaksCB = nullptr;
  QCheckBox* WCB = nullptr;
  QLabel* HeadFootL = nullptr;
  QComboBox* PageHeadFootCB = nullptr;
  QCheckBox* OpenCB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  std::unique_ptr<QDialog> FWindow;
  std::unique_ptr<TvdxPageRangeGroup> FPageRange;
};

}  // namespace report
