// Reads arbitrary bytes as a property list into a component that publishes one property of every
// kind, then insists that what was read travels unchanged. The first trip may change a value
// the writer leaves out (a float of 0 is never written, yet a fresh component may start at
// another value), so the check starts from the second: written, read into a fresh component and
// written again, it gives the same bytes. An exception of the system's classes while reading the
// arbitrary bytes is an accepted answer; a crash, a sanitizer report, any other exception, or
// written bytes that do not read back the same, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../Fixtures.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Filer.h"

namespace {

// A root holding the view the properties go to and a component its references may name.
struct TReaderTree {
  TComponent Root{nullptr};
  TTestView* View = new TTestView(&Root);
  TTestView* Other = new TTestView(&Root);
  TReaderTree() { Other->SetName("Other"); }
};

// Reads every property of bytes into tree's view; false when an error stopped the reading.
bool ReadInto(TReaderTree& tree, const std::string& bytes) {
  TStringStream stream(bytes);
  TReader reader(stream);
  reader.SetRoot(&tree.Root);
  bool complete = true;
  try {
    while (stream.Position() < stream.Size()) reader.ReadProperty(tree.View);
  } catch (const Exception&) {
    complete = false;
  }
  reader.FixupReferences();
  return complete;
}

std::string Written(TReaderTree& tree) {
  TStringStream stream;
  TWriter writer(stream);
  writer.SetRoot(&tree.Root);
  writer.WriteProperties(tree.View);
  return stream.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReaderTree first;
  ReadInto(first, std::string(reinterpret_cast<const char*>(data), size));
  TReaderTree second;
  if (!ReadInto(second, Written(first))) std::abort();
  const std::string twice = Written(second);
  TReaderTree third;
  if (!ReadInto(third, twice) || Written(third) != twice) std::abort();
  return 0;
}
