// Dialog pages and dialog controls. The platform form keeps the whole state of a window
// without making one, so pages are built, loaded, saved and freed the same way with or without
// a display; showing them belongs to the run.
#include "report/model/gui/vdxClass_Dialog.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Published.h"
#include "platform/ui/UiService.h"
#include "report/model/gui/vdxFormWindows.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

// The Tag a dialog form reads while it is made: it then takes nothing stored with forms.
constexpr int32_t ThreadSafeFormTag = 318;

int Pixels(double value) { return int(std::lround(value)); }

std::unique_ptr<TForm>& HiddenForm() {
  static std::unique_ptr<TForm> form;
  return form;
}

}  // namespace

// ---- TvdxDialogPage

TvdxDialogPage::TvdxDialogPage(TComponent* owner) : TvdxPage(owner) {
  const auto* report = dynamic_cast<const TvdxReport*>(GetReport());
  const int32_t tag = Tag();
  SetTag(report && report->EngineOptions()->ThreadSafe ? ThreadSafeFormTag : 0);
  FForm = new TvdxDialogForm(this);
  SetTag(tag);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
}

TvdxDialogPage::~TvdxDialogPage() {
  std::lock_guard lock(TemplateReadLock());
  while (!Objects().empty()) delete Objects().back();
  delete FForm;
}

TClass TvdxDialogPage::StaticClass() {
  return DefineClass<TvdxDialogPage, TvdxPage>(
      "TvdxDialogPage", [](TClassBuilder<TvdxDialogPage>& c) {
        using P = TvdxDialogPage;
        c.Prop("Font", &P::Font, &P::SetFont).Stored(&P::IsFontStored);
        c.Prop("ParentFont", &P::ParentFont, &P::SetParentFont).Default(true);
        c.Prop("Caption", &P::Caption, &P::SetCaption);
        c.Prop("BorderStyle", &P::BorderStyle).Default(bsSizeable);
        c.Prop("Color", &P::Color).Default(clBtnFace);
        c.Prop("Position", &P::Position).Default(poScreenCenter);
        c.Prop("WindowState", &P::WindowState).Default(wsNormal);
        c.Prop("Left", &P::Left, &P::SetLeft);
        c.Prop("Top", &P::Top, &P::SetTop);
        c.Prop("Width", &P::Width, &P::SetWidth);
        c.Prop("Height", &P::Height, &P::SetHeight);
        c.Prop("ClientWidth", &P::ClientWidth, &P::SetClientWidth).Stored(&P::IsClientWidthStored);
        c.Prop("ClientHeight", &P::ClientHeight, &P::SetClientHeight)
            .Stored(&P::IsClientHeightStored);
        c.Prop("OnActivate", &P::OnActivate);
        c.Prop("OnClick", &P::OnClick);
        c.Prop("OnDeactivate", &P::OnDeactivate);
        c.Prop("OnHide", &P::OnHide);
        c.Prop("OnShow", &P::OnShow);
        c.Prop("OnResize", &P::OnResize);
        c.Prop("OnCloseQuery", &P::OnCloseQuery);
        c.Prop("OnKeyDown", &P::OnKeyDown);
        c.Prop("OnKeyUp", &P::OnKeyUp);
        c.Prop("OnKeyPress", &P::OnKeyPress);
      });
}

std::string TvdxDialogPage::GetObjectCaption() const { return GlobalResources().Get("obDlgPage"); }

void TvdxDialogPage::SetCaption(const std::string& value) {
  FCaption = value;
  FForm->SetCaption(value);
}

void TvdxDialogPage::SetLeft(double value) {
  TvdxPage::SetLeft(value);
  FForm->SetBounds(Pixels(value), FForm->Top(), FForm->Width(), FForm->Height());
}

void TvdxDialogPage::SetTop(double value) {
  TvdxPage::SetTop(value);
  FForm->SetBounds(FForm->Left(), Pixels(value), FForm->Width(), FForm->Height());
}

void TvdxDialogPage::SetWidth(double value) {
  TvdxPage::SetWidth(value);
  if (IsLoading() && FClientWidth != 0) return;
  FForm->SetBounds(FForm->Left(), FForm->Top(), Pixels(value), FForm->Height());
}

void TvdxDialogPage::SetHeight(double value) {
  TvdxPage::SetHeight(value);
  if (IsLoading() && FClientHeight != 0) return;
  FForm->SetBounds(FForm->Left(), FForm->Top(), FForm->Width(), Pixels(value));
}

