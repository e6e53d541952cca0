// The second half of the translator: the intermediate program becomes entries and statements.
// All names are resolved and all types checked here, once; a failure raises with the position
// of the element being built, which BuildScriptItems records in the script.
#include <algorithm>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_designators.h"
#include "script/qs_expressions.h"
#include "script/qs_iconst.h"
#include "script/qs_ilparser.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "script/qs_stack.h"
#include "script/qs_statements.h"
#include "script/qs_types.h"

namespace {

const TqsXMLItem* ChildNamed(const TqsXMLItem& element, std::string_view name) {
  int index = element.Find(name);
  return index < 0 ? nullptr : &element.Items(index);
}

}  // namespace

bool TqsILParser::BuildScriptItems(const TqsXMLItem& program) {
  FOpenWiths.clear();
  FScript.ErrorUnitName.clear();
  CurrentUnit.clear();
  try {
    BuildProgram(program, FScript);
    FScript.ErrorPosition.clear();
    return true;
  } catch (const Exception& error) {
    FScript.ErrorMessage = error.Message();
    FScript.ErrorPosition = FElementPos;
    FScript.ErrorUnitName = CurrentUnit;
    return false;
  }
}

std::string TqsILParser::MoveTo(const TqsXMLItem& element) {
  std::string position = element.Prop("pos");
  if (!position.empty()) FElementPos = position;
  return position;
}

void TqsILParser::BuildProgram(const TqsXMLItem& element, TqsScript& script) {
  const TqsXMLItem* scope = FScopeElement;
  FScopeElement = &element;
  DeclareRoutines(element, script);
  for (int i = 0; i < element.Count(); ++i)
    BuildStatement(element.Items(i), script, script.MainStatement());
  FScopeElement = scope;
}

void TqsILParser::DeclareRoutines(const TqsXMLItem& element, TqsScript& script) {
  for (int i = 0; i < element.Count(); ++i) {
    const TqsXMLItem& child = element.Items(i);
    if (child.Named("procedure") || child.Named("function"))
      DeclareRoutine(child, script, child.Named("function"));
    else if (child.Named("compoundstmt"))
      DeclareRoutines(child, script);
  }
}

void TqsILParser::DeclareRoutine(const TqsXMLItem& element, TqsScript& script, bool isFunction) {
  MoveTo(element);
  std::string name;
  TypeOf result{fvtVariant, "Variant"};
  if (isFunction) {
    if (const TqsXMLItem* type = ChildNamed(element, "type")) {
      MoveTo(*type);
      // The written name makes a procedure, though the type table maps void to an integer.
      if (SameText(type->Prop("text"), "void"))
        isFunction = false;
      else
        result = ResolveType(type->Prop("text"), script);
    }
    if (const TqsXMLItem* named = ChildNamed(element, "name")) name = named->Prop("text");
  } else if (element.Count() > 0) {
    name = element.Items(0).Prop("text");
  }
  CheckRedeclared(script, name);
  auto routine =
      std::make_unique<TqsProcVariable>(name, result.TypeName, result.BaseType, isFunction, script);
  routine->SourcePosition = element.Prop("pos");
  routine->SourceUnit = CurrentUnit;
  TqsProcVariable& proc = *routine;
  script.Add(std::move(routine));
  for (int i = 0; i < element.Count(); ++i) {
    const TqsXMLItem& parameters = element.Items(i);
    if (!parameters.Named("parameters")) continue;
    bool byReference = false;
    for (int k = 0; k < parameters.Count(); ++k) {
      const TqsXMLItem& group = parameters.Items(k);
      if (group.Named("varparams")) {
        byReference = true;
        continue;
      }
      if (!group.Named("var")) continue;
      bool nextByReference = byReference;
      for (int n = 0; n < group.Count(); ++n) {
        const TqsXMLItem& ident = group.Items(n);
        if (ident.Named("varparam")) nextByReference = true;
        if (!ident.Named("ident")) continue;
        MoveTo(ident);
        std::string paramName = ident.Prop("text");
        CheckRedeclared(*proc.LocalScript, paramName);
        std::unique_ptr<TqsCustomVariable> made =
            MakeVariable(group, *proc.LocalScript, nextByReference, true, nullptr, paramName);
        auto* param = static_cast<TqsParamItem*>(made.release());
        param->DefaultValue = param->StoredValue;
        proc.AddParam(std::unique_ptr<TqsParamItem>(param));
        nextByReference = byReference;
      }
      byReference = false;
    }
  }
}

