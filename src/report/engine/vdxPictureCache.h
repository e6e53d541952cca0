// Pictures of prepared pages live outside the page elements: the store appends each picture's
// saved bytes to this cache and keeps only its number in the object's ImageIndex. The bytes sit
// in memory streams or, when the preview options ask for it, in "vdPic" temporary files; a
// prepared report file carries them as hexadecimal text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"

namespace report {

class TvdxPictureView;
class TvdxXMLItem;

// A stream that ends early for a reader: while ReadLimit is not 0, the stream's size (and a seek
// of 0 from the end) answers ReadLimit, and nothing at or after it is read. A picture loader that
// asks for the size so reads exactly one cached picture from the middle of a shared stream.
struct TvdxReadLimit {
  int32_t ReadLimit = 0;
};

template <class Base>
class TvdxReadLimitedStream : public Base, public TvdxReadLimit {
public:
  using Base::Base;

  int64_t Read(void* buffer, int64_t count) override {
    if (ReadLimit != 0) count = std::max<int64_t>(0, std::min(count, ReadLimit - this->Position()));
    return Base::Read(buffer, count);
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    if (ReadLimit != 0 && origin == soEnd) return Base::Seek(ReadLimit + offset, soBeginning);
    return Base::Seek(offset, origin);
  }
  int64_t Size() override { return ReadLimit != 0 ? ReadLimit : Base::Size(); }
};

using TvdxMemoryStream = TvdxReadLimitedStream<TMemoryStream>;
using TvdxFileStream = TvdxReadLimitedStream<TFileStream>;

// Where a cached picture's bytes begin: a stream number and an offset in it.
struct TvdxCacheEntry {
  int32_t Stream = 0;
  int32_t Offset = 0;
};

class TvdxCacheList {
public:
  // A new zeroed entry at the end; it stays where it is while entries are added.
  TvdxCacheEntry& AddEntry() { return FEntries.emplace_back(); }
  void Clear() { FEntries.clear(); }
  int Count() const { return int(FEntries.size()); }
  const TvdxCacheEntry& Entry(int index) const { return FEntries.at(size_t(index)); }

private:
  std::deque<TvdxCacheEntry> FEntries;
};

class TvdxPictureCache {
public:
  TvdxPictureCache() = default;
  // Frees the streams and deletes their temporary files.
  ~TvdxPictureCache();
  TvdxPictureCache(const TvdxPictureCache&) = delete;
  TvdxPictureCache& operator=(const TvdxPictureCache&) = delete;

  // Frees every stream, deleting its temporary file in file mode, and every entry.
  void Clear();
  // Chosen before the first picture is stored: ignored while any stream exists. An empty
  // folder is the system's temporary folder.
  void SetUseFiles(bool value);
  void SetTempFolder(const std::string& folder);
  bool UseFiles() const { return FUseFiles; }

  // Appends the view's picture and sets its ImageIndex to the entry's number (from 1); a view
  // without a picture gets 0. Raises the platform's file error when a temporary file cannot be
  // made.
  void StorePicture(TvdxPictureView& view);
  // Loads the picture under the view's ImageIndex, reading no byte of another entry; a number
  // outside the entries, or bytes that are no picture, clear the picture.
  void RestorePicture(TvdxPictureView& view);
  // element gets one child "item" an entry with its bytes in hexadecimal (stream=).
  void SaveToXML(TvdxXMLItem& element);
  // Replaces the cache by the entries of element's children; a stream= value holding anything
  // but hexadecimal digits raises "Invalid file format".
  void LoadFromXML(const TvdxXMLItem& element);

  int Count() const { return FEntries.Count(); }
  const std::vector<std::string>& TempFileNames() const { return FTempFileNames; }

private:
  struct TCacheStream {
    std::unique_ptr<TStream> Stream;
    TvdxReadLimit* Limit;
  };
  // Starts an entry at the end of the last stream (a new one when there is none or the last one
  // is full) and leaves that stream positioned there.
  TStream& BeginEntry();
  void AddStream();
  // The bytes of entry index: its stream, offset and length.
  int64_t EntrySize(int index);

  TvdxCacheList FEntries;
  std::vector<TCacheStream> FStreams;
  std::vector<std::string> FTempFileNames;
  bool FUseFiles = false;
  std::string FTempFolder;
};

}  // namespace report
