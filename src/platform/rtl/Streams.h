// Byte streams of the runtime layer (memory, ANSI string, file) and the little-endian readers
// and writers that every binary file format of the system is built on. Streams carry bytes
// only: no text encoding, no buffering beyond what the operating system does.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/rtl/Object.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Abstract byte stream with a position. Sizes and positions are in bytes.
class TStream : public TObject {
public:
  // Reads up to count bytes at the position and advances it; returns the number read (fewer at
  // the end of the stream). Raises EReadError when the medium fails.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes at the position and advances it; returns the number written. Raises
  // EWriteError when the medium fails.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position and returns the new one. Raises EStreamError "Stream seek error" when
  // the target lies before the start.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  // Sets the length; bytes added read as zero. The position moves as each stream documents.
  virtual void SetSize(int64_t newSize) = 0;
  // The length in bytes.
  virtual int64_t Size();

  // The position, and moving it from the start.
  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }

  // Reads or writes exactly count bytes; raises EReadError "Stream read error" / EWriteError
  // "Stream write error" when the stream gives fewer.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source's position; count 0 copies the whole source from its start.
  // Returns the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over a growable block of memory. Growth is geometric, so appending byte by byte stays
// linear. The size is limited to 2 GiB - 1 (the reach of the system's 32-bit sizes); larger
// sizes raise EStreamError "Out of memory while expanding memory stream".
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Keeps the position unless it would lie past the new end, where it moves to the end.
  void SetSize(int64_t newSize) override;
  int64_t Size() override { return int64_t(FData.size()); }

  // The bytes; valid until the next call that changes the size.
  uint8_t* Memory() { return reinterpret_cast<uint8_t*>(FData.data()); }
  const uint8_t* Memory() const { return reinterpret_cast<const uint8_t*>(FData.data()); }
  // Empties the stream and releases its memory.
  void Clear();
  // Replaces the contents with the whole of stream (read from its start) or of the file; the
  // position is kept as SetSize keeps it.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  // Writes all bytes, whatever the position, to stream at its position or to a new file.
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const std::string& fileName) const;

protected:
  explicit TMemoryStream(std::string data) : FData(std::move(data)) {}
  const std::string& Data() const { return FData; }

private:
  std::string FData;
  int64_t FPosition = 0;
};

// A memory stream whose bytes are an ANSI string. Writing inside the string overwrites, writing
// past its end extends it; nothing after the written range is cut off.
class TStringStream : public TMemoryStream {
public:
  explicit TStringStream(std::string data = {}) : TMemoryStream(std::move(data)) {}

  // All bytes of the stream, whatever the position.
  const std::string& DataString() const { return Data(); }
};

// Open modes: one access mode combined with one share mode, or fmCreate alone. fmCreate makes a
// new empty file (or empties an existing one) for reading and writing and shares it with no one.
inline constexpr uint16_t fmCreate = 0xFFFF;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
// Share modes. fmShareCompat shares with no one, as fmShareExclusive does.
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream over an open file. Share modes are enforced among the file streams of this process
// (files are told apart by device and inode); other processes are not held off.
class TFileStream : public TStream {
public:
  // fileName is ANSI. Raises EFOpenError `Cannot open file "%s". %s` (EFCreateError
  // `Cannot create file "%s". %s` for fmCreate) with the reason: the system's, or a sharing
  // violation when another stream of this process holds the file in a conflicting mode.
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  // Reads up to count bytes at position as Read does, leaving the stream's position alone, so
  // another thread may read this way while the stream is used; not while it is freed.
  int64_t ReadAt(int64_t position, void* buffer, int64_t count) const;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Cuts or extends the file and leaves the position at the new end. Raises EOSError.
  void SetSize(int64_t newSize) override;
  int64_t Size() override;

  // The name the stream was opened with.
  const std::string& FileName() const { return FFileName; }
  // The operating system's file descriptor, owned by the stream.
  int Handle() const { return FHandle; }

private:
  std::string FFileName;
  int FHandle = -1;
  uint64_t FDevice = 0;
  uint64_t FInode = 0;
};

