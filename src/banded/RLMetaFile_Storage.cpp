// The page store: a report's pages appended to a temporary file as page records, five of them
// cached in memory, the users that keep an ownerless
// store alive, the generation protocol that lets readers wait for pages a worker is still
// making, and the saved document. Nothing reads the saved document back.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "banded/RLMetaFile_Stream.h"
#include "banded/RLUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlmeta_detail {
namespace {
constexpr size_t StoreCacheSize = 5;
// Pictures smaller than this stay in their page record: a reference would save next to nothing.
constexpr size_t StoredPictureMinSize = 256;
// A page record's reference to a stored picture: this tag, which no picture kind uses, and the
// picture's index in the pool as an int32.
constexpr std::string_view StoredPictureTag = "RLP";
constexpr size_t StoredPictureReferenceSize = 7;
// The index entry of a page that waits in the cache to be written.
constexpr int64_t UnwrittenPage = -1;
constexpr std::string_view DocumentSignature{"RPF4\x1A", 5};
constexpr double PixelsPerMillimetre = 3.7795275590551181;
const char* const Int64ListIndexError = "SListIndexError";

// A new temporary file, deleted at shutdown unless its owner deletes it first; name receives its
// name. A file that was made but cannot be opened is removed at once, so a later attempt starts
// afresh and leaves nothing behind.
std::unique_ptr<TFileStream> OpenTemporaryFile(std::string& name) {
  std::string made = NewTempFileName();
  RegisterTempFile(made);
  try {
    auto file = std::make_unique<TFileStream>(made, fmOpenReadWrite | fmShareExclusive);
    name = made;
    return file;
  } catch (...) {
    DeleteFile(made);
    UnregisterTempFile(made);
    throw;
  }
}
}  // namespace

// The pictures of the process's pages, each written once into a temporary file of its own. Every
// store holds the pool while it has pages that refer to it, so a page record means the same in
// any store (a logo that many reports show goes to the file once); the pool and its file go
// with the last store.
class TRLPicturePool {
public:
  // The pool of the process, made when no store holds one.
  static std::shared_ptr<TRLPicturePool> Acquire() {
    std::lock_guard<std::mutex> guard(CurrentLock());
    std::shared_ptr<TRLPicturePool> pool = Current().lock();
    if (!pool) Current() = pool = std::make_shared<TRLPicturePool>();
    return pool;
  }
  // Whether some store holds the pool, so that a page record may refer to it.
  static bool InUse() {
    std::lock_guard<std::mutex> guard(CurrentLock());
    return !Current().expired();
  }

  ~TRLPicturePool() {
    FFile.reset();
    if (FFileName.empty()) return;
    DeleteFile(FFileName);
    UnregisterTempFile(FFileName);
  }

  // The reference a page record carries for the picture, which is written unless the pool has it.
  std::string Reference(const std::string& data) {
    std::lock_guard<std::mutex> guard(FLock);
    const uint64_t key = std::hash<std::string_view>{}(data);
    size_t index = FPictures.size();
    for (auto [at, end] = FIndex.equal_range(key); at != end && index == FPictures.size(); ++at) {
      TStoredPicture& picture = FPictures[at->second];
      if (!picture.Bytes) picture.Bytes = std::make_shared<const std::string>(Read(picture));
      if (*picture.Bytes == data) index = at->second;
    }
    if (index == FPictures.size()) {
      if (data.size() > size_t(INT32_MAX)) throw EWriteError(rtltext::WriteError);
      const std::string packed = Deflated(data);
      if (packed.size() > size_t(INT32_MAX)) throw EWriteError(rtltext::WriteError);
      OpenFile();
      const int64_t position = FFile->Seek(0, soEnd);
      FFile->WriteBuffer(packed.data(), int64_t(packed.size()));
      FPictures.push_back({position, int32_t(packed.size()), int32_t(data.size()), nullptr});
      FIndex.emplace(key, index);
    }
    std::string reference(StoredPictureTag);
    reference.resize(StoredPictureReferenceSize);
    PutInt32LE(reference.data() + StoredPictureTag.size(), int32_t(index));
    return reference;
  }

