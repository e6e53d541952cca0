// The BIFF8 record stream: records continued at 8224 bytes, strings split the way readers
// expect, misuse caught as assertions, and the file mode's bounded memory and temporary files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ExportTestTools.h"
#include "platform/rtl/Files.h"
#include "report/export/vdxAssert.h"
#include "report/export/vdxBIFF.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace {

// Each record as "id/size/first three data bytes", ids in hex without leading zeros.
std::string Layout(TBiffStream& stream) {
  std::string layout;
  for (const TParsedRecord& r : ParseRecords(stream)) {
    char head[32];
    std::snprintf(head, sizeof head, "%X/%zu/", r.Id, r.Data.size());
    layout += (layout.empty() ? "" : " ") + std::string(head) + HexBytes(r.Data.substr(0, 3));
  }
  return layout;
}

// A record of id 0xFC already holding fill bytes, the string written after them.
void WriteString(TBiffStream& stream, int fill, const std::u16string& text,
                 bool longLength = true) {
  TBiffRecord sst = stream.AddRecord(0x00FC);
  if (fill) sst.WriteZeros(fill);
  TBiffUCS(text, longLength).Flush(stream);
}

TEST(BiffStream, RecordsAndStringsTable) {
  std::u16string wide(5000, u'x');
  wide.back() = u'\x100';
  const struct {
    const char* Name;
    std::function<void(TBiffStream&)> Write;
    std::string Layout;
  } cases[] = {
      {"20000 bytes into a fresh record",
       [](TBiffStream& s) { s.AddRecord(0x00FC).WriteZeros(20000); },
       "FC/8224/000000 3C/8224/000000 3C/3552/000000"},
      {"header and first character do not fit: a new CONTINUE without option byte",
       [](TBiffStream& s) { WriteString(s, 8222, u"abc"); }, "FC/8222/000000 3C/6/030000"},
      {"one byte of room left for a 16-bit string: the next CONTINUE starts with 01",
       [](TBiffStream& s) {
         WriteString(s, 8218,
                     u"\x100"
                     u"BC");
       },
       "FC/8223/000000 3C/5/014200"},
      {"compressed continuations start with 00 and hold 8223 characters",
       [](TBiffStream& s) { WriteString(s, 0, std::u16string(20000, u'x')); },
       "FC/8224/204e00 3C/8224/007878 3C/3557/007878"},
      {"one character above 255 makes every part 16-bit",
       [&](TBiffStream& s) { WriteString(s, 0, wide); }, "FC/8223/881301 3C/1781/017800"},
      {"empty string: count and option byte", [](TBiffStream& s) { WriteString(s, 0, u""); },
       "FC/3/000000"},
      {"8-bit count", [](TBiffStream& s) { WriteString(s, 0, u"ab", false); }, "FC/4/020061"},
      {"rich string: run count after the option byte, runs after the characters",
       [](TBiffStream& s) {
         s.AddRecord(0x00FC);
         TBiffUCS rich(u"ab", true);
         rich.AddRun(0, 5);
         rich.AddRun(1, 6);
         rich.Flush(s);
       },
       "FC/15/020008"},
      {"runs continue without a marker byte",
       [](TBiffStream& s) {
         s.AddRecord(0x00FC).WriteZeros(8216);
         TBiffUCS rich(u"a", true);
         rich.AddRun(0, 0x0102);
         rich.Flush(s);
       },
       "FC/8224/000000 3C/2/0201"},
      {"BOF and EOF",
       [](TBiffStream& s) {
         s.AddBOF(0x0010);
         s.AddEOF();
       },
       "809/16/000610 A/0/"},
  };
  for (bool fileMode : {false, true})
    for (const auto& c : cases) {
      TBiffStream stream(fileMode);
      c.Write(stream);
      EXPECT_EQ(Layout(stream), c.Layout) << c.Name << (fileMode ? " (file mode)" : "");
    }

  std::u16string text = u"a\r\nb\r";
  RemoveCR(text);
  EXPECT_EQ(text, u"a\nb");
}

