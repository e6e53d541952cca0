// Drives the designer window in tests: a window on a report, shown on the test's platform, its
// actions and widgets found by their object names, the template saved and read back. Every
// designer test uses it, so that each sees the window the same way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/ScratchFolder.h"

class QAction;
class QImage;
class QObject;

namespace report {
class TvdxDesignerForm;
class TvdxReport;
class TvdxReportPage;
}  // namespace report

class TDesignerDriver {
public:
  // A designer window on report, shown and active (so that its shortcuts work); editsPreviewPage
  // makes it the preview designer. A report whose settings go to the user's registry gets a
  // settings file of the driver's scratch folder instead, so that no test writes the user's
  // settings.
  explicit TDesignerDriver(report::TvdxReport& report, bool editsPreviewPage = false);
  // Frees the window without asking anything.
  ~TDesignerDriver();
  TDesignerDriver(const TDesignerDriver&) = delete;
  TDesignerDriver& operator=(const TDesignerDriver&) = delete;

  report::TvdxDesignerForm& Form() const { return *FForm; }
  // The window's child of that object name; null when none.
  template <class T>
  T* Find(const char* name) const {
    return dynamic_cast<T*>(FindObject(name));
  }
  QAction* Action(const char* name) const;
  // Triggers the command; false, doing nothing, when it is disabled.
  bool Run(const char* action);
  // Closes the window as the user does; true when it closed.
  bool Close();
  // The driver's folder for the files a test writes.
  const std::string& Folder() const { return FScratch.Path; }

  // The names of the report's pages, in order.
  static std::vector<std::string> PageNames(const report::TvdxReport& report);
  // The template file read into a fresh report.
  static std::unique_ptr<report::TvdxReport> Reload(const std::string& fileName);

private:
  QObject* FindObject(const char* name) const;

  TScratchFolder FScratch;
  report::TvdxReport& FReport;
  std::unique_ptr<report::TvdxDesignerForm> FForm;
};

// Gives report a data page "Data" and a report page "Page1", which it returns.
report::TvdxReportPage* AddDataAndPage(report::TvdxReport& report);

// On a desktop with a window manager: raises and activates the designer and returns the whole
// screen once shows(screen) holds, since the manager restacks and the windows repaint in their own
// time; after GuiPatience, the last screen seen, for the caller's checks to report. Saved as name
// in QUELVIMO_SCREENSHOT_DIR when that is set. Null, failing the test, when the designer does not
// become the active window.
QImage ScreenWithDesignerActive(report::TvdxDesignerForm& form, const char* name,
                                const std::function<bool(const QImage&)>& shows);

// Opens report in the designer as the report itself does (DesignReport, modal) and runs body on
// the window once it is up and active; the window is closed afterwards unless body closed it.
void DesignModally(report::TvdxReport& report,
                   const std::function<void(report::TvdxDesignerForm&)>& body);

// Runs body with the resource texts named in texts replaced (a language's strings for a
// screenshot), then puts the texts that were there back.
void WithTexts(const std::vector<std::pair<const char*, const char*>>& texts,
               const std::function<void()>& body);