  // The picture's index in the pool, and the picture of a reference; a reference to no picture
  // means a damaged record.
  static int32_t Index(std::string_view reference) {
    return GetInt32LE(reference.data() + StoredPictureTag.size());
  }
  std::string Bytes(std::string_view reference) {
    std::lock_guard<std::mutex> guard(FLock);
    const int32_t index = Index(reference);
    if (index < 0 || size_t(index) >= FPictures.size()) RaiseFileCorrupted();
    const TStoredPicture& picture = FPictures[size_t(index)];
    return picture.Bytes ? *picture.Bytes : Read(picture);
  }

private:
  static std::mutex& CurrentLock() {
    static std::mutex lock;
    return lock;
  }
  static std::weak_ptr<TRLPicturePool>& Current() {
    static std::weak_ptr<TRLPicturePool> current;
    return current;
  }

  // A picture lies deflated in the file: a barcode's bars repeat on every row, and pictures
  // are most of what a slip leaves in temporary files.
  struct TStoredPicture {
    int64_t Offset = 0;
    int32_t StoredLength = 0;
    int32_t Length = 0;
    // Kept once the picture recurs, so later pages compare and load it without the file.
    std::shared_ptr<const std::string> Bytes;
  };

  void OpenFile() {
    if (!FFile) FFile = OpenTemporaryFile(FFileName);
  }

  // The compressor and decompressor are made once and reset per picture: fresh ones cost more
  // than a barcode's bytes.
  std::string Deflated(const std::string& data) {
    if (!FPacker) {
      auto packer = std::make_unique<z_stream_s>();
      if (deflateInit(packer.get(), Z_BEST_SPEED) != Z_OK) throw EWriteError(rtltext::WriteError);
      FPacker.reset(packer.release());
    } else if (deflateReset(FPacker.get()) != Z_OK) {
      throw EWriteError(rtltext::WriteError);
    }
    std::string packed(deflateBound(FPacker.get(), uLong(data.size())), '\0');
    FPacker->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    FPacker->avail_in = uInt(data.size());
    FPacker->next_out = reinterpret_cast<Bytef*>(packed.data());
    FPacker->avail_out = uInt(packed.size());
    if (deflate(FPacker.get(), Z_FINISH) != Z_STREAM_END) throw EWriteError(rtltext::WriteError);
    packed.resize(packed.size() - FPacker->avail_out);
    return packed;
  }

  std::string Read(const TStoredPicture& picture) {
    std::string packed(size_t(picture.StoredLength), '\0');
    FFile->Seek(picture.Offset, soBeginning);
    FFile->ReadBuffer(packed.data(), picture.StoredLength);
    if (!FUnpacker) {
      auto unpacker = std::make_unique<z_stream_s>();
      if (inflateInit(unpacker.get()) != Z_OK) RaiseFileCorrupted();
      FUnpacker.reset(unpacker.release());
    } else if (inflateReset(FUnpacker.get()) != Z_OK) {
      RaiseFileCorrupted();
    }
    std::string bytes(size_t(picture.Length), '\0');
    FUnpacker->next_in = reinterpret_cast<Bytef*>(packed.data());
    FUnpacker->avail_in = uInt(packed.size());
    FUnpacker->next_out = reinterpret_cast<Bytef*>(bytes.data());
    FUnpacker->avail_out = uInt(bytes.size());
    if (inflate(FUnpacker.get(), Z_FINISH) != Z_STREAM_END || FUnpacker->avail_out != 0)
      RaiseFileCorrupted();
    return bytes;
  }

  struct TEndDeflate {
    void operator()(z_stream_s* z) const {
      deflateEnd(z);
      delete z;
    }
  };
  struct TEndInflate {
    void operator()(z_stream_s* z) const {
      inflateEnd(z);
      delete z;
    }
  };