double TvdxDialogPage::ClientWidth() const { return FForm->Width(); }

double TvdxDialogPage::ClientHeight() const { return FForm->Height(); }

void TvdxDialogPage::SetClientWidth(double value) {
  FForm->SetClientSize(Pixels(value), FForm->Height());
  FClientWidth = value;
  TvdxPage::SetWidth(FForm->Width());
}

void TvdxDialogPage::SetClientHeight(double value) {
  FForm->SetClientSize(FForm->Width(), Pixels(value));
  FClientHeight = value;
  TvdxPage::SetHeight(FForm->Height());
}

void TvdxDialogPage::TakeFormBounds() {
  TvdxPage::SetLeft(FForm->Left());
  TvdxPage::SetTop(FForm->Top());
  TvdxPage::SetWidth(FForm->Width());
  TvdxPage::SetHeight(FForm->Height());
}

int TvdxDialogPage::ShowModal() {
  if (!Application || Application->Headless()) {
    WriteAnswerLogLine("Form", Name(), ModalResultName(mrOk));
    return mrOk;
  }
  auto* report = dynamic_cast<TvdxReport*>(GetReport());
  TvdxDialogForm& form = *FForm;
  form.Hide();
  // The procedure names are read when the event comes, so a script may change them.
  auto notify = [this, report](std::string TvdxDialogPage::*procName) {
    return [this, report, procName](TObject* sender) {
      if (report) report->DoNotifyEvent(sender, this->*procName, true);
    };
  };
  auto runParams = [report](const std::string& procName, Variant& params) {
    if (report) report->DoParamEvent(procName, params, true);
  };
  form.OnActivate = [this, report](TObject* sender) {
    TakeFormBounds();
    if (report) report->DoNotifyEvent(sender, OnActivate, true);
    for (TvdxComponent* object : AllObjects())
      if (auto* control = dynamic_cast<TvdxDialogControl*>(object); control && control->ActivateHook)
        control->ActivateHook(control);
  };
  form.OnClick = notify(&TvdxDialogPage::OnClick);
  form.OnDeactivate = notify(&TvdxDialogPage::OnDeactivate);
  form.OnHide = notify(&TvdxDialogPage::OnHide);
  form.OnResize = notify(&TvdxDialogPage::OnResize);
  form.OnShow = notify(&TvdxDialogPage::OnShow);
  form.OnCloseQuery = [this, runParams](TObject* sender, bool& canClose) {
    Variant params = VarArrayOf({Variant(static_cast<const TObject*>(sender)), Variant(canClose)});
    runParams(OnCloseQuery, params);
    canClose = params.GetElement(1).AsBoolean();
  };
  form.OnKeyPress = [this, runParams](TObject* sender, char& key) {
    Variant params =
        VarArrayOf({Variant(static_cast<const TObject*>(sender)), Variant(std::string(1, key))});
    runParams(OnKeyPress, params);
    const std::string typed = VarToStr(params.GetElement(1));
    key = typed.empty() ? '\0' : typed[0];
  };
  auto keyEvent = [this, runParams](std::string TvdxDialogPage::*procName) {
    return [this, runParams, procName](TObject* sender, std::uint16_t& key, TShiftState shift) {
      Variant params = VarArrayOf({Variant(static_cast<const TObject*>(sender)),
                                   Variant(int32_t(key)), Variant(int32_t(shift.Mask()))});
      runParams(this->*procName, params);
      key = std::uint16_t(params.GetElement(1).AsInteger());
    };
  };
  form.OnKeyDown = keyEvent(&TvdxDialogPage::OnKeyDown);
  form.OnKeyUp = keyEvent(&TvdxDialogPage::OnKeyUp);
  // The hint a control showed in the report's status text goes once the mouse is on the form.
  form.OnMouseMove = [report](TObject*, TShiftState, int, int) {
    if (report) report->SetProgressMessage("");
  };
  form.SetPosition(Position);
  form.SetWindowState(WindowState);
  form.SetBorderStyle(BorderStyle);
  form.OnBoundsChanged = [this](TObject*) { TakeFormBounds(); };
  return form.ShowModal();
}

int TvdxDialogPage::ModalResult() const { return FForm->ModalResult(); }

// ---- TvdxDialogControl

TvdxDialogControl::TvdxDialogControl(TComponent* owner) : TvdxReportComponent(owner) {}

TvdxDialogControl::~TvdxDialogControl() { delete FControl; }

