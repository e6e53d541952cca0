// The language registry. A language's parsed grammar is shared by every translation that uses
// it; registering the name again drops the old parse, which stays alive for translations that
// still hold it.
#include "script/qs_tools.h"

#include <mutex>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "script/qs_grammar.h"
#include "script/qs_grammars.h"
#include "script/qs_iconst.h"

namespace {

struct TqsLanguage {
  std::string Name;
  std::string Grammar;
  std::shared_ptr<const TqsGrammar> Parsed;
};

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::vector<TqsLanguage>& Languages() {
  static std::vector<TqsLanguage> languages;
  return languages;
}

// The language of name; the registry lock must be held.
TqsLanguage& FindLanguage(std::string_view name) {
  for (TqsLanguage& language : Languages())
    if (AnsiSameText(language.Name, name)) return language;
  throw Exception(Format(ScriptMessage(TqsMessage::LangNotFound), {std::string(name)}));
}

}  // namespace

void RegisterLanguageGrammar(std::string_view name, std::string_view grammar) {
  std::lock_guard guard(RegistryLock());
  for (TqsLanguage& language : Languages()) {
    if (AnsiSameText(language.Name, name)) {
      language.Grammar = grammar;
      language.Parsed.reset();
      return;
    }
  }
  Languages().push_back({std::string(name), std::string(grammar), nullptr});
}

std::string GetLanguageGrammar(std::string_view name) {
  std::lock_guard guard(RegistryLock());
  return FindLanguage(name).Grammar;
}

std::shared_ptr<const TqsGrammar> GetParsedLanguageGrammar(std::string_view name) {
  std::lock_guard guard(RegistryLock());
  TqsLanguage& language = FindLanguage(name);
  if (!language.Parsed) {
    auto grammar = std::make_shared<TqsGrammar>();
    ParseGrammar(language.Grammar, *grammar);
    language.Parsed = std::move(grammar);
  }
  return language.Parsed;
}

void GetLanguageList(TStrings& list) {
  std::lock_guard guard(RegistryLock());
  list.Clear();
  for (const TqsLanguage& language : Languages())
    if (!language.Name.starts_with('@')) list.Add(language.Name);
}

void RegisterScriptLanguages() {
  RegisterLanguageGrammar("PascalScript", PascalScriptGrammar());
  RegisterLanguageGrammar("C++Script", CppScriptGrammar());
  RegisterLanguageGrammar("BasicScript", BasicScriptGrammar());
  RegisterLanguageGrammar("JScript", JScriptGrammar());
}

void UnregisterScriptLanguages() {
  std::lock_guard guard(RegistryLock());
  Languages().clear();
}
