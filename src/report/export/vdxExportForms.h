// The exports' windows as the exports see them: the PDF, RTF and Excel exports' settings dialogs,
// which the filters' ShowModal opens. The Qt window is report/export/gui's, installed at start-up;
// without a display the default answers OK with the filter's settings as they stand and writes
// that answer to the log, so that nothing waits for a user.
#pragma once

namespace report {

class TvdxBIFFExport;
class TvdxPDFExport;
class TvdxRTFExport;

class TvdxExportForms {
public:
  virtual ~TvdxExportForms() = default;
  // The PDF export's settings dialog over filter, which it edits only on OK; then the file name
  // unless ExportToTemp. 1 (OK) or 2 (Cancel, also when the file name is cancelled).
  virtual int ExecutePDFExportDialog(TvdxPDFExport& filter);
  // The RTF export's settings dialog, on the same terms.
  virtual int ExecuteRTFExportDialog(TvdxRTFExport& filter);
  // The Excel export's settings dialog, on the same terms; password entries that differ keep it
  // open.
  virtual int ExecuteBIFFExportDialog(TvdxBIFFExport& filter);
};

// The forms installed, else the default ones.
TvdxExportForms& VdxExportForms();
// Installs forms (null: back to the default) and returns the ones installed before; the caller
// keeps ownership and uninstalls them before freeing them.
TvdxExportForms* SetVdxExportForms(TvdxExportForms* forms);

}  // namespace report