  std::mutex FLock;
  std::unique_ptr<z_stream_s, TEndDeflate> FPacker;
  std::unique_ptr<z_stream_s, TEndInflate> FUnpacker;
  std::unique_ptr<TFileStream> FFile;
  std::string FFileName;
  std::vector<TStoredPicture> FPictures;
  // Pictures by a hash of their bytes; equal keys are told apart by the bytes themselves.
  std::unordered_multimap<uint64_t, size_t> FIndex;
};

bool IsPictureReference(const std::string& data) {
  return data.size() == StoredPictureReferenceSize && data.starts_with(StoredPictureTag);
}

}  // namespace rlmeta_detail

int64_t TInt64List::Get(int index) const {
  if (index < 0 || index >= Count()) throw EListError(rlmeta_detail::Int64ListIndexError);
  return FItems[size_t(index)];
}

void TInt64List::Put(int index, int64_t value) {
  if (index < 0 || index >= Count()) throw EListError(rlmeta_detail::Int64ListIndexError);
  FItems[size_t(index)] = value;
}

// Long reports add pages one by one; growing by three times the capacity keeps reallocation
// rare.
int TInt64List::Add(int64_t value) {
  if (FItems.size() == FItems.capacity()) FItems.reserve(3 * FItems.capacity() + 1024);
  FItems.push_back(value);
  return Count() - 1;
}

TClass TRLGraphicStorage::StaticClass() {
  return DefineClass<TRLGraphicStorage, TComponent>("TRLGraphicStorage",
                                                    [](TClassBuilder<TRLGraphicStorage>&) {});
}

TRLGraphicStorage::TRLGraphicStorage(TComponent* owner) : TComponent(owner) {}

TRLGraphicStorage::~TRLGraphicStorage() {
  TLockGuard guard(FLock);
  ReleaseCache();
  FTempFile.reset();
  if (!FTempFileName.empty()) {
    DeleteFile(FTempFileName);
    UnregisterTempFile(FTempFileName);
  }
}

// Pages a consumer still holds outlive the store; they must not reach its macros any more.
void TRLGraphicStorage::ReleaseCache() {
  for (auto& surface : FCache) surface->FStorage = nullptr;
  FCache.clear();
}

void TRLGraphicStorage::AttachUser(TComponent* component) {
  TLockGuard guard(FLock);
  if (!component || component == Owner()) return;
  if (std::find(FUsers.begin(), FUsers.end(), component) != FUsers.end()) return;
  FUsers.push_back(component);
  FreeNotification(component);
}

void TRLGraphicStorage::DetachUser(TComponent* component) {
  if (ComponentState().Contains(csDestroying)) return;
  bool lastUserLeft;
  {
    TLockGuard guard(FLock);
    auto it = std::find(FUsers.begin(), FUsers.end(), component);
    if (it == FUsers.end()) return;
    FUsers.erase(it);
    RemoveFreeNotification(component);
    lastUserLeft = !Owner() && FUsers.empty();
  }
  if (lastUserLeft) delete this;
}

void TRLGraphicStorage::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove) DetachUser(component);
}

void TRLGraphicStorage::AddSurface(std::unique_ptr<TRLGraphicSurface> surface) {
  {
    TLockGuard guard(FLock);
    surface->FStorage = this;
    if (FWriteOnEviction && surface->FPageIndex == -1) {
      // Room first: a page that cannot be made room for is not in the store.
      MakeRoomInCache();
      surface->FPageIndex = FPageOffsets.Add(rlmeta_detail::UnwrittenPage);
      surface->FModified = true;
    } else {
      FlushSurface(*surface);
    }
    AddToCache(std::shared_ptr<TRLGraphicSurface>(std::move(surface)));
  }
  WakeWaiters();
}

void TRLGraphicStorage::SetWriteOnEviction(bool value) {
  TLockGuard guard(FLock);
  FWriteOnEviction = value;
}

int TRLGraphicStorage::PageCount() const {
  TLockGuard guard(FLock);
  return FPageOffsets.Count();
}

void TRLGraphicStorage::OpenTempFile() {
  if (FTempFile) return;
  FTempFile = rlmeta_detail::OpenTemporaryFile(FTempFileName);
  FTempFileEnd = 0;
}

