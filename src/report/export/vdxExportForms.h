// The exports' windows as the exports see them: so far the PDF export's settings dialog, which
// the filter's ShowModal opens. The Qt window is report/export/gui's, installed at start-up;
// without a display the default answers OK with the filter's settings as they stand and writes
// that answer to the log, so that nothing waits for a user.
#pragma once

class TvdxPDFExport;

class TvdxExportForms {
public:
  virtual ~TvdxExportForms() = default;
  // The PDF export's settings dialog over filter, which it edits only on OK; then the file name
  // unless ExportToTemp. 1 (OK) or 2 (Cancel, also when the file name is cancelled).
  virtual int ExecutePDFExportDialog(TvdxPDFExport& filter);
};

// The forms installed, else the default ones.
TvdxExportForms& VdxExportForms();
// Installs forms (null: back to the default) and returns the ones installed before; the caller
// keeps ownership and uninstalls them before freeing them.
TvdxExportForms* SetVdxExportForms(TvdxExportForms* forms);
