// The report and its script: preparing the script before a run, evaluating names and
// expressions (with the expression cache), the report functions scripts call, and the script
// events the engine and the dialog pages raise.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxAggregateNames.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Script.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxVariables.h"
#include "script/qs_entries.h"
#include "script/qs_script.h"

namespace report {

namespace {

// What the script engine says when its own calls nest too deep.
constexpr const char* StackOverflowText = "Stack overflow";

bool HasLineBreak(const std::string& text) { return text.find("\r\n") != std::string::npos; }

// A condition "equals True" only when it converts to True; anything else, Null included, is
// false.
bool IsTrue(const Variant& value) {
  if (VarIsNull(value) || VarIsEmpty(value)) return false;
  try {
    return value.AsBoolean();
  } catch (const Exception&) {
    return false;
  }
}

template <typename T>
struct TRestore {
  T& field;
  const T was;
  ~TRestore() { field = was; }
};

}  // namespace

bool TvdxReport::PrepareScript() {
  TqsScript& script = *FScript;
  FExpressionCache->Clear();
  FExpressionCache->ScriptLanguage = ScriptLanguage;
  if (FEngine) FEngine->BandShownListeners.clear();
  const auto tag = TqsOwnerTag(reinterpret_cast<std::uintptr_t>(this));
  script.ClearItems(tag);
  FValueVariable = FSelfVariable = nullptr;
  TRestore<TqsOwnerTag> ownerTag{script.OwnerTag, script.OwnerTag};
  script.OwnerTag = tag;
  script.IsMainProgram = true;

  for (TvdxComponent* object : AllObjects()) {
    object->IsDesigning = false;
    object->BeforeRun();
    if (auto* picture = dynamic_cast<TvdxPictureView*>(object)) picture->PictureChanged = true;
    script.AddObject(object->Name(), object);
  }
  script.AddObject("Report", this);
  if (FEngine) script.AddObject("Engine", FEngine.get());
  if (FPreviewPages && FPreviewPages->Outline)
    script.AddObject("Outline", FPreviewPages->Outline.get());
  script.AddVariable("Value", "Variant", Null());
  script.AddVariable("Self", "TvdxView", Null());

  script.AddMethodVariantParams(
      "function Get(Name: String): Variant",
      [this](TObject*, TClass, const std::string&, Variant& params) {
        const std::string name = VarToStr(params.GetElement(0));
        Variant result;
        if (DoGetValue(name, result)) return result;
        const size_t bracket = name.find('(');
        if (bracket != std::string::npos) {
          const std::string function = UpperCase(Trim(name.substr(0, bracket)));
          if (IsAggregateName(function)) return Calc(name);
        }
        FErrors->Add(GlobalResources().Get("clUnknownVar") + " " + name);
        return Variant();
      });
  script.AddMethodVariantParams("procedure Set(Name: String; Value: Variant)",
                                [this](TObject*, TClass, const std::string&, Variant& params) {
                                  FVariables->SetVariables(VarToStr(params.GetElement(0)),
                                                           params.GetElement(1));
                                  return Variant();
                                });
  auto macro = [this](TObject*, TClass, const std::string& name, Variant& params) {
    return MacroFunction(name, params);
  };
  script.AddMethodVariantParams(
      "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", macro);
  for (std::string_view aggregate : AggregateNames)
    script.AddMethodVariantParams(AggregateDeclaration("macrofunction", aggregate), macro);
  FValueVariable = script.FindLocal("Value");
  FSelfVariable = script.FindLocal("Self");

  script.Lines.Assign(*FScriptLines);
  script.SyntaxType = ScriptLanguage;
  const bool compiled = script.Compile();
  if (!compiled)
    FErrors->Add(
        Format(GlobalResources().Get("clScrError"), {script.ErrorPosition, script.ErrorMessage}));
  return compiled;
}

Variant TvdxReport::MacroFunction(const std::string& name, Variant& params) {
  // The arguments are source texts, evaluated where the call was written.
  TqsScript* running = FScript->RunningProgram ? FScript->RunningProgram : FScript.get();
  auto text = [&params](int index) {
    return index <= VarArrayHighBound(params) ? VarToStr(params.GetElement(index)) : std::string();
  };
  if (name == "IIF") {
    try {
      return Calc(IsTrue(Calc(text(0), running)) ? text(1) : text(2), running);
    } catch (const EvdxExpressionError&) {
      // Already in Errors; the condition's failure leaves the result empty.
      return Variant();
    }
  }
  const bool count = name == "COUNT";
  auto number = [&](int index) {
    const std::string argument = Trim(text(index));
    return argument.empty() ? Variant(0) : Calc(argument, running);
  };
  const Variant band = number(count ? 0 : 1);
  const Variant flags = number(count ? 1 : 2);
  auto* bandObject =
      VarIsNumeric(band) ? nullptr : dynamic_cast<TvdxComponent*>(InstanceOfValue(band));
  if (!FEngine) return Null();
  return FEngine->AggregateValue(name, count ? std::string() : text(0), bandObject,
                                 flags.AsInteger());
}

void TvdxReport::GetDatasetAndField(const std::string& name, TvdxDataSet*& dataSet,
                                    std::string& field) const {
  dataSet = nullptr;
  field.clear();
  const size_t split = name.find(".\"");
  if (split == std::string::npos) return;
  dataSet = GetDataset(std::string_view(name).substr(0, split));
  field = name.substr(split + 2);
  if (!field.empty()) field.pop_back();
}

Variant TvdxReport::SystemVariable(const std::string& name) const {
  const TvdxCustomEngine* engine = FEngine.get();
  TvdxCustomPreviewPages* pages = FPreviewPages.get();
  auto is = [&name](const char* system) { return SameText(name, system); };
  if (is("Date")) return engine ? VarFromDateTime(engine->StartDate) : Null();
  if (is("Time")) return engine ? VarFromDateTime(engine->StartTime) : Null();
  if (is("Page")) return pages ? Variant(pages->LogicalPageNumber()) : Null();
  if (is("Page#")) return pages ? Variant(pages->CurrentPageIndex + 1) : Null();
  if (is("TotalPages")) return pages ? Variant(pages->LogicalPageTotal()) : Null();
  if (is("TotalPages#")) return engine ? Variant(engine->TotalPages) : Null();
  if (is("Line")) return engine ? Variant(engine->RowNumber) : Null();
  if (is("Line#")) return engine ? Variant(engine->RowNumberThrough) : Null();
  return GlobalVariables().GetVariables("CopyName0");
}

bool TvdxReport::DoGetValue(const std::string& name, Variant& result) {
  result = Null();
  TvdxDataSet* dataSet = nullptr;
  std::string field;
  GetDatasetAndField(name, dataSet, field);
  if (dataSet && !field.empty()) {
    result = dataSet->Value(field);
    // A missing date is no day 0 (30/12/1899): it stays null and prints empty.
    if (FEngineOptions->ConvertNulls && VarIsNull(result) && !dataSet->IsDateField(field)) {
      switch (dataSet->FieldType(field)) {
        case fftNumeric:
          result = Variant(0);
          break;
        case fftString:
          result = Variant(std::string());
          break;
        case fftBoolean:
          result = Variant(false);
          break;
      }
    }
    return true;
  }
  if (FSysVariables->IndexOf(name) >= 0) {
    result = SystemVariable(name);
    return true;
  }
  Variant answer;
  if (OnGetValue) OnGetValue(name, answer);
  if (OnNewGetValue) OnNewGetValue(this, name, answer);
  if (!VarIsEmpty(answer)) {
    result = answer;
    return true;
  }
  if (const int index = FVariables->IndexOf(name); index >= 0) {
    const Variant value = FVariables->Items(index)->Value;
    if (!VarIsStr(value) || HasLineBreak(value.AsString())) {
      result = value;
      return true;
    }
    if (FVariableDepth >= MaxVariableDepth) RaiseVariableCycle(name);
    TRestore<int> depth{FVariableDepth, FVariableDepth};
    ++FVariableDepth;
    result = Calc(value.AsString(), nullptr, FCalcFromScript);
    return true;
  }
  if (const int index = GlobalVariables().IndexOf(name); index >= 0) {
    result = GlobalVariables().Items(index)->Value;
    return true;
  }
  // A variable of the script itself; its procedures and host functions are not values.
  if (auto* entry = dynamic_cast<TqsVariable*>(FScript->FindLocal(name))) {
    result = entry->GetValue();
    return true;
  }
  return false;
}

Variant TvdxReport::Calc(const std::string& expression, TqsScript* script, bool fromScript) {
  TRestore<bool> caller{FCalcFromScript, FCalcFromScript};
  FCalcFromScript = fromScript;
  Variant result;
  if (DoGetValue(expression, result)) return result;
  std::string errorText;
  FExpressionCache->Calc(expression, errorText, result, script ? script : FScript.get());
  if (errorText.empty() || (errorText == rtltext::DivByZero && FEngineOptions->IgnoreDevByZero))
    return result;
  RaiseExpressionError(std::move(errorText), fromScript);
}

void TvdxReport::RaiseVariableCycle(const std::string& name) {
  RaiseExpressionError(
      GlobalResources().Get("clExprError") + " '" + name + "': " + StackOverflowText,
      FCalcFromScript);
}

void TvdxReport::RaiseExpressionError(std::string text, bool fromScript) {
  if (fromScript) {
    text = GlobalResources().Get("clErrorInExp") + text;
  } else {
    if (!CurObject.empty()) text = CurObject + ": " + text;
    FErrors->Add(text);
  }
  throw EvdxExpressionError(std::move(text));
}

void TvdxReport::SetScriptValue(const Variant& value) {
  if (FValueVariable) FValueVariable->SetValue(value);
}

void TvdxReport::SetScriptSelf(TvdxView* view) {
  if (FSelfVariable) FSelfVariable->SetValue(Variant(static_cast<const TObject*>(view)));
}

void TvdxReport::DoNotifyEvent(TObject* obj, const std::string& procName, bool force) {
  if ((force || (FEngine && FEngine->Running)) && !procName.empty())
    FScript->CallFunction(procName, VarArrayOf({Variant(static_cast<const TObject*>(obj))}));
}

void TvdxReport::DoParamEvent(const std::string& procName, Variant& params, bool force) {
  if ((force || (FEngine && FEngine->Running)) && !procName.empty())
    FScript->CallFunctionByRef(procName, params);
}

void TvdxReport::DoPreviewClick(TvdxView* obj, TMouseButton button, TShiftState shift,
                                bool& modified, bool dblClick) {
  Variant params = VarArrayOf({Variant(static_cast<const TObject*>(obj)), Variant(int(button)),
                               Variant(int(shift.Mask())), Variant(modified)});
  DoParamEvent(dblClick ? obj->OnPreviewDblClick : obj->OnPreviewClick, params, true);
  modified = params.GetElement(3).AsBoolean();
  const TvdxClickObjectEvent& event = dblClick ? OnDblClickObject : OnClickObject;
  if (event) event(obj, button, shift, modified);
}

void TvdxReport::DoBeforePrint(TvdxReportComponent* obj) {
  if (OnBeforePrint) OnBeforePrint(obj);
  DoNotifyEvent(obj, obj->OnBeforePrint);
}

void TvdxReport::DoAfterPrint(TvdxReportComponent* obj) {
  if (OnAfterPrint) OnAfterPrint(obj);
  DoNotifyEvent(obj, obj->OnAfterPrint);
}

void TvdxReport::SetTerminated(bool value) {
  FTerminated = value;
  if (value) FScript->Terminate();
}

}  // namespace report
