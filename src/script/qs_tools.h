// The process-wide registry of script languages: each language is a grammar document
// registered under its name at start-up. The translator asks it for a grammar on every compile,
// every used unit and every late-bound designator, so the parsed form is kept with the text and
// made again only when the language is registered again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TStrings;
struct TqsGrammar;

namespace qstext {
// The error of a language name no grammar is registered under (the name for %s).
inline constexpr const char* LanguageNotFound = "Language '%s' not found";
}  // namespace qstext

// Registers grammar (a script XML document) under name, replacing a language of that name
// (case ignored) in its place in the list.
void RegisterLanguageGrammar(std::string_view name, std::string_view grammar);
// The grammar text of name (case ignored); raises "Language '%s' not found".
std::string GetLanguageGrammar(std::string_view name);
// The parsed grammar of name, parsed on first use after registration. Raises "Language '%s'
// not found", or "Invalid file format" for a grammar that is not a script XML document.
std::shared_ptr<const TqsGrammar> GetParsedLanguageGrammar(std::string_view name);
// Replaces list's lines with the registered names in registration order, leaving out names
// that begin with "@" (languages for the engine's own use).
void GetLanguageList(TStrings& list);

// Registers the grammars the program carries ("PascalScript", "C++Script", "BasicScript",
// "JScript", in that order); part of the script engine's start (qs_library.h).
void RegisterScriptLanguages();
// Empties the registry; part of the script engine's teardown.
void UnregisterScriptLanguages();
