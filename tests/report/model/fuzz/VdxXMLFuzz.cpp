// Feeds arbitrary bytes to the report generator's XML document, plainly and deferred, to the
// zlib and gzip readers and to the string table. A document that loads must save and load back to
// the same tree, and a deferred load with every item swapped in (some through the swap file) must
// give the tree the plain load gave. The system's exceptions for bad input are accepted answers; a
// crash, a sanitizer report, another exception or a tree that changes is a finding.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/rtl/Streams.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxZLib.h"

using namespace report;

namespace {

struct TScratch {
  std::string Dir;
  TScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-vdxxml-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Dir = pattern + "/";
  }
  ~TScratch() { std::filesystem::remove_all(Dir); }
};

// Blanks around the attribute text are left out: the writer adds none before a text that starts
// with one, the reader drops the one after the name and one before ">", and no attribute
// depends on them.
std::string Dump(const TvdxXMLItem& item) {
  const size_t start = item.AttrText.find_first_not_of(' ');
  const std::string attrs =
      start == std::string::npos
          ? ""
          : item.AttrText.substr(start, item.AttrText.find_last_not_of(' ') - start + 1);
  std::string text = item.TagName + "[" + attrs + "]" + (item.CanUnload ? "u" : "") + "{";
  for (int i = 0; i < item.Count(); ++i) text += Dump(item.Items(i));
  return text + "}";
}

void ReadProps(const TvdxXMLItem& item) {
  try {
    item.Prop("Name");
    item.Prop("Text");
  } catch (const EConvertError&) {
  }
  for (int i = 0; i < item.Count(); ++i) ReadProps(item.Items(i));
}

// Swaps every unloaded item in, the odd ones out again and back in through the swap file.
void SwapAll(TvdxXMLDocument& doc, TvdxXMLItem& item, int& counter) {
  for (int i = 0; i < item.Count(); ++i) {
    TvdxXMLItem& child = item.Items(i);
    doc.SwapInItem(child);
    if (child.CanUnload && ++counter % 2 == 1) {
      doc.SwapOutItem(child);
      doc.SwapInItem(child);
    }
    SwapAll(doc, child, counter);
  }
}

std::string Saved(TvdxXMLDocument& doc) {
  TStringStream out;
  doc.SaveToStream(out);
  return out.DataString();
}

void FuzzXML(const std::string& input, const std::string& tempFolder) {
  std::string plain;
  try {
    TvdxXMLDocument doc;
    doc.TempFolder = tempFolder;
    TStringStream stream(input);
    doc.LoadFromStream(stream);
    plain = Dump(doc.RootItem());
    ReadProps(doc.RootItem());
    TvdxXMLDocument back;
    TStringStream saved(Saved(doc));
    back.LoadFromStream(saved);
    if (Dump(back.RootItem()) != plain) std::abort();
  } catch (const TvdxInvalidXMLException&) {
    return;
  }
  TvdxXMLDocument deferred;
  deferred.TempFolder = tempFolder;
  deferred.LoadFromStreamDeferred(std::make_unique<TStringStream>(input));
  const std::string resaved = Saved(deferred);
  int counter = 0;
  deferred.SwapInItem(deferred.RootItem());
  SwapAll(deferred, deferred.RootItem(), counter);
  if (Dump(deferred.RootItem()) != plain) std::abort();
  TvdxXMLDocument back;
  TStringStream saved(resaved);
  back.LoadFromStream(saved);
  if (Dump(back.RootItem()) != plain) std::abort();
  deferred.ClearDocument();
}

void FuzzZLib(const std::string& input) {
  try {
    InflateBuffer(input.data(), int64_t(input.size()), 0);
  } catch (const EZDecompressionError&) {
  }
  try {
    TStringStream source(input), dest;
    std::string name;
    ReadGzipResource(source, dest, name);
  } catch (const EZDecompressionError&) {
  }
}

// A string table taken whole or not at all: after a refused one, a known text is unchanged.
void FuzzStringTable(const std::string& input) {
  static TvdxResources table;
  table.AddWide("probe", u"unchanged");
  try {
    table.AddXML(input);
    table.Get("1");
  } catch (const TvdxInvalidXMLException&) {
    if (table.Get("probe") != "unchanged") std::abort();
  } catch (const EConvertError&) {
    if (table.Get("probe") != "unchanged") std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TScratch scratch;
  const std::string input(reinterpret_cast<const char*>(data), size);
  FuzzXML(input, scratch.Dir);
  FuzzZLib(input);
  FuzzStringTable(input);
  return 0;
}
