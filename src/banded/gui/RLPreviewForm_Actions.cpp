// What the preview window's print, printer-setup, save, send and find buttons do: they fill the
// library's print and save parameters from the shown store, ask through their dialogs and run
// the chosen filter. The focus goes back where it was whatever happens, so that the keyboard
// keeps working after an error or a cancelled run.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "banded/RLFilters.h"
#include "banded/RLMetaFile.h"
#include "banded/RLModules.h"
#include "banded/RLSpoolFilter.h"
#include "banded/gui/RLPreview.h"
#include "banded/gui/RLPreviewForm.h"
#include "banded/gui/RLPrintDialog.h"
#include "banded/gui/RLSaveDialog.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysStrings.h"

namespace banded {

namespace rlpreviewactions_detail {

// Characters a file name may not hold: controls, the double quote, * / : < > ? \ | and DEL.
bool IsForbiddenInFileName(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b < 32 || b == 127 || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos;
}

TRLPageOrientation StoreOrientation(const TRLGraphicStorage* store) {
  return store && store->Orientation() == 2 ? TRLPageOrientation::poLandscape
                                            : TRLPageOrientation::poPortrait;
}

void Fire(const std::function<void(TObject*)>& event, TObject* sender) {
  if (event) event(sender);
}

// Reset keeps the last range's end; a print of the shown store must not silently repeat a range
// chosen for an earlier one, so the range is set to the whole store.
TRLPrintParams& PrintParamsFor(const TRLGraphicStorage* store, int pageCount) {
  TRLPrintParams& params = PrintParams();
  params.Reset();
  params.SetMaxPage(pageCount);
  params.SetOrientation(StoreOrientation(store));
  return params;
}

void HandPrintParams(TRLCustomPrintFilter& filter, const TRLPrintParams& params,
                     TRLGraphicStorage* store, int lastPage) {
  filter.SetPages(store);
  filter.SetFirstPage(params.FromPage());
  filter.SetLastPage(lastPage);
  filter.SetCopies(params.Copies());
  filter.SetBackgroundMode(params.BackgroundMode());
}

}  // namespace rlpreviewactions_detail

void TRLPreviewForm::GiveFocusBack(QWidget* focused) {
  if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QComboBox*>(focused))
    focused->setFocus();
  else
    EditPageNo->setFocus();
}

// The setup is looked up again after the action, which may have replaced or freed it.
void TRLPreviewForm::RunBetweenEvents(TRLPreviewEvent before, TRLPreviewEvent after,
                                      const std::function<bool()>& action) {
  if (TRLPreviewSetup* setup = PreviewSetup()) rlpreviewactions_detail::Fire(setup->*before, this);
  const QPointer<QWidget> focused = QApplication::focusWidget();
  bool confirmed = false;
  try {
    confirmed = action();
  } catch (...) {
    GiveFocusBack(focused.data());
    throw;
  }
  GiveFocusBack(focused.data());
  if (!confirmed) return;
  if (TRLPreviewSetup* setup = PreviewSetup()) rlpreviewactions_detail::Fire(setup->*after, this);
}

void TRLPreviewForm::PrintClick() {
  TRLPreviewSetup* setup = PreviewSetup();
  if (setup && setup->DialogPrint()) return SetupClick();
  RunBetweenEvents(&TRLPreviewSetup::BeforePrint, &TRLPreviewSetup::AfterPrint, [this] {
    RunPrint();
    return true;
  });
}

void TRLPreviewForm::RunPrint() {
  TRLGraphicStorage* store = ActiveView().Pages();
  const int pageCount = store ? store->PageCount() : 0;
  TRLPrintParams& params = rlpreviewactions_detail::PrintParamsFor(store, pageCount);
  TRLCustomPrintFilter* filter = params.Filter();
  if (!filter) {
    filter = DefaultPrintFilter();
  } else if (!FilterList().empty()) {
    if (auto* first = dynamic_cast<TRLCustomPrintFilter*>(FilterList().front()))
      params.SetFilter(first);
  }
  rlpreviewactions_detail::HandPrintParams(
      *filter, params, store, params.ToPage() < pageCount ? params.ToPage() : pageCount);
  filter->Run();
}

void TRLPreviewForm::SetupClick() {
  RunBetweenEvents(&TRLPreviewSetup::BeforePrint, &TRLPreviewSetup::AfterPrint,
                   [this] { return RunSetup(); });
}

bool TRLPreviewForm::RunSetup() {
  TRLGraphicStorage* store = ActiveView().Pages();
  TRLPrintParams& params =
      rlpreviewactions_detail::PrintParamsFor(store, store ? store->PageCount() : 0);
  TRLPrintDialog dialog(FWindow.get());
  if (!dialog.Execute()) return false;
  TRLCustomPrintFilter* filter = params.Filter();
  if (!filter) {
    filter = DefaultPrintFilter();
    params.SetFilter(filter);
  }
  rlpreviewactions_detail::HandPrintParams(*filter, params, store, params.ToPage());
  // The apply button only keeps the settings; the print button prints.
  if (params.Options().Contains(rpoprintdirect)) filter->Run();
  return true;
}

void TRLPreviewForm::SaveClick() {
  RunBetweenEvents(&TRLPreviewSetup::BeforeSave, &TRLPreviewSetup::AfterSave,
                   [this] { return RunSave(); });
}

std::string TRLPreviewForm::ProposedFileName() const {
  TRLGraphicStorage* store = ActiveView().Pages();
  std::string name = store ? Trim(store->Title()) : std::string();
  std::erase_if(name, rlpreviewactions_detail::IsForbiddenInFileName);
  if (!name.empty()) return ExpandFileName(name);
  TRLCustomSaveFilter* filter = SaveParams().Filter();
  return filter ? filter->FileName() : std::string();
}

bool TRLPreviewForm::RunSave() {
  TRLGraphicStorage* store = ActiveView().Pages();
  TRLSaveParams& params = SaveParams();
  params.Reset();
  params.SetMaxPage(store ? store->PageCount() : 0);
  params.SetFileName(ProposedFileName());
  TRLSaveDialog dialog(FWindow.get());
  if (!dialog.Execute()) return false;
  if (TRLCustomSaveFilter* filter = params.Filter()) {
    filter->SetPages(store);
    filter->SetFileName(params.FileName());
    filter->SetFirstPage(params.FromPage());
    filter->SetLastPage(params.ToPage());
    filter->SetCopies(PrintParams().Copies());
    filter->SetBackgroundMode(params.BackgroundMode());
    filter->Run();
  } else if (store) {
    store->SaveStoreToFile(params.FileName());
  }
  return true;
}

void TRLPreviewForm::SendClick() {
  TRLPreviewSetup* setup = PreviewSetup();
  if (!setup) return;
  rlpreviewactions_detail::Fire(setup->BeforeSend, this);
  if ((setup = PreviewSetup())) rlpreviewactions_detail::Fire(setup->OnSend, this);
  if ((setup = PreviewSetup())) rlpreviewactions_detail::Fire(setup->AfterSend, this);
}

void TRLPreviewForm::SearchClick() {
  if (!FFindDialog) {
    FFindDialog = std::make_unique<TfrmRLFindDialog>(FWindow.get());
    FFindDialog->OnFind = [this](std::string_view text, int options, bool& found) {
      FindDialogFind(text, options, found);
    };
  }
  FFindDialog->Show();
}

void TRLPreviewForm::FindDialogFind(std::string_view text, int options, bool& found) {
  found = ActiveView().FindText(text, (options & rlfindoption::Up) != 0,
                                (options & rlfindoption::MatchCase) != 0);
}

}  // namespace banded
