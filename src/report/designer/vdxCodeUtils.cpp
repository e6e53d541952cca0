// The main block's texts by language; a language without one starts empty.
#include "report/designer/vdxCodeUtils.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"

void GetEmptyScript(TStrings& lines, std::string_view language) {
  lines.Clear();
  struct TMainBlock {
    const char* Language;
    const char* Begin;
    const char* End;
  };
  constexpr TMainBlock blocks[] = {{"PascalScript", "begin", "end."}, {"C++Script", "{", "}"}};
  for (const TMainBlock& block : blocks) {
    if (!SameText(language, block.Language)) continue;
    lines.Add(block.Begin);
    lines.Add("");
    lines.Add(block.End);
  }
}
