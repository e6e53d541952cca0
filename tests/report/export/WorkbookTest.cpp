// The workbook's tables: de-duplication by hash and content (colliding hashes injected), the
// font index gap, number formats, the palette, tables filled from several threads at once, and
// the globals substream with its record order and patched sheet offsets.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <thread>

#include "ExportTestTools.h"
#include "platform/rtl/CodePages.h"
#include "report/export/vdxBIFF.h"
#include "report/export/vdxCBFF.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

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

std::unique_ptr<TBiffFont> Font(int height) {
  auto font = std::make_unique<TBiffFont>();
  font->Height = height;
  return font;
}

// Two sheets with shared texts in accents, a formatted number, a bold font, a merged range and a
// formula.
void FillSample(TBiffWorkbook& workbook) {
  auto bold = std::make_unique<TBiffFont>();
  bold->Weight = 700;
  auto boldXF = std::make_unique<TBiffXF>();
  boldXF->Parent = 0;
  boldXF->Font = uint16_t(workbook.AddFont(std::move(bold)));
  const int boldCell = workbook.AddXF(std::move(boldXF));
  auto moneyXF = std::make_unique<TBiffXF>();
  moneyXF->Parent = 0;
  moneyXF->Format = uint16_t(workbook.AddFormat(u"#,##0.00", -1));
  const int moneyCell = workbook.AddXF(std::move(moneyXF));

  TBiffSheet& report = *AddSheet(workbook, u"Relatório");
  TBiffTextCell& heading = AddCell<TBiffTextCell>(report, 0, 0);
  heading.XF = boldCell;
  heading.SSTIndex = workbook.AddString(u"Preço médio");
  TBiffNumberCell& price = AddCell<TBiffNumberCell>(report, 0, 1);
  price.XF = moneyCell;
  price.Value = 1234.56;
  AddCell<TBiffTextCell>(report, 1, 0).SSTIndex = workbook.AddString(u"Total geral");
  AddCell<TBiffCell>(report, 1, 1);
  report.MergeCells({0, 1, 1, 1});
  const unsigned char twoPlusThree[] = {0x1E, 0x02, 0x00, 0x1E, 0x03, 0x00, 0x03};
  AddCell<TBiffFormulaCell>(report, 2, 2).Tokens.WriteBuffer(twoPlusThree, 7);
  AddCell<TBiffTextCell>(report, 3, 0).SSTIndex = workbook.AddString(u"Total");
  report.SetColWidth(0, 20 * 256);

  TBiffSheet& summary = *AddSheet(workbook, u"Resumo");
  AddCell<TBiffTextCell>(summary, 0, 0).SSTIndex = workbook.AddString(u"Total");
  AddCell<TBiffNumberCell>(summary, 0, 1).Value = -0.5;
}

// The workbook stream stored as "Workbook" in a compound file, as the export stores it.
void SaveWorkbook(TBiffWorkbook& workbook, const std::string& fileName, bool useFileCache = false) {
  TBiffStream stream(useFileCache);
  workbook.Flush(stream);
  TCbffDocument document;
  document.Root().AddChild(u"Workbook")->SetDataSource(&stream.Data());
  TFileStream file(fileName, fmCreate);
  document.SaveToStream(file);
}

// What xlrd reads in fileName; a file it rejects gives its message and a non-zero status.
std::string ReadWithXlrd(const std::string& fileName, int& status) {
  return RunTool("/usr/bin/python3 " QUELVIMO_WORKBOOK_CHECK " '" + fileName + "' 2>&1", status);
}

const char* const SampleAsRead =
    "sheet Relatório\n"
    "0 0 Preço médio General\n"
    "0 1 1234.56 #,##0.00\n"
    "1 0 Total geral General\n"
    "2 2 0.0 General\n"
    "3 0 Total General\n"
    "merged 1 1 0 1\n"
    "sheet Resumo\n"
    "0 0 Total General\n"
    "0 1 -0.5 General\n";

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
         AddCell<TBiffTextCell>(*sheet, 0, 0).SSTIndex = w.AddString(u"Total");
         AddCell<TBiffTextCell>(*sheet, 1, 0).SSTIndex = w.AddString(u"Total");
         AddCell<TBiffTextCell>(*sheet, 2, 0).SSTIndex = w.AddString(u"Média");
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
           AddCell<TBiffTextCell>(*sheet, 0, 0).SSTIndex =
               w.AddString(std::u16string(5000, u'x') + name);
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

