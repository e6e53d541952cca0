// The report data dialog (Report > Data...) over TvdxReportDataModel: a check list of the
// report's candidate datasets, or of the named connections, with OK and Cancel placed by hand
// from the dialog's size, which the program remembers from one opening to the next.
#pragma once

#include <memory>

#include "report/designer/vdxEditReportData.h"

class QDialog;
class QListWidget;
class QPushButton;
class QWidget;

namespace report {

class TvdxReportDataForm {
public:
  // Dataset mode, or connection mode over the machine's and the user's stores.
  TvdxReportDataForm(QWidget* owner, TvdxReport& report, bool connections);
  ~TvdxReportDataForm();
  TvdxReportDataForm(const TvdxReportDataForm&) = delete;
  TvdxReportDataForm& operator=(const TvdxReportDataForm&) = delete;

  // 1 when OK wrote the ticked rows into the report, else 2; either way the size is remembered.
  int ShowModal();
  void FormShow();
  void FormHide(int result);

  QDialog* Window() const { return FWindow.get(); }

  QListWidget* DatasetsLB = nullptr;
  QPushButton* OKB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  // The list and the buttons placed from the client size, mirrored right to left.
  void ArrangeControls();

  std::unique_ptr<QDialog> FWindow;
  TvdxReportDataModel FModel;
};

}  // namespace report