TqsStatement& TqsILParser::Append(std::unique_ptr<TqsStatement> statement,
                                  const TqsXMLItem& element, TqsStatement& list) {
  statement->SourcePosition = element.Prop("pos");
  statement->UnitName = CurrentUnit;
  TqsStatement& added = *statement;
  list.Add(std::move(statement));
  FScript.AddCodeLine(CurrentUnit, added.SourcePosition);
  return added;
}

void TqsILParser::BuildStatementList(const TqsXMLItem& element, TqsScript& script,
                                     TqsStatement& list) {
  for (int i = 0; i < element.Count(); ++i) BuildStatement(element.Items(i), script, list);
}

void TqsILParser::BuildStatement(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  MoveTo(element);
  TqsStack::CheckNesting();
  if (element.Named("assignstmt")) {
    BuildAssignment(element, script, list);
  } else if (element.Named("callstmt")) {
    BuildCall(element, script, list, 0);
  } else if (element.Named("delete")) {
    BuildCall(element, script, list, 2);
  } else if (element.Named("ifstmt")) {
    BuildIf(element, script, list);
  } else if (element.Named("casestmt")) {
    BuildCase(element, script, list);
  } else if (element.Named("forstmt")) {
    BuildFor(element, script, list);
  } else if (element.Named("vbforstmt")) {
    BuildVbFor(element, script, list);
  } else if (element.Named("cppforstmt")) {
    BuildCppFor(element, script, list);
  } else if (element.Named("whilestmt")) {
    auto statement = std::make_unique<TqsWhileStmt>(
        script, element.Count() > 0 ? BuildExpression(element.Items(0), script) : nullptr);
    TqsStatement& added = Append(std::move(statement), element, list);
    if (element.Count() > 1) BuildStatement(element.Items(1), script, added);
  } else if (element.Named("repeatstmt")) {
    BuildRepeat(element, script, list);
  } else if (element.Named("trystmt")) {
    BuildTry(element, script, list);
  } else if (element.Named("break")) {
    Append(std::make_unique<TqsBreakStmt>(script), element, list);
  } else if (element.Named("continue")) {
    Append(std::make_unique<TqsContinueStmt>(script), element, list);
  } else if (element.Named("exit")) {
    Append(std::make_unique<TqsExitStmt>(script), element, list);
  } else if (element.Named("return")) {
    BuildReturn(element, script, list);
  } else if (element.Named("with")) {
    BuildWith(element, script, list);
  } else if (element.Named("compoundstmt")) {
    BuildStatementList(element, script, list);
  } else if (element.Named("uses")) {
    BuildUses(element, script);
  } else if (element.Named("var")) {
    BuildVar(element, script, list);
  } else if (element.Named("const")) {
    BuildConst(element, script);
  } else if (element.Named("procedure")) {
    BuildRoutineBody(element, script, element.Count() > 0 ? element.Items(0).Prop("text") : "");
  } else if (element.Named("function")) {
    const TqsXMLItem* named = ChildNamed(element, "name");
    BuildRoutineBody(element, script, named ? named->Prop("text") : "");
  }
}

