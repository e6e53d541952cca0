// Feeds arbitrary bytes to the formula compiler as a cell's formula text, with a link table for
// sheet references. Compiling either succeeds, giving code no longer than a cell formula holds,
// or raises one of the compiler's four exception classes, which the export turns into a text
// cell. A crash, a sanitizer report, stack exhaustion or any other exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "report/export/vdxBIFF_Formula.h"

using namespace report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBiffLinkTable links;
  TBiffFormulaCompiler compiler;
  compiler.LinkTable = &links;
  try {
    compiler.Compile(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EBiffFormulaParserError&) {
  } catch (const EBiffFormulaRPNStackError&) {
  } catch (const EBiffFormulaCompilerError&) {
  } catch (const EBiffFormulaCodeEmitterError&) {
  }
  if (compiler.CodeSize() > TBiffFormulaCompiler::MaxCodeSize) std::abort();
  return 0;
}
