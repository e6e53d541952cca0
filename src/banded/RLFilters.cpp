// The page loop shared by every output filter, its progress window and worker thread, and the
// filter list. The loop guarantees the protocol's order (BeginDoc, pages with NewPage between
// them, EndDoc after any BeginDoc that succeeded) whatever a page or the user does.
#include "banded/RLFilters.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "banded/RLWindows.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlfilters_detail {

std::vector<TRLCustomFilter*>& Filters() {
  static std::vector<TRLCustomFilter*> filters;
  return filters;
}

// The bar counts pages of all copies; an open range counts one step per copy.
int ProgressMax(int first, int last, int copies) {
  int64_t pages = last < first ? 1 : int64_t(last) - first + 1;
  return int(std::clamp<int64_t>(pages * std::max(copies, 0), 0, INT_MAX));
}

}  // namespace rlfilters_detail

TClass TRLCustomFilter::StaticClass() {
  return DefineClass<TRLCustomFilter, TComponent>(
      "TRLCustomFilter", [](TClassBuilder<TRLCustomFilter>& c) {
        c.Prop("DisplayName", &TRLCustomFilter::DisplayName, &TRLCustomFilter::SetDisplayName)
            .Stored(&TRLCustomFilter::IsDisplayNameStored);
        c.Prop("ShowProgress", &TRLCustomFilter::ShowProgress, &TRLCustomFilter::SetShowProgress)
            .Default(true);
      });
}

TClass TRLCustomPrintFilter::StaticClass() {
  return DefineClass<TRLCustomPrintFilter, TRLCustomFilter>(
      "TRLCustomPrintFilter", [](TClassBuilder<TRLCustomPrintFilter>&) {});
}

TClass TRLCustomSaveFilter::StaticClass() {
  return DefineClass<TRLCustomSaveFilter, TRLCustomFilter>(
      "TRLCustomSaveFilter", [](TClassBuilder<TRLCustomSaveFilter>&) {});
}

TRLCustomFilter::TRLCustomFilter(TComponent* owner) : TComponent(owner) {
  rlfilters_detail::Filters().push_back(this);
}

TRLCustomFilter::~TRLCustomFilter() {
  auto& filters = rlfilters_detail::Filters();
  filters.erase(std::remove(filters.begin(), filters.end(), this), filters.end());
  SetPages(nullptr);
}

std::string TRLCustomFilter::GetDisplayName() const {
  return FDisplayName.empty() ? Name() : FDisplayName;
}

// Detaching may free a store nobody owns, so its notification is unlinked first.
void TRLCustomFilter::SetPages(TRLGraphicStorage* value) {
  if (value == FPages) return;
  if (TRLGraphicStorage* old = FPages) {
    FPages = nullptr;
    old->RemoveFreeNotification(this);
    old->DetachUser(this);
  }
  FPages = value;
  if (value) {
    value->FreeNotification(this);
    value->AttachUser(this);
  }
}

void TRLCustomFilter::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FPages) FPages = nullptr;
}

// The event loop runs while a page is output, so a second Run may arrive during the first.
void TRLCustomFilter::Run() {
  if (Running()) throw Exception(Format(rlfiltertext::Busy, {GetDisplayName()}));
  CheckPages();
  if (!FBackgroundMode) {
    FilterPages();
    return;
  }
  FRunning.store(true);
  TRLThread* thread = NewWorkerThread([this] { FilterPages(); }, false, false);
  try {
    thread->Start();
  } catch (...) {
    FRunning.store(false);
    throw;
  }
}

void TRLCustomFilter::CheckPages() const {
  if (!FPages) throw Exception(Format(rlfiltertext::NoPages, {Name()}));
}

// Ends a run whatever way it leaves: the store's generation is told to stop, the progress
// window goes, and the filter reads as idle (the last step, since a waiting owner may then free
// the filter).
class TRLCustomFilter::TRLRunEnd {
public:
  explicit TRLRunEnd(TRLCustomFilter& filter) : FFilter(filter) { FFilter.FRunning.store(true); }
  ~TRLRunEnd() {
    if (FFilter.FPages) FFilter.FPages->StopWaiting();
    delete FFilter.FProgressForm;
    FFilter.FProgressForm = nullptr;
    FFilter.FRunning.store(false);
    WakeWaiters();
  }

private:
  TRLCustomFilter& FFilter;
};

