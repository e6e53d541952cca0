// The data band dialog: the owner-drawn list of the report's datasets and the record count, over
// TvdxDataBandEditorModel; a double click closes with OK.
#pragma once

#include <memory>

#include "report/designer/vdxEditDataBand.h"

class QDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QWidget;

namespace report {

class TvdxDataBandEditorForm {
public:
  TvdxDataBandEditorForm(QWidget* owner, TvdxDataBand& band, const TvdxReport& report);
  ~TvdxDataBandEditorForm();
  TvdxDataBandEditorForm(const TvdxDataBandEditorForm&) = delete;
  TvdxDataBandEditorForm& operator=(const TvdxDataBandEditorForm&) = delete;

  // 1 when the band was written.
  int ShowModal();
  void FormShow();
  // Reads the controls into the model and writes it on OK.
  void FormHide(int result);

  QDialog* Window() const { return FWindow.get(); }

  QListWidget* DatasetsLB = nullptr;
  QLabel* RecordsL = nullptr;
  QSpinBox* RecordsUD = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  std::unique_ptr<QDialog> FWindow;
  TvdxDataBand& FBand;
  const TvdxReport& FReport;
  TvdxDataBandEditorModel FModel;
};

}  // namespace report
