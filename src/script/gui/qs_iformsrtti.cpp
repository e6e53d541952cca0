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
#include "script/qs_events.h"
#include "script/qs_script.h"

namespace qs_iformsrtti {
namespace {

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

TFunctions::TFunctions(TqsScript& script) : TqsDispatchModule(script) {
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

  TqsClassVariable& control = *Script.AddClass(TControl::StaticClass(), "TComponent");
  control.AddProperty("Parent", "TWinControl", PropertyGetter(), PropertySetter());
  // Free waits for the control's running event, if any, to return.
  for (const char* syntax : {"procedure Free", "procedure Hide", "procedure Show",
                             "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"})
    control.AddMethod(syntax, MethodHandler());
  control.AddEvent("OnCanResize", EventAdapter<TqsCanResizeEvent>);
  control.AddEvent("OnClick", EventAdapter<TqsNotifyEvent>);
  control.AddEvent("OnDblClick", EventAdapter<TqsNotifyEvent>);
  control.AddEvent("OnMouseDown", EventAdapter<TqsMouseEvent>);
  control.AddEvent("OnMouseMove", EventAdapter<TqsMouseMoveEvent>);
  control.AddEvent("OnMouseUp", EventAdapter<TqsMouseEvent>);
  control.AddEvent("OnResize", EventAdapter<TqsNotifyEvent>);
  TqsClassVariable& window = *Script.AddClass(TWinControl::StaticClass(), "TControl");
  window.AddMethod("procedure SetFocus", MethodHandler());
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
  auto addOwnerDrawMembers = [this](TqsClassVariable& listClass) {
    listClass.AddEvent("OnDrawItem", EventAdapter<TqsDrawItemEvent>);
    listClass.AddEvent("OnMeasureItem", EventAdapter<TqsMeasureItemEvent>);
    listClass.AddProperty("Canvas", "TCanvas", PropertyGetter());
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
  list.AddIndexProperty("Selected", "Integer", "Boolean", MethodHandler(), false);
  addOwnerDrawMembers(list);
  Script.AddClass(TListBox::StaticClass(), "TCustomListBox");
  Script.AddClass(ControlScrollBarClass(), "TPersistent");
  Script.AddClass(TScrollingWinControl::StaticClass(), "TWinControl");
  Script.AddClass(TScrollBox::StaticClass(), "TScrollingWinControl");
  TqsClassVariable& form = *Script.AddClass(TCustomForm::StaticClass(), "TScrollingWinControl");
  for (const char* syntax :
       {"procedure Close", "procedure Hide", "procedure Show", "function ShowModal: Integer"})
    form.AddMethod(syntax, MethodHandler());
  form.AddEvent("OnActivate", EventAdapter<TqsNotifyEvent>);
  form.AddEvent("OnClose", EventAdapter<TqsCloseEvent>);
  form.AddEvent("OnCloseQuery", EventAdapter<TqsCloseQueryEvent>);
  for (const char* name : {"OnCreate", "OnDestroy", "OnDeactivate", "OnHide", "OnPaint", "OnShow"})
    form.AddEvent(name, EventAdapter<TqsNotifyEvent>);
  form.AddProperty("Canvas", "TCanvas", PropertyGetter());
  Script.AddClass(TForm::StaticClass(), "TCustomForm");
  Script.AddClass(TDataModule::StaticClass(), "TComponent");

  TqsClassVariable& application = *Script.AddClass(TApplication::StaticClass(), "TComponent");
  for (const char* syntax :
       {"procedure Minimize", "procedure ProcessMessages", "procedure Restore"})
    application.AddMethod(syntax, MethodHandler());
  application.AddProperty("ExeName", "String", PropertyGetter());
  if (Application) Script.AddObject("Application", Application);
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

Variant TFunctions::CallMethod(TObject* instance, TClass classType, const std::string& name,
                               TqsMethodHelper& caller) {
  if (auto* form = dynamic_cast<TCustomForm*>(instance);
      form && classType == TCustomForm::StaticClass()) {
    if (name == "CLOSE")
      form->Close();
    else if (name == "HIDE")
      form->Hide();
    else if (name == "SHOW")
      form->Show();
    else if (name == "SHOWMODAL")
      return Variant(form->ShowModal());
    return Variant(0);
  }
  if (auto* list = dynamic_cast<TCustomListBox*>(instance);
      list && classType == TCustomListBox::StaticClass()) {
    const int index = caller.GetParam(0).AsInteger();
    if (name == "SELECTED.GET") return Variant(list->Selected(index));
    list->SetSelected(index, caller.GetParam(1).AsBoolean());
    return Variant(0);
  }
  if (auto* window = dynamic_cast<TWinControl*>(instance);
      window && classType == TWinControl::StaticClass()) {
    window->SetFocus();
    return Variant(0);
  }
  if (auto* control = dynamic_cast<TControl*>(instance);
      control && classType == TControl::StaticClass()) {
    if (name == "FREE")
      FreeWhenIdle(Script.ReleaseObject(control).release());
    else if (name == "HIDE" || name == "SHOW")
      control->SetVisible(name == "SHOW");
    else if (name == "SETBOUNDS")
      control->SetBounds(caller.GetParam(0).AsInteger(), caller.GetParam(1).AsInteger(),
                         caller.GetParam(2).AsInteger(), caller.GetParam(3).AsInteger());
    return Variant(0);
  }
  auto* application = dynamic_cast<TApplication*>(instance);
  if (classType != TApplication::StaticClass() || !application) return Variant(0);
  if (name == "MINIMIZE")
    application->Minimize();
  else if (name == "PROCESSMESSAGES")
    application->ProcessMessages();
  else if (name == "RESTORE")
    application->Restore();
  return Variant(0);
}

Variant TFunctions::GetProp(TObject* instance, TClass classType, const std::string& name) {
  if (classType == TApplication::StaticClass() && name == "EXENAME")
    return Variant(ApplicationExeName());
  if (auto* form = dynamic_cast<TCustomForm*>(instance);
      form && classType == TCustomForm::StaticClass() && name == "CANVAS")
    return Variant(static_cast<const TObject*>(form->Canvas()));
  if (auto* list = dynamic_cast<TCustomListControl*>(instance);
      list && name == "CANVAS" &&
      (classType == TCustomListBox::StaticClass() || classType == TCustomComboBox::StaticClass()))
    return Variant(static_cast<const TObject*>(list->Canvas()));
  auto* control = dynamic_cast<TControl*>(instance);
  if (control && classType == TControl::StaticClass() && name == "PARENT")
    return Variant(static_cast<const TObject*>(control->Parent()));
  return Variant(0);
}

void TFunctions::SetProp(TObject* instance, TClass classType, const std::string& name,
                         const Variant& value) {
  auto* control = dynamic_cast<TControl*>(instance);
  if (!control || classType != TControl::StaticClass() || name != "PARENT") return;
  TObject* parent = ObjectArgument(value);
  auto* window = dynamic_cast<TWinControl*>(parent);
  if (parent && !window) throw EInvalidCast(rttitext::InvalidCast);
  control->SetParent(window);
}

}  // namespace qs_iformsrtti

void RegisterFormsScripting() {
  RegisterRTTIModule(&qs_iformsrtti::TFunctions::Create, qsFormsRank);
}

void UnregisterFormsScripting() { UnregisterRTTIModule(&qs_iformsrtti::TFunctions::Create); }
