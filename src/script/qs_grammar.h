// A language grammar document made ready for the translator: the document itself, the scanner
// settings and error texts its parser section gives, and its rules turned into a tree of items
// that the interpreter walks without parsing attribute text again. Made once per registration
// of a language; every compile, unit and late-bound designator shares it.
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "script/qs_parser.h"
#include "script/qs_xml.h"

// One element of a grammar, by what the interpreter does with it.
struct TqsGrammarItem {
  enum TKind {
    gkRule,  // a top-level element: a rule definition
    gkChar,
    gkKeyword,
    gkIdent,
    gkNumber,
    gkString,
    gkVdString,
    gkEol,
    gkSequence,
    gkSwitch,
    gkOptionalSwitch,
    gkLoop,
    gkOptionalLoop,
    gkOptional,
    gkReference  // any other name: the rule of that name
  };

  TKind Kind = gkRule;
  std::string Name;
  // Tokens: the required text, lower-cased; loops: the separator.
  std::string Text;
  // The element that wraps what the item wrote, lower-cased; "" for none.
  std::string Node;
  // The empty element written for a match, and the text it carries instead of the token.
  std::string Add, AddText;
  // The message the item records when it fails (already looked up); "" records nothing.
  std::string ErrorMessage;
  // The recorded error may end a loop.
  bool Term = false;
  // char: skip blanks before reading it.
  bool SkipBlanks = true;
  // Loops: a recorded error is cleared when the loop ends after more than one iteration.
  bool ClearsError = false;
  std::vector<TqsGrammarItem> Items;
  // References: the rule named, or null when the grammar has none of that name.
  const TqsGrammarItem* Rule = nullptr;
  // Rules, sequences, switches and references that write nothing before their first token:
  // the token items one of which must match first, the most items matched one inside the other
  // down to one of them (both ends counted), and whether failing there records no error. The
  // interpreter reads those tokens first and drops an item that cannot start here without
  // walking into it. The tokens are grouped by how they are read (kind and blank skipping): one
  // read of a group's token tells whether any of its tokens is here, where an operator switch
  // would read it once for each.
  struct LeadGroup {
    const TqsGrammarItem* Reader = nullptr;
    // A lead without text takes any token of its kind.
    bool AnyText = false;
    // Single-character texts of character leads, whose tokens have no case.
    std::bitset<256> Chars;
    std::vector<std::string> Texts;
  };
  std::vector<LeadGroup> Leads;
  int LeadDepth = 0;
  bool LeadQuiet = false;
};

struct TqsGrammar {
  TqsGrammar() = default;
  TqsGrammar(const TqsGrammar&) = delete;
  TqsGrammar& operator=(const TqsGrammar&) = delete;

  // The grammar as read; its root is the "language" element.
  TqsXMLDocument Document;
  TqsParserSettings Lexer;
  // False when the grammar lets undeclared names become variables.
  bool DeclarationsRequired = true;
  // Every top-level element as a rule, in document order.
  std::vector<TqsGrammarItem> Rules;
  // The start rule (an empty rule when the grammar has none).
  const TqsGrammarItem* Program = nullptr;
  // The rule named "expression"; none when the grammar has no such rule.
  const TqsGrammarItem* Expression = nullptr;
  // The start rule ends in a loop, so the program has no closing token of its own: text left
  // after it is a line the grammar could not read, not trailing text after an explicit end.
  bool ProgramEndsInLoop = false;
};

// Reads a grammar text. Raises "Invalid file format" when it is not a script XML document.
// References to rules that do not exist are kept as such: only reaching one is an error.
void ParseGrammar(std::string_view text, TqsGrammar& grammar);
