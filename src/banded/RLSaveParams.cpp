// The save and page parameters and their published properties.
#include "banded/RLSaveParams.h"

#include <memory>

#include "banded/RLFilters.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlsaveparams_detail {

// What an unbounded page range ends at.
constexpr int UnboundedPage = 99999999;

}  // namespace rlsaveparams_detail

TClass TRLSaveParams::StaticClass() {
  using P = TRLSaveParams;
  return DefineClass<P, TComponent>("TRLSaveParams", [](TClassBuilder<P>& c) {
    c.Prop("Options", &P::Options, &P::SetOptions);
    c.Prop("FileName", &P::FileName, &P::SetFileName);
    c.Prop("MaxPage", &P::MaxPage, &P::SetMaxPage).Default(0);
    c.Prop("MinPage", &P::MinPage, &P::SetMinPage).Default(0);
    c.Prop("FromPage", &P::FromPage, &P::SetFromPage).Default(0);
    c.Prop("ToPage", &P::ToPage, &P::SetToPage).Default(0);
    c.Prop("SaveRange", &P::SaveRange, &P::SetSaveRange).Default(rsrAllPages);
    c.Prop("BackgroundMode", &P::BackgroundMode, &P::SetBackgroundMode).Default(false);
    c.Prop("Filter", &P::Filter, &P::SetFilter);
    c.Prop("HelpContext", &P::HelpContext, &P::SetHelpContext).Default(0);
  });
}

TRLSaveParams::TRLSaveParams(TComponent* owner) : TComponent(owner) {}

void TRLSaveParams::Reset() {
  FFileName.clear();
  FMinPage = 1;
  FMaxPage = rlsaveparams_detail::UnboundedPage;
  FFromPage = 1;
  FToPage = rlsaveparams_detail::UnboundedPage;
  FSaveRange = rsrAllPages;
  FHelpContext = 0;
}

void TRLSaveParams::SetMaxPage(int value) {
  if (FToPage == FMaxPage) FToPage = value;
  FMaxPage = value;
}

void TRLSaveParams::SetFilter(TRLCustomSaveFilter* value) {
  if (value == FFilter) return;
  if (FFilter) FFilter->RemoveFreeNotification(this);
  FFilter = value;
  if (FFilter) FFilter->FreeNotification(this);
}

void TRLSaveParams::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FFilter) FFilter = nullptr;
}

TRLSaveParams& SaveParams() {
  static const std::unique_ptr<TRLSaveParams> params = std::make_unique<TRLSaveParams>(nullptr);
  return *params;
}

TClass TRLPageParams::StaticClass() {
  using P = TRLPageParams;
  return DefineClass<P, TComponent>("TRLPageParams", [](TClassBuilder<P>& c) {
    c.Prop("PageOrientation", &P::PageOrientation, &P::SetPageOrientation)
        .Default(TRLPageOrientation::poPortrait);
    c.Prop("PaperSize", &P::PaperSize, &P::SetPaperSize).Default(fpA4);
    c.Prop("HelpContext", &P::HelpContext, &P::SetHelpContext).Default(0);
  });
}

TRLPageParams::TRLPageParams(TComponent* owner) : TComponent(owner) {}

TRLPageParams& PageParams() {
  static const std::unique_ptr<TRLPageParams> params = std::make_unique<TRLPageParams>(nullptr);
  return *params;
}

}  // namespace banded
