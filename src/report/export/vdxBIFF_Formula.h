// The formula compiler of the workbook library: the text of a cell formula (without its "=")
// becomes the BIFF8 token bytes a FORMULA record carries. A pipeline of lexer, parser over a
// shunting-yard stack, operand classes and emitter; functions come from a fixed table of 120.
// It knows no cells' values and writes no records: the caller copies the bytes into the cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "report/export/vdxBIFF.h"

namespace report {

// Lexing and parsing.
class EBiffFormulaParserError : public Exception {
public:
  using Exception::Exception;
};
// Operand counts that do not add up.
class EBiffFormulaRPNStackError : public Exception {
public:
  using Exception::Exception;
};
// Class assignment and the semantic checks (functions, references, operators).
class EBiffFormulaCompilerError : public Exception {
public:
  using Exception::Exception;
};
// Values that do not fit the token format.
class EBiffFormulaCodeEmitterError : public Exception {
public:
  using Exception::Exception;
};

// Lexeme kinds; 0 stands for no lexeme (past either end).
enum : uint8_t {
  flkNone = 0,
  flkBlanks = 1,
  flkLetters = 2,
  flkDigits = 3,
  flkString = 4,
  flkOperator = 5,
  flkOther = 6
};

struct TBiffFormulaLexem {
  uint8_t Kind = flkNone;
  std::string Text;
};

// Token kinds and types.
enum : uint8_t { ftkOperand = 1, ftkOperator = 2 };
enum : uint8_t {
  fttPush = 1,
  fttPercent = 2,
  fttUnaryMinus = 3,
  fttAdd = 4,
  fttSub = 5,
  fttDiv = 6,
  fttMul = 7,
  fttPower = 8,
  fttArea = 9,
  fttRange = 10,
  fttIntersect = 11,
  fttSheet = 12,
  fttConcat = 13,
  fttLess = 14,
  fttGreater = 15,
  fttEqual = 16,
  fttNotEqual = 17,
  fttLessEqual = 18,
  fttGreaterEqual = 19,
  fttMissing = 20,
  fttNumber = 21,
  fttBoolean = 22,
  fttString = 23,
  fttCell = 24,
  fttFunction = 25,
  fttParentheses = 26
};

struct TBiffFormulaToken {
  uint8_t Kind = ftkOperand;
  uint8_t Type = 0;
  std::string Text;
  // An operator's argument count; a boolean's 0 or 1; a cell's absolute flags (bit 0 row,
  // bit 1 column).
  int32_t Value = 0;
};

// The operand class of a token.
enum TBiffFormulaRetType : uint8_t { frtVoid, frtRef, frtVal, frtArray };

struct TBiffFormulaFunc {
  std::string Name;  // upper case
  int Id = 0;
  int Min = 0;
  int Max = 0;
  bool Volatile = false;
  char RetClass = 'v';
  // One letter per argument position ("r", "v", "a"); the last applies to all later ones.
  std::string ArgClasses;
};

// The spreadsheet functions formulas may call, sorted by name. One process-wide table, filled
// on its first use under std::call_once, so compilers on several threads may share it.
class TBiffFormulaFuncList {
public:
  static const TBiffFormulaFuncList& Instance();

  // The function named name (any case), or null.
  const TBiffFormulaFunc* Find(std::string_view name) const;
  int Count() const { return int(FItems.size()); }

private:
  TBiffFormulaFuncList();
  void Add(const char* name, int id, int min, int max, const char* argClasses, char retClass,
           bool isVolatile = false);

  std::vector<TBiffFormulaFunc> FItems;
};

// Characters to lexemes, blanks kept only where they intersect.
class TBiffFormulaLexer {
public:
  // text is single-byte (the system's ANSI code page).
  explicit TBiffFormulaLexer(std::string_view text);
  const std::vector<TBiffFormulaLexem>& Lexems() const { return FLexems; }

private:
  void Scan(std::string_view text);
  void DropBlanks();

  std::vector<TBiffFormulaLexem> FLexems;
};

// Operands and operators in reverse Polish order, by a shunting-yard with frames: each
// expression and function call has one, and operators never pop past it.
class TBiffFormulaRPNStack {
public:
  void OpenFrame();
  void OpenFunction(const std::string& name);
  // Pops the frame's operators; a function frame then emits its call.
  void CloseFrame();
  // A stand-alone operand, followed by its "push".
  void PushValue(TBiffFormulaToken operand);
  // An operand written without "push" (the parts of a sheet reference or an area).
  void PushPart(TBiffFormulaToken operand);
  // An operator written at once, taking arguments operands (a sheet reference, an area,
  // parentheses).
  void EmitOperator(uint8_t type, int arguments);
  // An operator that waits on the stack for operators of higher priority.
  void PushOperator(uint8_t type, int arguments);

