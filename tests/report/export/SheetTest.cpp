// The worksheet substream and its drawing: the record sequence, row blocks with their DBCELL
// offsets, merged ranges split at 1026, the drawing group with its de-duplicated pictures,
// and the drawing records of a sheet. A stand-in gives the sheet the workbook's drawing store.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "ExportTestTools.h"
#include "report/export/vdxAssert.h"
#include "report/export/vdxBIFF.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace {

struct TWorkbookStandIn : TBiffSheetOwner {
  TEscherStorage Store;
  TEscherStorage& DrawingStore() override { return Store; }
};

std::vector<TParsedRecord> Written(TBiffSheet& sheet) {
  TBiffStream stream(false);
  sheet.Flush(stream);
  return ParseRecords(stream);
}

TEST(Sheet, EmptySheet) {
  TWorkbookStandIn workbook;
  TBiffSheet sheet(workbook);
  const std::vector<TParsedRecord> records = Written(sheet);
  EXPECT_EQ(Ids(records),
            "809 D C F 11 10 5F 2A 2B 82 80 225 81 14 15 83 84 26 28 27 29 A1 55 200 23E A");
  EXPECT_EQ(HexBytes(OfId(records, 0x0200)[0]->Data), "0000000000000000000000000000");
  EXPECT_EQ(HexBytes(OfId(records, 0x0809)[0]->Data), "000610001320cd0709c0000006030000");
  EXPECT_EQ(HexBytes(OfId(records, 0x0225)[0]->Data), "00002c01");
  EXPECT_TRUE(workbook.Store.IsEmpty());
}

TEST(Sheet, RowBlocksAndCells) {
  TWorkbookStandIn workbook;
  TBiffSheet sheet(workbook);
  AddCell<TBiffCell>(sheet, 5, 2);
  AddCell<TBiffTextCell>(sheet, 0, 1);
  AddCell<TBiffNumberCell>(sheet, 0, 3);
  AddCell<TBiffTextCell>(sheet, 40, 0);
  sheet.SetRowHeight(7, 400);    // a missing row gets a BLANK in column 0
  sheet.SetRowHeight(65535, 1);  // ignored
  sheet.SetColWidth(255, 1000);  // ignored
  sheet.SetColWidth(3, 2560);
  sheet.SetColWidth(3, 3000);  // twice: two records
  sheet.AddPageBreak(40);
  EXPECT_EQ(sheet.StringCells, 2);
  ASSERT_EQ(sheet.RowCount(), 4);
  EXPECT_EQ(sheet.FindRow(40), sheet.Row(3));
  EXPECT_EQ(sheet.FindRow(0), sheet.Row(0));
  EXPECT_EQ(sheet.FindRow(6), nullptr);

  const std::vector<TParsedRecord> records = Written(sheet);
  EXPECT_EQ(Ids(records),
            "809 D C F 11 10 5F 2A 2B 82 80 225 81 1B 14 15 83 84 26 28 27 29 A1 55 7D 7D 200 "
            "208 208 208 FD 203 201 201 D7 208 FD D7 23E A");
  EXPECT_EQ(HexBytes(OfId(records, 0x001B)[0]->Data),
            "01002800"
            "0000fe00");
  EXPECT_EQ(HexBytes(OfId(records, 0x007D)[1]->Data), "03000300b80b0f0000000000");
  EXPECT_EQ(HexBytes(OfId(records, 0x0200)[0]->Data),
            "00000000"
            "29000000"
            "0000"
            "0400"
            "0000");

  // Rows 0, 5 and 7 form the first block, row 40 the second.
  const auto rows = OfId(records, 0x0208);
  EXPECT_EQ(HexBytes(rows[0]->Data),
            "0000"
            "0100"
            "0400"
            "0080"
            "00000000"
            "00010f00");
  EXPECT_EQ(HexBytes(rows[2]->Data),
            "0700"
            "0000"
            "0100"
            "9001"
            "00000000"
            "40010f00");
  const auto dbcells = OfId(records, 0x00D7);
  ASSERT_EQ(dbcells.size(), 2u);
  // Each row's entry is (its first cell) - (its ROW record) - 20; the first word is the way back
  // from the DBCELL to the block's first ROW record.
  const auto cells = [&](uint16_t id) { return OfId(records, id); };
  const int64_t firstRow = rows[0]->Offset;
  EXPECT_EQ(U32(dbcells[0]->Data, 0), uint32_t(dbcells[0]->Offset - firstRow));
  EXPECT_EQ(U16(dbcells[0]->Data, 4), cells(0x00FD)[0]->Offset - rows[0]->Offset - 20);
  EXPECT_EQ(U16(dbcells[0]->Data, 6), cells(0x0201)[0]->Offset - rows[1]->Offset - 20);
  EXPECT_EQ(U16(dbcells[0]->Data, 8), cells(0x0201)[1]->Offset - rows[2]->Offset - 20);
  EXPECT_EQ(HexBytes(dbcells[0]->Data),
            "70000000"
            "2800"
            "3400"
            "2a00");
  EXPECT_EQ(HexBytes(dbcells[1]->Data),
            "22000000"
            "0000");
  EXPECT_EQ(HexBytes(cells(0x0203)[0]->Data),
            "000003000000"
            "0000000000000000");
}

