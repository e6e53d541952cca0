#include "report/model/vdxDMPClass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TemplateRoundTrip.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtti/ClassInfo.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

// A dot-matrix page with one band holding a memo, a line and a command.
class DMPClassTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterVdxClass(); }

  DMPClassTest() {
    report.SetName("Report1");
    page = new TvdxDMPPage(&report);
    page->SetName("Page1");
    page->SetParent(&report);
    band = new TvdxMasterData(&report);
    band->SetName("MasterData1");
    band->SetParent(page);
    memo = new TvdxDMPMemoView(&report);
    memo->SetName("DMPMemo1");
    memo->SetParent(band);
    line = new TvdxDMPLineView(&report);
    line->SetName("DMPLine1");
    line->SetParent(band);
    command = new TvdxDMPCommand(&report);
    command->SetName("DMPCommand1");
    command->SetParent(band);
  }

  TvdxReport report{nullptr};
  TvdxDMPPage* page;
  TvdxBand* band;
  TvdxDMPMemoView* memo;
  TvdxDMPLineView* line;
  TvdxDMPCommand* command;
};

TEST_F(DMPClassTest, BoundsSnapToTheCharacterGrid) {
  enum TWhat { Left, Top, Width, Height };
  struct TCase {
    const char* Name;
    TvdxComponent* Object;
    TvdxAlign Align;
    TWhat What;
    double Value;
    double Expected;
  };
  const TCase cases[] = {
      {"memo Left 10", memo, baNone, Left, 10, 9.6},
      {"memo Left 14.5", memo, baNone, Left, 14.5, 19.2},
      {"right-aligned memo Left 19", memo, baRight, Left, 19, 9.6},
      {"memo Top 9", memo, baNone, Top, 9, 17},
      {"memo Width 30", memo, baNone, Width, 30, 28.8},
      {"memo Height 40", memo, baNone, Height, 40, 34},
      {"line Top 9", line, baNone, Top, 9, 8.5},
      {"line Left -1", line, baNone, Left, -1, -4.8},
      {"line Left 0", line, baNone, Left, 0, 4.8},
      {"line Left 14.5", line, baNone, Left, 14.5, 14.4},
      {"right-aligned line Left 14.5", line, baRight, Left, 14.5, 14.4},
      {"line Width 14.5", line, baNone, Width, 14.5, 19.2},
      {"full-width line Width 14.5", line, baWidth, Width, 14.5, 9.6},
      {"line Height 13 kept", line, baNone, Height, 13, 13},
      {"command Left 14.5", command, baNone, Left, 14.5, 19.2},
      {"command Top 26", command, baNone, Top, 26, 34},
      {"command Width 13 kept", command, baNone, Width, 13, 13},
      {"band Top 20", band, baNone, Top, 20, 17},
      {"band Top 26", band, baNone, Top, 26, 34},
      {"band Left 14", band, baNone, Left, 14, 9.6},
      {"band Height 30", band, baNone, Height, 30, 34},
      {"band Width 101 kept", band, baNone, Width, 101, 101},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (auto* view = dynamic_cast<TvdxView*>(c.Object)) view->Align = c.Align;
    switch (c.What) {
      case Left:
        c.Object->SetLeft(c.Value);
        EXPECT_NEAR(c.Object->Left(), c.Expected, 1e-9);
        break;
      case Top:
        c.Object->SetTop(c.Value);
        EXPECT_NEAR(c.Object->Top(), c.Expected, 1e-9);
        break;
      case Width:
        c.Object->SetWidth(c.Value);
        EXPECT_NEAR(c.Object->Width(), c.Expected, 1e-9);
        break;
      case Height:
        c.Object->SetHeight(c.Value);
        EXPECT_NEAR(c.Object->Height(), c.Expected, 1e-9);
        break;
    }
  }
  // A band on an ordinary page keeps what it is given.
  TvdxReportPage plain(nullptr);
  TvdxMasterData free(nullptr);
  free.SetParent(&plain);
  free.SetTop(20);
  EXPECT_EQ(free.Top(), 20);
  free.SetParent(nullptr);
}

