// The library-wide preview defaults and the component that publishes them. The defaults live
// for the whole process, so a window state the user left carries over to the next preview; the
// component adds what belongs to one form (buttons, edit options, events).
#include "banded/RLPreviewSetup.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlpreviewsetup_detail {

TRLPreviewSetup* RegisteredSetup = nullptr;

}  // namespace rlpreviewsetup_detail

TRLPreviewDefaults& RLPreviewDefaults() {
  static TRLPreviewDefaults defaults;
  return defaults;
}

TClass TRLPreviewSetup::StaticClass() {
  using S = TRLPreviewSetup;
  return DefineClass<S, TComponent>("TRLPreviewSetup", [](TClassBuilder<S>& c) {
    c.Prop("WindowState", &S::WindowState, &S::SetWindowState).Default(wsMaximized);
    c.Prop("FormStyle", &S::FormStyle, &S::SetFormStyle).Default(fsNormal);
    c.Prop("ShowModal", &S::ShowModal, &S::SetShowModal).Default(false);
    c.Prop("Position", &S::Position, &S::SetPosition).Default(poScreenCenter);
    c.Prop("BorderIcons", &S::BorderIcons, &S::SetBorderIcons)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    c.Prop("HelpFile", &S::HelpFile, &S::SetHelpFile);
    c.Prop("HelpContext", &S::HelpContext, &S::SetHelpContext).Default(0);
    c.Prop("Caption", &S::Caption, &S::SetCaption);
    c.Prop("ZoomFactor", &S::ZoomFactor, &S::SetZoomFactor).Stored(&S::IsZoomFactorStored);
    c.Prop("EnabledButtons", &S::EnabledButtons, &S::SetEnabledButtons)
        .Default(TRLPreviewFormButtonsSet{pbPrint, pbSave, pbSend});
    c.Prop("EditOptions", &S::EditOptions, &S::SetEditOptions).Default(TRLPreviewEditOptionsSet{});
    c.Prop("DialogPrint", &S::DialogPrint, &S::SetDialogPrint).Default(false);
    c.Prop("BeforePrint", &S::BeforePrint);
    c.Prop("AfterPrint", &S::AfterPrint);
    c.Prop("BeforeSave", &S::BeforeSave);
    c.Prop("AfterSave", &S::AfterSave);
    c.Prop("BeforeSend", &S::BeforeSend);
    c.Prop("OnSend", &S::OnSend);
    c.Prop("AfterSend", &S::AfterSend);
  });
}

TRLPreviewSetup::TRLPreviewSetup(TComponent* owner) : TComponent(owner) {
  using rlpreviewsetup_detail::RegisteredSetup;
  if (ComponentState().Contains(csDesigning)) return;
  if (RegisteredSetup) throw Exception(Format(rlpreviewsetuptext::OnlyOneInstance, {ClassName()}));
  RegisteredSetup = this;
}

TRLPreviewSetup::~TRLPreviewSetup() {
  if (rlpreviewsetup_detail::RegisteredSetup == this)
    rlpreviewsetup_detail::RegisteredSetup = nullptr;
}

TRLPreviewSetup* PreviewSetup() { return rlpreviewsetup_detail::RegisteredSetup; }

}  // namespace banded
