// The shared utilities: small helpers, CRC-32 against python3, page lists, the bracket scanner,
// message boxes without a user, temporary files and masked drawing.
#include <gtest/gtest.h>

#include <random>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "report/model/vdxUtils.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

std::string Listed(const TStrings& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) text.append(i ? "|" : "").append(list.Get(i));
  return text;
}

TEST(ReportUtils, SmallHelpersTable) {
  TStringStream abc("abc");
  abc.SetPosition(1);
  EXPECT_EQ(CalcStreamCRC32(abc), 0x352441C2u);
  EXPECT_EQ(abc.Position(), 1);

  TStringList list;
  const struct {
    std::string Text, Pieces;
  } splits[] = {{"a,,b,", "a||b"}, {"", ""}, {",", ""}, {"x", "x"}};
  for (const auto& c : splits) {
    SplitByChar(c.Text, list, ',');
    EXPECT_EQ(Listed(list), c.Pieces) << c.Text;
    EXPECT_EQ(list.Count(), c.Text == "a,,b," ? 3 : c.Text == "x" ? 1 : c.Text == "," ? 1 : 0);
  }

  EXPECT_DOUBLE_EQ(StrToFloatLoose("1 234,5"), 1234.5);
  EXPECT_DOUBLE_EQ(StrToFloatLoose(" 2.25 "), 2.25);
  EXPECT_THROW(StrToFloatLoose("abc"), EConvertError);
  EXPECT_EQ(FloatToStrShort(2), "2");
  EXPECT_EQ(FloatToStrShort(2.5), "2,50");
  EXPECT_EQ(FloatToFixedStr(1234.5, 2, '.'), "1234.50");
  EXPECT_EQ(FloatToFixedStr(-0.125, 1, ','), "-0,1");

  TStringStream bytes(std::string("\x00\xAB\x7F", 3));
  EXPECT_EQ(StreamToHex(bytes), "00AB7F");
  TStringStream target("zzzzz");
  HexToStream("41424G43", target);  // stops at the pair that is not hex
  EXPECT_EQ(target.DataString(), "ABzzz");

  EXPECT_EQ(ReplaceChar("a.b.c", '.', '/'), "a/b/c");
  EXPECT_EQ(SlashesToBackslashes("/tmp/a/b.pdf"), "/tmp/a/b.pdf");
  EXPECT_EQ(GetModuleFolder(), ExtractFilePath(GetModuleFileNameStr()));
  EXPECT_EQ(GetModuleFolder().back(), '/');
  EXPECT_EQ(GetTempFolder().back(), '/');
}

TEST(ReportUtils, CrcAgreesWithPython) {
  std::mt19937 random(5);
  for (size_t size : {0u, 1u, 4097u, 200000u}) {
    std::string data(size, '\0');
    for (char& c : data) c = char(random());
    const std::string file = NewTempFileNameIn("");
    {
      TFileStream out(file, fmCreate);
      out.WriteBuffer(data.data(), int64_t(data.size()));
    }
    int status = 0;
    const std::string crc = RunTool(
        "/usr/bin/python3 -c \"import zlib,sys; "
        "print(zlib.crc32(open(sys.argv[1],'rb').read()))\" " +
            file,
        status);
    DeleteFile(file);
    ASSERT_EQ(status, 0);
    TStringStream stream(data);
    EXPECT_EQ(std::to_string(CalcStreamCRC32(stream)) + "\n", crc) << size;
  }
}

TEST(ReportUtils, PageLists) {
  const struct {
    std::string Text;
    std::string Pages;
  } cases[] = {
      {"1,3-5,8-", "1|3|4|5|8|9|10"}, {"5-3", ""}, {" 2 , 4 ", "2|4"}, {"", ""}, {"7,2", "7|2"},
      {"9-2000000000", "9|10"}, {"1-2147483647", "1|2|3|4|5|6|7|8|9|10"}, {"12-15,12", "12"},
  };
  TStringList list;
  for (const auto& c : cases) {
    ExpandPageList(c.Text, list, 10);
    EXPECT_EQ(Listed(list), c.Pages) << c.Text;
  }
  for (const char* bad : {"1,,2", "-3", "1-x", "-", ",", "a", "99999999999"})
    EXPECT_THROW(ExpandPageList(bad, list, 10), EConvertError) << bad;
}

