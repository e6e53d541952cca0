// Expressions, sets and designators from the intermediate program. A designator's names are
// resolved here once: at compile time, or at its first use when it names a member of a value
// the compiler could not know (a Variant holding nothing yet).
#include <algorithm>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Component.h"
#include "script/qs_classes.h"
#include "script/qs_designators.h"
#include "script/qs_expressions.h"
#include "script/qs_iconst.h"
#include "script/qs_ilparser.h"
#include "script/qs_ole.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "script/qs_stack.h"
#include "script/qs_types.h"

namespace {

Exception Undeclared(const std::string& name) {
  return Exception(ScriptMessage(TqsMessage::IdUndeclared) + "'" + name + "'");
}

// A helper entry the script declares for every program (string and array access).
TqsCustomVariable& DeclaredHelper(TqsScript& script, const char* name) {
  TqsCustomVariable* found = script.Find(name);
  if (!found) throw Undeclared(name);
  return *found;
}

// The value a designator step sees. Only variables and parameters are read: reading a
// function or a member here would run code while compiling.
Variant CurrentValue(TqsCustomVariable& entry) {
  if (dynamic_cast<TqsVariable*>(&entry) || ExactlyA<TqsParamItem>(&entry)) return entry.GetValue();
  return Null();
}

// The object a value holds, none for anything else (numbers included).
TObject* ObjectOf(const Variant& value) {
  return VarType(value) == varObject ? value.AsObject() : nullptr;
}

// The translator writes plain digits, read here without the general reader, which takes
// signs, blanks and hexadecimal too.
bool NumberOf(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return TryStrToInt(text, value);
  value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return true;
}

// The script's class entry for an object: its own class's, else the nearest registered
// ancestor's (a host may hand over an object of a class the script does not know by name).
TqsClassVariable* ClassEntryOf(const TObject* object, const TqsScript& script) {
  for (TClass cls = ClassOf(object); cls; cls = cls->ClassParent())
    if (TqsClassVariable* registered = script.FindClass(cls->ClassName())) return registered;
  return nullptr;
}

bool PointOf(std::string_view text, int& line, int& column) {
  size_t colon = text.find(':');
  return colon != std::string_view::npos && NumberOf(text.substr(0, colon), line) &&
         NumberOf(text.substr(colon + 1), column);
}

}  // namespace

std::unique_ptr<TqsExpression> TqsILParser::BuildExpression(const TqsXMLItem& element,
                                                            TqsScript& script) {
  const std::string from = MoveTo(element);
  TqsStack::CheckNesting();
  auto expression = std::make_unique<TqsExpression>(script);
  AddExpressionItems(element, script, *expression);
  expression->SourceText = CutSource(from, element.Prop("pos1"));
  std::string mismatch;
  try {
    mismatch = expression->Complete();
  } catch (const Exception&) {
    // A tree too deep is told where the expression starts.
    if (!from.empty()) FElementPos = from;
    throw;
  }
  if (!mismatch.empty()) {
    FElementPos = mismatch;
    throw Exception(ScriptMessage(TqsMessage::IncompatibleTypes));
  }
  return expression;
}

void TqsILParser::AddExpressionItems(const TqsXMLItem& element, TqsScript& script,
                                     TqsExpression& expression) {
  TqsStack::CheckNesting();
  for (int i = 0; i < element.Count(); ++i) {
    const TqsXMLItem& child = element.Items(i);
    expression.CurrentPosition = MoveTo(child);
    if (child.Named("op")) {
      std::string text = LowerCase(child.Prop("text"));
      if (text != ")" && i == element.Count() - 1) continue;
      expression.PushOperator(text);
    } else if (child.Named("number") || child.Named("string")) {
      expression.PushConstant(ConstantTextToVariant(child.Prop("text")));
    } else if (child.Named("dsgn")) {
      expression.PushDesignator(BuildDesignator(child, script, 0));
    } else if (child.Named("set")) {
      expression.PushSet(BuildSet(child, script));
    } else if (child.Named("new") && child.Count() > 0) {
      expression.PushDesignator(BuildDesignator(child.Items(0), script, 1));
    } else if (child.Named("expr")) {
      AddExpressionItems(child, script, expression);
    }
  }
}

// The source between two positions of the text being compiled; units and late builds have no
// text here, so theirs stays empty.
std::string TqsILParser::CutSource(const std::string& from, const std::string& to) {
  int line = 0, column = 0, line1 = 0, column1 = 0;
  if (!CurrentUnit.empty() || !PointOf(from, line, column) || !PointOf(to, line1, column1))
    return {};
  int start = FLexer.PointToPosition(column, line);
  int end = FLexer.PointToPosition(column1, line1);
  std::string_view text = FLexer.Text();
  if (start < 1 || end < start || size_t(end - 1) > text.size()) return {};
  return std::string(text.substr(size_t(start - 1), size_t(end - start)));
}

