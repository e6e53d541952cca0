// The compound-file and property-set writers: the directory and tables byte by byte where the
// layout matters, and python3-olefile (Debian's, under /usr/bin/python3) reading the files back.
#include <gtest/gtest.h>

#include <random>

#include "ExportTestTools.h"
#include "platform/rtl/Files.h"
#include "report/export/vdxBIFF.h"
#include "report/export/vdxCBFF.h"
#include "report/export/vdxCrypto.h"
#include "report/export/vdxOLEPS.h"
#include "report/model/vdxUtils.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

using namespace report;

namespace {

const std::u16string SummaryName = u"\x05SummaryInformation";
const std::u16string DocSummaryName =
    u"\x05"
    u"DocumentSummaryInformation";

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  for (char& c : data) c = char(random());
  return data;
}

std::string Md5Hex(const std::string& data) {
  uint8_t digest[16];
  HashBuffer("MD5", data.data(), data.size(), digest, 16);
  return HexBytes({reinterpret_cast<const char*>(digest), sizeof digest});
}

std::string Saved(TCbffDocument& doc) {
  TStringStream out;
  doc.SaveToStream(out);
  return out.DataString();
}

// What olefile sees in the file: each stream's path, size and MD5, then the title and author of
// the summary information when there is one.
std::string OleFileListing(const std::string& bytes) {
  const std::string file = NewTempFileNameIn("");
  {
    TFileStream out(file, fmCreate);
    out.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  }
  int status = 0;
  std::string listing = RunTool(
      "/usr/bin/python3 -c \"import olefile,hashlib,sys\n"
      "ole=olefile.OleFileIO(sys.argv[1])\n"
      "for p in ole.listdir():\n"
      " d=ole.openstream(p).read()\n"
      " print('/'.join(p).replace(chr(5),'^'), len(d), hashlib.md5(d).hexdigest())\n"
      "if ole.exists(chr(5)+'SummaryInformation'):\n"
      " m=ole.get_metadata(); print(m.title, m.author)\" " +
          file + " 2>&1",
      status);
  DeleteFile(file);
  if (status != 0) listing += "(status " + std::to_string(status) + ")";
  return listing;
}

int32_t Int32At(const std::string& bytes, size_t offset) {
  return GetInt32LE(bytes.data() + offset);
}

// The byte offset of directory entry n, the directory starting at sector dirStart.
size_t DirEntryAt(const std::string& bytes, int n) {
  return 512 + size_t(Int32At(bytes, 48)) * 512 + size_t(n) * 128;
}

TEST(PropertySets, Bytes) {
  TOlepsStream summary;
  summary.AddSet(FMTID_SummaryInformation)->AddString(2, "Report");
  TStringStream out;
  summary.SaveToStream(out);
  const std::string& s = out.DataString();
  ASSERT_EQ(s.size(), 48u + 32u);
  EXPECT_EQ(Int32At(s, 44), 48);  // the one set's offset
  EXPECT_EQ(Int32At(s, 48), 32);  // set size 8 + 8 + 16
  EXPECT_EQ(Int32At(s, 52), 1);
  EXPECT_EQ(Int32At(s, 56), 2);
  EXPECT_EQ(Int32At(s, 60), 16);
  EXPECT_EQ(s.substr(64), std::string("\x1E\0\0\0\x07\0\0\0Report\0\0", 16));

  TOlepsStream docSummary;
  TOlepsPropSet* set = docSummary.AddSet(FMTID_DocSummaryInformation);
  EXPECT_EQ(set->AddString(2, ""), nullptr);
  TStringStream empty;
  docSummary.SaveToStream(empty);
  EXPECT_EQ(empty.DataString().size(), 48u + 8u);
  EXPECT_EQ(Int32At(empty.DataString(), 48), 8);
  EXPECT_EQ(Int32At(empty.DataString(), 52), 0);
}

