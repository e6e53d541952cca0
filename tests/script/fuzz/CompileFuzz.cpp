// Compiles arbitrary bytes as PascalScript with the built-in module. Nothing is run on purpose,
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
  const std::string source(reinterpret_cast<const char*>(data), size);
  TqsScript script;
  script.AddRTTI();
  script.OnGetUnit = [&source](TqsScript&, const std::string& name, std::string& text) {
    text = name.size() % 2 ? source : "begin end.";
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
