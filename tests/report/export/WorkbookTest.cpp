// The workbook's tables: de-duplication by hash and content (colliding hashes injected), the
// font index gap, number formats, the palette, tables filled from several threads at once, and
// the globals substream with its record order and patched sheet offsets.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <thread>

#include "ExportTestTools.h"
#include "report/export/vdxBIFF.h"
#include "support/RaisedMessage.h"

namespace {

// Entries whose hashes all collide: only their contents tell them apart.
template <typename T>
struct TColliding : T {
  using T::T;
  uint32_t GetHashCode() override { return 7; }
};

std::vector<TParsedRecord> Written(TBiffWorkbook& workbook) {
  TBiffStream stream(false);
  workbook.Flush(stream);
  return ParseRecords(stream);
}

TBiffSheet* AddSheet(TBiffWorkbook& workbook, std::u16string name) {
  auto sheet = std::make_unique<TBiffSheet>(workbook);
  sheet->Name = std::move(name);
  TBiffSheet* added = sheet.get();
  workbook.AddSheet(std::move(sheet));
  return added;
}

void AddTextCell(TBiffWorkbook& workbook, TBiffSheet& sheet, int row, std::u16string text) {
  auto cell = std::make_unique<TBiffTextCell>();
  cell->Row = row;
  cell->SSTIndex = uint32_t(workbook.AddString(std::move(text)));
  sheet.AddCell(std::move(cell));
}

std::unique_ptr<TBiffFont> Font(int height) {
  auto font = std::make_unique<TBiffFont>();
  font->Height = height;
  return font;
}

TEST(Workbook, EdgeCases) {
  struct TCase {
    const char* Name;
    std::function<void(TBiffWorkbook&)> Check;
  };
  const TCase cases[] = {
      {"no strings, drawings or sheet names in formulas: no SST, drawing group or links",
       [](TBiffWorkbook& w) {
         AddSheet(w, u"Plain");
         const auto records = Written(w);
         for (uint16_t id : {0x00FC, 0x00EB, 0x01AE, 0x0017, 0x00FF})
           EXPECT_TRUE(OfId(records, id).empty()) << std::hex << id;
       }},
      {"4113 sheets leave TABID out, 4112 keep it",
       [](TBiffWorkbook& w) {
         for (int i = 0; i < 4112; ++i) AddSheet(w, u"S");
         const auto records = Written(w);
         const auto tabs = OfId(records, 0x013D);
         ASSERT_EQ(tabs.size(), 1u);
         EXPECT_EQ(U16(tabs[0]->Data, 2 * 4111), 4112);
         AddSheet(w, u"S");
         EXPECT_TRUE(OfId(Written(w), 0x013D).empty());
       }},
      {"the same text twice: one entry, both cells counted",
       [](TBiffWorkbook& w) {
         TBiffSheet* sheet = AddSheet(w, u"Texts");
         AddTextCell(w, *sheet, 0, u"Total");
         AddTextCell(w, *sheet, 1, u"Total");
         AddTextCell(w, *sheet, 2, u"Média");
         EXPECT_EQ(w.AddString(u"Total"), 0);
         EXPECT_EQ(w.StringCount(), 2);
         const auto records = Written(w);
         const auto sst = OfId(records, 0x00FC);
         ASSERT_EQ(sst.size(), 1u);
         EXPECT_EQ(U32(sst[0]->Data, 0), 3u);
         EXPECT_EQ(U32(sst[0]->Data, 4), 2u);
       }},
      {"the fifth distinct font gets BIFF index 5",
       [](TBiffWorkbook& w) {
         EXPECT_EQ(w.AddFont(Font(240)), 0);
         EXPECT_EQ(w.AddFont(Font(200)), 5);
         EXPECT_EQ(w.AddFont(Font(300)), 6);
         EXPECT_EQ(w.AddFont(Font(200)), 5);
         EXPECT_EQ(w.GetFont(4)->Height, 200);
         EXPECT_EQ(w.GetFont(6), nullptr);
         EXPECT_EQ(w.GetFont(-1), nullptr);
       }},
      {"red is a custom colour, cyan built in, a full palette gives the nearest",
       [](TBiffWorkbook& w) {
         const int red = w.AddColor(0x0000FF);
         EXPECT_EQ(red, 8);
         EXPECT_EQ(w.AddColor(0x0000FF), red);
         EXPECT_EQ(w.AddColor(0xFFFF00), 7);
         for (int i = 1; w.ColorCount() < 64; ++i) w.AddColor(TColor(0x010000 * i + 0x30));
         EXPECT_EQ(w.AddColor(0x0000FE), red);
         EXPECT_EQ(w.ColorCount(), 64);
       }},
      {"every BOUNDSHEET offset is its sheet's BOF",
       [](TBiffWorkbook& w) {
         for (const char16_t* name : {u"Um", u"Dois", u"Três"}) {
           TBiffSheet* sheet = AddSheet(w, name);
           AddTextCell(w, *sheet, 0, std::u16string(5000, u'x') + name);
         }
         const auto records = Written(w);
         const auto bounds = OfId(records, 0x0085);
         ASSERT_EQ(bounds.size(), 3u);
         std::vector<int64_t> sheetBofs;
         for (const TParsedRecord& r : records)
           if (r.Id == 0x0809 && U16(r.Data, 2) == 0x0010) sheetBofs.push_back(r.Offset);
         ASSERT_EQ(sheetBofs.size(), 3u);
         for (size_t i = 0; i < 3; ++i) EXPECT_EQ(U32(bounds[i]->Data, 0), sheetBofs[i]);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBiffWorkbook workbook;
    c.Check(workbook);
  }
}

TEST(Workbook, CollidingHashesKeepDistinctEntries) {
  TBiffWorkbook workbook;
  auto text = [](const char16_t* s) { return std::make_unique<TColliding<TBiffUCS>>(s, true); };
  const int a = workbook.AddRichString(text(u"Receita"));
  const int b = workbook.AddRichString(text(u"Despesa"));
  EXPECT_NE(a, b);
  EXPECT_EQ(workbook.AddRichString(text(u"Despesa")), b);
  EXPECT_EQ(workbook.AddRichString(text(u"Receita")), a);

  // A rich text equal to a plain one keeps its runs, under a real hash too.
  auto rich = std::make_unique<TBiffUCS>(u"Receita", true);
  rich->AddRun(0, 5);
  const int richIndex = workbook.AddRichString(std::move(rich));
  EXPECT_NE(richIndex, workbook.AddString(u"Receita"));
  EXPECT_EQ(workbook.GetString(richIndex)->RunCount(), 1);

  auto font = [](int weight) {
    auto f = std::make_unique<TColliding<TBiffFont>>();
    f->Weight = uint16_t(weight);
    return f;
  };
  const int bold = workbook.AddFont(font(700));
  const int light = workbook.AddFont(font(300));
  EXPECT_NE(bold, light);
  EXPECT_EQ(workbook.AddFont(font(300)), light);
  EXPECT_EQ(workbook.GetFont(bold - 1)->Weight, 700);

  auto xf = [](int format) {
    auto x = std::make_unique<TColliding<TBiffXF>>();
    x->Format = uint16_t(format);
    return x;
  };
  const int money = workbook.AddXF(xf(164));
  const int percent = workbook.AddXF(xf(165));
  EXPECT_NE(money, percent);
  EXPECT_EQ(workbook.AddXF(xf(165)), percent);
  EXPECT_EQ(workbook.GetXF(money)->Format, 164);

  // Formats are compared by their text.
  EXPECT_NE(workbook.AddFormat(u"#,##0.00", -1), workbook.AddFormat(u"#,##0.0", -1));
}

TEST(Workbook, NumberFormats) {
  TBiffWorkbook workbook;
  EXPECT_EQ(workbook.AddFormat(u"", -1), 0);
  EXPECT_EQ(workbook.AddFormat(u"#,##0.00", -1), 164);
  EXPECT_EQ(workbook.AddFormat(u"0%", -1), 165);
  EXPECT_EQ(workbook.AddFormat(u"#,##0.00", -1), 164);
  EXPECT_EQ(workbook.AddFormat(u"0.000", 200), 200);
  EXPECT_EQ(workbook.AddFormat(u"0.0", -1), 167);
  EXPECT_EQ(workbook.FormatCount(), 4);
  EXPECT_EQ(MessageOf<Exception>([&] { workbook.AddFormat(u"0", 165); }),
            "Format #165 already exists");
  EXPECT_EQ(workbook.FormatCount(), 4);
}

TEST(Workbook, DefaultTablesAndGlobalsRecords) {
  TBiffWorkbook workbook;
  EXPECT_EQ(workbook.FontCount(), 4);
  EXPECT_EQ(workbook.XFCount(), 16);
  EXPECT_EQ(workbook.StyleCount(), 1);
  EXPECT_EQ(workbook.ColorCount(), 8);
  EXPECT_EQ(workbook.Color(2), 0x0000FFu);
  EXPECT_EQ(workbook.AddXF(std::make_unique<TBiffXF>()), 16);

  AddSheet(workbook, u"Resumo");
  TBiffSheet* sheet = AddSheet(workbook, u"Vendas");
  AddTextCell(workbook, *sheet, 0, u"Total");
  TMemoryStream png;
  png.WriteBuffer("\x89PNG picture", 12);
  sheet->AddShape()->BlipIndex = uint32_t(workbook.AddPicture(6, png) + 1);
  workbook.AddFormat(u"0.00", -1);
  workbook.GetLinkTable().AddName("Vendas");
  workbook.GetLinkTable().AddName("Outra");
  const std::vector<TParsedRecord> records = Written(workbook);

  const std::string ids = Ids(records);
  EXPECT_EQ(
      ids.substr(0, ids.find(" A ") + 2),
      "809 E1 C1 E2 5C 42 161 13D 19 12 13 1AF 1BC 3D 40 8D 22 E 1B7 DA 31 31 31 31 41E E0 E0 "
      "E0 E0 E0 E0 E0 E0 E0 E0 E0 E0 E0 E0 E0 E0 E0 293 92 160 85 85 8C EB FC 1AE 17 A");
  const TParsedRecord& access = *OfId(records, 0x005C)[0];
  EXPECT_EQ(access.Data, std::string("\x02\x00\x00\x00", 4) + std::string(108, ' '));
  EXPECT_EQ(HexBytes(OfId(records, 0x003D)[0]->Data), "00000000f03cfe1f38000000000001009001");
  EXPECT_EQ(HexBytes(OfId(records, 0x0293)[0]->Data), "008000ff");
  EXPECT_EQ(HexBytes(OfId(records, 0x041E)[0]->Data), "a400040000302e3030");
  const std::string& palette = OfId(records, 0x0092)[0]->Data;
  EXPECT_EQ(palette.size(), 2u + 56 * 4);
  EXPECT_EQ(HexBytes(OfId(records, 0x008C)[0]->Data), "07000700");
  EXPECT_EQ(HexBytes(OfId(records, 0x01AE)[0]->Data), "02000104");
  EXPECT_EQ(HexBytes(OfId(records, 0x0017)[0]->Data), "0200000001000100000000000000");
  const std::vector<const TParsedRecord*> xfs = OfId(records, 0x00E0);
  EXPECT_EQ(HexBytes(xfs[0]->Data.substr(0, 6)), "00000000f5ff");
  EXPECT_EQ(HexBytes(xfs[15]->Data.substr(0, 6)), "000000000100");
}

TEST(Workbook, TablesFilledFromSeveralThreads) {
  TBiffWorkbook workbook;
  constexpr int Threads = 8, Rounds = 200;
  std::vector<std::vector<int>> strings(Threads), fonts(Threads), xfs(Threads), formats(Threads),
      colors(Threads), pictures(Threads), names(Threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < Rounds; ++i) {
        const int k = (i + t * 7) % 50;
        const std::u16string key = u"k" + std::u16string(size_t(k % 9 + 1), char16_t(u'a' + k));
        strings[t].push_back(workbook.AddString(key));
        fonts[t].push_back(workbook.AddFont(Font(200 + k)));
        auto xf = std::make_unique<TBiffXF>();
        xf->Format = uint16_t(k);
        xfs[t].push_back(workbook.AddXF(std::move(xf)));
        formats[t].push_back(workbook.AddFormat(u"0." + key, -1));
        colors[t].push_back(workbook.AddColor(TColor(0x010203 * (k + 1))));
        TMemoryStream picture;
        picture.WriteBuffer(key.data(), int64_t(key.size() * 2));
        pictures[t].push_back(workbook.AddPicture(6, picture));
        names[t].push_back(workbook.GetLinkTable().AddName("s" + std::to_string(k)));
        if (i % 50 == 0) workbook.AddSheet(std::make_unique<TBiffSheet>(workbook));
        if (i % 50 == 0) workbook.AddStyle(std::make_unique<TBiffStyle>());
      }
    });
  for (std::thread& w : workers) w.join();

  // Every thread got the same index for the same key, and every key is there once.
  for (auto* table : {&strings, &fonts, &xfs, &formats, &colors, &pictures, &names}) {
    std::map<int, int> indexOfKey;
    for (int t = 0; t < Threads; ++t)
      for (int i = 0; i < Rounds; ++i) {
        const auto [it, added] = indexOfKey.emplace((i + t * 7) % 50, (*table)[t][i]);
        EXPECT_EQ(it->second, (*table)[t][i]);
      }
    std::set<int> distinct;
    for (const auto& [key, index] : indexOfKey) distinct.insert(index);
    EXPECT_EQ(distinct.size(), 50u);
  }
  EXPECT_EQ(workbook.StringCount(), 50);
  EXPECT_EQ(workbook.FontCount(), 4 + 49);
  EXPECT_EQ(workbook.XFCount(), 16 + 50);
  EXPECT_EQ(workbook.FormatCount(), 50);
  EXPECT_EQ(workbook.ColorCount(), 8 + 50);
  EXPECT_EQ(workbook.DrawingStore().BlipCount(), 50);
  EXPECT_EQ(workbook.DrawingStore().Blip(0)->RefCount, uint32_t(Threads * Rounds / 50));
  EXPECT_EQ(workbook.GetLinkTable().Count(), 50);
  EXPECT_EQ(workbook.SheetCount(), Threads * Rounds / 50);
  EXPECT_EQ(workbook.StyleCount(), 1 + Threads * Rounds / 50);
}

}  // namespace