TEST(BiffStream, RecordHandles) {
  for (bool fileMode : {false, true}) {
    TBiffStream stream(fileMode);
    TBiffRecord first = stream.AddRecord(0x0085);
    first.WriteInt(0, 4);
    first.WriteInt(0x1234, 2);
    for (int i = 0; i < 20; ++i) stream.AddRecord(uint16_t(0x100 + i)).WriteInt(uint32_t(i), 1);
    first.Patch(0, 0xAABBCCDD, 4);
    EXPECT_EQ(stream.RecordCount(), 21);
    EXPECT_EQ(stream.Record(0).Id(), 0x0085);
    EXPECT_EQ(stream.Record(0).Size(), 6);
    EXPECT_EQ(stream.Record(7).Id(), 0x0106);
    EXPECT_EQ(stream.ReadInt(4, 4), 0xAABBCCDDu);
    EXPECT_EQ(stream.ReadInt(8, 2), 0x1234u);
    TMemoryStream copy;
    stream.Record(20).CopyData(copy);
    EXPECT_EQ(copy.Size(), 1);
    EXPECT_EQ(copy.Memory()[0], 19);
    TMemoryStream replacement;
    WriteUInt8(replacement, 0x77);
    stream.Record(20).ReplaceData(replacement);
    EXPECT_EQ(stream.ReadInt(stream.DataSize() - 1, 1), 0x77u);
    EXPECT_EQ(stream.DataSize(), 10 + 20 * 5);
  }
}

// Records are found by number whatever the order they are asked for in: in order, backwards,
// jumping, and after more were added, in memory and in file mode, also for records appended from
// another stream.
TEST(BiffStream, RecordsAreFoundByNumberInAnyOrder) {
  constexpr int Count = 300;
  // Sizes from 0 to 8224, so that records of every length lie between the kept ones.
  const auto sizeOf = [](int i) { return (i * 997) % 8225; };
  const auto fill = [&](TBiffStream& stream, int from, int to) {
    for (int i = from; i < to; ++i) {
      TBiffRecord record = stream.AddRecord(uint16_t(0x100 + i));
      if (sizeOf(i) > 0) record.WriteZeros(sizeOf(i));
    }
  };
  const auto check = [&](TBiffStream& stream, int i) {
    TBiffRecord record = stream.Record(i);
    EXPECT_EQ(record.Id(), 0x100 + i) << i;
    EXPECT_EQ(record.Size(), sizeOf(i)) << i;
  };
  for (bool fileMode : {false, true}) {
    SCOPED_TRACE(fileMode ? "file mode" : "memory mode");
    TBiffStream stream(fileMode);
    fill(stream, 0, Count / 2);
    for (int i = Count / 2 - 1; i >= 0; --i) check(stream, i);
    fill(stream, Count / 2, Count - 10);
    TBiffStream tail(fileMode);
    fill(tail, Count - 10, Count);
    stream.Append(tail);
    ASSERT_EQ(stream.RecordCount(), Count);
    for (int i = 0; i < Count; ++i) check(stream, i);
    for (int i : {299, 0, 64, 63, 65, 200, 128, 127, 1, 298}) check(stream, i);
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { stream.Record(Count); }),
              "Record number outside the stream (vdxBIFF)");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { stream.Record(-1); }),
              "Record number outside the stream (vdxBIFF)");
  }
}

