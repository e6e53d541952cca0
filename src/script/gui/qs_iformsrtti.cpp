// The constants carry the values the platform's scripts were written against (Windows'
// virtual-key codes among them), so that templates comparing Key with a number keep working.
#include "script/gui/qs_iformsrtti.h"

#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Component.h"
#include "script/qs_binding.h"
#include "script/qs_events.h"
#include "script/qs_script.h"

namespace qs_iformsrtti {
namespace {

using namespace qs_binding;

// The scroll bars of a scrolling control: scripts name the class, and nothing of it.
TClass ControlScrollBarClass() {
  static const TMetaClass* const record =
      new TMetaClass("TControlScrollBar", TPersistent::StaticClass());
  return record;
}

struct TConstant {
  const char* Name;
  int Value;
};

constexpr TConstant Constants[] = {
    {"mrNone", 0},         {"mrOk", 1},           {"mrCancel", 2},
    {"mrAbort", 3},        {"mrRetry", 4},        {"mrIgnore", 5},
    {"mrYes", 6},          {"mrNo", 7},           {"mrAll", 8},
    {"mrNoToAll", 9},      {"mrYesToAll", 10},

    {"bsNone", 0},         {"bsSingle", 1},       {"bsSizeable", 2},
    {"bsDialog", 3},       {"bsToolWindow", 4},   {"bsSizeToolWin", 5},

    {"taLeftJustify", 0},  {"taRightJustify", 1}, {"taCenter", 2},

    {"VK_RBUTTON", 0x02},  {"VK_CANCEL", 0x03},   {"VK_MBUTTON", 0x04},
    {"VK_BACK", 0x08},     {"VK_TAB", 0x09},      {"VK_RETURN", 0x0D},
    {"VK_SHIFT", 0x10},    {"VK_CONTROL", 0x11},  {"VK_MENU", 0x12},
    {"VK_PAUSE", 0x13},    {"VK_CAPITAL", 0x14},  {"VK_ESCAPE", 0x1B},
    {"VK_SPACE", 0x20},    {"VK_PRIOR", 0x21},    {"VK_NEXT", 0x22},
    {"VK_END", 0x23},      {"VK_HOME", 0x24},     {"VK_LEFT", 0x25},
    {"VK_UP", 0x26},       {"VK_RIGHT", 0x27},    {"VK_DOWN", 0x28},
    {"VK_INSERT", 0x2D},   {"VK_DELETE", 0x2E},   {"VK_HELP", 0x2F},
    {"VK_LWIN", 0x5B},     {"VK_RWIN", 0x5C},     {"VK_APPS", 0x5D},
    {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B},      {"VK_SEPARATOR", 0x6C},
    {"VK_SUBTRACT", 0x6D}, {"VK_DECIMAL", 0x6E},  {"VK_DIVIDE", 0x6F},
    {"VK_NUMLOCK", 0x90},  {"VK_SCROLL", 0x91},
};

// The keypad's digits and the function keys come in runs.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_F1 = 0x70;

struct TEnumeration {
  const char* Type;
  bool IsSet;
  const char* Names;
};

constexpr TEnumeration Enumerations[] = {
    {"TShiftState", true, "ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble"},
    {"TAlign", false, "alNone, alTop, alBottom, alLeft, alRight, alClient"},
    {"TMouseButton", false, "mbLeft, mbRight, mbMiddle"},
    {"TAnchors", true, "akLeft, akTop, akRight, akBottom"},
    {"TBevelCut", false, "bvNone, bvLowered, bvRaised, bvSpace"},
    {"TTextLayout", false, "tlTop, tlCenter, tlBottom"},
    {"TEditCharCase", false, "ecNormal, ecUpperCase, ecLowerCase"},
    {"TScrollStyle", false, "ssNone, ssHorizontal, ssVertical, ssBoth"},
    {"TComboBoxStyle", false,
     "csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable"},
    {"TCheckBoxState", false, "cbUnchecked, cbChecked, cbGrayed"},
    {"TListBoxStyle", false, "lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable"},
    {"TWindowState", false, "wsNormal, wsMinimized, wsMaximized"},
    {"TFormStyle", false, "fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop"},
    {"TBorderIcons", true, "biSystemMenu, biMinimize, biMaximize, biHelp"},
    {"TPosition", false,
     "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, "
     "poDesktopCenter"},
    {"TCloseAction", false, "caNone, caHide, caFree, caMinimize"},
};

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsRTTIModule(script) {
  for (const TConstant& constant : Constants)
    Script.AddConst(constant.Name, "Integer", Variant(constant.Value));
  for (const TIdentMapEntry& cursor : CursorNameMap())
    Script.AddConst(cursor.Name, "Integer", Variant(cursor.Value));
  // Scripts still name the old sizing cursor, the same as crSizeAll.
  Script.AddConst("crSize", "Integer", Variant(int(crSizeAll)));
  for (int digit = 0; digit <= 9; ++digit)
    Script.AddConst("VK_NUMPAD" + std::to_string(digit), "Integer", Variant(VK_NUMPAD0 + digit));
  for (int key = 1; key <= 12; ++key)
    Script.AddConst("VK_F" + std::to_string(key), "Integer", Variant(VK_F1 + key - 1));
  for (const char* alias : {"TFormBorderStyle", "TBorderStyle", "TAlignment", "TLeftRight"})
    Script.AddType(alias, fvtInt);
  for (const TEnumeration& e : Enumerations)
    e.IsSet ? Script.AddEnumSet(e.Type, e.Names) : Script.AddEnum(e.Type, e.Names);

  using C = TControl;
  TqsClassVariable& control = *Script.AddClass(TControl::StaticClass(), "TComponent");
  control.AddProperty("Parent", "TWinControl",
                      Getter<C>([](C& c) { return ObjectValue(c.Parent()); }),
                      Setter<C>([](C& c, const Variant& value) {
                        TObject* parent = ObjectArgument(value);
                        auto* window = dynamic_cast<TWinControl*>(parent);
                        if (parent && !window) throw EInvalidCast(rttitext::InvalidCast);
                        c.SetParent(window);
                      }));
  // Free waits for the control's running event, if any, to return.
  control.AddMethod("procedure Free", Method<C>([this](C& c, Args&) {
                      FreeWhenIdle(Script.ReleaseObject(&c).release());
                    }));
  control.AddMethod("procedure Hide", Method<C>([](C& c, Args&) { c.SetVisible(false); }));
  control.AddMethod("procedure Show", Method<C>([](C& c, Args&) { c.SetVisible(true); }));
  control.AddMethod(
      "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)",
      Method<C>([](C& c, Args& a) { c.SetBounds(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3)); }));
  control.AddEvent("OnCanResize", EventAdapter<TqsCanResizeEvent>);
  control.AddEvent("OnClick", EventAdapter<TqsNotifyEvent>);
  control.AddEvent("OnDblClick", EventAdapter<TqsNotifyEvent>);
  control.AddEvent("OnMouseDown", EventAdapter<TqsMouseEvent>);
  control.AddEvent("OnMouseMove", EventAdapter<TqsMouseMoveEvent>);
  control.AddEvent("OnMouseUp", EventAdapter<TqsMouseEvent>);
  control.AddEvent("OnResize", EventAdapter<TqsNotifyEvent>);
  TqsClassVariable& window = *Script.AddClass(TWinControl::StaticClass(), "TControl");
  window.AddMethod("procedure SetFocus",
                   Method<TWinControl>([](TWinControl& w, Args&) { w.SetFocus(); }));
  window.AddEvent("OnEnter", EventAdapter<TqsNotifyEvent>);
  window.AddEvent("OnExit", EventAdapter<TqsNotifyEvent>);
  window.AddEvent("OnKeyDown", EventAdapter<TqsKeyEvent>);
  window.AddEvent("OnKeyPress", EventAdapter<TqsKeyPressEvent>);
  window.AddEvent("OnKeyUp", EventAdapter<TqsKeyEvent>);
  Script.AddClass(TCustomControl::StaticClass(), "TWinControl");
  Script.AddClass(TGraphicControl::StaticClass(), "TControl");
  Script.AddClass(TGroupBox::StaticClass(), "TWinControl");
  Script.AddClass(TLabel::StaticClass(), "TControl");
  // The edits publish their change event as the combo box does.
  Script.AddClass(TEdit::StaticClass(), "TWinControl")
      ->AddEvent("OnChange", EventAdapter<TqsNotifyEvent>);
  Script.AddClass(TMemo::StaticClass(), "TWinControl")
      ->AddEvent("OnChange", EventAdapter<TqsNotifyEvent>);
  // The rectangle an owner-drawn line is drawn into, and what list and combo boxes have for
  // their owner-drawn styles.
  Script.AddClass(TqsRect::StaticClass(), "TPersistent");
  auto addOwnerDrawMembers = [](TqsClassVariable& listClass) {
    listClass.AddEvent("OnDrawItem", EventAdapter<TqsDrawItemEvent>);
    listClass.AddEvent("OnMeasureItem", EventAdapter<TqsMeasureItemEvent>);
    listClass.AddProperty(
        "Canvas", "TCanvas",
        Getter<TCustomListControl>([](TCustomListControl& l) { return ObjectValue(l.Canvas()); }));
  };
  TqsClassVariable& combo = *Script.AddClass(TCustomComboBox::StaticClass(), "TWinControl");
  for (const char* name : {"OnChange", "OnDropDown", "OnCloseUp"})
    combo.AddEvent(name, EventAdapter<TqsNotifyEvent>);
  addOwnerDrawMembers(combo);
  Script.AddClass(TComboBox::StaticClass(), "TCustomComboBox");
  Script.AddClass(TButton::StaticClass(), "TWinControl");
  Script.AddClass(TCheckBox::StaticClass(), "TWinControl");
  Script.AddClass(TRadioButton::StaticClass(), "TWinControl");
  TqsClassVariable& list = *Script.AddClass(TCustomListBox::StaticClass(), "TWinControl");
  using LB = TCustomListBox;
  list.AddIndexProperty(
      "Selected", "Integer", "Boolean",
      Indexed<LB>([](LB& l, const Variant& index) { return l.Selected(index.AsInteger()); },
                  [](LB& l, const Variant& index, const Variant& value) {
                    l.SetSelected(index.AsInteger(), value.AsBoolean());
                  }),
      false);
  addOwnerDrawMembers(list);
  Script.AddClass(TListBox::StaticClass(), "TCustomListBox");
  Script.AddClass(ControlScrollBarClass(), "TPersistent");
  Script.AddClass(TScrollingWinControl::StaticClass(), "TWinControl");
  Script.AddClass(TScrollBox::StaticClass(), "TScrollingWinControl");
  TqsClassVariable& form = *Script.AddClass(TCustomForm::StaticClass(), "TScrollingWinControl");
  using F = TCustomForm;
  form.AddMethod("procedure Close", Method<F>([](F& f, Args&) { f.Close(); }));
  form.AddMethod("procedure Hide", Method<F>([](F& f, Args&) { f.Hide(); }));
  form.AddMethod("procedure Show", Method<F>([](F& f, Args&) { f.Show(); }));
  form.AddMethod("function ShowModal: Integer",
                 Method<F>([](F& f, Args&) { return f.ShowModal(); }));
  form.AddEvent("OnActivate", EventAdapter<TqsNotifyEvent>);
  form.AddEvent("OnClose", EventAdapter<TqsCloseEvent>);
  form.AddEvent("OnCloseQuery", EventAdapter<TqsCloseQueryEvent>);
  for (const char* name : {"OnCreate", "OnDestroy", "OnDeactivate", "OnHide", "OnPaint", "OnShow"})
    form.AddEvent(name, EventAdapter<TqsNotifyEvent>);
  form.AddProperty("Canvas", "TCanvas", Getter<F>([](F& f) { return ObjectValue(f.Canvas()); }));
  Script.AddClass(TForm::StaticClass(), "TCustomForm");
  Script.AddClass(TDataModule::StaticClass(), "TComponent");

  TqsClassVariable& application = *Script.AddClass(TApplication::StaticClass(), "TComponent");
  using A = TApplication;
  application.AddMethod("procedure Minimize", Method<A>([](A& app, Args&) { app.Minimize(); }));
  application.AddMethod("procedure ProcessMessages",
                        Method<A>([](A& app, Args&) { app.ProcessMessages(); }));
  application.AddMethod("procedure Restore", Method<A>([](A& app, Args&) { app.Restore(); }));
  // The program's file, whichever application object asks.
  application.AddProperty("ExeName", "String", [](TObject*, TClass, const std::string&) {
    return Variant(ApplicationExeName());
  });
  if (Application) Script.AddObject("Application", Application);
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

}  // namespace qs_iformsrtti

void RegisterFormsScripting() {
  RegisterRTTIModule(&qs_iformsrtti::TFunctions::Create, qsFormsRank);
}

void UnregisterFormsScripting() { UnregisterRTTIModule(&qs_iformsrtti::TFunctions::Create); }
