// The names are registered as scripts have always seen them, irregular blanks included: the
// comma text splits them at commas and blanks alike. The dialogs' settings are their published
// properties, so the only member is Execute.
#include "script/gui/qs_idialogsrtti.h"

#include <string>

#include "platform/gui/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiService.h"
#include "script/qs_binding.h"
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

Variant AskDefaulted(TqsMethodHelper& a) {
  return Variant(
      InputBox(a.GetParam(0).AsString(), a.GetParam(1).AsString(), a.GetParam(2).AsString()));
}

// A global function's handler: it works on its arguments only.
TqsCallMethodHelperEvent Function(Variant (*body)(TqsMethodHelper&)) {
  return [body](TObject*, TClass, const std::string&, TqsMethodHelper& a) { return body(a); };
}

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsRTTIModule(script) {
  using qs_binding::Method;
  for (const TEnumeration& e : Enumerations)
    e.IsSet ? Script.AddEnumSet(e.Type, e.Names) : Script.AddEnum(e.Type, e.Names);

  Script.AddClass(TCommonDialog::StaticClass(), "TComponent")
      ->AddMethod(
          "function Execute: Boolean",
          Method<TCommonDialog>([](TCommonDialog& d, TqsMethodHelper&) { return d.Execute(); }));
  for (TClass dialog : {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                        TColorDialog::StaticClass(), TFontDialog::StaticClass(),
                        TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass()})
    Script.AddClass(dialog, "TCommonDialog");

  Script.AddMethod(
      "function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: "
      "TMsgDlgButtons; HelpCtx: Longint): Integer",
      Function(MessageBox), "ctOther");
  Script.AddMethod("function InputBox(ACaption, APrompt, ADefault: string): string",
                   Function(AskDefaulted), "ctOther");
  Script.AddMethod("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean",
                   Function(AskText), "ctOther");
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

}  // namespace qs_idialogsrtti

void RegisterDialogsScripting() {
  RegisterRTTIModule(&qs_idialogsrtti::TFunctions::Create, qsDialogsRank);
}

void UnregisterDialogsScripting() { UnregisterRTTIModule(&qs_idialogsrtti::TFunctions::Create); }