void TqsILParser::BuildAssignment(const TqsXMLItem& element, TqsScript& script,
                                  TqsStatement& list) {
  // BasicScript's Set stands before the assignment it makes.
  if (element.Count() == 1 && element.Items(0).Named("assignstmt"))
    return BuildAssignment(element.Items(0), script, list);
  if (element.Count() < 2) return;
  std::unique_ptr<TqsDesignator> target = BuildDesignator(element.Items(0), script, 0);
  char op = ' ';
  int at = 1;
  if (element.Items(1).Named("modificator")) {
    std::string text = element.Items(1).Prop("text");
    op = text.empty() ? ' ' : text[0];
    at = 2;
  }
  if (at >= element.Count()) return;
  std::unique_ptr<TqsExpression> expression = BuildExpression(element.Items(at), script);
  MoveTo(element);
  if (target->ReadOnly) throw Exception(ScriptMessage(TqsMessage::LeftCantAssigned));
  CheckTypes(*target, *expression);
  if (op == ' ') op = expression->FoldIntoAssignment(*target);
  std::unique_ptr<TqsAssignmentStmt> statement;
  if (op == '+' || op == '-' || op == '*' || op == '/')
    statement = std::make_unique<TqsCompoundAssignmentStmt>(script, op, std::move(target),
                                                            std::move(expression));
  else
    statement =
        std::make_unique<TqsAssignmentStmt>(script, std::move(target), std::move(expression));
  statement->Shortcut();
  Append(std::move(statement), element, list);
}

void TqsILParser::BuildCall(const TqsXMLItem& element, TqsScript& script, TqsStatement& list,
                            int mode) {
  if (element.Count() == 0) return;
  std::unique_ptr<TqsDesignator> designator = BuildDesignator(element.Items(0), script, mode);
  std::string modifier = element.Count() > 1 ? element.Items(1).Prop("text") : std::string();
  MoveTo(element);
  if (!modifier.empty() && designator->ReadOnly)
    throw Exception(ScriptMessage(TqsMessage::LeftCantAssigned));
  Append(std::make_unique<TqsCallStmt>(script, std::move(designator), modifier), element, list);
}

void TqsILParser::BuildIf(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  if (element.Count() == 0) return;
  auto* statement = static_cast<TqsIfStmt*>(
      &Append(std::make_unique<TqsIfStmt>(script, BuildExpression(element.Items(0), script)),
              element, list));
  // Each else-if part is an if statement that is the whole else part of the one before; the
  // grammar reads a chain of them as a list, so a long chain nests nothing while it is read.
  for (int i = 1; i < element.Count(); ++i) {
    const TqsXMLItem& part = element.Items(i);
    if (part.Named("thenstmt")) {
      BuildStatementList(part, script, *statement);
    } else if (part.Named("elsestmt")) {
      BuildStatementList(part, script, statement->ElseList);
    } else if (part.Named("elseif") && part.Count() > 0) {
      MoveTo(part);
      statement = static_cast<TqsIfStmt*>(
          &Append(std::make_unique<TqsIfStmt>(script, BuildExpression(part.Items(0), script)), part,
                  statement->ElseList));
      for (int k = 1; k < part.Count(); ++k)
        if (part.Items(k).Named("thenstmt")) BuildStatementList(part.Items(k), script, *statement);
    }
  }
}

void TqsILParser::BuildCase(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  if (element.Count() == 0) return;
  auto& statement = static_cast<TqsCaseStmt&>(
      Append(std::make_unique<TqsCaseStmt>(script, BuildExpression(element.Items(0), script)),
             element, list));
  for (int i = 1; i < element.Count(); ++i) {
    const TqsXMLItem& part = element.Items(i);
    if (part.Named("caseselector")) {
      if (part.Count() != 2) continue;
      MoveTo(part);
      auto selector = std::make_unique<TqsCaseSelector>(script, BuildSet(part.Items(0), script));
      TqsCaseSelector& added = *selector;
      statement.Add(std::move(selector));
      BuildStatement(part.Items(1), script, added);
    } else if (i == element.Count() - 1) {
      BuildStatement(part, script, statement.ElseList);
    }
  }
}