TEST_F(DMPClassTest, PaperInWholeCells) {
  // A new page: A4 snapped to 83 columns by 66 rows.
  EXPECT_NEAR(page->PaperWidth(), 210.8199, 5e-5);
  EXPECT_NEAR(page->PaperHeight(), 296.8623, 5e-5);
  EXPECT_EQ(page->Width(), 797);
  EXPECT_EQ(page->Height(), 1122);

  page->SetPaperWidth(210);
  EXPECT_NEAR(page->PaperWidth() * PixelsPerMillimetre / vd1CharX, 83, 1e-6);
  EXPECT_NEAR(page->PaperWidth(), 210.82, 5e-3);
  EXPECT_EQ(page->Width(), 797);
  EXPECT_EQ(page->PaperSize(), CustomPaperSize);

  // The printer's paper cut down to whole cells, one cell of margin all round.
  page->LoadPrinterDefaults();
  EXPECT_NEAR(page->LeftMargin, 9.6 / 3.77953, 1e-6);
  EXPECT_NEAR(page->BottomMargin, 17 / 3.77953, 1e-6);
  EXPECT_NEAR(page->PaperWidth() * PixelsPerMillimetre / vd1CharX, 82, 1e-6);
  EXPECT_NEAR(page->PaperHeight() * PixelsPerMillimetre / vd1CharY, 66, 1e-6);
}