std::unique_ptr<TqsSetExpression> TqsILParser::BuildSet(const TqsXMLItem& element,
                                                        TqsScript& script) {
  MoveTo(element);
  auto set = std::make_unique<TqsSetExpression>();
  for (int i = 0; i < element.Count(); ++i) {
    const TqsXMLItem& child = element.Items(i);
    if (child.Named("expr"))
      set->AddElement(BuildExpression(child, script));
    else if (child.Named("range"))
      set->AddRangeMarker();
  }
  return set;
}

// The designator being built from one element, and what its names so far leave open: an index
// property still waiting for its bracket, and an automation object whose members are looked up
// by name at run time.
struct TqsILParser::TDesignatorBuild {
  const TqsXMLItem& Element;
  TqsScript& Script;
  int Mode;
  std::unique_ptr<TqsDesignator> Designator;
  bool IndexGiven = false;
  bool Automation = false;
};

std::unique_ptr<TqsDesignator> TqsILParser::BuildDesignator(const TqsXMLItem& element,
                                                            TqsScript& script, int mode) {
  MoveTo(element);
  TDesignatorBuild build{element, script, mode, std::make_unique<TqsDesignator>(script)};
  for (int i = 0; i < element.Count(); ++i) {
    const TqsXMLItem& child = element.Items(i);
    const std::string position = MoveTo(child);
    if (child.Named("expr")) {
      AddDesignatorArgument(build, child);
    } else if (child.Named("addr")) {
      AddAddressedName(build, position);
      break;
    } else if (child.Named("node") && AddDesignatorName(build, i, child.Prop("text"), position) ==
                                          TDesignatorStep::Complete) {
      return std::move(build.Designator);
    }
  }
  FinishDesignator(build);
  return std::move(build.Designator);
}

// An argument of the last name; an automation member takes it as a Variant.
void TqsILParser::AddDesignatorArgument(TDesignatorBuild& build, const TqsXMLItem& child) {
  TqsDesignator& designator = *build.Designator;
  if (designator.Count() == 0) return;
  TqsDesignatorItem& last = *designator.Element(designator.Count() - 1);
  last.AddArgument(BuildExpression(child, build.Script));
  if (build.Automation)
    last.Entry->Add(std::make_unique<TqsParamItem>("", "", fvtVariant, false, false));
}

// "@name": the address of a routine is its name as a string.
void TqsILParser::AddAddressedName(TDesignatorBuild& build, const std::string& position) {
  const TqsXMLItem& element = build.Element;
  if (element.Count() != 2 || !element.Items(1).Named("node"))
    throw Exception(ScriptMessage(TqsMessage::VarRequired));
  auto name = std::make_unique<TqsStringVariable>("");
  name->StoredValue = Variant(element.Items(1).Prop("text"));
  build.Designator->AddItem(*build.Script.Add(std::move(name)), position);
}

TqsILParser::TDesignatorStep TqsILParser::AddDesignatorName(TDesignatorBuild& build, int index,
                                                            const std::string& text,
                                                            const std::string& position) {
  if (build.Automation) {
    if (text != "[")
      build.Designator->AddItem(*build.Script.Add(std::make_unique<TqsOLEHelper>(text, 0)),
                                position);
    return TDesignatorStep::Next;
  }
  if (build.Designator->Count() == 0) return AddFirstName(build, index, text, position);
  return AddMemberName(build, text, position);
}

// The designator's first name: a member of an open with, a variable, or a routine; with new, the
// class's constructor follows it.
TqsILParser::TDesignatorStep TqsILParser::AddFirstName(TDesignatorBuild& build, int index,
                                                       const std::string& text,
                                                       const std::string& position) {
  TqsDesignator& designator = *build.Designator;
  TqsScript& script = build.Script;
  if (WithLookup(build.Element, text, script, designator))
    return designator.LateBuilder ? TDesignatorStep::Complete : TDesignatorStep::Next;
  // Where names declare themselves, a call of an unknown name, with arguments or empty
  // brackets, is a misspelt routine, not a new variable.
  if (!FDeclarationsRequired && index + 1 < build.Element.Count() &&
      build.Element.Items(index + 1).Named("args") && !Lookup(script, text))
    throw Undeclared(text);
  TqsCustomVariable& entry = FindOrDeclare(script, text);
  designator.AddItem(entry, position);
  if (build.Mode == 1) {
    auto* registered = dynamic_cast<TqsClassVariable*>(&entry);
    if (!registered) throw Exception(ScriptMessage(TqsMessage::ClassRequired));
    TqsCustomVariable* create = registered->FindMember("Create");
    if (!create) throw Undeclared("Create");
    designator.AddItem(*create, position);
  }
  return TDesignatorStep::Next;
}