TqsCustomVariable& TqsILParser::LoopVariable(const TqsXMLItem& element, TqsScript& script) {
  MoveTo(element);
  TqsCustomVariable& variable = FindOrDeclare(script, element.Prop("text"));
  bool numeric = variable.BaseType == fvtInt || variable.BaseType == fvtFloat ||
                 variable.BaseType == fvtVariant || variable.BaseType == fvtInt64;
  bool plain = dynamic_cast<TqsVariable*>(&variable) || ExactlyA<TqsParamItem>(&variable);
  if (!numeric || !plain || ExactlyA<TqsStringVariable>(&variable))
    throw Exception(ScriptMessage(TqsMessage::ForError));
  return variable;
}

void TqsILParser::BuildFor(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  if (element.Count() < 3) return;
  TqsCustomVariable& variable = LoopVariable(element.Items(0), script);
  std::unique_ptr<TqsExpression> first = BuildExpression(element.Items(1), script);
  CheckTypes(variable, *first);
  int at = 2;
  bool down = element.Items(2).Named("downto");
  if (down) ++at;
  if (at >= element.Count()) return;
  std::unique_ptr<TqsExpression> last = BuildExpression(element.Items(at), script);
  CheckTypes(variable, *last);
  TqsStatement& statement = Append(
      std::make_unique<TqsForStmt>(script, variable, std::move(first), std::move(last), down),
      element, list);
  if (at + 1 < element.Count()) BuildStatement(element.Items(at + 1), script, statement);
}

void TqsILParser::BuildVbFor(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  if (element.Count() < 3) return;
  TqsCustomVariable& variable = LoopVariable(element.Items(0), script);
  std::unique_ptr<TqsExpression> first = BuildExpression(element.Items(1), script);
  CheckTypes(variable, *first);
  std::unique_ptr<TqsExpression> last = BuildExpression(element.Items(2), script);
  CheckTypes(variable, *last);
  std::unique_ptr<TqsExpression> step;
  int at = 3;
  if (at < element.Count() && element.Items(at).Named("expr")) {
    step = BuildExpression(element.Items(at++), script);
    CheckTypes(variable, *step);
  }
  TqsStatement& statement =
      Append(std::make_unique<TqsVbForStmt>(script, variable, std::move(first), std::move(last),
                                            std::move(step)),
             element, list);
  if (at < element.Count()) BuildStatement(element.Items(at), script, statement);
}

void TqsILParser::BuildCppFor(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  if (element.Count() < 4) return;
  auto made = std::make_unique<TqsCppForStmt>(script, nullptr);
  BuildStatement(element.Items(0), script, made->InitList);
  made->Condition = BuildExpression(element.Items(1), script);
  BuildStatement(element.Items(2), script, made->IncrementList);
  TqsStatement& statement = Append(std::move(made), element, list);
  BuildStatement(element.Items(3), script, statement);
}

void TqsILParser::BuildRepeat(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  if (element.Count() == 0) return;
  int condition = element.Count() - 1;
  bool inverse = element.Items(condition).Named("inverse");
  if (inverse && --condition < 0) return;
  TqsStatement& statement =
      Append(std::make_unique<TqsRepeatStmt>(
                 script, BuildExpression(element.Items(condition), script), inverse),
             element, list);
  for (int i = 0; i < condition; ++i) BuildStatement(element.Items(i), script, statement);
}

void TqsILParser::BuildTry(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  bool catches = element.Find("exceptstmt") >= 0;
  auto& statement = static_cast<TqsTryStmt&>(
      Append(std::make_unique<TqsTryStmt>(script, catches), element, list));
  for (int i = 0; i < element.Count(); ++i) {
    const TqsXMLItem& part = element.Items(i);
    if (part.Named("exceptstmt") || part.Named("finallystmt"))
      BuildStatementList(part, script, statement.HandlerList);
    else
      BuildStatement(part, script, statement);
  }
}

