// xBase expressions of the dBase table library: a text is parsed once into a tree of nodes, and
// the tree is evaluated as often as needed against whatever record the table holds. Names are
// resolved at parse time through the global registries and the table's link.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

class TgsVariant;
class TgsExpHandler;

enum TgsExpType : uint8_t {
  etUnknown = 0,
  etEmpty = 1,
  etAny = 2,
  etText = 3,
  etNumber = 4,
  etInteger = 5,
  etDate = 6,
  etDateTime = 7,
  etBoolean = 8,
  etMemo = 9,
  etPointer = 10,
};

// The type's name in messages ("Invalid Value" above Pointer).
std::string ExpTypeName(int type);
// Number, Integer, Date and DateTime.
bool IsNumericType(int type);

// Deeper nesting of brackets, calls or operators than this is refused at parse time, so that
// neither parsing nor evaluation can exhaust the stack.
inline constexpr int gsMaxExpressionDepth = 200;
// Stands for a missing date (CTOD of an empty text); date functions treat it as blank.
inline constexpr double gsMissingDate = 1e100;

// Owner ids of named values: variables, and the fields of a table.
inline constexpr int gsOwnerVariable = 16;
inline constexpr int gsOwnerTableField = 17;

class TgsExpFunction;

// A named value: a variable or a table field. The name list holds alternative upper-case names
// separated by ";". Length and decimals are a numeric field's width and decimals (STR writes
// such a field in them when a call gives no width).
class TgsUserDefFieldVar : public TObject {
public:
  explicit TgsUserDefFieldVar(std::string nameList, int length = 0, int decimals = 0)
      : FNameList(std::move(nameList)), FLength(length), FDecimals(decimals) {}

  const std::string& GetNameList() const { return FNameList; }
  std::string GetName() const;
  int Length() const { return FLength; }
  int Decimals() const { return FDecimals; }
  bool IsAlias() const { return FAlias; }
  virtual int OwnerId() const { return gsOwnerVariable; }
  virtual void Evaluate(Variant& value, TgsExpType& type);
  // The value as a key value (see TgsExpHandler::EvaluateTo); a value that can fill the key
  // from where it is stored overrides this and skips the Variant in between.
  virtual void EvaluateTo(TgsVariant& target, TgsExpType& type);

private:
  friend class TgsFieldVarReg;
  std::string FNameList;
  int FLength;
  int FDecimals;
  bool FAlias = false;
  int FRegistrations = 0;
};

// A function; one object serves every call and keeps nothing between calls.
class TgsUserDefFunction : public TObject {
public:
  virtual std::string GetName() const { return std::string(); }
  virtual void Evaluate(TgsExpFunction& call, Variant& value, TgsExpType& type);
};

// Functions by upper-case name, sorted; the registry owns them.
class TgsFunctionReg {
public:
  // False, and the function stays unregistered (and is freed), when its name exists.
  bool Register(std::unique_ptr<TgsUserDefFunction> function);
  TgsUserDefFunction* Find(std::string_view name) const;
  size_t Count() const { return FItems.size(); }
  std::string NameAt(size_t i) const { return i < FItems.size() ? FItems[i].first : ""; }
  TgsUserDefFunction* FunctionAt(size_t i) const {
    return i < FItems.size() ? FItems[i].second.get() : nullptr;
  }

private:
  std::vector<std::pair<std::string, std::unique_ptr<TgsUserDefFunction>>> FItems;
};

// Named values by upper-case name, sorted, one entry per name of a value's list. A value lives
// while at least one registry entry refers to it.
class TgsFieldVarReg {
public:
  TgsFieldVarReg() = default;
  TgsFieldVarReg(const TgsFieldVarReg&) = delete;
  TgsFieldVarReg& operator=(const TgsFieldVarReg&) = delete;
  ~TgsFieldVarReg();

  // Adds every name of the list not yet present; false when one was present. A value that
  // gets no entry at all is freed.
  bool Register(TgsUserDefFieldVar* value);
  TgsUserDefFieldVar* Find(std::string_view name) const;
  size_t Count() const { return FItems.size(); }
  std::string NameAt(size_t i) const { return i < FItems.size() ? FItems[i].first : ""; }
  TgsUserDefFieldVar* VarAt(size_t i) const {
    return i < FItems.size() ? FItems[i].second : nullptr;
  }

private:
  std::vector<std::pair<std::string, TgsUserDefFieldVar*>> FItems;
};

// One table's own functions and fields, and the width STR uses when a call gives none: a
// width of 0 or more is used as it is, without decimals; a negative one lets STR write a
// numeric field in its own width and decimals and any other number in 10 digits and the
// number's decimals.
class TgsExpUserLink {
public:
  TgsExpUserLink() = default;
  virtual ~TgsExpUserLink() = default;
  TgsExpUserLink(const TgsExpUserLink&) = delete;
  TgsExpUserLink& operator=(const TgsExpUserLink&) = delete;

  virtual TgsUserDefFunction* FindFunction(std::string_view name);
  // Names are cut to ten characters before the search, as field names are.
  virtual TgsUserDefFieldVar* FindFieldVar(std::string_view name);
  [[noreturn]] virtual void UnknownFunction(std::string_view name);

