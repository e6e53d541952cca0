// Streams: memory and string streams, read and seek errors, copying, file streams with their
// open errors and share-mode conflicts, and the little-endian readers and writers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Streams.h"

namespace {

std::string StreamBytes(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), size_t(s.Size()));
}

std::string StreamErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const EStreamError& e) {
    return e.Message();
  } catch (const Exception& e) {
    return "other: " + e.Message();
  }
  return "no error";
}

}  // namespace

class StreamsFileTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "streams-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FDir = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }

  std::string MakeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(FDir + name, std::ios::binary) << bytes;
    return FDir + name;
  }
  std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string FDir;
};

TEST(StreamsTest, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream s;
  EXPECT_EQ(s.Write("hello world", 11), 11);
  EXPECT_EQ(s.Position(), 11);
  EXPECT_EQ(s.Seek(-5, soEnd), 6);
  char buffer[16] = {};
  EXPECT_EQ(s.Read(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(s.Read(buffer, 1), 0);

  s.Seek(13, soBeginning);
  s.Write("!", 1);
  EXPECT_EQ(StreamBytes(s), std::string("hello world\0\0!", 14));
  s.SetPosition(0);
  s.Write("J", 1);
  EXPECT_EQ(s.Seek(2, soCurrent), 3);

  s.SetSize(5);
  EXPECT_EQ(s.Position(), 3);
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(StreamBytes(s), "Je");
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

TEST(StreamsTest, BadRequestsRaiseStreamErrors) {
  TMemoryStream s;
  s.Write("abc", 3);
  char buffer[8];
  const struct {
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {[&] { s.Seek(-4, soEnd); }, "Stream seek error"},
      {[&] { s.Seek(std::numeric_limits<int64_t>::max(), soEnd); }, "Stream seek error"},
      {[&] {
         s.SetPosition(1);
         s.ReadBuffer(buffer, 3);
       },
       "Stream read error"},
      {[&] { s.ReadBuffer(buffer, -1); }, "Stream read error"},
      {[&] { ReadUInt32LE(s); }, "Stream read error"},
      {[&] { s.SetSize(int64_t(1) << 40); }, "Out of memory while expanding memory stream"},
      {[&] {
         s.SetPosition(std::numeric_limits<int32_t>::max());
         s.Write("x", 1);
       },
       "Out of memory while expanding memory stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(StreamErrorText(c.action), c.message);
  EXPECT_EQ(s.Size(), 3);
}

TEST(StreamsTest, WritingFromItsOwnMemoryWhileGrowing) {
  TMemoryStream s;
  s.Write("abcd", 4);
  for (int i = 0; i < 12; ++i) s.Write(s.Memory(), s.Size());
  EXPECT_EQ(s.Size(), 4 << 12);
  EXPECT_EQ(StreamBytes(s).substr(s.Size() - 8), "abcdabcd");
  s.SetPosition(1);
  s.Write(s.Memory(), 3);
  EXPECT_EQ(StreamBytes(s).substr(0, 5), "aabca");
}

TEST(StreamsTest, StringStreamOverwritesWithoutCutting) {
  TStringStream s("S\xE3o Paulo");
  EXPECT_EQ(s.Size(), 9);
  s.Write("s", 1);
  EXPECT_EQ(s.DataString(), "s\xE3o Paulo");
  s.Seek(0, soEnd);
  s.Write("!", 1);
  EXPECT_EQ(s.DataString(), "s\xE3o Paulo!");
}

TEST(StreamsTest, CopyFromTakesCountOrWholeSource) {
  TStringStream source("0123456789");
  TMemoryStream target;
  source.SetPosition(7);
  EXPECT_EQ(target.CopyFrom(source, 0), 10);
  EXPECT_EQ(StreamBytes(target), "0123456789");
  source.SetPosition(2);
  EXPECT_EQ(target.CopyFrom(source, 3), 3);
  EXPECT_EQ(source.Position(), 5);
  EXPECT_EQ(StreamBytes(target), "0123456789234");
  EXPECT_EQ(StreamErrorText([&] { target.CopyFrom(source, 6); }), "Stream read error");
}

TEST(StreamsTest, LittleEndianBuffersHoldTheExactBytes) {
  uint8_t b[8];
  PutUInt16LE(b, 0x1234);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 2), "\x34\x12");
  PutInt32LE(b, -2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), "\xFE\xFF\xFF\xFF");
  EXPECT_EQ(GetUInt32LE(b), 0xFFFFFFFEu);
  PutFloatLE(b, 1.5f);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), std::string("\0\0\xC0\x3F", 4));
  PutDoubleLE(b, -2.0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 8), std::string("\0\0\0\0\0\0\0\xC0", 8));
  EXPECT_EQ(GetDoubleLE(b), -2.0);
  PutUInt64LE(b, 0x0102030405060708ull);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 8), "\x08\x07\x06\x05\x04\x03\x02\x01");
  EXPECT_EQ(GetInt64LE(b), 0x0102030405060708ll);
  PutInt16LE(b + 1, -300);
  EXPECT_EQ(GetInt16LE(b + 1), -300);
}