TEST(CompoundFile, ExportFileOpensInOlefile) {
  TCbffDocument doc;
  const std::string workbook = RandomBytes(10000, 1);
  doc.Root().AddChild(u"Workbook")->Data().WriteBuffer(workbook.data(), int64_t(workbook.size()));
  TOlepsStream summary;
  TOlepsPropSet* set = summary.AddSet(FMTID_SummaryInformation);
  set->AddString(2, "Faturas de dezembro");
  set->AddString(4, "Financeiro");
  set->AddFileTime(12, 133000000000000000ull);
  summary.SaveToStream(doc.Root().AddChild(SummaryName)->Data());
  TOlepsStream docSummary;
  docSummary.AddSet(FMTID_DocSummaryInformation)->AddString(15, "Empresa");
  docSummary.SaveToStream(doc.Root().AddChild(DocSummaryName)->Data());

  const std::string bytes = Saved(doc);
  const std::string listing = OleFileListing(bytes);
  EXPECT_NE(listing.find("Workbook 10000 " + Md5Hex(workbook) + "\n"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("^SummaryInformation "), std::string::npos) << listing;
  EXPECT_NE(listing.find("^DocumentSummaryInformation "), std::string::npos) << listing;
  EXPECT_NE(listing.find("b'Faturas de dezembro' b'Financeiro'"), std::string::npos) << listing;

  // Four entries fill one directory sector: no padding entries; the name-ordered tree is the
  // chain root -> document summary -> summary -> workbook.
  EXPECT_EQ(bytes.size() % 512, 0u);
  const struct {
    int Entry;
    int Type, Left, Right, Child;
  } entries[] = {{0, 5, -1, -1, 3}, {1, 2, -1, -1, -1}, {2, 2, 1, -1, -1}, {3, 2, 2, -1, -1}};
  for (const auto& e : entries) {
    const size_t at = DirEntryAt(bytes, e.Entry);
    EXPECT_EQ(uint8_t(bytes[at + 66]), e.Type) << e.Entry;
    EXPECT_EQ(uint8_t(bytes[at + 67]), 1) << e.Entry;
    EXPECT_EQ(Int32At(bytes, at + 68), e.Left) << e.Entry;
    EXPECT_EQ(Int32At(bytes, at + 72), e.Right) << e.Entry;
    EXPECT_EQ(Int32At(bytes, at + 76), e.Child) << e.Entry;
  }
  // The workbook takes the first big sectors; the summary streams lie in the mini stream.
  EXPECT_EQ(Int32At(bytes, DirEntryAt(bytes, 1) + 116), 0);
  EXPECT_EQ(Int32At(bytes, DirEntryAt(bytes, 2) + 116), 0);
  const int32_t miniStream = Int32At(bytes, DirEntryAt(bytes, 0) + 120);
  EXPECT_TRUE(miniStream > 0 && miniStream % 64 == 0) << miniStream;
}

TEST(CompoundFile, LayoutCases) {
  const struct {
    size_t Size;
    bool InMiniStream;
  } sizes[] = {{4095, true}, {4096, false}, {1, true}, {70000, false}};
  for (const auto& c : sizes) {
    TCbffDocument doc;
    const std::string data = RandomBytes(c.Size, unsigned(c.Size));
    doc.Root().AddChild(u"Workbook")->Data().WriteBuffer(data.data(), int64_t(data.size()));
    const std::string bytes = Saved(doc);
    const int32_t rootSize = Int32At(bytes, DirEntryAt(bytes, 0) + 120);
    EXPECT_EQ(rootSize, c.InMiniStream ? int32_t((c.Size + 63) / 64 * 64) : 0) << c.Size;
    EXPECT_EQ(Int32At(bytes, DirEntryAt(bytes, 0) + 116), c.InMiniStream ? 0 : -2) << c.Size;
    EXPECT_EQ(Int32At(bytes, 0x3C), c.InMiniStream ? Int32At(bytes, 48) + 1 : -2) << c.Size;
    EXPECT_EQ(OleFileListing(bytes),
              "Workbook " + std::to_string(c.Size) + " " + Md5Hex(data) + "\n");
    // Two entries: two unused padding entries fill the directory sector.
    for (int stub = 2; stub < 4; ++stub) {
      const size_t at = DirEntryAt(bytes, stub);
      EXPECT_EQ(bytes.substr(at, 10),
                std::string(stub == 2 ? "S\0t\0u\0b\0001\0" : "S\0t\0u\0b\0000\0", 10));
      EXPECT_EQ(uint8_t(bytes[at + 66]), 0);
      EXPECT_EQ(Int32At(bytes, at + 76), -1);
    }
  }

  TCbffDocument doc;
  TCbffDir* storage = doc.Root().AddChild(u"A storage");
  storage->AddChild(std::u16string(40, u'x'))->Data().WriteFill('d', 100);
  doc.Root().AddChild(u"empty");
  const std::string bytes = Saved(doc);
  EXPECT_EQ(uint8_t(bytes[DirEntryAt(bytes, 1) + 66]), 1);               // a storage
  EXPECT_EQ(uint8_t(bytes[DirEntryAt(bytes, 2) + 66]), 2);               // a stream
  EXPECT_EQ(uint8_t(bytes[DirEntryAt(bytes, 3) + 66]), 0);               // nothing in it
  EXPECT_EQ(GetUInt16LE(bytes.data() + DirEntryAt(bytes, 2) + 64), 64);  // cut to 31 + the 0
  EXPECT_EQ(Int32At(bytes, DirEntryAt(bytes, 1) + 76), 2);
  // "empty" is shorter than "A storage", so it hangs left of it under the root.
  EXPECT_EQ(Int32At(bytes, DirEntryAt(bytes, 0) + 76), 1);
  EXPECT_EQ(Int32At(bytes, DirEntryAt(bytes, 1) + 68), 3);
  EXPECT_NE(OleFileListing(bytes).find("A storage/" + std::string(31, 'x') + " 100 "),
            std::string::npos);
}

TEST(CompoundFile, EntryFromTheRecordStreamFile) {
  // The workbook's records stay in their temporary file; the compound file reads them from
  // there while it is written.
  TBiffStream records(true);
  records.AddBOF(0x0005);
  records.AddRecord(0x00FC).WriteZeros(30000);
  records.AddEOF();
  TStringStream expected;
  records.SaveTo(expected);
  TCbffDocument doc;
  doc.Root().AddChild(u"Workbook")->SetDataSource(&records.Data());
  EXPECT_EQ(OleFileListing(Saved(doc)), "Workbook " + std::to_string(records.DataSize()) + " " +
                                            Md5Hex(expected.DataString()) + "\n");
}

TEST(CompoundFile, StreamTooLargeForTheFormat) {
  // A stream that claims 3 GB; nothing of it is read before the size is refused.
  struct THugeStream : TMemoryStream {
    int64_t Size() override { return int64_t(3) << 30; }
  } huge;
  TCbffDocument doc;
  doc.Root().AddChild(u"Workbook")->SetDataSource(&huge);
  TStringStream out;
  EXPECT_EQ(MessageOf<Exception>([&] { doc.SaveToStream(out); }),
            "The stream \"Workbook\" of 3221225472 bytes is larger than a compound file can hold");
  EXPECT_EQ(out.Size(), 0);
}

TEST(CompoundFile, StreamNeedingADifatSector) {
  // 13,900 sectors of data and one directory sector need 110 FAT sectors, one past the header's
  // 109, so one DIFAT sector follows the FAT.
  const std::string data = RandomBytes(13900 * 512, 7);
  TMemoryStream source;
  source.WriteBuffer(data.data(), int64_t(data.size()));
  TCbffDocument doc;
  doc.Root().AddChild(u"Workbook")->SetDataSource(&source);
  const std::string bytes = Saved(doc);
  EXPECT_EQ(Int32At(bytes, 44), 110);  // FAT sectors
  EXPECT_EQ(Int32At(bytes, 72), 1);    // DIFAT sectors
  const int32_t firstFat = Int32At(bytes, 76);
  EXPECT_EQ(firstFat, 13901);
  const int32_t difat = Int32At(bytes, 68);
  EXPECT_EQ(difat, firstFat + 110);
  const size_t at = 512 + size_t(difat) * 512;
  EXPECT_EQ(Int32At(bytes, at), firstFat + 109);
  for (int i = 1; i < 127; ++i) EXPECT_EQ(Int32At(bytes, at + 4 * size_t(i)), -1) << i;
  EXPECT_EQ(Int32At(bytes, at + 508), -2);
  // The FAT marks its own sectors -3 and the DIFAT sector -4.
  const auto fatEntry = [&](int32_t sector) {
    const int32_t fatSector = Int32At(bytes, 76 + 4 * size_t(std::min(sector / 128, 108)));
    const int32_t real = sector / 128 < 109 ? fatSector : Int32At(bytes, at);
    return Int32At(bytes, 512 + size_t(real) * 512 + size_t(sector % 128) * 4);
  };
  EXPECT_EQ(fatEntry(firstFat), -3);
  EXPECT_EQ(fatEntry(difat), -4);
  EXPECT_EQ(fatEntry(13899), -2);
  EXPECT_EQ(bytes.size(), 512 + size_t(difat + 1) * 512);
  EXPECT_EQ(OleFileListing(bytes),
            "Workbook " + std::to_string(data.size()) + " " + Md5Hex(data) + "\n");
}

}  // namespace