TEST(BiffStream, MisuseIsAnAssertion) {
  TBiffStream stream(false);
  TBiffRecord earlier = stream.AddRecord(0x0031);
  earlier.WriteInt(1, 2);
  TBiffRecord last = stream.AddRecord(0x00E0);
  last.WriteInt(1, 2);
  stream.AddRecord(0x003C);  // a CONTINUE: `last` stays writable
  last.WriteInt(2, 2);
  const struct {
    std::function<void()> Action;
    std::string Message;
  } cases[] = {
      {[&] { earlier.WriteInt(1, 1); }, "Only the last record can be modified (vdxBIFF)"},
      {[&] { last.WriteInt(1, 5); }, "Integer width outside 1..4 (vdxBIFF)"},
      {[&] { last.WriteZeros(0); }, "Nothing to write (vdxBIFF)"},
      {[&] { last.Write(nullptr, 3); }, "Nothing to write (vdxBIFF)"},
      {[&] { last.SetSize(8225); }, "Record size above 8224 (vdxBIFF)"},
      {[&] { earlier.Patch(1, 0, 2); }, "Patch outside the record data (vdxBIFF)"},
      {[&] { stream.ReadInt(stream.DataSize() - 1, 2); }, "Read outside the record data (vdxBIFF)"},
      {[&] { TBiffUCS(std::u16string(256, u'a'), false).Flush(stream); },
       "A string of 256 characters does not fit its 8-bit count (vdxBIFF)"},
      {[&] { TBiffUCS(std::u16string(65536, u'a'), true).Flush(stream); },
       "A string of 65536 characters does not fit its 16-bit count (vdxBIFF)"},
      {[] {
         TBiffStream empty(false);
         TBiffUCS(u"a", true).Flush(empty);
         TBiffStream other(false);
         other.TailRecord();
       },
       "The stream holds no record (vdxBIFF)"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf<EAssertionFailed>(c.Action), c.Message);
  earlier.Patch(0, 7, 2);  // patching an earlier record is allowed
  EXPECT_EQ(stream.ReadInt(4, 2), 7u);
}

// A temporary folder of this test alone, so that other programs' files do not count.
struct TPrivateTempDir {
  TPrivateTempDir() {
    std::filesystem::create_directories(Dir);
    SetTempDir(Dir);
  }
  ~TPrivateTempDir() {
    SetTempDir(Saved);
    std::filesystem::remove_all(Dir);
  }
  const std::string Saved = GetTempDir();
  const std::string Dir = Saved + "export-test-" + std::to_string(getpid()) + "/";
};

std::set<std::string> TempFiles() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(GetTempDir()))
    names.insert(entry.path().filename().string());
  return names;
}

// The peak resident size in KB since the last reset of the peak.
long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

bool ResetPeakRss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return bool(clear);
}

TEST(BiffStream, FileModeKeepsMemoryBoundedAndCleansUp) {
  TPrivateTempDir folder;
  const std::set<std::string> before = TempFiles();
  if (!ResetPeakRss()) GTEST_SKIP() << "the peak resident size cannot be reset here";
  const long start = PeakRssKb();
  {
    TBiffStream stream(true);
    EXPECT_EQ(TempFiles().size(), before.size() + 1);
    const std::string piece(1000, 'r');
    int64_t written = 0;
    while (written < 50 * 1024 * 1024) {
      TBiffRecord record = stream.AddRecord(0x00FC);
      for (int i = 0; i < 8; ++i) record.Write(piece.data(), int64_t(piece.size()));
      written += 8004;
    }
    EXPECT_GE(stream.DataSize(), 50 * 1024 * 1024);
    EXPECT_EQ(stream.Record(0).Size(), 8000);
    // The peak grew by far less than the data: the records live in the files.
    EXPECT_LT(PeakRssKb() - start, 8 * 1024) << "peak grew from " << start << " KB";
  }
  EXPECT_EQ(TempFiles(), before);

  try {
    TBiffStream stream(true);
    stream.AddRecord(0x00FC).WriteZeros(100000);
    stream.AddRecord(0x00FC).WriteInt(1, 7);
  } catch (const EAssertionFailed&) {
  }
  EXPECT_EQ(TempFiles(), before);
}

TEST(BiffStream, TemporaryFileThatCannotBeMade) {
  TPrivateTempDir folder;
  const std::string missing = folder.Dir + "no-such-folder/";
  SetTempDir(missing);
  const std::string message = MessageOf<Exception>([] { TBiffStream stream(true); });
  SetTempDir(folder.Dir);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_NE(message.find(missing), std::string::npos) << message;
  TBiffStream memory(false);  // memory mode needs no file
  EXPECT_EQ(memory.RecordCount(), 0);
}

}  // namespace
