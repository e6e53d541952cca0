// Feeds arbitrary bytes to the translator as PascalScript source. A translation either records
// a syntax error with its position or makes an intermediate program that saves and loads again
// unchanged; used units come from the source's own text, so unit chains and units that use
// themselves are reached. A crash, a hang, a sanitizer report or any exception other than a
// missing language named by the "#language" line is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "script/qs_ilparser.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterScriptLanguages(), true);
  (void)registered;
  const std::string source(reinterpret_cast<const char*>(data), size);
  TqsScript script;
  script.OnGetUnit = [&source](TqsScript&, const std::string& name, std::string& text) {
    text = name.size() % 2 ? source : "begin end.";
  };
  TqsILParser parser(script);
  parser.LoadLanguage("PascalScript");
  bool translated;
  try {
    translated = parser.TranslateSource(source);
  } catch (const Exception& e) {
    if (e.Message().starts_with("Language '")) return 0;
    std::abort();
  }
  if (translated != script.ErrorMessage.empty()) std::abort();
  if (!translated) {
    if (script.ErrorPosition.empty()) std::abort();
    return 0;
  }
  const std::string program = parser.ILDocument().SaveToString();
  TqsXMLDocument again;
  again.LoadFromString(program);
  if (again.SaveToString() != program) std::abort();
  return 0;
}
