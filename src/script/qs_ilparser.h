// The front half of the script translator: a grammar interpreter that walks a language's
// grammar against the source with the scanner and writes the intermediate program, an XML
// document of what was recognised with source positions. Syntax errors are recorded, not
// raised; faults of the configuration (unknown language, a grammar naming a missing rule, a
// malformed grammar, a used unit's file that cannot be opened) raise.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"
#include "script/qs_parser.h"
#include "script/qs_xml.h"

class TqsScript;
class TqsCustomVariable;
class TqsDesignator;
class TqsExpression;
class TqsSetExpression;
class TqsStatement;
struct TqsGrammar;
struct TqsGrammarItem;
class TqsClassVariable;

// The message recorded when brackets or blocks nest deeper than the translator follows.
inline constexpr const char* qsNestingTooDeep = "Nesting too deep";

class TqsILParser {
public:
  // A parser for one translation of script (not owned).
  explicit TqsILParser(TqsScript& script);
  ~TqsILParser();
  TqsILParser(const TqsILParser&) = delete;
  TqsILParser& operator=(const TqsILParser&) = delete;

  // Selects the grammar and applies its scanner settings. Raises "Language '%s' not found",
  // or "Invalid file format" for a malformed grammar.
  void LoadLanguage(std::string_view name);
  // Translates text (ANSI, lines ended by CR LF) into ILDocument. A first line "#language
  // Name" switches the language for the whole text. True when the program rule matched and no
  // syntax error was recorded; the error message and position (empty on success) are left in
  // the script either way. Raises "Invalid language definition" when the grammar names a rule
  // it lacks, and the file error of a used unit that cannot be opened.
  bool TranslateSource(std::string_view text);

  // Where the first expression of a translated program stands: the path of child indices to
  // its element in the intermediate program, the text position its rule starts reading at, and
  // how many characters of the text follow its end.
  struct ExpressionPlace {
    std::vector<int> Path;
    int Start = 0;
    int Rest = 0;
  };
  // The place of the first expression of the last successful translation; an empty path when
  // it has none.
  ExpressionPlace FirstExpression();
  // Reads the expression at place of text, a program that differs from the one translated
  // from programText only in that expression, and gives its element, to stand in the earlier
  // program's place. None, with nothing recorded, unless the expression reads whole without
  // error and exactly the same text surrounds it (the caller then translates the whole text,
  // which says what is wrong). The scanner keeps text for the building that follows.
  std::unique_ptr<TqsXMLItem> TranslateExpression(std::string_view text,
                                                  std::string_view programText,
                                                  const ExpressionPlace& place);

  // Builds the intermediate program into the script: declarations, routines (declared before
  // any statement, so calls may come first), statements. A build error (the platform's
  // Exception) is recorded in the script with the position of the element being built and
  // its unit; other exceptions pass. True when nothing was recorded.
  bool BuildScriptItems() { return BuildScriptItems(FILDocument.Root()); }
  // The same for an intermediate program of the caller's.
  bool BuildScriptItems(const TqsXMLItem& program);
  // New run-time objects from an expression, set or designator element, built in script
  // (names resolved there). Mode 0 is a plain designator, 1 a construction with new, 2 a
  // destruction with delete. They raise the build errors.
  std::unique_ptr<TqsExpression> BuildExpression(const TqsXMLItem& element, TqsScript& script);
  std::unique_ptr<TqsSetExpression> BuildSet(const TqsXMLItem& element, TqsScript& script);
  std::unique_ptr<TqsDesignator> BuildDesignator(const TqsXMLItem& element, TqsScript& script,
                                                 int mode);