// A page is always appended, also when it was written before: records never move, and the
// old record stays behind as dead space until the store is cleared.
void TRLGraphicStorage::FlushSurface(TRLGraphicSurface& surface) {
  if (surface.FPageIndex != -1) FPageOffsets.Get(surface.FPageIndex);
  OpenTempFile();
  const std::string record = PageRecord(surface);
  int64_t position = FTempFile->Seek(0, soEnd);
  FTempFile->WriteBuffer(record.data(), int64_t(record.size()));
  FTempFileEnd = std::max(FTempFileEnd, position + int64_t(record.size()));
  if (surface.FPageIndex == -1)
    surface.FPageIndex = FPageOffsets.Add(position);
  else
    FPageOffsets.Put(surface.FPageIndex, position);
  surface.FModified = false;
}

// The int32 length and the page stream of the surface as this store writes it.
std::string TRLGraphicStorage::PageRecord(TRLGraphicSurface& surface) {
  std::string record;
  rlmeta_detail::TRLPageWriter writer(record);
  writer.Int32(0);
  // The page's large pictures are written as references for the moment of writing its record;
  // the surface gets its own data back whatever happens, and learns which stored pictures its
  // pictures are, as a page read back from the file does.
  std::vector<std::pair<TRLImageObject*, std::string>> pictures;
  try {
    for (int i = 0; i < surface.ObjectCount(); ++i) {
      if (surface.Objects(i).Kind() != gkImage) continue;
      auto& image = static_cast<TRLImageObject&>(surface.Objects(i));
      if (image.Data.size() < rlmeta_detail::StoredPictureMinSize) continue;
      // A picture that recurs on the page (a slip's logo on each of its parts) is compared with
      // the one before rather than hashed again.
      auto same = std::find_if(pictures.begin(), pictures.end(),
                               [&image](const auto& done) { return done.second == image.Data; });
      if (!FPictures) FPictures = rlmeta_detail::TRLPicturePool::Acquire();
      std::string reference =
          same != pictures.end() ? same->first->Data : FPictures->Reference(image.Data);
      pictures.emplace_back(&image, std::exchange(image.Data, std::move(reference)));
    }
    surface.WritePage(writer);
  } catch (...) {
    for (auto& [image, data] : pictures) image->Data = std::move(data);
    throw;
  }
  for (auto& [image, data] : pictures) {
    image->StoredPicture = rlmeta_detail::TRLPicturePool::Index(image->Data);
    image->Data = std::move(data);
  }
  writer.PatchLength(0);
  return record;
}

// A record another store wrote may refer to the pool before this store has taken it.
void TRLGraphicStorage::ResolvePictures(TRLGraphicSurface& surface) {
  for (int i = 0; i < surface.ObjectCount(); ++i) {
    if (surface.Objects(i).Kind() != gkImage) continue;
    auto& image = static_cast<TRLImageObject&>(surface.Objects(i));
    if (!rlmeta_detail::IsPictureReference(image.Data)) continue;
    if (!FPictures) FPictures = rlmeta_detail::TRLPicturePool::Acquire();
    const int32_t index = rlmeta_detail::TRLPicturePool::Index(image.Data);
    image.Data = FPictures->Bytes(image.Data);
    image.StoredPicture = index;
  }
}

// A page stream with its pictures in place, as a surface writes it.
std::string TRLGraphicStorage::PageStream(int n) {
  std::string record = ReadPageRecord(n);
  if (!FPictures && !rlmeta_detail::TRLPicturePool::InUse()) return record;
  TStringStream stream(std::move(record));
  TRLGraphicSurface page;
  page.LoadFromStream(stream);
  ResolvePictures(page);
  std::string resolved;
  rlmeta_detail::TRLPageWriter writer(resolved);
  page.WritePage(writer);
  return resolved;
}

void TRLGraphicStorage::FlushCache() {
  for (auto& surface : FCache)
    if (surface->Modified()) FlushSurface(*surface);
}