TEST(StreamsTest, LittleEndianStreamRoundTrip) {
  TMemoryStream s;
  WriteUInt8(s, 0xAB);
  WriteInt8(s, -1);
  WriteUInt16LE(s, 0xBEEF);
  WriteInt16LE(s, -32768);
  WriteUInt32LE(s, 0xDEADBEEF);
  WriteInt32LE(s, std::numeric_limits<int32_t>::min());
  WriteUInt64LE(s, 0xFEDCBA9876543210ull);
  WriteInt64LE(s, -1234567890123ll);
  WriteFloatLE(s, -0.25f);
  WriteDoubleLE(s, 1e300);
  WriteDoubleLE(s, std::nan(""));
  EXPECT_EQ(s.Size(), 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8 + 8);
  EXPECT_EQ(StreamBytes(s).substr(0, 8), std::string("\xAB\xFF\xEF\xBE\x00\x80\xEF\xBE", 8));

  s.SetPosition(0);
  EXPECT_EQ(ReadUInt8(s), 0xAB);
  EXPECT_EQ(ReadInt8(s), -1);
  EXPECT_EQ(ReadUInt16LE(s), 0xBEEF);
  EXPECT_EQ(ReadInt16LE(s), -32768);
  EXPECT_EQ(ReadUInt32LE(s), 0xDEADBEEFu);
  EXPECT_EQ(ReadInt32LE(s), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ReadUInt64LE(s), 0xFEDCBA9876543210ull);
  EXPECT_EQ(ReadInt64LE(s), -1234567890123ll);
  EXPECT_EQ(ReadFloatLE(s), -0.25f);
  EXPECT_EQ(ReadDoubleLE(s), 1e300);
  EXPECT_TRUE(std::isnan(ReadDoubleLE(s)));
  EXPECT_EQ(StreamErrorText([&] { ReadUInt8(s); }), "Stream read error");
}

TEST_F(StreamsFileTest, FileStreamReadsWritesAndResizes) {
  const std::string name = FDir + "data.bin";
  {
    TFileStream f(name, fmCreate);
    WriteUInt32LE(f, 0x01020304);
    f.Write("tail", 4);
    EXPECT_EQ(f.Size(), 8);
    f.SetSize(6);
    EXPECT_EQ(f.Position(), 6);
    f.SetSize(10);
    EXPECT_EQ(f.Size(), 10);
  }
  EXPECT_EQ(FileBytes(name), std::string("\x04\x03\x02\x01ta\0\0\0\0", 10));
  TFileStream f(name, fmOpenRead | fmShareDenyWrite);
  f.Seek(-6, soEnd);
  char buffer[8];
  EXPECT_EQ(f.Read(buffer, 8), 6);
  EXPECT_EQ(StreamErrorText([&] { f.ReadBuffer(buffer, 1); }), "Stream read error");
  EXPECT_EQ(StreamErrorText([&] { f.Write("x", 1); }),
            "Stream write error: " + name + ": Bad file descriptor");
  // A full disk names the file and the reason.
  TFileStream full("/dev/full", fmOpenWrite);
  EXPECT_EQ(StreamErrorText([&] { full.WriteBuffer("x", 1); }),
            "Stream write error: /dev/full: No space left on device");
  EXPECT_EQ(StreamErrorText([&] { f.Seek(-1, soBeginning); }), "Stream seek error");

  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(f, 0), 10);
  EXPECT_EQ(StreamBytes(copy), FileBytes(name));
  copy.Clear();
  copy.LoadFromFile(name);
  EXPECT_EQ(StreamBytes(copy), FileBytes(name));
  copy.SaveToFile(FDir + "copy.bin");
  EXPECT_EQ(FileBytes(FDir + "copy.bin"), FileBytes(name));
}