void TqsILParser::BuildReturn(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  if (element.Count() == 1) {
    TqsXMLItem assignment;
    assignment.Name = "assignstmt";
    assignment.Text = element.Text;
    TqsXMLItem& target = assignment.Add();
    target.Name = "dsgn";
    target.SetProp("pos", element.Items(0).Prop("pos"));
    TqsXMLItem& node = target.Add();
    node.Name = "node";
    node.SetProp("text", "Result");
    node.SetProp("pos", element.Items(0).Prop("pos"));
    assignment.Add().Assign(element.Items(0));
    BuildAssignment(assignment, script, list);
  }
  Append(std::make_unique<TqsExitStmt>(script), element, list);
}

void TqsILParser::BuildWith(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  if (element.Count() == 0) return;
  size_t opened = FOpenWiths.size();
  for (int i = 0; i + 1 < element.Count(); ++i) {
    std::unique_ptr<TqsDesignator> designator = BuildDesignator(element.Items(i), script, 0);
    if (designator->BaseType != fvtClass && designator->BaseType != fvtVariant)
      throw Exception(ScriptMessage(TqsMessage::ClassRequired));
    std::string name;
    for (int n = 0;; ++n) {
      name = "_WithList_" + std::to_string(n);
      bool used = script.FindLocal(name) != nullptr ||
                  std::any_of(FOpenWiths.begin(), FOpenWiths.end(),
                              [&](const OpenWith& open) { return SameText(open.Name, name); });
      if (!used) break;
    }
    TqsCustomVariable* variable =
        script.Add(std::make_unique<TqsVariable>(name, designator->TypeText, designator->BaseType));
    auto statement = std::make_unique<TqsWithStmt>(script, std::move(designator), *variable);
    Append(std::move(statement), element, list);
    FOpenWiths.push_back({name, variable});
  }
  BuildStatement(element.Items(element.Count() - 1), script, list);
  FOpenWiths.resize(opened);
}

void TqsILParser::BuildUses(const TqsXMLItem& element, TqsScript& script) {
  std::string outer = std::exchange(CurrentUnit, element.Prop("unit"));
  std::string il;
  if (FScript.OnGetILUnit) FScript.OnGetILUnit(FScript, CurrentUnit, il);
  if (!il.empty()) {
    TqsXMLDocument unit;
    unit.LoadFromString(il);
    BuildProgram(unit.Root(), script);
  } else {
    for (int i = 0; i < element.Count(); ++i) BuildProgram(element.Items(i), script);
  }
  CurrentUnit = std::move(outer);
}

void TqsILParser::BuildVar(const TqsXMLItem& element, TqsScript& script, TqsStatement& list) {
  for (int i = 0; i < element.Count(); ++i) {
    const TqsXMLItem& ident = element.Items(i);
    if (!ident.Named("ident")) continue;
    MoveTo(ident);
    std::string name = ident.Prop("text");
    CheckRedeclared(script, name);
    script.Add(MakeVariable(element, script, false, false, &list, name));
  }
}

void TqsILParser::BuildConst(const TqsXMLItem& element, TqsScript& script) {
  if (element.Count() < 2) return;
  MoveTo(element.Items(0));
  std::string name = element.Items(0).Prop("text");
  CheckRedeclared(script, name);
  std::unique_ptr<TqsExpression> expression = BuildExpression(element.Items(1), script);
  auto constant = std::make_unique<TqsVariable>(name, expression->TypeText, expression->BaseType);
  constant->SetValue(expression->GetValue());
  constant->ReadOnly = true;
  constant->SourcePosition = element.Prop("pos");
  constant->SourceUnit = CurrentUnit;
  script.Add(std::move(constant));
}

