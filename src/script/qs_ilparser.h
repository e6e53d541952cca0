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
#include "script/qs_parser.h"
#include "script/qs_xml.h"

class TqsScript;
struct TqsGrammar;
struct TqsGrammarItem;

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

private:
  bool Match(const TqsGrammarItem& item);
  bool MatchItem(const TqsGrammarItem& item, int startPos, int startCount);
  bool MatchChildren(const TqsGrammarItem& item);
  bool MatchSwitch(const TqsGrammarItem& item, int startPos);
  bool MatchLoop(const TqsGrammarItem& item, int startPos);
  std::string ReadToken(const TqsGrammarItem& item);
  bool TokenMatches(const TqsGrammarItem& item, const std::string& token) const;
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

  TqsScript& FScript;
  std::shared_ptr<const TqsGrammar> FGrammar;
  TqsXMLDocument FILDocument;
  TqsParser FLexer;
  TStringList FIncludedUnits;
  std::string FLanguageName;
  bool FDeclarationsRequired = true;

  // The state of one translation.
  std::vector<std::string> FOutput;  // XML lines of the intermediate program
  std::string FErrorMessage;
  std::string FErrorPosition;
  bool FTermFlag = false;
  int FDepth = 0;  // grammar items being matched, units included
  bool FTooDeep = false;
  int FFurthest = 1;  // the position after the last token matched
};