TEST_F(StreamsFileTest, OpenErrorsCarryNameAndReason) {
  const std::string missing = FDir + "missing.txt";
  EXPECT_EQ(StreamErrorText([&] { TFileStream f(missing, fmOpenRead); }),
            "Cannot open file \"" + missing + "\". No such file or directory");
  const std::string badFolder = FDir + "none/new.txt";
  EXPECT_EQ(StreamErrorText([&] { TFileStream f(badFolder, fmCreate); }),
            "Cannot create file \"" + badFolder + "\". No such file or directory");
  EXPECT_EQ(StreamErrorText([&] { TFileStream f(FDir, fmOpenRead); }),
            "Cannot open file \"" + FDir + "\". Is a directory");
  const std::string file = MakeFile("a.txt", "x");
  EXPECT_EQ(StreamErrorText([&] { TFileStream f(file, fmOpenRead | 3); }),
            "Cannot open file \"" + file + "\". Invalid argument");
  EXPECT_THROW(TFileStream(missing, fmOpenReadWrite), EFOpenError);
  EXPECT_THROW(TFileStream(badFolder, fmCreate), EFCreateError);
  // A FIFO nobody writes to is refused at once instead of blocking the process.
  const std::string fifo = FDir + "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(StreamErrorText([&] { TFileStream f(fifo, fmOpenRead); }),
            "Cannot open file \"" + fifo + "\". It is not a regular file");
}

// The host's check sees every open with its kind and refuses with its own message; without one
// everything opens.
TEST_F(StreamsFileTest, TheFileAccessCheckSeesAndMayRefuseEveryOpen) {
  const std::string file = MakeFile("a.txt", "x");
  std::vector<std::pair<std::string, bool>> seen;
  SetFileAccessCheck([&](const std::string& name, bool write) {
    seen.emplace_back(name, write);
    if (write) throw Exception("no writing " + name);
  });
  { TFileStream f(file, fmOpenRead); }
  EXPECT_EQ(StreamErrorText([&] { TFileStream f(file, fmOpenReadWrite); }),
            "other: no writing " + file);
  EXPECT_EQ(StreamErrorText([&] { TFileStream f(FDir + "b.txt", fmCreate); }),
            "other: no writing " + FDir + "b.txt");
  SetFileAccessCheck(nullptr);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                      {file, false}, {file, true}, {FDir + "b.txt", true}}));
  EXPECT_FALSE(std::filesystem::exists(FDir + "b.txt"));
  TFileStream writable(file, fmOpenReadWrite);
}

TEST_F(StreamsFileTest, ShareModesConflictWithinTheProcess) {
  const struct {
    uint16_t first;
    uint16_t second;
    bool conflict;
  } cases[] = {
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, true},
      {fmOpenRead | fmShareDenyNone, fmOpenWrite | fmShareDenyNone, false},
      {fmOpenWrite | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyRead, fmOpenWrite | fmShareDenyNone, false},
      {fmOpenRead | fmShareDenyRead, fmOpenRead | fmShareDenyNone, true},
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, true},
      {fmOpenRead | fmShareCompat, fmOpenRead | fmShareDenyNone, true},
      {fmCreate, fmOpenRead | fmShareDenyNone, true},
  };
  const std::string name = MakeFile("shared.txt", "content");
  const std::string busy =
      "Cannot open file \"" + name +
      "\". The process cannot access the file because it is being used by another process";
  for (const auto& c : cases) {
    TFileStream first(name, c.first);
    EXPECT_EQ(StreamErrorText([&] { TFileStream second(name, c.second); }),
              c.conflict ? busy : "no error")
        << std::hex << c.first << " then " << c.second;
  }
  // Released on destruction; a refused create leaves the file as it was; links are the file.
  MakeFile("shared.txt", "content");
  { TFileStream again(name, fmOpenReadWrite | fmShareExclusive); }
  std::filesystem::create_hard_link(name, FDir + "link.txt");
  TFileStream reader(FDir + "link.txt", fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(StreamErrorText([&] { TFileStream(name, fmCreate); }),
            "Cannot create file \"" + name +
                "\". The process cannot access the file because it is being used by another "
                "process");
  EXPECT_EQ(FileBytes(name), "content");
}