TEST_F(DMPClassTest, FontStylesOfThePageAndItsObjects) {
  EXPECT_EQ(memo->Font()->Name(), "Courier New");
  EXPECT_EQ(memo->Font()->Size(), 12);
  EXPECT_EQ(memo->GapX, 0);
  EXPECT_EQ(memo->LineSpacing, 1);
  EXPECT_EQ(page->Font()->Name(), "Courier New");

  auto* own = new TvdxDMPMemoView(&report);
  own->SetParent(band);
  own->SetFontStyle(TvdxDMPFontStyles{fsxItalic});
  EXPECT_FALSE(own->ParentFont());
  EXPECT_EQ(own->Font()->Style(), TFontStyles{fsItalic});

  page->SetFontStyle(TvdxDMPFontStyles{fsxBold, fsx15cpi});
  EXPECT_EQ(memo->FontStyle(), (TvdxDMPFontStyles{fsxBold, fsx15cpi}));
  EXPECT_EQ(memo->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(memo->Font()->Name(), "Courier New");
  EXPECT_EQ(memo->Font()->Size(), 12);
  EXPECT_EQ(line->FontStyle(), (TvdxDMPFontStyles{fsxBold, fsx15cpi}));
  EXPECT_EQ(own->FontStyle(), TvdxDMPFontStyles{fsxItalic});
  EXPECT_EQ(own->Font()->Style(), TFontStyles{fsItalic});

  // Prepared pages carry the style as the sum of its bits.
  TvdxDMPMemoView plain(nullptr);
  EXPECT_NE(memo->DiffAttributes(&plain).find(" FontStyle=\"257\""), std::string::npos);
  EXPECT_EQ(plain.DiffAttributes(&plain).find(" FontStyle="), std::string::npos);
  TvdxDMPLineView plainLine(nullptr);
  EXPECT_NE(line->DiffAttributes(&plainLine).find(" FontStyle=\"257\""), std::string::npos);

  TvdxDMPCommand reference(nullptr);
  command->Command = "\x1b@<&>\"";
  EXPECT_NE(command->DiffAttributes(&reference).find(" Command=\"&#27;@&#60;&#38;&#62;&#34;\""),
            std::string::npos)
      << command->DiffAttributes(&reference);
  reference.Command = command->Command;
  EXPECT_EQ(command->DiffAttributes(&reference).find(" Command="), std::string::npos);
}

TEST_F(DMPClassTest, MemoFrameHalfACellOutsideAndWholeRows) {
  band->SetBounds(0, 0, 700, 170);
  memo->SetBounds(9.6, 17, 96, 34);
  memo->Frame()->Typ = {ftLeft, ftTop, ftRight, ftBottom};
  TRecordingCanvas canvas;
  memo->Draw(canvas, 1, 1, 0, 0);
  // Box 9.6..105.6 x 17..51 widened by 4.8 and 8.5: 4.8 -> 5, 8.5 -> 8, 110.4 -> 110, 59.5 -> 60.
  for (const char* side : {"FillRect 5,8,6,61", "FillRect 110,8,111,61", "FillRect 5,8,111,9",
                           "FillRect 5,60,111,61"})
    EXPECT_NE(canvas.Text().find(side), std::string::npos) << side << "\n" << canvas.Text();

  memo->SetText(u"one\r\ntwo\r\nthree\r\n");
  const double height = memo->CalcHeight();
  EXPECT_GT(height, 0);
  EXPECT_NEAR(std::remainder(height, vd1CharY), 0, 1e-9) << height;
  const double width = memo->CalcWidth();
  EXPECT_GT(width, 0);
  EXPECT_NEAR(std::remainder(width, vd1CharX), 0, 1e-9) << width;
}

TEST_F(DMPClassTest, TemplatesRoundTripByteForByte) {
  page->SetFontStyle(TvdxDMPFontStyles{fsxBold, fsx15cpi});
  memo->SetBounds(10, 20, 100, 40);
  memo->SetText(u"Total: [Sum]");
  line->SetBounds(0, 9, 100, 0);
  line->SetFontStyle(TvdxDMPFontStyles{fsxCondensed});
  command->Command = "(s10H<&>";
  std::string text = ReportTemplateText(report);
  EXPECT_NE(text.find("<TvdxDMPPage"), std::string::npos) << text;
  EXPECT_NE(text.find("FontStyle=\"257\""), std::string::npos) << text;
  EXPECT_NE(text.find("FontStyle=\"32\""), std::string::npos) << text;
  // The memo follows the page's font, so its styles are not stored.
  const std::size_t memoAt = text.find("<TvdxDMPMemoView");
  ASSERT_NE(memoAt, std::string::npos);
  EXPECT_EQ(text.substr(memoAt, text.find('>', memoAt) - memoAt).find("FontStyle"),
            std::string::npos)
      << text;

  ExpectWellFormedXML(text);

  TvdxReport loaded(nullptr);
  EXPECT_EQ(ReadReportTemplate(loaded, text), "");
  auto* back = dynamic_cast<TvdxDMPCommand*>(loaded.FindObject("DMPCommand1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Command, command->Command);
  EXPECT_EQ(ReportTemplateText(loaded), text);

  // Printer commands begin with control characters, which travel as character references.
  command->Command = "\x1b" "E\x0f";
  text = ReportTemplateText(report);
  EXPECT_NE(text.find("Command=\"&#27;E&#15;\""), std::string::npos) << text;
  TvdxReport again(nullptr);
  EXPECT_EQ(ReadReportTemplate(again, text), "");
  back = dynamic_cast<TvdxDMPCommand*>(again.FindObject("DMPCommand1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Command, command->Command);
  EXPECT_EQ(ReportTemplateText(again), text);
}

TEST(DMPRegistrationTest, DotMatrixObjectsInTheDesignerUntilShutdown) {
  RegisterVdxClass();
  EXPECT_EQ(FindClass("TvdxDMPPage"), TvdxDMPPage::StaticClass());
  auto entry = [](TClass cls) -> const TvdxObjectItem* {
    const TvdxObjectCollection& registry = ObjectRegistry();
    for (int i = 0; i < registry.Count(); ++i)
      if (registry.GetItems(i).ClassRef == cls) return &registry.GetItems(i);
    return nullptr;
  };
  const std::pair<TClass, int> objects[] = {{TvdxDMPMemoView::StaticClass(), 2},
                                            {TvdxDMPLineView::StaticClass(), 5},
                                            {TvdxDMPCommand::StaticClass(), 21}};
  for (const auto& [cls, image] : objects) {
    const TvdxObjectItem* item = entry(cls);
    ASSERT_NE(item, nullptr) << cls->ClassName();
    EXPECT_EQ(item->Kind, 8);
    EXPECT_EQ(item->ImageIndex, image);
    EXPECT_EQ(FindClass(cls->ClassName()), cls);
  }
  UnregisterDMPClasses();
  for (const auto& [cls, image] : objects) EXPECT_EQ(entry(cls), nullptr);
  EXPECT_EQ(TvdxDMPMemoView(nullptr).GetObjectCaption(), "Dot-matrix Text object");
  RegisterDMPClasses();
  EXPECT_NE(entry(TvdxDMPCommand::StaticClass()), nullptr);
}

}  // namespace