void TRLCustomFilter::FilterPages() {
  TRLRunEnd runEnd(*this);
  CheckPages();
  FCancelled.store(false);
  FRunFirstPage = FFirstPage;
  FRunLastPage = FLastPage;
  FRunCopies = FFilterOptions.Contains(foEmulateCopies) ? FCopies : 1;
  CreateProgressForm();
  OutputDocument();
}

void TRLCustomFilter::CreateProgressForm() {
  if (!FShowProgress || !IsMainThread() || !RLWindowsAvailable()) return;
  const TRLMessageTable& messages = RLMessages();
  bool printing = dynamic_cast<TRLCustomPrintFilter*>(this) != nullptr;
  FProgressForm =
      RLWindows()
          .NewProgressWindow(printing ? messages.MsgPrintingReport : messages.MsgSavingReport, 1)
          .release();
  FProgressForm->Show();
  FProgressForm->SetMax(rlfilters_detail::ProgressMax(FRunFirstPage, FRunLastPage, FRunCopies));
}

// A cancelled output is still completed, and a failure to complete it is the only news the user
// gets, so it replaces the silent abort. After a real failure that failure is reported instead.
void TRLCustomFilter::OutputDocument() {
  BeginDoc();
  try {
    bool pageOutput = false;
    for (FCurrentCopy = 1; FCurrentCopy <= FRunCopies; ++FCurrentCopy) OutputCopy(pageOutput);
  } catch (const EAbort&) {
    EndDoc();
    throw;
  } catch (...) {
    try {
      EndDoc();
    } catch (...) {
      // The printing error rethrown below is the one the caller hears of, not the closing one's.
    }
    throw;
  }
  EndDoc();
}

// A page the store does not have ends this copy only: with an open range that is how every
// copy ends.
void TRLCustomFilter::OutputCopy(bool& pageOutput) {
  for (FCurrentPage = FRunFirstPage; FRunLastPage < FRunFirstPage || FCurrentPage <= FRunLastPage;
       ++FCurrentPage) {
    int64_t index = int64_t(FCurrentPage) - 1;
    std::shared_ptr<TRLGraphicSurface> page =
        index >= 0 && index < INT_MAX ? FPages->GetPage(int(index)) : nullptr;
    if (!page) return;
    if (pageOutput) NewPage();
    DrawPage(*page);
    pageOutput = true;
    StepProgress();
    // Handling window messages while stepping may have freed the store.
    if (!FPages || FPages->Stopped() || FCancelled.load()) Abort();
    if (FCurrentPage == INT_MAX) return;
  }
}

void TRLCustomFilter::StepProgress() {
  if (!FProgressForm) return;
  std::string phase = RLMessages().MsgPage + " ";
  if (FRunCopies > 1) phase += IntToStr(FCurrentCopy) + " - ";
  phase += IntToStr(FCurrentPage);
  FProgressForm->SetPhase(phase);
  FProgressForm->Step();
  if (FProgressForm->Cancelled()) Abort();
}

const std::vector<TRLCustomFilter*>& FilterList() { return rlfilters_detail::Filters(); }

TRLCustomSaveFilter* SaveFilterByExtension(std::string_view fileName) {
  std::string ext = NormalizeExtension(ExtractFileExt(fileName));
  for (TRLCustomFilter* filter : FilterList()) {
    auto* saveFilter = dynamic_cast<TRLCustomSaveFilter*>(filter);
    if (saveFilter && AnsiSameText(NormalizeExtension(saveFilter->DefaultExt()), ext))
      return saveFilter;
  }
  return nullptr;
}

void SavePagesToFile(TRLGraphicStorage& pages, const std::string& fileName) {
  TRLCustomSaveFilter* filter = SaveFilterByExtension(fileName);
  if (!filter) {
    pages.SaveStoreToFile(fileName);
    return;
  }
  filter->SetPages(&pages);
  filter->SetFileName(fileName);
  filter->SetFirstPage(1);
  filter->SetLastPage(AllPages);
  filter->SetCopies(1);
  filter->Run();
}

int StrToPageNumber(std::string_view text) {
  int32_t page = 0;
  if (!TryStrToInt(Trim(text), page) || page < 1)
    throw EConvertError(Format(rlfiltertext::InvalidPageNumber, {text}));
  return page;
}

}  // namespace banded
