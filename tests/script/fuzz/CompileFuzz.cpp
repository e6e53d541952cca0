// Compiles arbitrary bytes with the built-in module, in the language the first byte picks
// (PascalScript, C++Script, BasicScript or JScript) from the rest. Nothing is run on purpose,
// but constants and array bounds are evaluated while compiling and may call script routines,
// so statements have a budget after which the script is stopped. A compile either succeeds or
// records an error with its position; only the configuration faults (a language named by the
// "#language" line that does not exist) may raise. A crash, a hang, a sanitizer report or any
// other exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "script/qs_script.h"
#include "script/qs_sysfunctions.h"
#include "script/qs_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered =
      (RegisterScriptLanguages(), SetShowMessageHook([](const std::string&) {}), true);
  (void)registered;
  if (size == 0) return 0;
  struct TLanguage {
    const char* name;
    const char* emptyUnit;
  };
  static const TLanguage languages[] = {
      {"PascalScript", "begin end."}, {"C++Script", "{}"}, {"BasicScript", ""}, {"JScript", ""}};
  const TLanguage& language = languages[data[0] % 4];
  const std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);
  TqsScript script;
  script.AddRTTI();
  script.SyntaxType = language.name;
  script.OnGetUnit = [&source, &language](TqsScript&, const std::string& name, std::string& text) {
    text = name.size() % 2 ? source : language.emptyUnit;
  };
  int budget = 10000;
  script.OnRunLine = [&budget](TqsScript& sender, const std::string&, const std::string&) {
    if (--budget < 0) sender.Terminate();
  };
  script.Lines.SetText(source);
  bool compiled;
  try {
    compiled = script.Compile();
  } catch (const Exception& e) {
    if (e.Message().starts_with("Language '")) return 0;
    std::abort();
  }
  if (compiled != script.ErrorMessage.empty()) std::abort();
  if (!compiled && script.ErrorPosition.empty()) std::abort();
  return 0;
}