// A name after the first: an index, a member of a string, class, object or array, by the type
// of what the names before it give.
TqsILParser::TDesignatorStep TqsILParser::AddMemberName(TDesignatorBuild& build,
                                                        const std::string& text,
                                                        const std::string& position) {
  TqsDesignator& designator = *build.Designator;
  TqsCustomVariable& previous = *designator.Element(designator.Count() - 1)->Entry;
  auto* method = dynamic_cast<TqsMethodHelper*>(&previous);
  if (method && method->IsIndexProperty && !build.IndexGiven) {
    build.IndexGiven = true;
    if (text != "[") throw Exception(ScriptMessage(TqsMessage::IndexRequired));
    return TDesignatorStep::Next;
  }
  build.IndexGiven = false;
  TqsVarType type = previous.BaseType;
  std::string typeName = previous.TypeText;
  if (type == fvtConstructor) {
    type = fvtClass;
    int count = designator.Count();
    typeName = count > 1 ? designator.Element(count - 2)->Entry->TypeText : std::string();
  }
  if (type == fvtVariant) {
    const TDesignatorStep step =
        TypeOfVariantValue(build, previous, text, position, type, typeName);
    if (step != TDesignatorStep::Typed) return step;
  }
  if (type == fvtString) {
    if (text != "[") throw Exception(ScriptMessage(TqsMessage::StringError));
    designator.AddItem(DeclaredHelper(build.Script, "__StringHelper"), position);
  } else if (type == fvtClass) {
    return AddClassMember(build, previous, typeName, text, position);
  } else if (type == fvtArray && text == "[" && previous.LinkedEntry) {
    designator.AddItem(*previous.LinkedEntry, position);
  } else {
    throw Exception(ScriptMessage(TqsMessage::ArrayRequired));
  }
  return TDesignatorStep::Next;
}

// A Variant's member is found by the value it holds now: a string or a registered object gives
// the type (Typed); an array or an automation object takes the name itself (Next); anything else
// has no member yet, so the designator is bound late (Complete).
TqsILParser::TDesignatorStep TqsILParser::TypeOfVariantValue(
    TDesignatorBuild& build, TqsCustomVariable& previous, const std::string& text,
    const std::string& position, TqsVarType& type, std::string& typeName) {
  TqsDesignator& designator = *build.Designator;
  Variant value = CurrentValue(previous);
  FReadValues = true;
  TObject* object = ObjectOf(value);
  if (VarType(value) == varString) {
    type = fvtString;
  } else if (VarIsArray(value)) {
    if (text != "[") throw Exception(ScriptMessage(TqsMessage::IndexRequired));
    designator.AddItem(DeclaredHelper(build.Script, "__ArrayHelper"), position);
    return TDesignatorStep::Next;
  } else if (dynamic_cast<TqsDispatch*>(object)) {
    build.Automation = true;
    if (text != "[")
      designator.AddItem(*build.Script.Add(std::make_unique<TqsOLEHelper>(text, 0)), position);
    return TDesignatorStep::Next;
  } else if (TqsClassVariable* registered = ClassEntryOf(object, build.Script)) {
    type = fvtClass;
    typeName = registered->EntryName;
  } else {
    // Null, nothing, a number or a wide string: no object to find the member in yet. At
    // run time nil and a freed object say so.
    if (FLateBuild) {
      CheckObjectForMember(value, text);
      throw Undeclared(text);
    }
    MakeLateBound(designator, build.Element);
    return TDesignatorStep::Complete;
  }
  return TDesignatorStep::Typed;
}

// A member of a class: its default member for "[", a declared member, or a component the object
// owns by that name. A member of no object yet is bound late where the script allows it.
TqsILParser::TDesignatorStep TqsILParser::AddClassMember(TDesignatorBuild& build,
                                                         TqsCustomVariable& previous,
                                                         const std::string& typeName,
                                                         const std::string& text,
                                                         const std::string& position) {
  TqsDesignator& designator = *build.Designator;
  TqsScript& script = build.Script;
  TqsClassVariable& registered = FindClassOrRaise(typeName);
  if (text == "[") {
    if (!registered.DefaultMember)
      throw Exception(Format(ScriptMessage(TqsMessage::ClassError), {registered.EntryName}));
    designator.AddItem(*registered.DefaultMember, position);
    build.IndexGiven = true;
    return TDesignatorStep::Next;
  }
  if (TqsCustomVariable* member = registered.FindMember(text)) {
    designator.AddItem(*member, position);
    return TDesignatorStep::Next;
  }
  Variant value = CurrentValue(previous);
  FReadValues = true;
  bool none =
      VarIsNull(value) || VarIsEmpty(value) || (VarIsNumeric(value) && value.AsDouble() == 0);
  if (!none) {
    auto* owner = dynamic_cast<TComponent*>(ObjectOf(value));
    TComponent* owned = owner ? owner->FindComponent(text) : nullptr;
    if (!owned) throw Undeclared(text);
    auto holder = std::make_unique<TqsVariable>("", owned->ClassName(), fvtClass);
    holder->StoredValue = Variant(static_cast<const TObject*>(owned));
    designator.AddItem(*script.Add(std::move(holder)), position);
    return TDesignatorStep::Next;
  }
  if (FLateBuild || script.Running || !script.LateClassBinding) throw Undeclared(text);
  while (designator.Count() > 1) designator.Remove(designator.Item(designator.Count() - 1));
  MakeLateBound(designator, build.Element);
  return TDesignatorStep::Complete;
}

