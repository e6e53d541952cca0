// Feeds arbitrary bytes to the script XML reader. What the writer makes of a document that
// loads must load and save again to the same text; it is then taken as a grammar and made to
// translate a small script, as a grammar-shaped document from a template would be. "Invalid file
// format", "Invalid language definition" and the other messages of the system's classes are
// accepted answers; a crash, a hang, a sanitizer report or any other exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "script/qs_ilparser.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"
#include "script/qs_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TqsXMLDocument document;
  try {
    document.LoadFromString(bytes);
  } catch (const Exception&) {
    return 0;
  }
  // Names ending in "/" cannot be written back as they were read; from the first save on, what
  // the writer writes must read back the same.
  TqsXMLDocument again;
  again.LoadFromString(document.SaveToString());
  const std::string saved = again.SaveToString();
  TqsXMLDocument third;
  third.LoadFromString(saved);
  if (third.SaveToString() != saved) std::abort();

  RegisterLanguageGrammar("@fuzz", bytes);
  TqsScript script;
  script.OnGetUnit = [](TqsScript&, const std::string&, std::string& text) { text = "begin end."; };
  try {
    TqsILParser parser(script);
    parser.LoadLanguage("@fuzz");
    parser.TranslateSource("uses 'u';\r\nbegin\r\n  x := (1 + y) * <a.\"b\">;\r\nend.");
  } catch (const Exception&) {
  }
  UnregisterScriptLanguages();
  return 0;
}