  // The intermediate program of the last successful translation: root "program".
  TqsXMLDocument& ILDocument() { return FILDocument; }
  // The selected grammar's "language" element.
  const TqsXMLItem& GrammarTop() const;
  TqsParser& Lexer() { return FLexer; }
  // Units included so far in this compilation (names as written, case ignored).
  TStringList& IncludedUnits() { return FIncludedUnits; }
  const std::string& LanguageName() const { return FLanguageName; }
  bool DeclarationsRequired() const { return FDeclarationsRequired; }
  // The unit being translated; empty for the script's own text.
  std::string CurrentUnit;
  // Whether building chose what a name means by a variable's value at that moment (a member of
  // the object a Variant holds, a late-bound chain) or declared a name on its first use: what
  // was built then need not fit later values.
  bool ReadValues() const { return FReadValues; }

private:
  // Forgets the last translation's state and gives the scanner text.
  void BeginTranslation(std::string_view text);
  // Translation reads from position on.
  void StartAt(int position);
  bool Match(const TqsGrammarItem& item);
  bool MatchItem(const TqsGrammarItem& item, int startPos, int startCount);
  bool MatchChildren(const TqsGrammarItem& item);
  bool MatchSwitch(const TqsGrammarItem& item, int startPos);
  bool MatchLoop(const TqsGrammarItem& item, int startPos);
  // The token the item reads here; the text stays until the next read of its kind.
  const std::string& ReadToken(const TqsGrammarItem& item);
  std::string ReadTokenAt(const TqsGrammarItem& item);
  bool TokenMatches(const TqsGrammarItem& item, const std::string& token) const;
  bool TextMatches(const std::string& text, const std::string& token) const;
  // Whether one of the item's leads reads here; the scanner stays at startPos.
  bool StartsHere(const TqsGrammarItem& item, int startPos);
  void WriteBracketedCall(const std::string& text);
  void WriteAddElement(const TqsGrammarItem& item, const std::string& token);
  void WriteNodeElement(const TqsGrammarItem& item, int startPos, int startCount, bool success);
  void IncludeUsedUnits(int startCount);
  void IncludeUnit(const std::string& unitName, int& insertAt);
  std::string ReadUnitText(const std::string& unitName) const;
  void RecordSyntaxError(const TqsGrammarItem& item, int startPos);
  std::string PositionAfterBlanks(int position);
  int StartAfterLanguageLine(std::string_view text);
  void BuildILDocument();