// A sheet of more page breaks than a sheet may hold keeps the first ones in one record, which
// does not run on into continuation records that readers refuse.
TEST(Sheet, PageBreaksBeyondTheSheetsLimitAreLeftOut) {
  TWorkbookStandIn workbook;
  TBiffSheet sheet(workbook);
  AddCell<TBiffCell>(sheet, 0, 0);
  for (int row = 1; row <= 2000; ++row) sheet.AddPageBreak(row * 10);
  const std::vector<TParsedRecord> records = Written(sheet);
  const auto breaks = OfId(records, 0x001B);
  ASSERT_EQ(breaks.size(), 1u);
  ASSERT_EQ(breaks[0]->Data.size(), 2u + 1026u * 6u);
  EXPECT_EQ(U16(breaks[0]->Data, 0), 1026);
  EXPECT_EQ(U16(breaks[0]->Data, 2 + 1025 * 6), 10260);
  EXPECT_TRUE(OfId(records, 0x003C).empty());
}

// Rows written out as they are finished, into memory or files, give the same records at the same
// offsets as a sheet kept whole: cells in every row, rows without cells, gaps of more than a
// block, and more data than one piece of the copy, after records already in the stream.
TEST(Sheet, StreamedRowsWriteTheSameRecords) {
  const auto fill = [](TBiffSheet& sheet, bool streamed) {
    for (int row = 0; row < 3000; ++row) {
      if (row % 500 < 40) continue;
      for (int col = 0; col < row % 7; ++col)
        if (col % 2)
          AddCell<TBiffNumberCell>(sheet, row, col);
        else
          AddCell<TBiffTextCell>(sheet, row, col);
      sheet.SetRowHeight(row, 200 + row % 100);
      if (streamed) sheet.WriteRowsBefore(row + 1);
    }
    sheet.SetColWidth(2, 3000);
  };
  const auto written = [](TBiffSheet& sheet, std::vector<int64_t>& offsets) {
    TBiffStream stream(false);
    stream.AddBOF(0x0005);
    stream.AddEOF();
    sheet.Flush(stream);
    for (int i = 0; i < stream.RecordCount(); ++i) offsets.push_back(stream.Record(i).Offset());
    TMemoryStream bytes;
    stream.SaveTo(bytes);
    return std::string(reinterpret_cast<const char*>(bytes.Memory()), size_t(bytes.Size()));
  };
  TWorkbookStandIn workbook;
  TBiffSheet whole(workbook);
  fill(whole, false);
  std::vector<int64_t> wholeOffsets;
  const std::string expected = written(whole, wholeOffsets);
  ASSERT_GT(expected.size(), 100000u);
  for (const bool useFileCache : {false, true}) {
    SCOPED_TRACE(useFileCache ? "file cache" : "memory");
    TBiffSheet streamed(workbook);
    streamed.StreamRows(useFileCache);
    fill(streamed, true);
    EXPECT_LT(streamed.RowCount(), 40);
    std::vector<int64_t> offsets;
    EXPECT_EQ(written(streamed, offsets), expected);
    EXPECT_EQ(offsets, wholeOffsets);
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { AddCell<TBiffCell>(streamed, 2998, 0); }),
              "A cell added above the rows written out (vdxBIFF)");
  }
}