TClass TvdxDialogControl::StaticClass() {
  return DefineClass<TvdxDialogControl, TvdxReportComponent>(
      "TvdxDialogControl", [](TClassBuilder<TvdxDialogControl>& c) {
        using D = TvdxDialogControl;
        c.Prop("Left", &D::Left, &D::SetLeft);
        c.Prop("Top", &D::Top, &D::SetTop);
        c.Prop("Width", &D::Width, &D::SetWidth);
        c.Prop("Height", &D::Height, &D::SetHeight);
        c.Prop("Font", &D::Font, &D::SetFont).Stored(&D::IsFontStored);
        c.Prop("GroupIndex", &D::GroupIndex).Default(0);
        c.Prop("ParentFont", &D::ParentFont, &D::SetParentFont).Default(true);
        c.Prop("Enabled", &D::Enabled, &D::SetEnabled).Default(true);
        c.Prop("Hint", &D::Hint, &D::SetHint);
        c.Prop("ShowHint", &D::ShowHint).Default(false);
        c.Prop("Visible", &D::Visible, &D::SetVisible).Default(true);
      });
}

bool TvdxDialogControl::Enabled() const { return !FControl || FControl->Enabled(); }

void TvdxDialogControl::SetEnabled(bool value) {
  if (FControl) FControl->SetEnabled(value);
}

std::string TvdxDialogControl::Hint() const { return FControl ? FControl->Hint() : ""; }

void TvdxDialogControl::SetHint(const std::string& value) {
  if (FControl) FControl->SetHint(value);
}

void TvdxDialogControl::SetControl(TControl* control) {
  delete FControl;
  FControl = control;
  if (!FControl) return;
  PlaceControl();
  FControl->SetBounds(Pixels(Left()), Pixels(Top()), Pixels(Width()), Pixels(Height()));
  FControl->SetVisible(Visible());
}

void TvdxDialogControl::PlaceControl() {
  TWinControl* parent = nullptr;
  if (auto* control = dynamic_cast<TvdxDialogControl*>(Parent()))
    parent = dynamic_cast<TWinControl*>(control->Control());
  else if (auto* page = dynamic_cast<TvdxDialogPage*>(Parent()))
    parent = page->Form();
  FControl->SetParent(parent ? parent : &DialogParentForm());
}

void TvdxDialogControl::SetParent(TvdxComponent* value) {
  TvdxReportComponent::SetParent(value);
  if (FControl) PlaceControl();
}

void TvdxDialogControl::SetLeft(double value) {
  TvdxReportComponent::SetLeft(value);
  if (FControl)
    FControl->SetBounds(Pixels(Left()), FControl->Top(), FControl->Width(), FControl->Height());
}

void TvdxDialogControl::SetTop(double value) {
  TvdxReportComponent::SetTop(value);
  if (FControl)
    FControl->SetBounds(FControl->Left(), Pixels(Top()), FControl->Width(), FControl->Height());
}

void TvdxDialogControl::SetWidth(double value) {
  TvdxReportComponent::SetWidth(value);
  if (FControl)
    FControl->SetBounds(FControl->Left(), FControl->Top(), Pixels(Width()), FControl->Height());
}

void TvdxDialogControl::SetHeight(double value) {
  TvdxReportComponent::SetHeight(value);
  if (FControl)
    FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), Pixels(Height()));
}

void TvdxDialogControl::SetVisible(bool value) {
  TvdxReportComponent::SetVisible(value);
  if (FControl) FControl->SetVisible(value);
}

void TvdxDialogControl::SetName(std::string_view name) {
  const std::string before = Name();
  TvdxReportComponent::SetName(name);
  if (FControl && CaptionFollowsName && !IsLoading() && FControl->Caption() == before)
    FControl->SetCaption(name);
}

// ---- the hidden form

TForm& DialogParentForm() {
  std::unique_ptr<TForm>& form = HiddenForm();
  if (!form) form = std::make_unique<TForm>(nullptr);
  return *form;
}

void RegisterDialogClasses() {
  RegisterClasses({TvdxDialogPage::StaticClass(), TvdxDialogControl::StaticClass()});
}

// The form's end orphans the controls still on it; their objects free them later.
void UnregisterDialogClasses() {
  HiddenForm().reset();
  UnRegisterClass(TvdxDialogControl::StaticClass());
  UnRegisterClass(TvdxDialogPage::StaticClass());
}

}  // namespace report