void TqsILParser::BuildRoutineBody(const TqsXMLItem& element, TqsScript& script,
                                   const std::string& name) {
  auto* routine = ExactlyA<TqsProcVariable>(&FindOrDeclare(script, name));
  if (!routine) throw Exception(ScriptMessage(TqsMessage::IdUndeclared) + "'" + name + "'");
  BuildProgram(element, *routine->LocalScript);
}

std::unique_ptr<TqsCustomVariable> TqsILParser::MakeVariable(const TqsXMLItem& element,
                                                             TqsScript& script, bool varParam,
                                                             bool isParam, TqsStatement* list,
                                                             const std::string& name) {
  std::string typeName = "Variant";
  int typeIndex = element.Find("type");
  if (typeIndex >= 0) {
    MoveTo(element.Items(typeIndex));
    typeName = element.Items(typeIndex).Prop("text");
  }
  // Types first (C++Script): each name owns the array and init up to the next name; names
  // first: all names share what follows the last of them.
  const bool typeFirst = typeIndex == 0;
  int own = 0;
  while (own < element.Count() &&
         !(element.Items(own).Named("ident") && element.Items(own).Prop("text") == name))
    ++own;
  TypeOf type = ResolveType(typeName, script);
  Variant value;
  switch (type.BaseType) {
    case fvtBool:
      value = Variant(false);
      break;
    case fvtChar:
    case fvtString:
      value = Variant("");
      break;
    case fvtInt:
    case fvtFloat:
    case fvtClass:
    case fvtInt64:
      value = Variant(0);
      break;
    default:
      value = Null();
      break;
  }
  const TqsXMLItem* array = nullptr;
  const TqsXMLItem* init = nullptr;
  for (int i = own + 1; i < element.Count(); ++i) {
    const TqsXMLItem& child = element.Items(i);
    if (typeFirst && child.Named("ident")) break;
    if (child.Named("array")) array = &child;
    if (child.Named("init")) init = &child;
  }
  std::unique_ptr<TqsCustomVariable> made;
  if (isParam)
    made = std::make_unique<TqsParamItem>(name, type.TypeName, type.BaseType, varParam,
                                          init != nullptr);
  else if ((type.BaseType == fvtChar || type.BaseType == fvtString) && !array)
    made = std::make_unique<TqsStringVariable>(name);
  else
    made = std::make_unique<TqsVariable>(name, type.TypeName, type.BaseType);
  made->TypeText = type.TypeName;
  made->BaseType = type.BaseType;
  if (array) {
    value = ArrayOfDims(*array, script);
    auto helper =
        std::make_unique<TqsArrayHelper>("", type.TypeName, type.BaseType, VarArrayDimCount(value));
    made->LinkedEntry = script.Add(std::move(helper));
    made->BaseType = fvtArray;
  }
  made->StoredValue = value;
  made->SourcePosition = element.Prop("pos");
  made->SourceUnit = CurrentUnit;
  // The host's read hook is asked once, here, whether it supplies the variable: one it leaves to
  // the script keeps the direct reads and writes that make loops over texts and arrays linear.
  if (script.OnGetVarValue &&
      !VarIsNull(script.OnGetVarValue(made->EntryName, made->BaseType, made->StoredValue)))
    made->ReadHandler = script.OnGetVarValue;
  if (init && init->Count() > 0) {
    if (!list) {
      made->StoredValue = ConstantValue(init->Items(0), script, *made);
      // A text variable stores a String whatever its constant is (a Char's may be a number).
      if (auto* text = ExactlyA<TqsStringVariable>(made.get())) text->SetValue(text->StoredValue);
    } else {
      std::unique_ptr<TqsExpression> expression = BuildExpression(init->Items(0), script);
      CheckTypes(*made, *expression);
      auto target = std::make_unique<TqsDesignator>(script);
      target->AddItem(*made, element.Prop("pos"));
      target->Finish();
      auto statement =
          std::make_unique<TqsAssignmentStmt>(script, std::move(target), std::move(expression));
      statement->Shortcut();
      Append(std::move(statement), element, *list);
    }
  }
  return made;
}