// First in, first out: a page found in the cache keeps its place. A page that cannot be
// written stays.
void TRLGraphicStorage::MakeRoomInCache() {
  if (FCache.size() < rlmeta_detail::StoreCacheSize) return;
  if (FCache.front()->Modified()) FlushSurface(*FCache.front());
  FCache.erase(FCache.begin());
}

void TRLGraphicStorage::AddToCache(std::shared_ptr<TRLGraphicSurface> surface) {
  MakeRoomInCache();
  FCache.push_back(std::move(surface));
}

std::shared_ptr<TRLGraphicSurface> TRLGraphicStorage::FetchSurface(int n) {
  TLockGuard guard(FLock);
  if (n < 0 || n >= FPageOffsets.Count()) return nullptr;
  for (auto& surface : FCache)
    if (surface->PageIndex() == n) return surface;
  std::shared_ptr<TRLGraphicSurface> surface = LoadSurface(n);
  if (surface) AddToCache(surface);
  return surface;
}

// The record's length is checked against the file before anything is read, so a damaged
// temporary file yields no page rather than a read past its end.
std::string TRLGraphicStorage::ReadPageRecord(int n) {
  int64_t position = FPageOffsets.Get(n);
  FTempFile->Seek(position, soBeginning);
  int32_t length = ReadInt32LE(*FTempFile);
  if (length <= 0 || length > FTempFileEnd - position - 4) rlmeta_detail::RaiseFileCorrupted();
  std::string record(size_t(length), '\0');
  FTempFile->ReadBuffer(record.data(), length);
  return record;
}

std::shared_ptr<TRLGraphicSurface> TRLGraphicStorage::LoadSurface(int n) {
  try {
    TStringStream page(ReadPageRecord(n));
    auto surface = std::make_shared<TRLGraphicSurface>();
    surface->FStorage = this;
    surface->FPageIndex = n;
    surface->LoadFromStream(page);
    ResolvePictures(*surface);
    return surface;
  } catch (...) {
    return nullptr;
  }
}

// The wake count is read before the page is looked for, so a page that arrives between the
// look and the wait still ends the wait.
std::shared_ptr<TRLGraphicSurface> TRLGraphicStorage::GetPage(int n) {
  for (;;) {
    uint64_t seen = MainThreadWakeCount();
    {
      TLockGuard guard(FLock);
      std::shared_ptr<TRLGraphicSurface> surface = FetchSurface(n);
      if (surface || !BusyLocked() || FStopped) return surface;
    }
    WaitForMainThreadWork(seen);
  }
}

void TRLGraphicStorage::Clear() {
  TLockGuard guard(FLock);
  if (FTempFile) FTempFile->SetSize(0);
  FTempFileEnd = 0;
  FPageOffsets.Clear();
  FCache.clear();
  FMacros.Clear();
}

void TRLGraphicStorage::MarkPending() {
  TLockGuard guard(FLock);
  FPending = true;
  FStopped = false;
}

void TRLGraphicStorage::BeginWork() {
  TLockGuard guard(FLock);
  ++FActiveCount;
  FPending = false;
}

void TRLGraphicStorage::EndWork() {
  {
    TLockGuard guard(FLock);
    --FActiveCount;
  }
  WakeWaiters();
}

bool TRLGraphicStorage::Busy() const {
  TLockGuard guard(FLock);
  return BusyLocked();
}

void TRLGraphicStorage::StopWaiting() {
  {
    TLockGuard guard(FLock);
    if (!BusyLocked()) return;
    FStopped = true;
  }
  WakeWaiters();
}

bool TRLGraphicStorage::Stopped() const {
  TLockGuard guard(FLock);
  return FStopped;
}

std::string TRLGraphicStorage::GetMacro(std::string_view name) const {
  TLockGuard guard(FLock);
  return FMacros.Values(name);
}

void TRLGraphicStorage::SetMacro(std::string_view name, std::string_view value) {
  TLockGuard guard(FLock);
  FMacros.SetValues(name, value);
}

