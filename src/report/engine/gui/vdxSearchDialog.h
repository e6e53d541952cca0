// The preview's "Find text" dialog: the text to look for in the prepared pages, case sensitivity
// and whether to start from the first page. The preview reads the boxes after OK and searches
// itself; the dialog only keeps the last text searched for, program-wide.
#pragma once

#include <memory>
#include <string>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace report {

// The text of the last search that ended with OK, for the next dialog to offer.
std::u16string& LastSearchText();

class TvdxSearchDialog {
public:
  // Builds the hidden dialog, owned by DialogOwner(owner), with its captions from the string
  // table; mirrored for a right-to-left application.
  explicit TvdxSearchDialog(QWidget* owner = nullptr);
  ~TvdxSearchDialog();
  TvdxSearchDialog(const TvdxSearchDialog&) = delete;
  TvdxSearchDialog& operator=(const TvdxSearchDialog&) = delete;

  // FormShow, the modal window, FormHide: true when the dialog ended with OK.
  bool Execute();
  // TextE gets LastSearchText.
  void FormShow();
  // TextE takes the focus with its whole text selected; run whenever the window is shown.
  void FormActivate();
  // On OK LastSearchText becomes TextE's text.
  void FormHide(bool ok);

  QDialog* Window() const { return FWindow.get(); }

  // Kept hidden: the dialog only finds.
  QWidget* ReplacePanel = nullptr;
  QLabel* ReplaceL = nullptr;
  QLineEdit* ReplaceE = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* TextL = nullptr;
  QLineEdit* TextE = nullptr;
  QWidget* Panel3 = nullptr;
  QGroupBox* SearchL = nullptr;
  QCheckBox* CaseCB = nullptr;
  QCheckBox* TopCB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  std::unique_ptr<QDialog> FWindow;
};

}  // namespace report
