// Feeds arbitrary bytes to the client dataset as a data packet and, when they make one, walks
// it both ways reading every field of every row. An exception of the system's classes is an
// accepted answer; a crash, a sanitizer report or any other exception is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/Streams.h"

namespace {

void ReadEveryField(TDataSet& dataSet) {
  for (int i = 0; i < dataSet.Fields().Count(); ++i) {
    TField* field = dataSet.Fields()[i];
    field->DisplayText();
    field->AsVariant();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringStream packet(std::string(reinterpret_cast<const char*>(data), size));
  TClientDataSet dataSet(nullptr);
  try {
    dataSet.LoadFromStream(packet);
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) ReadEveryField(dataSet);
    for (dataSet.Last(); !dataSet.Bof(); dataSet.Prior()) ReadEveryField(dataSet);
  } catch (const Exception&) {
  }
  return 0;
}
