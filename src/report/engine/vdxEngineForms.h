// The engine's windows as the engine sees them: so far the print dialog the print loop shows
// before printing. The Qt window is report/engine/gui's, installed at start-up; without a display
// the default answers OK with the print options as they stand and writes that answer to the log,
// so that a job asked to print prints with its stored settings and nothing waits for a user.
#pragma once

#include "report/model/vdxClass_Pages.h"

namespace report {

class TvdxReport;

class TvdxEngineForms {
public:
  virtual ~TvdxEngineForms() = default;
  // The print dialog over report's print options and the printer list's current printer (both
  // edited in place); duplex goes in as the mode chosen so far and comes back as the one chosen.
  // True for OK: the caller prints. Cancel leaves the printer that was current.
  virtual bool ExecutePrintDialog(TvdxReport& report, TvdxDuplexMode& duplex);
};

// The forms installed, else the default ones.
TvdxEngineForms& VdxEngineForms();
// Installs forms (null: back to the default) and returns the ones installed before; the caller
// keeps ownership and uninstalls them before freeing them.
TvdxEngineForms* SetVdxEngineForms(TvdxEngineForms* forms);

}  // namespace report
