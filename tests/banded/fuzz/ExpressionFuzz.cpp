// Feeds arbitrary text to the expression parser and evaluates it twice, the second time on the
// kept tree with the values the first run assigned. The parser sits under a root beside another
// parser, so dotted names read and assign published properties, and a host hook answers names
// beginning with "x" with their arguments, so that arrays reach the operators. An exception of
// the system's classes is an accepted answer; a crash, a sanitizer report or any other exception
// is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "banded/RLParser.h"
#include "platform/rtl/Exceptions.h"

using namespace banded;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TComponent root(nullptr);
  auto* parser = new TRLExpressionParser(&root);
  parser->SetName("Parser");
  (new TRLExpressionParser(&root))->SetName("Other");
  parser->Hooks.IdentifierValue = [](const std::string& identifier, const Variant& params,
                                     Variant& result) {
    if (identifier[0] == 'x' || identifier[0] == 'X')
      result = VarIsEmpty(params) ? Variant(int(identifier.size())) : params;
  };
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int run = 0; run < 2; ++run) {
    try {
      parser->EvaluateText(text);
    } catch (const Exception&) {
    }
  }
  return 0;
}