// Adds colliding entries of T with field a, then b, then a again through add; the first two
// get their own indices and the third finds the first. Returns the two indices.
template <typename T, typename F>
std::pair<int, int> AddTwoColliding(F add, uint16_t T::*field, uint16_t a, uint16_t b) {
  auto entry = [&](uint16_t value) {
    auto made = std::make_unique<TColliding<T>>();
    (*made).*field = value;
    return std::unique_ptr<T>(std::move(made));
  };
  const int first = add(entry(a));
  const int second = add(entry(b));
  EXPECT_NE(first, second);
  EXPECT_EQ(add(entry(a)), first);
  return {first, second};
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

  // Fonts (by weight) and XFs (by format) whose hashes collide.
  const auto [bold, light] = AddTwoColliding<TBiffFont>(
      [&](auto font) { return workbook.AddFont(std::move(font)); }, &TBiffFont::Weight, 700, 300);
  EXPECT_EQ(workbook.GetFont(bold - 1)->Weight, 700);
  EXPECT_EQ(workbook.GetFont(light - 1)->Weight, 300);
  const auto [money, percent] = AddTwoColliding<TBiffXF>(
      [&](auto xf) { return workbook.AddXF(std::move(xf)); }, &TBiffXF::Format, 164, 165);
  EXPECT_EQ(workbook.GetXF(money)->Format, 164);
  EXPECT_EQ(workbook.GetXF(percent)->Format, 165);

  // Formats are compared by their text.
  EXPECT_NE(workbook.AddFormat(u"#,##0.00", -1), workbook.AddFormat(u"#,##0.0", -1));
}