// Little-endian values in byte buffers. The caller guarantees that the bytes lie inside the
// buffer; these compile to single loads and stores in hot loops.
namespace le_detail {
// The system's file formats are little-endian and so are the machines it runs on; a big-endian
// port would add the swap here.
static_assert(std::endian::native == std::endian::little);

template <typename T>
inline T LoadLE(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void StoreLE(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
}  // namespace le_detail

inline uint16_t GetUInt16LE(const void* p) { return le_detail::LoadLE<uint16_t>(p); }
inline uint32_t GetUInt32LE(const void* p) { return le_detail::LoadLE<uint32_t>(p); }
inline uint64_t GetUInt64LE(const void* p) { return le_detail::LoadLE<uint64_t>(p); }
inline int16_t GetInt16LE(const void* p) { return int16_t(GetUInt16LE(p)); }
inline int32_t GetInt32LE(const void* p) { return int32_t(GetUInt32LE(p)); }
inline int64_t GetInt64LE(const void* p) { return int64_t(GetUInt64LE(p)); }
inline float GetFloatLE(const void* p) { return std::bit_cast<float>(GetUInt32LE(p)); }
inline double GetDoubleLE(const void* p) { return std::bit_cast<double>(GetUInt64LE(p)); }

inline void PutUInt16LE(void* p, uint16_t v) { le_detail::StoreLE(p, v); }
inline void PutUInt32LE(void* p, uint32_t v) { le_detail::StoreLE(p, v); }
inline void PutUInt64LE(void* p, uint64_t v) { le_detail::StoreLE(p, v); }
inline void PutInt16LE(void* p, int16_t v) { PutUInt16LE(p, uint16_t(v)); }
inline void PutInt32LE(void* p, int32_t v) { PutUInt32LE(p, uint32_t(v)); }
inline void PutInt64LE(void* p, int64_t v) { PutUInt64LE(p, uint64_t(v)); }
inline void PutFloatLE(void* p, float v) { PutUInt32LE(p, std::bit_cast<uint32_t>(v)); }
inline void PutDoubleLE(void* p, double v) { PutUInt64LE(p, std::bit_cast<uint64_t>(v)); }

// Little-endian values at a stream's position. Reads raise EReadError "Stream read error" at
// the end of the stream; writes raise EWriteError when the stream takes fewer bytes.
uint8_t ReadUInt8(TStream& s);
uint16_t ReadUInt16LE(TStream& s);
uint32_t ReadUInt32LE(TStream& s);
uint64_t ReadUInt64LE(TStream& s);
inline int8_t ReadInt8(TStream& s) { return int8_t(ReadUInt8(s)); }
inline int16_t ReadInt16LE(TStream& s) { return int16_t(ReadUInt16LE(s)); }
inline int32_t ReadInt32LE(TStream& s) { return int32_t(ReadUInt32LE(s)); }
inline int64_t ReadInt64LE(TStream& s) { return int64_t(ReadUInt64LE(s)); }
inline float ReadFloatLE(TStream& s) { return std::bit_cast<float>(ReadUInt32LE(s)); }
inline double ReadDoubleLE(TStream& s) { return std::bit_cast<double>(ReadUInt64LE(s)); }

void WriteUInt8(TStream& s, uint8_t v);
void WriteUInt16LE(TStream& s, uint16_t v);
void WriteUInt32LE(TStream& s, uint32_t v);
void WriteUInt64LE(TStream& s, uint64_t v);
inline void WriteInt8(TStream& s, int8_t v) { WriteUInt8(s, uint8_t(v)); }
inline void WriteInt16LE(TStream& s, int16_t v) { WriteUInt16LE(s, uint16_t(v)); }
inline void WriteInt32LE(TStream& s, int32_t v) { WriteUInt32LE(s, uint32_t(v)); }
inline void WriteInt64LE(TStream& s, int64_t v) { WriteUInt64LE(s, uint64_t(v)); }
inline void WriteFloatLE(TStream& s, float v) { WriteUInt32LE(s, std::bit_cast<uint32_t>(v)); }
inline void WriteDoubleLE(TStream& s, double v) { WriteUInt64LE(s, std::bit_cast<uint64_t>(v)); }