  // The item-building half (qs_ilparser_items.cpp, qs_ilparser_expressions.cpp).
  struct OpenWith {
    std::string Name;
    TqsCustomVariable* Variable;
  };
  struct TypeOf {
    TqsVarType BaseType;
    std::string TypeName;
  };
  void BuildProgram(const TqsXMLItem& element, TqsScript& script);
  void DeclareRoutines(const TqsXMLItem& element, TqsScript& script);
  void DeclareRoutine(const TqsXMLItem& element, TqsScript& script, bool isFunction);
  void BuildStatement(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildStatementList(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildAssignment(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildCall(const TqsXMLItem& element, TqsScript& script, TqsStatement& list, int mode);
  void BuildIf(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildCase(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildFor(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildVbFor(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildCppFor(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildRepeat(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildTry(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildReturn(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildWith(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildUses(const TqsXMLItem& element, TqsScript& script);
  void BuildVar(const TqsXMLItem& element, TqsScript& script, TqsStatement& list);
  void BuildConst(const TqsXMLItem& element, TqsScript& script);
  void BuildRoutineBody(const TqsXMLItem& element, TqsScript& script, const std::string& name);
  TqsStatement& Append(std::unique_ptr<TqsStatement> statement, const TqsXMLItem& element,
                       TqsStatement& list);
  std::unique_ptr<TqsCustomVariable> MakeVariable(const TqsXMLItem& element, TqsScript& script,
                                                  bool varParam, bool isParam, TqsStatement* list,
                                                  const std::string& name);
  Variant ArrayOfDims(const TqsXMLItem& array, TqsScript& script);
  TqsCustomVariable& LoopVariable(const TqsXMLItem& element, TqsScript& script);
  Variant ConstantValue(const TqsXMLItem& element, TqsScript& script, const TqsCustomVariable& to);
  void CheckRedeclared(const TqsScript& script, const std::string& name) const;
  // script's entry of name; on a miss, looked for again once the program's loader brought what it
  // lacks (the window side's bindings, loaded when a script first names one of them).
  TqsCustomVariable* Lookup(const TqsScript& script, std::string_view name) const;
  TqsCustomVariable& FindOrDeclare(TqsScript& script, const std::string& name);
  TqsClassVariable& FindClassOrRaise(const std::string& name) const;
  void CheckTypes(const TqsCustomVariable& target, const TqsCustomVariable& source) const;
  TypeOf ResolveType(const std::string& typeName, const TqsScript& script) const;
  // Makes the element's position (given back, empty when it has none) the one errors name.
  std::string MoveTo(const TqsXMLItem& element);
  void AddExpressionItems(const TqsXMLItem& element, TqsScript& script, TqsExpression& expression);
  std::string CutSource(const std::string& from, const std::string& to);
  bool WithLookup(const TqsXMLItem& element, const std::string& name, TqsScript& script,
                  TqsDesignator& designator);
  void MakeLateBound(TqsDesignator& designator, const TqsXMLItem& element,
                     const std::string& withVariable = {});
  void CheckArguments(TqsDesignator& designator, TqsScript& script);
  // The steps of BuildDesignator, one kind of element or name each. A step that adds a name says
  // whether the building goes on (Next), whether the designator is complete as it stands, bound
  // late (Complete), or, for a Variant's value, that it found the type the name is a member of
  // (Typed).
  struct TDesignatorBuild;
  enum class TDesignatorStep { Next, Complete, Typed };
  void AddDesignatorArgument(TDesignatorBuild& build, const TqsXMLItem& child);
  void AddAddressedName(TDesignatorBuild& build, const std::string& position);
  TDesignatorStep AddDesignatorName(TDesignatorBuild& build, int index, const std::string& text,
                                    const std::string& position);
  TDesignatorStep AddFirstName(TDesignatorBuild& build, int index, const std::string& text,
                               const std::string& position);
  TDesignatorStep AddMemberName(TDesignatorBuild& build, const std::string& text,
                                const std::string& position);
  TDesignatorStep TypeOfVariantValue(TDesignatorBuild& build, TqsCustomVariable& previous,
                                     const std::string& text, const std::string& position,
                                     TqsVarType& type, std::string& typeName);
  TDesignatorStep AddClassMember(TDesignatorBuild& build, TqsCustomVariable& previous,
                                 const std::string& typeName, const std::string& text,
                                 const std::string& position);
  void FinishDesignator(TDesignatorBuild& build);

  TqsScript& FScript;
  std::string FElementPos;
  const TqsXMLItem* FScopeElement = nullptr;
  std::vector<OpenWith> FOpenWiths;
  // Building a late-bound designator at its first use: a member after a value that is still
  // no object is an error then.
  bool FLateBuild = false;
  bool FReadValues = false;
  std::shared_ptr<const TqsGrammar> FGrammar;
  TqsXMLDocument FILDocument;
  TqsParser FLexer;
  TStringList FIncludedUnits;
  std::string FLanguageName;
  bool FDeclarationsRequired = true;

  // The state of one translation.
  // The elements of the intermediate program written so far, outermost first.
  std::vector<std::unique_ptr<TqsXMLItem>> FOutput;
  std::string FErrorMessage;
  std::string FErrorPosition;
  bool FTermFlag = false;
  int FDepth = 0;  // grammar items being matched, units included
  bool FTooDeep = false;
  int FFurthest = 1;  // the position after the last token matched
  // The last token read of each token kind, by the kind's number (chars read without
  // skipping blanks under 0): where it started (0 for none), where it ended, its text.
  struct ReadTokenMemo {
    int Start = 0;
    int End = 0;
    std::string Token;
  };
  ReadTokenMemo FTokenMemos[6];
  std::string FBracketedText;
};
