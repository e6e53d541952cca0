// Controls and their widgets. The control is the model and the widget a view made late: every
// setter stores first and then touches the widget when there is one, so the state survives a
// window that is made, freed and made again.
#include "platform/gui/Controls.h"

#include <QWidget>
#include <algorithm>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"

namespace {
namespace guicontrols_detail {

// Tips keep the platform's CR LF line breaks in the settings; Qt breaks lines at LF alone.
QString TipText(const std::string& hint) {
  QString tip = AnsiToQString(hint);
  tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return tip;
}

}  // namespace guicontrols_detail
}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TClass TControl::StaticClass() {
  return DefineClass<TControl, TComponent>("TControl", [](TClassBuilder<TControl>& c) {
    c.Prop(
        "Left", &TControl::Left,
        +[](TControl& t, int v) { t.SetBounds(v, t.Top(), t.Width(), t.Height()); });
    c.Prop(
        "Top", &TControl::Top,
        +[](TControl& t, int v) { t.SetBounds(t.Left(), v, t.Width(), t.Height()); });
    c.Prop(
        "Width", &TControl::Width,
        +[](TControl& t, int v) { t.SetBounds(t.Left(), t.Top(), v, t.Height()); });
    c.Prop(
        "Height", &TControl::Height,
        +[](TControl& t, int v) { t.SetBounds(t.Left(), t.Top(), t.Width(), v); });
    c.Prop(
        "Caption", +[](const TControl& t) { return t.Caption(); },
        +[](TControl& t, std::string v) { t.SetCaption(v); });
    c.Prop(
        "Hint", +[](const TControl& t) { return t.Hint(); },
        +[](TControl& t, std::string v) { t.SetHint(v); });
    c.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled);
    c.Prop("Visible", &TControl::Visible, &TControl::SetVisible);
    c.Prop("OnClick", &TControl::OnClick);
  });
}

TControl::~TControl() {
  DestroyWidgets();
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  DestroyWidgets();
  if (FParent) std::erase(FParent->FControls, this);
  FParent = parent;
  if (!FParent) return;
  FParent->FControls.push_back(this);
  if (!FParent->Widget()) return;
  CreateWidgets(FParent->Widget());
  WindowCreated();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  FLeft = left;
  FTop = top;
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  if (FWidget) FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetCaption(std::string_view caption) {
  FCaption = caption;
  if (FWidget) ApplyCaption();
}

void TControl::SetHint(std::string_view hint) {
  FHint = hint;
  if (FWidget) FWidget->setToolTip(guicontrols_detail::TipText(FHint));
}

void TControl::SetEnabled(bool value) {
  FEnabled = value;
  if (FWidget) FWidget->setEnabled(value);
}

void TControl::SetVisible(bool value) {
  FVisible = value;
  if (FWidget && FParent) FWidget->setVisible(value);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::CreateWidgets(QWidget* parentWidget) {
  if (FWidget) return;
  FWidget = CreateWidget(parentWidget);
  ApplyCommon();
  ApplyCaption();
  CreateChildWidgets();
}

void TControl::DestroyWidgets() {
  if (!FWidget) return;
  DestroyChildWidgets();
  // A widget may signal while it dies (focus moving away); by then the control may be half
  // destroyed, so nothing may reach it any more.
  FWidget->disconnect();
  delete FWidget;
  FWidget = nullptr;
}

void TControl::ApplyCommon() {
  FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
  FWidget->setToolTip(guicontrols_detail::TipText(FHint));
  FWidget->setEnabled(FEnabled);
  // A top-level widget (a form) is shown by its own Show, never by being made.
  if (FParent) FWidget->setVisible(FVisible);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TClass TWinControl::StaticClass() {
  return DefineClass<TWinControl, TControl>("TWinControl", [](TClassBuilder<TWinControl>&) {});
}

TWinControl::~TWinControl() {
  DestroyWidgets();
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return FControls[std::size_t(index)];
}

void TWinControl::CreateChildWidgets() {
  for (TControl* control : FControls) control->CreateWidgets(Widget());
}

void TWinControl::WindowCreated() {
  for (TControl* control : FControls) control->WindowCreated();
}

void TWinControl::DestroyChildWidgets() {
  for (TControl* control : FControls) control->DestroyWidgets();
}
