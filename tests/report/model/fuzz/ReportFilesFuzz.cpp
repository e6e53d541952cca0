// Feeds arbitrary bytes to the loaders of the files users keep beside their templates: variables,
// style sets and style sheets. What loads must save, and what was saved must load back and save
// to the same bytes. The XML reader's "Invalid file format" and a bad character reference are the
// accepted answers for bad input; a crash, a sanitizer report, another exception or a save that
// changes on the second round is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxVariables.h"
#include "report/model/vdxXML.h"

using namespace report;

namespace {

std::string Bytes(TMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

// Loads data into a fresh T, saves it, loads that into another and demands the same save.
template <typename T, typename... Args>
void RoundTrip(const uint8_t* data, size_t size, Args... args) {
  T first(args...);
  TMemoryStream input;
  input.Write(data, int64_t(size));
  input.SetPosition(0);
  try {
    first.LoadFromStream(input);
  } catch (const TvdxInvalidXMLException&) {
    return;
  } catch (const EConvertError&) {
    return;
  }
  TMemoryStream saved;
  first.SaveToStream(saved);
  saved.SetPosition(0);
  T second(args...);
  second.LoadFromStream(saved);
  TMemoryStream again;
  second.SaveToStream(again);
  if (Bytes(saved) != Bytes(again)) std::abort();
}

void LoadSheet(const uint8_t* data, size_t size) {
  TvdxStyleSheet sheet;
  TMemoryStream input;
  input.Write(data, int64_t(size));
  input.SetPosition(0);
  try {
    sheet.LoadFromStream(input);
  } catch (const TvdxInvalidXMLException&) {
    return;
  } catch (const EConvertError&) {
    return;
  }
  for (int i = 0; i < sheet.Count(); ++i) {
    TMemoryStream saved;
    sheet.Items(i)->SaveToStream(saved);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RoundTrip<TvdxVariables>(data, size);
  RoundTrip<TvdxStyles>(data, size, nullptr);
  LoadSheet(data, size);
  return 0;
}