TEST(Sheet, FormulaCellAndMergedRanges) {
  TWorkbookStandIn workbook;
  TBiffSheet sheet(workbook);
  auto formula = std::make_unique<TBiffFormulaCell>();
  formula->Row = 1;
  formula->Col = 1;
  WriteUInt8(formula->Tokens, 0x1E);
  WriteUInt16LE(formula->Tokens, 7);
  sheet.AddCell(std::move(formula));
  for (int i = 0; i < 2000; ++i) sheet.MergeCells({0, 2 * i, 1, 2 * i + 1});
  sheet.MergeCells({3, 3, 3, 3});  // one cell: ignored
  EXPECT_EQ(MessageOf<EAssertionFailed>([&] {
              sheet.MergeCells({2, 0, 1, 0});
            }),
            "A merged range ends before it starts (vdxBIFF)");
  const std::vector<TParsedRecord> records = Written(sheet);
  EXPECT_EQ(HexBytes(OfId(records, 0x0006)[0]->Data),
            "010001000000"
            "0000000000000000"
            "0000"
            "00000000"
            "0300"
            "1e0700");
  const auto merged = OfId(records, 0x00E5);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(U16(merged[0]->Data, 0), 1026);
  EXPECT_EQ(U16(merged[1]->Data, 0), 974);
  EXPECT_EQ(HexBytes(merged[1]->Data.substr(2, 8)), "0408050800000100");  // rows 2052-2053
  EXPECT_EQ(records.back().Id, 0x000A);
  EXPECT_EQ(records[records.size() - 4].Id, 0x023E);
}

// A small picture's bytes.
std::unique_ptr<TEscherBitmap> Picture(const std::string& bytes) {
  auto bitmap = std::make_unique<TEscherBitmap>(6);
  bitmap->WriteBuffer(bytes.data(), int64_t(bytes.size()));
  return bitmap;
}