  std::vector<TBiffFormulaToken>& Output() { return FOutput; }

private:
  struct TFrame {
    size_t OperatorDepth = 0;
    int Operands = 0;
    bool IsFunction = false;
    std::string Name;
  };
  void Pop();
  void Take(int arguments);

  std::vector<TBiffFormulaToken> FOutput;
  std::vector<TBiffFormulaToken> FOperators;
  std::vector<TFrame> FFrames;
  // Operands produced and not yet taken, over all frames.
  int FOperands = 0;
};

// Lexemes to a token list in reverse Polish order, by recursive descent.
class TBiffFormulaParser {
public:
  // Raises EBiffFormulaParserError on text that is no formula.
  std::vector<TBiffFormulaToken> Parse(const std::vector<TBiffFormulaLexem>& lexems);

  // Parentheses and calls nested deeper than this are refused, so that no text can exhaust the
  // stack (the recursion takes a few frames per level).
  static constexpr int MaxDepth = 100;

private:
  struct TCellText {
    std::string Text;
    int32_t Flags = 0;
  };
  const TBiffFormulaLexem& Peek(size_t ahead = 0) const;
  bool Is(uint8_t kind, std::string_view text, size_t ahead = 0) const;
  bool IsSeparator() const;
  // missingOperand is the message when no operand starts the expression.
  void Expression(const char* missingOperand);
  bool Operand();
  bool Primary();
  bool SheetReference();
  bool Call();
  void Arguments();
  bool Literal();
  bool CellOrArea();
  bool Name(std::string& name);
  bool SheetName(std::string& name);
  bool Cell(TCellText& cell);
  void PushCellPart(const TCellText& cell);

  const std::vector<TBiffFormulaLexem>* FLexems = nullptr;
  size_t FPos = 0;
  int FDepth = 0;
  TBiffFormulaRPNStack FStack;
};

// Token bytes into a stream; class-dependent tokens take the class set before each.
class TBiffFormulaCodeEmitter {
public:
  explicit TBiffFormulaCodeEmitter(TStream& target) : FTarget(target) {}

  void SetRetType(TBiffFormulaRetType retType) { FRetType = retType; }
  // The bytes of an operator token over its argument tokens (in call order); a sheet reference
  // needs linkTable.
  void Emit(const TBiffFormulaToken& token, const std::vector<const TBiffFormulaToken*>& arguments,
            TBiffLinkTable* linkTable);

private:
  uint8_t ClassCode(uint8_t base) const;
  void Byte(uint32_t value);
  void Word(uint32_t value);
  void Push(const TBiffFormulaToken& operand);
  void Number(const std::string& text);
  void CellBytes(const TBiffFormulaToken& cell);
  void AreaBytes(const TBiffFormulaToken& first, const TBiffFormulaToken& last);
  void SheetBytes(const std::vector<const TBiffFormulaToken*>& arguments,
                  TBiffLinkTable* linkTable);
  void Function(const TBiffFormulaToken& token);

  TStream& FTarget;
  TBiffFormulaRetType FRetType = frtVoid;
};

class TBiffFormulaCompiler {
public:
  // Compiles text (without its "=") into the compiler's code, replacing what an earlier call
  // left; raises one of the four formula exception classes on error, leaving no code.
  void Compile(std::string_view text);
  // Copies the code into target at its position.
  void SaveCode(TStream& target);
  // The code's size in bytes.
  int64_t CodeSize() { return FCode.Size(); }

  // The workbook's table of sheets formulas name; needed (not owned) before compiling a
  // reference to another sheet.
  TBiffLinkTable* LinkTable = nullptr;

  // At most this many bytes of code, the most a cell formula holds.
  static constexpr int MaxCodeSize = 1800;

private:
  void AssignClasses();
  void GiveClass(size_t position, TBiffFormulaRetType retType);
  void Emit();

  TBiffFormulaParser FParser;
  TMemoryStream FCode;
  std::vector<TBiffFormulaToken> FTokens;
  std::vector<TBiffFormulaRetType> FClasses;
  // Per operator token, the positions of its argument tokens.
  std::vector<std::vector<size_t>> FArguments;
};

}  // namespace report