Variant TqsILParser::ConstantValue(const TqsXMLItem& element, TqsScript& script,
                                   const TqsCustomVariable& to) {
  std::unique_ptr<TqsExpression> expression = BuildExpression(element, script);
  Variant value = expression->GetValue();
  TqsVariable probe("", to.TypeText, to.BaseType == fvtArray ? fvtVariant : to.BaseType);
  CheckTypes(probe, *expression);
  probe.SetValue(value);
  return probe.StoredValue;
}

Variant TqsILParser::ArrayOfDims(const TqsXMLItem& array, TqsScript& script) {
  std::vector<int> bounds;
  TqsVariable integer("", "Integer", fvtInt);
  for (int i = 0; i < array.Count(); ++i) {
    const TqsXMLItem& dim = array.Items(i);
    if (!dim.Named("dim") || dim.Count() == 0) continue;
    MoveTo(dim);
    int first = ConstantValue(dim.Items(0), script, integer).AsInteger();
    if (dim.Count() > 1) {
      bounds.push_back(first);
      bounds.push_back(ConstantValue(dim.Items(1), script, integer).AsInteger());
    } else {
      bounds.push_back(0);
      bounds.push_back(first - 1);
    }
  }
  if (bounds.empty()) bounds = {0, 0};
  return VarArrayCreate(bounds, varVariant);
}

void TqsILParser::CheckRedeclared(const TqsScript& script, const std::string& name) const {
  if (script.FindLocal(name))
    throw Exception(ScriptMessage(TqsMessage::IdRedeclared) + "'" + name + "'");
}

TqsCustomVariable* TqsILParser::Lookup(const TqsScript& script, std::string_view name) const {
  if (TqsCustomVariable* found = script.Find(name)) return found;
  return FScript.AddLoadedModules() ? script.Find(name) : nullptr;
}

TqsCustomVariable& TqsILParser::FindOrDeclare(TqsScript& script, const std::string& name) {
  if (TqsCustomVariable* found = Lookup(script, name)) return *found;
  if (FDeclarationsRequired)
    throw Exception(ScriptMessage(TqsMessage::IdUndeclared) + "'" + name + "'");
  FReadValues = true;
  return *FScript.Add(std::make_unique<TqsVariable>(name, "", fvtVariant));
}

TqsClassVariable& TqsILParser::FindClassOrRaise(const std::string& name) const {
  auto* found = dynamic_cast<TqsClassVariable*>(Lookup(FScript, name));
  if (!found) throw Exception(ScriptMessage(TqsMessage::UnknownType) + "'" + name + "'");
  return *found;
}

void TqsILParser::CheckTypes(const TqsCustomVariable& target,
                             const TqsCustomVariable& source) const {
  if (!IsAssignable(target, source, FScript))
    throw Exception(ScriptMessage(TqsMessage::IncompatibleTypes) + ": '" + target.TypeNameText() +
                    "', '" + source.TypeNameText() + "'");
}

TqsILParser::TypeOf TqsILParser::ResolveType(const std::string& typeName,
                                             const TqsScript& script) const {
  std::string name = typeName;
  auto mapped = [&](const TqsXMLItem* types) {
    if (!types) return false;
    for (int i = 0; i < types->Count(); ++i)
      if (SameText(types->Items(i).Name, name)) {
        name = types->Items(i).Prop("type");
        return true;
      }
    return false;
  };
  if (!(FScopeElement && mapped(ChildNamed(*FScopeElement, "types"))) && FGrammar)
    mapped(ChildNamed(GrammarTop(), "types"));
  const TqsCustomVariable* found = Lookup(script, name);
  TqsVarType type = found ? found->BaseType : fvtClass;
  if (type == fvtClass) return {fvtClass, FindClassOrRaise(name).EntryName};
  return {type, found ? found->TypeText.empty() ? found->EntryName : found->TypeText : name};
}