TEST(Sheet, PicturesAndDrawings) {
  TWorkbookStandIn workbook;
  std::vector<std::unique_ptr<TBiffSheet>> sheets;
  for (int s = 0; s < 3; ++s) {
    sheets.push_back(std::make_unique<TBiffSheet>(workbook));
    TEscherShape* shape = sheets.back()->AddShape();
    shape->BlipIndex = uint32_t(workbook.Store.AddBlip(Picture("same picture"))->Index);
    shape->Anchor = {1, 2, 3, 4, 5, 6, 7, 8};
  }
  TEscherShape* second = sheets[0]->AddShape();
  second->BlipIndex = uint32_t(workbook.Store.AddBlip(Picture("another"))->Index);
  sheets[0]->AddShape()->BlipIndex = 0;
  ASSERT_EQ(workbook.Store.BlipCount(), 2);
  EXPECT_EQ(workbook.Store.Blip(0)->RefCount, 3u);
  EXPECT_EQ(workbook.Store.Blip(1)->Index, 1);
  EXPECT_EQ(sheets[0]->Drawing()->Shape(0)->Id, 1025u);
  EXPECT_EQ(sheets[0]->Drawing()->Shape(1)->Id, 1026u);
  EXPECT_EQ(sheets[1]->Drawing()->Shape(0)->Id, 2049u);

  // The first sheet: each shape's drawing records, then its OBJ (a picture with its object id,
  // ending in the end sub-record); the drawing's headers lead the first drawing record, whose
  // container length covers all three.
  const std::vector<TParsedRecord> records = Written(*sheets[0]);
  const std::string ids = Ids(records);
  EXPECT_NE(ids.find("200 EC 5D EC 5D EC 5D 23E A"), std::string::npos) << ids;
  const std::vector<const TParsedRecord*> objs = OfId(records, 0x005D);
  ASSERT_EQ(objs.size(), 3u);
  for (size_t i = 0; i < objs.size(); ++i)
    EXPECT_EQ(HexBytes(objs[i]->Data),
              "15001200"
              "0800" +
                  HexBytes(std::string{char(i + 1), 0}) +
                  "0000000000000000000000000000"
                  "07000200ffff"
                  "080002000000"
                  "00000000");
  std::string drawing;
  for (const TParsedRecord* piece : OfId(records, 0x00EC)) {
    EXPECT_EQ(HexBytes(piece->Data.substr(piece->Data.size() - 8)), "000011f000000000");
    if (!drawing.empty()) {
      EXPECT_EQ(HexBytes(piece->Data.substr(0, 4)), "0f0004f0");
    }
    drawing += piece->Data;
  }
  EXPECT_EQ(HexBytes(drawing.substr(0, 4)), "0f0002f0");
  EXPECT_EQ(U32(drawing, 4), drawing.size() - 8);
  // Three shapes and the group's own: 4; the last shape id 1027.
  EXPECT_EQ(HexBytes(drawing.substr(8, 16)),
            "100008f0"
            "08000000"
            "04000000"
            "03040000");
  // Each picture frame refers to its BLIP by index + 1 through property 0x4104.
  const std::string blipProperty("\x13\x00\x0b\xf0\x06\x00\x00\x00\x04\x41", 10);
  std::vector<uint32_t> blips;
  for (size_t at = drawing.find(blipProperty); at != std::string::npos;
       at = drawing.find(blipProperty, at + 1))
    blips.push_back(U32(drawing, at + 10));
  EXPECT_EQ(blips, (std::vector<uint32_t>{1, 2, 1}));
  const size_t anchor = drawing.find(std::string("\x00\x00\x10\xf0\x12\x00\x00\x00", 8));
  EXPECT_EQ(HexBytes(drawing.substr(anchor + 8, 18)),
            "0000"
            "0100020003000400050006000700"
            "0800");

  // The drawing group: 3 drawings, 5 shapes, 2 pictures.
  TMemoryStream group;
  workbook.Store.WriteDrawingGroup(group);
  const std::string g(reinterpret_cast<const char*>(group.Memory()), size_t(group.Size()));
  EXPECT_EQ(HexBytes(g.substr(0, 4)), "0f0000f0");
  EXPECT_EQ(U32(g, 4), g.size() - 8);
  EXPECT_EQ(HexBytes(g.substr(8, 8)),
            "000006f0"
            "28000000");
  EXPECT_EQ(HexBytes(g.substr(16, 40)),
            "01100000"
            "04000000"
            "08000000"
            "03000000"
            "01000000"
            "04000000"
            "02000000"
            "02000000"
            "03000000"
            "02000000");
  EXPECT_EQ(HexBytes(g.substr(56, 4)), "2f0001f0");  // the store, instance 2
  const size_t entry = 64;
  EXPECT_EQ(HexBytes(g.substr(entry, 8)),
            "620007f0"
            "49000000");
  EXPECT_EQ(HexBytes(g.substr(entry + 8, 2)), "0606");
  EXPECT_EQ(U32(g, entry + 28), 12u + 25u);                  // the BLIP record after it
  EXPECT_EQ(U32(g, entry + 32), 3u);                         // shown three times
  EXPECT_EQ(HexBytes(g.substr(entry + 44, 4)), "006e1ef0");  // PNG BLIP, instance 0x6E0
  EXPECT_EQ(g.substr(entry + 52 + 16, 13), "\xffsame picture");
  const size_t props = g.find(std::string("\x33\x00\x0b\xf0\x12\x00\x00\x00", 8));
  ASSERT_NE(props, std::string::npos);
  EXPECT_EQ(HexBytes(g.substr(props + 8, 18)),
            "bf0008000800"
            "810141000008"
            "c00140000008");
  EXPECT_EQ(HexBytes(g.substr(g.size() - 24)),
            "40001ef110000000"
            "0d0000080c00000817000008f7000010");
}

TEST(Sheet, DrawingGroupFirstValue) {
  TEscherStorage store;
  store.AddDrawing()->AddShape();
  TMemoryStream group;
  store.WriteDrawingGroup(group);
  EXPECT_EQ(GetUInt32LE(group.Memory() + 16), 2049u);
  EXPECT_EQ(GetUInt16LE(group.Memory() + 40 + 2), 0xF001);  // the store, written with no BLIPs
}

TEST(Sheet, DrawingsMadeOnSeveralThreads) {
  TWorkbookStandIn workbook;
  std::vector<std::unique_ptr<TBiffSheet>> sheets;
  for (int i = 0; i < 64; ++i) sheets.push_back(std::make_unique<TBiffSheet>(workbook));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = t; i < 64; i += 4) sheets[size_t(i)]->AddShape();
    });
  for (std::thread& thread : threads) thread.join();
  std::set<uint32_t> ids;
  for (const auto& sheet : sheets) ids.insert(sheet->Drawing()->DrawingId());
  EXPECT_EQ(workbook.Store.DrawingCount(), 64);
  EXPECT_EQ(ids.size(), 64u);
  EXPECT_EQ(*ids.rbegin(), 64u);
}

}  // namespace
