// The names are registered as scripts have always seen them, irregular blanks included: the
// comma text splits them at commas and blanks alike. The dialogs' settings are their published
// properties, so the only member is Execute.
#include "script/gui/qs_idialogsrtti.h"

#include <string>

#include "platform/gui/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiService.h"
#include "script/qs_script.h"

namespace qs_idialogsrtti {
namespace {

struct TEnumeration {
  const char* Type;
  bool IsSet;
  const char* Names;
};

constexpr TEnumeration Enumerations[] = {
    {"TOpenOptions", true,
     "ofReadOnly, ofOverwritePrompt, ofHideReadOnly,ofNoChangeDir, ofShowHelp, ofNoValidate, "
     "ofAllowMultiSelect,ofExtensionDifferent, ofPathMustExist, ofFileMustExist, "
     "ofCreatePrompt,ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, "
     "ofNoNetworkButton,ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, "
     "ofEnableIncludeNotify,ofEnableSizing"},
    {"TFileEditStyle", false, "fsEdit, fsComboBox"},
    {"TColorDialogOptions", true,
     "cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor"},
    {"TFontDialogOptions", true,
     "fdAnsiOnly, fdTrueTypeOnly, fdEffects,fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, "
     "fdNoOEMFonts,fdNoSimulations, fdNoSizeSel, fdNoStyleSel,  fdNoVectorFonts,fdShowHelp, "
     "fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton"},
    {"TFontDialogDevice", false, "fdScreen, fdPrinter, fdBoth"},
    {"TPrintRange", false, "prAllPages, prSelection, prPageNums"},
    {"TPrintDialogOptions", true,
     "poPrintToFile, poPageNums, poSelection,poWarning, poHelp, poDisablePrintToFile"},
    {"TMsgDlgType", false, "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom"},
    {"TMsgDlgButtons", true,
     "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, "
     "mbHelp"},
};

// The bits the eleven buttons take; any other bit of a script's set is no button.
constexpr uint32_t ButtonBits = (1u << (mbHelp + 1)) - 1;

Variant MessageBox(TqsMethodHelper& a) {
  const int type = a.GetParam(1).AsInteger();
  if (type < mtWarning || type > mtCustom) throw ERangeError();
  const auto buttons = TMsgDlgButtons::FromMask(uint32_t(a.GetParam(2).AsInteger()) & ButtonBits);
  return Variant(int(MessageDlg(a.GetParam(0).AsString(), TMsgDlgType(type), buttons)));
}

Variant AskText(TqsMethodHelper& a) {
  std::string value = a.GetParam(2).AsString();
  const bool confirmed =
      UiService().InputQuery(nullptr, a.GetParam(0).AsString(), a.GetParam(1).AsString(), value);
  if (confirmed) a.SetParam(2, Variant(value));
  return Variant(confirmed);
}

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsDispatchModule(script) {
  for (const TEnumeration& e : Enumerations)
    e.IsSet ? Script.AddEnumSet(e.Type, e.Names) : Script.AddEnum(e.Type, e.Names);

  const TqsCallMethodHelperEvent method = MethodHandler();
  Script.AddClass(TCommonDialog::StaticClass(), "TComponent")
      ->AddMethod("function Execute: Boolean", method);
  for (TClass dialog : {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                        TColorDialog::StaticClass(), TFontDialog::StaticClass(),
                        TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass()})
    Script.AddClass(dialog, "TCommonDialog");

  for (const char* syntax : {
           "function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; "
           "HelpCtx: Longint): Integer",
           "function InputBox(ACaption, APrompt, ADefault: string): string",
           "function InputQuery(ACaption, APrompt: string; var Value: string): Boolean",
       })
    Script.AddMethod(syntax, method, "ctOther");
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

Variant TFunctions::CallMethod(TObject* instance, TClass classType, const std::string& name,
                               TqsMethodHelper& caller) {
  if (classType == TCommonDialog::StaticClass()) {
    auto* dialog = dynamic_cast<TCommonDialog*>(instance);
    return dialog && name == "EXECUTE" ? Variant(dialog->Execute()) : Variant(0);
  }
  if (classType) return Variant(0);
  if (name == "MESSAGEDLG") return MessageBox(caller);
  if (name == "INPUTBOX")
    return Variant(InputBox(caller.GetParam(0).AsString(), caller.GetParam(1).AsString(),
                            caller.GetParam(2).AsString()));
  if (name == "INPUTQUERY") return AskText(caller);
  return Variant(0);
}

}  // namespace qs_idialogsrtti

void RegisterDialogsScripting() {
  RegisterRTTIModule(&qs_idialogsrtti::TFunctions::Create, qsDialogsRank);
}

void UnregisterDialogsScripting() { UnregisterRTTIModule(&qs_idialogsrtti::TFunctions::Create); }