TEST(ReportUtils, ExtractBracketed) {
  const struct {
    std::string Text;
    int Start;
    std::string Result;
    int NewStart, End;
  } cases[] = {
      {"[a[b]c]x", 1, "a[b]c", 1, 7},
      {"x [a ']' \"]\" b] y", 3, "a ']' \"]\" b", 3, 15},
      {"abc", 1, "", 1, 1},
      {"[a[b]c", 1, "", 1, 1},
      {"<%x%>", 1, "x", 1, 5},
      {"<%a % b%>tail", 1, "a % b", 1, 9},
      {"", 1, "", 1, 1},
  };
  for (const auto& c : cases) {
    const bool angle = c.Text.rfind("<%", 0) == 0;
    int start = c.Start, end = 0;
    EXPECT_EQ(ExtractBracketed(c.Text, angle ? "<%" : "[", angle ? "%>" : "]", start, end),
              c.Result)
        << c.Text;
    EXPECT_EQ(start, c.NewStart) << c.Text;
    EXPECT_EQ(end, c.End) << c.Text;
    std::u16string wide(c.Text.begin(), c.Text.end());
    int wideStart = c.Start, wideEnd = 0;
    const std::u16string_view result =
        ExtractBracketedW(wide, angle ? u"<%" : u"[", angle ? u"%>" : u"]", wideStart, wideEnd);
    EXPECT_EQ(std::string(result.begin(), result.end()), c.Result);
    EXPECT_EQ(wideEnd, c.End);
  }
}

TEST(ReportUtils, BoxesWithoutAUserLogAndReturn) {
  testing::internal::CaptureStderr();
  ShowErrorBox("Falhou");
  EXPECT_EQ(ShowConfirmBox("Salvar?", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(ShowConfirmBox("Apagar?", MB_YESNO), IDNO);
  ShowInfoBox("Pronto");
  const std::string log = testing::internal::GetCapturedStderr();
  for (const char* line : {"Error: Falhou -> OK", "Confirm: Salvar? -> Cancel",
                           "Confirm: Apagar? -> No", "Information: Pronto -> OK"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

  TScriptedUiService ui;
  ui.Answers.push_back({mrYes, ""});
  EXPECT_EQ(ShowConfirmBox("Salvar?", MB_YESNOCANCEL), IDYES);
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Caption, "Confirm");
}

TEST(ReportUtils, TemporaryFiles) {
  const std::string name = NewTempFileNameIn("");
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(ExtractFileName(name).substr(0, 2), "vd");
  EXPECT_EQ(ExtractFilePath(name), GetTempFolder());
  DeleteFile(name);
  const std::string missing = GetTempFolder() + "no-such-folder";
  try {
    NewTempFileNameIn(missing);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(missing + "/"), std::string::npos) << e.Message();
  }
}

TEST(ReportUtils, StripsAndMaskedDrawing) {
  TBitmap strip;
  strip.SetSize(64, 32);
  TImageList main, second;
  SplitImageStrip(strip, 16, 16, main, nullptr);
  EXPECT_EQ(main.Count(), 8);
  main.Clear();
  SplitImageStrip(strip, 16, 16, main, &second);
  EXPECT_EQ(main.Count(), 4);
  EXPECT_EQ(second.Count(), 4);

  // A 2 x 2 picture whose bottom-left magenta is its transparent colour.
  TBitmap icon;
  icon.SetSize(2, 2);
  icon.SetPixel(0, 0, clRed);
  icon.SetPixel(1, 0, TColor(0xFF00FF));
  icon.SetPixel(0, 1, TColor(0xFF00FF));
  icon.SetPixel(1, 1, clBlue);
  const auto drawn = [&](const std::function<void(TCanvas&)>& draw) {
    TBitmap target;
    target.SetSize(4, 4);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(TRect{0, 0, 4, 4});
    draw(target.Canvas());
    return std::vector<TColor>{target.GetPixel(1, 1), target.GetPixel(2, 1), target.GetPixel(1, 2),
                               target.GetPixel(2, 2)};
  };
  const std::vector<TColor> masked{clRed, clWhite, clWhite, clBlue};
  EXPECT_EQ(drawn([&](TCanvas& c) { DrawBitmapMasked(c, 1, 1, &icon); }), masked);
  EXPECT_EQ(drawn([&](TCanvas& c) {
              StretchDrawGraphic(c, TRect{1, 1, 3, 3}, &icon, false, false, true, TColor(0xFF00FF));
            }),
            masked);
  EXPECT_EQ(drawn([&](TCanvas& c) {
              StretchDrawGraphic(c, TRect{1, 1, 3, 3}, &icon, true, false, false, clNone);
            }),
            (std::vector<TColor>{clRed, TColor(0xFF00FF), TColor(0xFF00FF), clBlue}));
  EXPECT_EQ(drawn([&](TCanvas& c) { DrawBitmapMasked(c, 1, 1, nullptr); }),
            (std::vector<TColor>{clWhite, clWhite, clWhite, clWhite}));
}

}  // namespace
