// FONT, XF and STYLE records byte by byte, their de-duplication hashes and equality, the text
// measurement, and the sheet's SETUP and WINDOW2 records.
#include <gtest/gtest.h>

#include "ExportTestTools.h"
#include "report/export/vdxBIFF.h"

using namespace report;

namespace {

// The one record an object writes, as hex.
std::string RecordHex(TBiffObject& object, uint16_t* id = nullptr) {
  TBiffStream stream(false);
  object.Flush(stream);
  const std::vector<TParsedRecord> records = ParseRecords(stream);
  EXPECT_EQ(records.size(), 1u);
  if (id) *id = records[0].Id;
  return HexBytes(records[0].Data);
}

TEST(BiffFormats, FontRecords) {
  TBiffFont arial;
  uint16_t id = 0;
  // Height 240, no options, colour 0, weight 400, no escapement; the name in 16-bit characters.
  EXPECT_EQ(RecordHex(arial, &id),
            "f000000000009001000000000000"
            "0501"
            "41007200690061006c00");
  EXPECT_EQ(id, 0x0031);
  const struct {
    int32_t Height;
    const char* Written;
  } heights[] = {{15, "1400"}, {0, "1400"}, {10000, "ff1f"}, {20, "1400"}, {8191, "ff1f"}};
  for (const auto& h : heights) {
    TBiffFont font;
    font.Height = h.Height;
    EXPECT_EQ(RecordHex(font).substr(0, 4), h.Written) << h.Height;
  }
  TBiffFont styled;
  styled.Options = 0x0A;
  styled.Weight = 700;
  styled.Escapement = 1;
  styled.Underline = 0x21;
  styled.Family = 2;
  styled.Charset = 0xEE;
  styled.Name = u"Tahoma";
  EXPECT_EQ(RecordHex(styled),
            "f0000a000000bc02010021"
            "02ee00"
            "0601"
            "5400610068006f006d006100");
}

// The workbook's sixteen default XFs, as its constructor makes them.
std::vector<TBiffXF> DefaultXFs() {
  std::vector<TBiffXF> xfs(16);
  for (TBiffXF& xf : xfs) {
    xf.Flags |= 0x04;
    xf.UsedAttributes = 0x02;
  }
  xfs[0].UsedAttributes = 255;
  xfs[15].Parent = 0;
  xfs[15].Flags = 1;
  xfs[15].UsedAttributes = 0;
  return xfs;
}

TEST(BiffFormats, XFRecords) {
  std::vector<TBiffXF> xfs = DefaultXFs();
  for (int i = 0; i < 16; ++i) {
    const std::string hex = RecordHex(xfs[size_t(i)]);
    ASSERT_EQ(hex.size(), 40u);
    EXPECT_EQ(hex.substr(18, 2), i == 0 ? "03" : i == 15 ? "00" : "f7") << i;
  }
  EXPECT_EQ(RecordHex(xfs[15]), "0000000001000900000000000000000000000000");
  EXPECT_EQ(RecordHex(xfs[1]), "00000000f5ff090000f700000000000000000000");

  TBiffXF justify;
  justify.HorzAlign = 5;
  EXPECT_EQ(RecordHex(justify).substr(12, 2), "0d");  // 5 in bits 0-2, wrap in bit 3

  TBiffXF borders;
  borders.LeftStyle = 1;
  borders.RightStyle = 2;
  borders.TopStyle = 3;
  borders.BottomStyle = 4;
  borders.LeftColor = 8;
  borders.RightColor = 0x7F;
  borders.DiagUp = 1;
  borders.TopColor = 9;
  borders.BottomColor = 10;
  borders.DiagColor = 11;
  borders.DiagStyle = 5;
  borders.Pattern = 1;
  borders.PatternColor = 64;
  borders.PatternBgColor = 65;
  borders.Indent = 3;
  borders.ShrinkToFit = 1;
  borders.ReadOrder = 2;
  borders.Rotation = 90;
  borders.Font = 6;
  borders.Format = 164;
  const std::string hex = RecordHex(borders);
  EXPECT_EQ(hex.substr(0, 8), "0600a400");
  EXPECT_EQ(hex.substr(14, 4), "5a93");  // rotation 90; indent 3, shrink, right-to-left
  EXPECT_EQ(hex.substr(20), "214388bf09c5a204c020");
}

TEST(BiffFormats, EqualHashesCompareContents) {
  TBiffXF a, b;
  b.PatternColor = 10;
  EXPECT_NE(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a.Equals(b));
  TBiffXF c;
  EXPECT_TRUE(a.Equals(c));

  // Fonts whose hashes collide stay two entries: equality looks at the contents.
  struct TCollidingFont : TBiffFont {
    uint32_t GetHashCode() override { return 42; }
  };
  TCollidingFont arial, bold, twin;
  bold.Weight = 700;
  std::vector<TBiffFont*> table;
  for (TBiffFont* font : {static_cast<TBiffFont*>(&arial), static_cast<TBiffFont*>(&bold),
                          static_cast<TBiffFont*>(&twin)}) {
    bool found = false;
    for (TBiffFont* kept : table) found |= kept->Equals(*font);
    if (!found) table.push_back(font);
  }
  EXPECT_EQ(table.size(), 2u);

  // A rich text equal to a plain one keeps its runs.
  TBiffUCS plain(u"Total", true), rich(u"Total", true), rich2(u"Total", true);
  rich.AddRun(0, 5);
  rich2.AddRun(0, 5);
  EXPECT_EQ(plain.GetHashCode(), rich.GetHashCode());
  EXPECT_FALSE(plain.Equals(rich));
  EXPECT_TRUE(rich.Equals(rich2));
  EXPECT_EQ(TBiffUCS().GetHashCode(), 0u);
}

TEST(BiffFormats, StyleRecords) {
  TBiffStyle normal;
  uint16_t id = 0;
  EXPECT_EQ(RecordHex(normal, &id), "008000ff");
  EXPECT_EQ(id, 0x0293);
  TBiffStyle user;
  user.XF = 17;
  user.Name = u"Total";
  EXPECT_EQ(RecordHex(user),
            "1100"
            "050000"
            "546f74616c");
}

TEST(BiffFormats, TextWidth) {
  TBiffFont font;
  font.Height = 200;
  EXPECT_EQ(font.GetTextWidth(u""), 0);
  const int regular = font.GetTextWidth(u"00000");
  EXPECT_GT(regular, 20);
  EXPECT_EQ(font.GetTextWidth(u"0000000000"), 2 * regular);
  TBiffFont bigger;
  bigger.Height = 400;
  EXPECT_GT(bigger.GetTextWidth(u"00000"), regular);
}

TEST(BiffFormats, PageSetupAndWindow) {
  TBiffPageSetup portrait;
  uint16_t id = 0;
  EXPECT_EQ(RecordHex(portrait, &id),
            "0900"
            "6400"
            "0000"
            "0100"
            "0100"
            "8204"
            "2c01"
            "2c01"
            "0000000000000000"
            "0000000000000000"
            "0100");
  EXPECT_EQ(id, 0x00A1);
  TBiffPageSetup landscape;
  landscape.Orientation = 0;
  EXPECT_EQ(RecordHex(landscape).substr(20, 4), "8004");
  TBiffPageSetup mono;
  mono.Color = 0;
  mono.LeftToRight = 1;
  mono.DraftQuality = 1;
  mono.Notes = 1;
  mono.EndNotes = 1;
  mono.Copies = 3;
  mono.PaperSize = 1;
  const std::string hex = RecordHex(mono);
  EXPECT_EQ(hex.substr(20, 4), "bb06");
  EXPECT_EQ(hex.substr(0, 4), "0100");
  EXPECT_EQ(hex.substr(64), "0300");

  TBiffWindow2 window;
  EXPECT_EQ(RecordHex(window, &id),
            "b606"
            "0000"
            "0000"
            "4000"
            "0000"
            "0000"
            "0000"
            "00000000");
  EXPECT_EQ(id, 0x023E);
  window.Options &= ~0x0002;
  EXPECT_EQ(RecordHex(window).substr(0, 4), "b406");
}

}  // namespace

TEST(BiffFormats, LinkTable) {
  TBiffLinkTable links;
  EXPECT_EQ(links.AddName("Page 1"), 0);
  EXPECT_EQ(links.AddName("page 1"), 1);  // names compare exactly
  EXPECT_EQ(links.AddName("Page 1"), 0);
  links.SetSheetIndex("page 1", 3);
  links.SetSheetIndex("Missing", 5);
  links.SheetCount = 4;
  TBiffStream stream(false);
  links.Flush(stream);
  const std::vector<TParsedRecord> records = ParseRecords(stream);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Id, 0x01AE);
  EXPECT_EQ(HexBytes(records[0].Data), "04000104");
  EXPECT_EQ(records[1].Id, 0x0017);
  EXPECT_EQ(HexBytes(records[1].Data),
            "0200"
            "000000000000"
            "000003000300");
}
