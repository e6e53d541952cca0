// The print parameters and the component that publishes them.
#include "banded/RLPrintParams.h"

#include <memory>

#include "banded/RLFilters.h"
#include "banded/RLPrinters.h"
#include "platform/rtti/Published.h"

namespace banded {

TClass TRLPrintParams::StaticClass() {
  using P = TRLPrintParams;
  return DefineClass<P, TComponent>("TRLPrintParams", [](TClassBuilder<P>& c) {
    c.Prop("Options", &P::Options, &P::SetOptions);
    c.Prop("MaxPage", &P::MaxPage, &P::SetMaxPage).Default(0);
    c.Prop("MinPage", &P::MinPage, &P::SetMinPage).Default(0);
    c.Prop("FromPage", &P::FromPage, &P::SetFromPage).Default(0);
    c.Prop("ToPage", &P::ToPage, &P::SetToPage).Default(0);
    c.Prop("PrintRange", &P::PrintRange, &P::SetPrintRange).Default(rprAllPages);
    c.Prop("Copies", &P::Copies, &P::SetCopies).Default(0);
    c.Prop("PrintToFile", &P::PrintToFile, &P::SetPrintToFile).Default(false);
    c.Prop("BackgroundMode", &P::BackgroundMode, &P::SetBackgroundMode).Default(false);
    c.Prop("FileName", &P::FileName, &P::SetFileName);
    c.Prop("Orientation", &P::Orientation, &P::SetOrientation)
        .Default(TRLPageOrientation::poPortrait);
    c.Prop("Filter", &P::Filter, &P::SetFilter);
    c.Prop("HelpContext", &P::HelpContext, &P::SetHelpContext).Default(0);
  });
}

TRLPrintParams::TRLPrintParams(TComponent* owner) : TComponent(owner) {}

void TRLPrintParams::Reset() {
  FMinPage = 1;
  FMaxPage = FToPage;
  FFromPage = 1;
  FPrintRange = rprAllPages;
  FFileName.clear();
  FHelpContext = 0;
  FCopies = RLPrinter().Copies();
  FOptions.Exclude(rpoprintdirect);
}

void TRLPrintParams::SetMaxPage(int value) {
  if (FToPage == FMaxPage) FToPage = value;
  FMaxPage = value;
}

void TRLPrintParams::ApplyCopies() { RLPrinter().SetCopies(FCopies); }

void TRLPrintParams::SetFilter(TRLCustomPrintFilter* value) {
  if (value == FFilter) return;
  if (FFilter) FFilter->RemoveFreeNotification(this);
  FFilter = value;
  if (FFilter) FFilter->FreeNotification(this);
}

void TRLPrintParams::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FFilter) FFilter = nullptr;
}

TRLPrintParams& PrintParams() {
  static const std::unique_ptr<TRLPrintParams> params = std::make_unique<TRLPrintParams>(nullptr);
  return *params;
}

TClass TRLPrintDialogSetup::StaticClass() {
  using S = TRLPrintDialogSetup;
  return DefineClass<S, TComponent>("TRLPrintDialogSetup", [](TClassBuilder<S>& c) {
    c.Prop("Options", &S::Options, &S::SetOptions);
    c.Prop("Copies", &S::Copies, &S::SetCopies).Default(0);
    c.Prop("BackgroundMode", &S::BackgroundMode, &S::SetBackgroundMode).Default(false);
    c.Prop("PrintToFile", &S::PrintToFile, &S::SetPrintToFile).Default(false);
    c.Prop("Filter", &S::Filter, &S::SetFilter);
  });
}

TRLPrintDialogOptions TRLPrintDialogSetup::Options() const { return PrintParams().Options(); }
void TRLPrintDialogSetup::SetOptions(TRLPrintDialogOptions value) {
  PrintParams().SetOptions(value);
}
int TRLPrintDialogSetup::Copies() const { return PrintParams().Copies(); }
void TRLPrintDialogSetup::SetCopies(int value) { PrintParams().SetCopies(value); }
bool TRLPrintDialogSetup::BackgroundMode() const { return PrintParams().BackgroundMode(); }
void TRLPrintDialogSetup::SetBackgroundMode(bool value) { PrintParams().SetBackgroundMode(value); }
bool TRLPrintDialogSetup::PrintToFile() const { return PrintParams().PrintToFile(); }
void TRLPrintDialogSetup::SetPrintToFile(bool value) { PrintParams().SetPrintToFile(value); }
TRLCustomPrintFilter* TRLPrintDialogSetup::Filter() const { return PrintParams().Filter(); }
void TRLPrintDialogSetup::SetFilter(TRLCustomPrintFilter* value) { PrintParams().SetFilter(value); }

}  // namespace banded
