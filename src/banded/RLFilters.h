// The output filters of the banded library: the protocol every filter follows (begin, pages
// separated by NewPage, end), the page loop that feeds a filter a range of a page store with
// emulated copies, the progress window and worker thread of a run, and the library-wide list in
// which a save filter is found by a file's extension. What a page turns into (a printer job, a
// PDF file) belongs to the concrete filters. No Qt type appears here.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

namespace banded {

class TRLGraphicStorage;
class TRLGraphicSurface;
class TRLProgressWindow;

// Texts of the filter framework, used exactly as they stand.
namespace rlfiltertext {
inline constexpr const char* NoPages = "The filter %s has no pages to output";
inline constexpr const char* Busy = "The filter %s is still running";
inline constexpr const char* InvalidPageNumber = "'%s' is not a valid page number";
}  // namespace rlfiltertext

// foEmulateCopies: the page loop makes the copies itself; foOptionsDialog: the filter has an
// options dialog (ShowOptionsDialog).
PUBLISHED_ENUM(TRLFilterOption, foEmulateCopies, foOptionsDialog);
using TRLFilterOptions = TSet<TRLFilterOption>;

// The base of every output filter. A caller sets Pages, the range, the copies and the mode, then
// calls Run. A filter serves one run at a time: a caller must not change the settings or destroy
// the filter while Running() holds.
class TRLCustomFilter : public TComponent {
public:
  // Appends the filter to FilterList.
  explicit TRLCustomFilter(TComponent* owner);
  // Leaves FilterList and stops using its page store.
  ~TRLCustomFilter() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The output protocol, driven by FilterPages. EndDoc also runs when a run is cancelled or
  // fails after BeginDoc; NewPage separates two pages that are both output.
  virtual void BeginDoc() = 0;
  virtual void EndDoc() = 0;
  virtual void NewPage() = 0;
  virtual void DrawPage(TRLGraphicSurface& page) = 0;
  // The name shown in the print and save dialogs: DisplayName when set, else the component's
  // name.
  virtual std::string GetDisplayName() const;
  // Called by the print dialog's options button; the base has no options.
  virtual void ShowOptionsDialog() {}

  std::string DisplayName() const { return GetDisplayName(); }
  void SetDisplayName(std::string_view value) { FDisplayName = value; }

  // The page store to output; not owned. The filter registers as its user, and the pointer
  // becomes null when the store is destroyed.
  TRLGraphicStorage* Pages() const { return FPages; }
  void SetPages(TRLGraphicStorage* value);

  // The progress window of the run in progress on the main thread; null otherwise.
  TRLProgressWindow* ProgressForm() const { return FProgressForm; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool value) { FShowProgress = value; }
  // A stop request, honoured after the page being output; any thread may set it. Cleared when
  // a run starts.
  bool Cancelled() const { return FCancelled.load(); }
  void SetCancelled(bool value) { FCancelled.store(value); }
  TRLFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TRLFilterOptions value) { FFilterOptions = value; }

  // The range, 1-based; a LastPage below FirstPage means to the end of the store.
  int FirstPage() const { return FFirstPage; }
  void SetFirstPage(int value) { FFirstPage = value; }
  int LastPage() const { return FLastPage; }
  void SetLastPage(int value) { FLastPage = value; }
  // The copies the page loop makes when foEmulateCopies is set.
  int Copies() const { return FCopies; }
  void SetCopies(int value) { FCopies = value; }
  // Run on a worker thread, without a progress window.
  bool BackgroundMode() const { return FBackgroundMode; }
  void SetBackgroundMode(bool value) { FBackgroundMode = value; }

  // The page and copy being output (1-based); after a run, the last ones reached.
  int CurrentPage() const { return FCurrentPage; }
  int CurrentCopy() const { return FCurrentCopy; }
  // True from Run until the run has ended, also on a worker thread.
  bool Running() const { return FRunning.load(); }

  // Outputs the range: in BackgroundMode on a new worker thread, returning at once (a failure
  // there ends the thread unseen), otherwise here. Raises Exception "The filter %s has no pages
  // to output" without Pages, "The filter %s is still running" while Running(), and the silent
  // abort when the run is cancelled.
  void Run();
  // The page loop itself, on the calling thread.
  void FilterPages();

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  class TRLRunEnd;

  void CheckPages() const;
  void CreateProgressForm();
  void OutputDocument();
  void OutputCopy(bool& pageOutput);
  void StepProgress();
  bool IsDisplayNameStored() const { return GetDisplayName() != Name(); }

  std::string FDisplayName;
  TRLGraphicStorage* FPages = nullptr;
  TRLProgressWindow* FProgressForm = nullptr;
  bool FShowProgress = true;
  std::atomic<bool> FCancelled{false};
  TRLFilterOptions FFilterOptions;
  int FFirstPage = 1;
  int FLastPage = 0;
  int FCopies = 1;
  bool FBackgroundMode = false;
  int FRunFirstPage = 0;
  int FRunLastPage = 0;
  int FRunCopies = 0;
  int FCurrentPage = 0;
  int FCurrentCopy = 0;
  std::atomic<bool> FRunning{false};
};

// The filters that print; they add nothing to the protocol.
class TRLCustomPrintFilter : public TRLCustomFilter {
public:
  explicit TRLCustomPrintFilter(TComponent* owner) : TRLCustomFilter(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// The filters that write a file named FileName and claim the extension DefaultExt (with or
// without its leading point).
class TRLCustomSaveFilter : public TRLCustomFilter {
public:
  explicit TRLCustomSaveFilter(TComponent* owner) : TRLCustomFilter(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string_view value) { FFileName = value; }
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(std::string_view value) { FDefaultExt = value; }

private:
  std::string FFileName;
  std::string FDefaultExt;
};

// Every live filter in creation order. Main thread only.
const std::vector<TRLCustomFilter*>& FilterList();

// The LastPage that runs a filter to the end of its store, however many pages it holds.
inline constexpr int AllPages = 9999999;

// Writes every page of pages to fileName, creating or overwriting it: through the save filter
// that claims the file's extension (SaveFilterByExtension) in one copy, else as the store's own
// document (SaveStoreToFile). Reports and slip batches are saved through it.
void SavePagesToFile(TRLGraphicStorage& pages, const std::string& fileName);

// The first save filter of FilterList whose DefaultExt is the extension of fileName, both with a
// leading point and compared ignoring case; null when none is. A name without an extension
// matches a filter whose DefaultExt is empty.
TRLCustomSaveFilter* SaveFilterByExtension(std::string_view fileName);

// A page number typed by a user: a whole number of at least 1. Raises EConvertError "'%s' is
// not a valid page number" for any other text.
int StrToPageNumber(std::string_view text);

}  // namespace banded