  bool AddFunction(std::unique_ptr<TgsUserDefFunction> function) {
    return FFunctions.Register(std::move(function));
  }
  bool AddFieldVar(TgsUserDefFieldVar* value) { return FFieldVars.Register(value); }

  int DefaultWidth = -1;

private:
  TgsFunctionReg FFunctions;
  TgsFieldVarReg FFieldVars;
};

// The process-wide registries; valid between StartExpressions and EndExpressions.
TgsFunctionReg& GlobalFunctions();
TgsFieldVarReg& GlobalFieldVars();
// Creates both registries (values first) holding TRUE, FALSE and PI only.
void StartExpressions();
void EndExpressions();

enum TgsNodeKind : uint8_t {
  nkContainer = 0,
  nkCombined = 2,
  nkOperator = 3,
  nkFunction = 4,
  nkFieldVar = 5,
  nkTextLit = 6,
  nkNumLit = 7,
  nkDateLit = 8,
  nkBlnLit = 9,
};

class TgsExpBaseObject {
public:
  virtual ~TgsExpBaseObject() = default;

  virtual std::string GetName() const { return std::string(); }
  virtual int OwnerId() const { return -1; }
  virtual std::string GetText() const;
  virtual void NamesOfOwner(int id, std::string& names) const;
  virtual void Evaluate(Variant& value, TgsExpType& type);
  // Evaluate's value as a key value: a null value leaves target alone, a type no key holds
  // comes back Unknown.
  virtual void EvaluateTo(TgsVariant& target, TgsExpType& type);

  TgsNodeKind Kind = nkContainer;
  TgsExpType ResultType = etUnknown;
  int Length = 0;
  int Decimals = 0;
  // Deepest chain of nodes below and including this one.
  int Depth = 1;
  std::unique_ptr<TgsExpBaseObject> Left;
  std::unique_ptr<TgsExpBaseObject> Right;
};

// A call: the function, its argument trees and the handler that built it.
class TgsExpFunction : public TgsExpBaseObject {
public:
  TgsExpFunction(TgsUserDefFunction* function, TgsExpHandler* handler)
      : FFunction(function), FHandler(handler) {
    Kind = nkFunction;
  }

  std::string GetName() const override { return FFunction->GetName(); }
  std::string GetText() const override;
  void NamesOfOwner(int id, std::string& names) const override;
  void Evaluate(Variant& value, TgsExpType& type) override;

  // Evaluates argument index (from 0) and checks its type against expected; a missing argument
  // has type Empty. Raises "%s needed for Argument %d of %s" on a mismatch.
  void ArgValue(size_t index, Variant& value, TgsExpType expected, TgsExpType& actual);
  // The length attribute of the argument's root, 10 when there is no such argument.
  int ArgLength(size_t index) const;
  // The argument's root: a numeric field gives its width and decimals, a number its decimals
  // (those a literal is written with, carried through arithmetic); false without the argument.
  bool ArgNumberForm(size_t index, bool& isField, int& length, int& decimals) const;
  size_t ArgCount() const { return FArgs.size(); }
  TgsExpUserLink* Link() const;

  std::vector<std::unique_ptr<TgsExpBaseObject>> FArgs;

private:
  TgsUserDefFunction* FFunction;
  TgsExpHandler* FHandler;
};

class TgsExpHandler {
public:
  // The text trimmed; an empty text gives no tree. Parse errors propagate.
  TgsExpHandler(TgsExpUserLink* link, std::string_view text);

  void SetExpression(std::string_view text);
  // Without a tree the result type becomes Unknown and value is left alone.
  void Evaluate(Variant& value);
  void EvaluateTo(TgsVariant& target);
  TgsExpType ResultType() const { return FResultType; }
  std::string ExpressionText() const;
  std::string NamesOfOwner(int id) const;
  // The tree's root, null without a tree.
  const TgsExpBaseObject* Root() const { return FRoot.get(); }
  TgsExpUserLink* Link() const { return FLink; }
  int OperandCount() const { return FOperandCount; }
  int MaxLength() const { return FMaxLength; }
  int MaxDecimals() const { return FMaxDecimals; }

  bool CaseInsensitive = false;
  bool Wildcards = true;

private:
  struct TToken {
    uint8_t Code;
    std::string Payload;
  };

  std::vector<TToken> Tokenize(std::string_view text) const;
  std::unique_ptr<TgsExpBaseObject> Parse(std::string_view text);
  std::unique_ptr<TgsExpBaseObject> BuildTree(const std::vector<TToken>& tokens);
  std::unique_ptr<TgsExpBaseObject> MakeNode(const TToken& token);
  std::unique_ptr<TgsExpBaseObject> MakeCall(const std::string& text);
  TgsUserDefFieldVar* FindNamed(std::string_view name) const;

  TgsExpUserLink* FLink;
  std::unique_ptr<TgsExpBaseObject> FRoot;
  std::string FText;
  TgsExpType FResultType = etUnknown;
  int FOperandCount = 0;
  int FMaxLength = 0;
  int FMaxDecimals = 0;
  int FNesting = 0;
};

// Position of the character that ends the scan begun after start: the ")" closing the group
// open at start, or at depth 0 a "," when commasStop; literals are skipped. text.size() or more
// when there is none.
size_t FindClosing(std::string_view text, size_t start, bool commasStop);
