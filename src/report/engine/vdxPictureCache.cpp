// Pictures are written once and read back only when their page is rebuilt; the read limit lets a
// picture load straight from the shared stream without being copied out first.
#include "report/engine/vdxPictureCache.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"

namespace report {

namespace {

// A stream past this size takes no new entry, so that every offset fits 32 bits.
constexpr int64_t MaxStreamSize = 1789569705;

}  // namespace

TvdxPictureCache::~TvdxPictureCache() { Clear(); }

void TvdxPictureCache::Clear() {
  for (size_t i = 0; i < FStreams.size(); i++) {
    FStreams[i].Stream.reset();
    if (FUseFiles && i < FTempFileNames.size()) DeleteFile(FTempFileNames[i]);
  }
  FStreams.clear();
  FTempFileNames.clear();
  FEntries.Clear();
}

void TvdxPictureCache::SetUseFiles(bool value) {
  if (FStreams.empty()) FUseFiles = value;
}

void TvdxPictureCache::SetTempFolder(const std::string& folder) {
  if (FStreams.empty()) FTempFolder = folder;
}

void TvdxPictureCache::AddStream() {
  if (FUseFiles) {
    // The folder is taken whole: a long one is not cut short into some other folder.
    FTempFileNames.push_back(NewTempFileNameIn(FTempFolder, "vdPic"));
    auto stream = std::make_unique<TvdxFileStream>(FTempFileNames.back(), fmOpenReadWrite);
    TvdxReadLimit* limit = stream.get();
    FStreams.push_back({std::move(stream), limit});
  } else {
    auto stream = std::make_unique<TvdxMemoryStream>();
    TvdxReadLimit* limit = stream.get();
    FStreams.push_back({std::move(stream), limit});
  }
}

TStream& TvdxPictureCache::BeginEntry() {
  if (FStreams.empty() || FStreams.back().Stream->Size() > MaxStreamSize) AddStream();
  TStream& stream = *FStreams.back().Stream;
  TvdxCacheEntry& entry = FEntries.AddEntry();
  entry.Stream = int32_t(FStreams.size() - 1);
  entry.Offset = int32_t(stream.Size());
  stream.SetPosition(entry.Offset);
  return stream;
}

int64_t TvdxPictureCache::EntrySize(int index) {
  const TvdxCacheEntry& entry = FEntries.Entry(index);
  if (index + 1 < FEntries.Count() && FEntries.Entry(index + 1).Stream == entry.Stream)
    return FEntries.Entry(index + 1).Offset - entry.Offset;
  return FStreams[size_t(entry.Stream)].Stream->Size() - entry.Offset;
}

void TvdxPictureCache::StorePicture(TvdxPictureView& view) {
  const TGraphic* graphic = view.Picture()->Graphic();
  if (!graphic) {
    view.ImageIndex = 0;
    return;
  }
  view.ImageIndex = FEntries.Count() + 1;
  graphic->SaveToStream(BeginEntry());
}

void TvdxPictureCache::RestorePicture(TvdxPictureView& view) {
  const int index = view.ImageIndex - 1;
  if (index < 0 || index >= FEntries.Count() || FStreams.empty()) {
    view.Picture()->TakeGraphic(nullptr);
    return;
  }
  const TvdxCacheEntry& entry = FEntries.Entry(index);
  const TCacheStream& cached = FStreams[size_t(entry.Stream)];
  const int64_t size = EntrySize(index);
  cached.Stream->SetPosition(entry.Offset);
  cached.Limit->ReadLimit = int32_t(entry.Offset + size);
  try {
    view.LoadPictureFromStream(*cached.Stream, false);
  } catch (...) {
    cached.Limit->ReadLimit = 0;
    throw;
  }
  cached.Limit->ReadLimit = 0;
}

void TvdxPictureCache::SaveToXML(TvdxXMLItem& element) {
  element.ClearChildren();
  for (int i = 0; i < FEntries.Count(); i++) {
    TStream& stream = *FStreams[size_t(FEntries.Entry(i).Stream)].Stream;
    std::string bytes(size_t(EntrySize(i)), '\0');
    stream.SetPosition(FEntries.Entry(i).Offset);
    stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    TvdxXMLItem& item = element.Add();
    item.TagName = "item";
    item.SetProp("stream", BytesToHex(bytes));
  }
}

void TvdxPictureCache::LoadFromXML(const TvdxXMLItem& element) {
  Clear();
  for (int i = 0; i < element.Count(); i++) {
    const std::string hex = element.Items(i).Prop("stream");
    // A damaged digit would silently cut the picture short, and every later entry's bytes
    // with it.
    if (hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
      throw TvdxInvalidXMLException();
    const std::string bytes = HexToBytes(hex);
    BeginEntry().WriteBuffer(bytes.data(), int64_t(bytes.size()));
  }
}

}  // namespace report
