// Feeds arbitrary bytes to the RTF reader as a memo's RTF source: the document is parsed with its
// tables, written back whole and in ranges, searched, and merged into export tables that already
// hold entries. An Exception of the reader's own texts is an accepted answer for parsing; the
// merge must never raise, and what it gives must be one braced group with balanced braces and no
// NUL byte, so that the export's document around it stays readable. A crash, a sanitizer report or
// any other exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Streams.h"
#include "report/export/vdxGML.h"

using namespace report;

namespace {

// Whether text is one group: it opens with a brace, unescaped braces balance, and the first
// group closes at its end.
bool IsOneGroup(const std::string& text) {
  if (text.size() < 2 || text.front() != '{') return false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') return false;
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) return i + 1 == text.size();
  }
  return false;
}

void Exercise(const std::string& source) {
  TGmlRtf document(source);
  TGmlRtfNode& root = *document.RootNode();
  TStringStream whole;
  root.WriteTo(whole);
  if (root.IsEmpty()) return;
  TStringStream part;
  root.WriteRange(part, root.Count() / 2, -1);
  for (TGmlRtfNode* node : root.FindAll("", 64)) {
    node->GetText();
    const auto* parent = static_cast<const TGmlRtfNode*>(node->Owner);
    if (parent && parent->SubNode(node->IndexInParent()) != node) std::abort();
  }
  for (int i = 0; i < document.FontCount(); ++i) document.Fonts(i)->Find("f");
  for (int i = 0; i < document.ColorCount(); ++i) document.Colors(i)->Red->Param();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  try {
    Exercise(source);
  } catch (const Exception&) {
  }
  TGmlRtfTables tables;
  tables.FontIndex("Arial", 0);
  tables.ColorIndex(255, 0, 0);
  const std::string merged = MergeRtfMemo(source, tables);
  if (!source.empty() && !IsOneGroup(merged)) std::abort();
  return 0;
}