// With delete, the object's Free follows the last name; then the calls' arguments are checked.
void TqsILParser::FinishDesignator(TDesignatorBuild& build) {
  TqsDesignator& designator = *build.Designator;
  if (build.Mode == 2 && designator.Count() > 0) {
    TqsCustomVariable& last = *designator.Element(designator.Count() - 1)->Entry;
    if (last.BaseType != fvtClass && last.BaseType != fvtVariant)
      throw Exception(ScriptMessage(TqsMessage::ClassRequired));
    TqsCustomVariable* free = FindClassOrRaise("TObject").FindMember("Free");
    if (!free) throw Undeclared("Free");
    designator.AddItem(*free, build.Element.Prop("pos"));
  }
  designator.Finish();
  CheckArguments(designator, build.Script);
}

bool TqsILParser::WithLookup(const TqsXMLItem& element, const std::string& name, TqsScript& script,
                             TqsDesignator& designator) {
  // Asked of every designator's first name; most are built outside any with.
  if (FOpenWiths.empty()) return false;
  const std::string position = element.Prop("pos");
  for (auto open = FOpenWiths.rbegin(); open != FOpenWiths.rend(); ++open) {
    TqsCustomVariable* variable = open->Variable;
    if (script.FindLocal(open->Name) != variable) continue;
    if (variable->BaseType == fvtVariant) {
      if (script.Find(name)) return false;
      designator.AddItem(*variable, position);
      MakeLateBound(designator, element, open->Name);
      return true;
    }
    TqsClassVariable* registered = script.FindClass(variable->TypeText);
    TqsCustomVariable* member = registered ? registered->FindMember(name) : nullptr;
    if (member) {
      designator.AddItem(*variable, position);
      designator.AddItem(*member, position);
      return true;
    }
  }
  return false;
}

void TqsILParser::MakeLateBound(TqsDesignator& designator, const TqsXMLItem& element,
                                const std::string& withVariable) {
  FReadValues = true;
  designator.Finish();
  // No fast path: every use must pass through the designator so that it gets resolved.
  designator.Kind = TqsDesignatorKind::Walk;
  designator.Variable = nullptr;
  designator.BaseType = fvtVariant;
  designator.TypeText.clear();
  designator.ReadOnly = false;
  auto copy = std::make_shared<TqsXMLItem>();
  copy->Assign(element);
  if (!withVariable.empty()) {
    TqsXMLItem& node = copy->Add();
    node.Name = "node";
    node.SetProp("text", withVariable);
    node.SetProp("pos", element.Prop("pos"));
    copy->InsertItem(0, node);
  }
  const bool declarationsRequired = FDeclarationsRequired;
  const std::string unit = CurrentUnit;
  designator.LateBuilder = [copy, declarationsRequired, unit](TqsScript& script) {
    TqsILParser parser(script);
    parser.FDeclarationsRequired = declarationsRequired;
    parser.FLateBuild = true;
    parser.CurrentUnit = unit;
    return parser.BuildDesignator(*copy, script, 0);
  };
}

void TqsILParser::CheckArguments(TqsDesignator& designator, TqsScript& script) {
  for (int i = 0; i < designator.Count(); ++i) {
    TqsDesignatorItem& item = *designator.Element(i);
    TqsCustomVariable& entry = *item.Entry;
    if (ExactlyA<TqsDesignator>(&entry)) continue;
    if (!item.SourcePosition.empty()) FElementPos = item.SourcePosition;
    if (item.Count() < entry.RequiredParamCount())
      throw Exception(ScriptMessage(TqsMessage::NotEnoughParams));
    if (item.Count() > entry.Count()) throw Exception(ScriptMessage(TqsMessage::TooManyParams));
    for (int k = item.Count(); k < entry.Count(); ++k) {
      auto filled = std::make_unique<TqsExpression>(script);
      filled->PushConstant(entry.Param(k)->DefaultValue);
      filled->Complete();
      item.AddArgument(std::move(filled));
    }
    for (int k = 0; k < entry.Count(); ++k) CheckTypes(*entry.Param(k), *item.Argument(k));
  }
}