bool TRLGraphicStorage::FindMacro(std::string_view name, std::string& value) const {
  TLockGuard guard(FLock);
  int index = FMacros.IndexOfName(name);
  if (index < 0) return false;
  value = FMacros.ValueFromIndex(index);
  return true;
}

int TRLGraphicStorage::Orientation() const {
  return rlmeta_detail::ParseOrientation(GetMacro("Orientation"));
}

void TRLGraphicStorage::SetOrientation(int value) { SetMacro("Orientation", IntToStr(value)); }

double TRLGraphicStorage::PaperWidth() const {
  return rlmeta_detail::ParseMillimetres(GetMacro("PaperWidth"));
}

void TRLGraphicStorage::SetPaperWidth(double value) {
  SetMacro("PaperWidth", rlmeta_detail::FormatMillimetres(value));
}

double TRLGraphicStorage::PaperHeight() const {
  return rlmeta_detail::ParseMillimetres(GetMacro("PaperHeight"));
}

void TRLGraphicStorage::SetPaperHeight(double value) {
  SetMacro("PaperHeight", rlmeta_detail::FormatMillimetres(value));
}

std::string TRLGraphicStorage::Title() const { return GetMacro("Title"); }

void TRLGraphicStorage::SetTitle(std::string_view value) { SetMacro("Title", value); }

void TRLGraphicStorage::SetFirstPageNumber(int value) {
  SetMacro("FirstPageNumber", IntToStr(value));
}

void TRLGraphicStorage::SetLastPageNumber(int value) {
  SetMacro("LastPageNumber", IntToStr(value));
}

double TRLGraphicStorage::OrientedWidth() const {
  TLockGuard guard(FLock);
  return Orientation() == 1 ? PaperWidth() : PaperHeight();
}

double TRLGraphicStorage::OrientedHeight() const {
  TLockGuard guard(FLock);
  return Orientation() == 1 ? PaperHeight() : PaperWidth();
}

int TRLGraphicStorage::OrientedWidthPixels() const {
  return rlmeta_detail::RoundToInt(OrientedWidth() * rlmeta_detail::PixelsPerMillimetre);
}

int TRLGraphicStorage::OrientedHeightPixels() const {
  return rlmeta_detail::RoundToInt(OrientedHeight() * rlmeta_detail::PixelsPerMillimetre);
}

void TRLGraphicStorage::WriteDocumentHeader(TStream& stream) {
  std::string header;
  rlmeta_detail::TRLPageWriter writer(header);
  writer.Raw(rlmeta_detail::DocumentSignature);
  writer.Int32(FMacros.Count());
  for (int i = 0; i < FMacros.Count(); ++i) writer.Text(FMacros.Get(i));
  writer.Int32(FPageOffsets.Count());
  stream.WriteBuffer(header.data(), int64_t(header.size()));
}

// The offsets are only known once the pages are copied, so zeros hold their place first.
void TRLGraphicStorage::SaveStoreToStream(TStream& stream) {
  TLockGuard guard(FLock);
  FlushCache();
  WriteDocumentHeader(stream);
  int count = FPageOffsets.Count();
  std::string offsets(size_t(count) * 8, '\0');
  int64_t offsetsAt = stream.Position();
  stream.WriteBuffer(offsets.data(), int64_t(offsets.size()));
  for (int n = 0; n < count; ++n) {
    std::string record = PageStream(n);
    PutInt64LE(offsets.data() + size_t(n) * 8, stream.Position());
    WriteInt32LE(stream, int32_t(record.size()));
    stream.WriteBuffer(record.data(), int64_t(record.size()));
  }
  int64_t end = stream.Position();
  stream.SetPosition(offsetsAt);
  stream.WriteBuffer(offsets.data(), int64_t(offsets.size()));
  stream.SetPosition(end);
}

void TRLGraphicStorage::SaveStoreToFile(const std::string& fileName) {
  SaveFileSafely(fileName, [this](TStream& file) { SaveStoreToStream(file); });
}

}  // namespace banded