// Enough shared strings for their index to grow several times, a few with a colliding hash and
// one in five with a run, in memory and in the file cache: each is found again at the
// position it was added at, and a plain text is not taken for a rich one; also after the
// workbook was written, which lets the index go.
TEST(Workbook, ManySharedStringsAreFoundWhereTheyWereAdded) {
  constexpr int Strings = 10000;
  const auto text = [](int i) { return u"Cliente " + Utf8ToWide(std::to_string(i)); };
  const auto make = [&](int i) {
    std::unique_ptr<TBiffUCS> made = i % 1000 == 0
                                         ? std::make_unique<TColliding<TBiffUCS>>(text(i), true)
                                         : std::make_unique<TBiffUCS>(text(i), true);
    if (i % 5 == 0) made->AddRun(0, 5);
    return made;
  };
  for (const bool inFile : {false, true}) {
    SCOPED_TRACE(inFile);
    TBiffWorkbook workbook;
    workbook.SetUseFileCache(inFile);
    for (int i = 0; i < Strings; ++i) ASSERT_EQ(workbook.AddRichString(make(i)), i);
    // From the last to the first: most are no longer among the strings met lately.
    for (int i = Strings - 1; i >= 0; --i) ASSERT_EQ(workbook.AddRichString(make(i)), i);
    EXPECT_EQ(workbook.AddString(text(9999)), 9999);
    EXPECT_EQ(workbook.AddString(text(5)), Strings);
    EXPECT_EQ(workbook.StringCount(), Strings + 1);
    EXPECT_EQ(workbook.GetString(4321)->Text(), text(4321));
    EXPECT_EQ(workbook.GetString(4320)->RunCount(), 1);

    Written(workbook);
    for (int i : {0, 1000, 4321, Strings - 1}) EXPECT_EQ(workbook.AddRichString(make(i)), i);
    EXPECT_EQ(workbook.AddString(text(5)), Strings);
    EXPECT_EQ(workbook.AddString(text(Strings)), Strings + 1);
    EXPECT_EQ(workbook.StringCount(), Strings + 2);
  }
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
  AddCell<TBiffTextCell>(*sheet, 0, 0).SSTIndex = workbook.AddString(u"Total");
  TMemoryStream png;
  png.WriteBuffer("\x89PNG picture", 12);
  sheet->AddShape()->BlipIndex = uint32_t(workbook.AddPicture(6, png));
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

TEST(Workbook, ReadersReadTheWrittenFile) {
  TScratchFolder folder;
  TBiffWorkbook workbook;
  FillSample(workbook);
  // More page breaks than a sheet holds, as a long report's sheet has: readers still open it.
  for (int row = 1; row <= 2000; ++row) workbook.Sheet(1)->AddPageBreak(row * 5);
  SaveWorkbook(workbook, folder.Path + "sample.xls");

  int status = -1;
  EXPECT_EQ(ReadWithXlrd(folder.Path + "sample.xls", status), SampleAsRead);
  EXPECT_EQ(status, 0);

  // Gnumeric shows the cells as formatted, and computes the formula.
  const std::string shown = RunTool(
      "cd '" + folder.Path +
          "' && ssconvert --recalc -T Gnumeric_stf:stf_assistant -O format=preserve "
          "-S sample.xls 'sheet%n.txt' 2>&1 && cat sheet0.txt && echo === && cat sheet1.txt",
      status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(shown,
            "\"Preço médio\",\"1,234.56\",\n"
            "\"Total geral\",,\n"
            ",,5\n"
            "Total,,\n"
            "===\n"
            "Total,−0.5\n");
}

TEST(Workbook, PasswordEncryptsForReadersOfTheScheme) {
  TScratchFolder folder;
  // The long text crosses several 1024-byte key blocks.
  const std::u16string longText = [] {
    std::u16string text;
    for (int i = 0; i < 300; ++i) text += u"0123456789";
    return text;
  }();
  std::string plainIds;
  std::vector<std::string> files;
  for (const char* name : {"plain.xls", "first.xls", "second.xls"}) {
    TBiffWorkbook workbook;
    FillSample(workbook);
    AddCell<TBiffTextCell>(*workbook.Sheet(1), 5, 0).SSTIndex = workbook.AddString(longText);
    workbook.SetPassword(u"Senha çá");
    if (files.empty()) workbook.SetPassword(u"");
    TBiffStream stream(false);
    workbook.Flush(stream);
    const std::vector<TParsedRecord> records = ParseRecords(stream);
    std::string ids = Ids(records);
    if (files.empty()) {
      plainIds = ids;
    } else {
      // Readers walk the records and find the sheets before they know the key.
      EXPECT_EQ(ids, std::string(plainIds).insert(3, " 2F"));
      EXPECT_EQ(HexBytes(OfId(records, 0x002F)[0]->Data.substr(0, 6)), "010001000100");
      EXPECT_EQ(OfId(records, 0x0809)[1]->Offset, U32(OfId(records, 0x0085)[0]->Data, 0));
    }
    // The last one is encrypted in the temporary files of the stream's file cache.
    SaveWorkbook(workbook, folder.Path + name, files.size() == 2);
    files.push_back(ReadFileBytes(folder.Path + name));
  }
  EXPECT_NE(files[0].find("Total geral"), std::string::npos);
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(files[i].find("Total geral"), std::string::npos);
  // A new salt each time: the same workbook and password never encrypt alike.
  EXPECT_EQ(files[1].size(), files[2].size());
  EXPECT_NE(files[1], files[2]);

  int status = -1;
  const std::string plainRead = ReadWithXlrd(folder.Path + "plain.xls", status);
  EXPECT_EQ(plainRead, std::string(SampleAsRead) + "5 0 " +
                           std::string(longText.begin(), longText.end()) + " General\n");
  for (const char* name : {"first.xls", "second.xls"}) {
    SCOPED_TRACE(name);
    const std::string encrypted = folder.Path + name, decrypted = encrypted + ".plain.xls";
    EXPECT_EQ(RunTool("msoffcrypto-tool -p 'Senha çá' '" + encrypted + "' '" + decrypted + "' 2>&1",
                      status),
              "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadWithXlrd(decrypted, status), plainRead);
    EXPECT_EQ(status, 0);
  }
  RunTool("msoffcrypto-tool -p 'senha çá' '" + folder.Path + "first.xls' '" + folder.Path +
              "wrong.xls' 2>&1",
          status);
  EXPECT_NE(status, 0);
}

}  // namespace
