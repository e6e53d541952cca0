// Paper sizes: the table's telling rows, the search for the closest size a printer knows by
// code, the printer settings made from it, and the page setup's rules and published form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "banded/RLTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtti/ClassInfo.h"

using namespace banded;

namespace {

TEST(PaperTest, TableRowsAndNames) {
  struct Row {
    TRLPaperSize Size;
    const char* Name;
    double Width, Height;
    const char* Description;
    bool Emulated;
    int Code;
  };
  const Row rows[] = {
      {fpA0, "fpA0", 841, 1189, "A0 841 x 1189 mm", true, 0},
      {fpA4, "fpA4", 210, 297, "A4 210 x 297 mm", false, 9},
      {fpA3_Extra, "fpA3_Extra", 322.44, 445.2, "A3 Extra 322.44 x 445.2 mm", false, 63},
      {fpB4_JIS, "fpB4_JIS", 250, 354, "B4 (JIS) 250 x 354", true, 0},
      {fpEnv_B6, "fpEnv_B6", 176, 125, "Envelope B6 176 x 125 mm", false, 35},
      {fpEnv_Italy, "fpEnv_Italy", 110, 230, "Envelope 110 x 230 mm", false, 36},
      {fpLetter, "fpLetter", 215.9, 279.4, "Letter 215.9 x 279.4 mm", false, 1},
      {fpLetter_Small, "fpLetter_Small", 304.8, 279.4, "Letter Small 8 304.8 x 279.4 mm", false, 2},
      {fpEng_Imperial, "fpEng_Imperial", 761, 559, "Imperial 761 x 559 mm", true, 0},
      {fpCustom, "fpCustom", 0, 0, "User Defined", false, 256},
  };
  const TEnumInfo& names = EnumTypeInfo(fpA4);
  EXPECT_EQ(names.Count(), 141);
  EXPECT_EQ(int(fpCustom), 140);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const TRLPaperInfo& info = PaperTable[row.Size];
    EXPECT_EQ(GetEnumName(names, row.Size), row.Name);
    EXPECT_EQ(info.Width, row.Width);
    EXPECT_EQ(info.Height, row.Height);
    EXPECT_EQ(info.Description, row.Description);
    EXPECT_EQ(info.Emulated, row.Emulated);
    if (!row.Emulated) {
      EXPECT_EQ(info.PaperCode, row.Code);
    }
  }
}

TEST(PaperTest, ClosestPaperSizeAndPrinterSettings) {
  struct Case {
    double Width, Height;
    TRLPaperSize Size;
  };
  const Case cases[] = {
      {210, 297, fpA4},              // before A4 Small and A4 Transverse of the same size
      {210.005, 297.004, fpA4},      // 0.009 away
      {210.006, 297.005, fpCustom},  // 0.011 away
      {297, 210, fpCustom},          // width is compared with width
      {841, 1189, fpCustom},         // A0 has no code
      {215.9, 279.4, fpLetter},
      {176, 125, fpEnv_B6},
      {std::nan(""), 297, fpCustom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
    EXPECT_EQ(ClosestPaperSize(c.Width, c.Height), c.Size);
  }

  TRLPrinterPaper a4 = PrinterPaperSettings(210.005, 297.004, false);
  EXPECT_EQ(a4.PaperCode, 9);
  EXPECT_EQ(a4.Orientation, 1);
  EXPECT_EQ(a4.PaperWidth, 210);
  EXPECT_EQ(a4.PaperHeight, 297);
  TRLPrinterPaper a0 = PrinterPaperSettings(841, 1189, true);
  EXPECT_EQ(a0.PaperCode, 256);
  EXPECT_EQ(a0.Orientation, 2);
  EXPECT_EQ(a0.PaperWidth, 841);
  EXPECT_EQ(a0.PaperHeight, 1189);
}

// A page setup that counts its change notifications.
struct CountedPageSetup {
  CountedPageSetup() {
    Setup.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &Setup);
      ++Changes;
    };
  }
  TRLPageSetup Setup;
  int Changes = 0;
};

TEST(PaperTest, PageSetupTakesCustomSizesOnlyForCustomPaper) {
  CountedPageSetup page;
  TRLPageSetup& setup = page.Setup;
  EXPECT_EQ(setup.PaperSize(), fpA4);
  EXPECT_EQ(setup.Orientation(), TRLPageOrientation::poPortrait);
  EXPECT_FALSE(setup.ForceEmulation());

  setup.SetPaperWidth(100);
  EXPECT_EQ(setup.PaperWidth(), 210);
  EXPECT_EQ(page.Changes, 0);

  setup.SetPaperSize(fpCustom);
  EXPECT_EQ(setup.PaperWidth(), 210);
  EXPECT_EQ(setup.PaperHeight(), 297);
  EXPECT_EQ(page.Changes, 1);
  for (double refused : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()})
    setup.SetPaperHeight(refused);
  setup.SetPaperWidth(210);
  EXPECT_EQ(setup.PaperHeight(), 297);
  EXPECT_EQ(page.Changes, 1);
  setup.SetPaperWidth(100.5);
  setup.SetPaperHeight(80);
  EXPECT_EQ(setup.PaperWidth(), 100.5);
  EXPECT_EQ(setup.PaperHeight(), 80);
  EXPECT_EQ(page.Changes, 3);

  setup.SetPaperSize(fpA5);
  EXPECT_EQ(setup.PaperWidth(), 148);
  EXPECT_EQ(setup.PaperHeight(), 210);
  setup.SetOrientation(TRLPageOrientation::poLandscape);
  setup.SetOrientation(TRLPageOrientation::poLandscape);
  EXPECT_EQ(page.Changes, 5);
  EXPECT_EQ(setup.OrientedWidth(), 210);
  EXPECT_EQ(setup.OrientedHeight(), 148);

  EXPECT_THROW(setup.SetPaperSize(TRLPaperSize(141)), EPropertyError);
  EXPECT_EQ(setup.PaperSize(), fpA5);
}

TEST(PaperTest, PageSetupAssignGoesThroughTheSetters) {
  TRLPageSetup custom;
  custom.SetPaperSize(fpCustom);
  custom.SetPaperWidth(100);
  custom.SetPaperHeight(50);
  custom.SetOrientation(TRLPageOrientation::poLandscape);
  custom.SetForceEmulation(true);

  CountedPageSetup copy;
  copy.Setup.Assign(&custom);
  EXPECT_EQ(copy.Setup.PaperSize(), fpCustom);
  EXPECT_EQ(copy.Setup.Orientation(), TRLPageOrientation::poLandscape);
  EXPECT_EQ(copy.Setup.PaperWidth(), 100);
  EXPECT_EQ(copy.Setup.PaperHeight(), 50);
  EXPECT_TRUE(copy.Setup.ForceEmulation());
  EXPECT_EQ(copy.Changes, 4);
  EXPECT_EQ(copy.Setup.OrientedWidth(), 50);

  TRLPageSetup letter;
  letter.SetPaperSize(fpLetter);
  copy.Setup.Assign(&letter);
  EXPECT_EQ(copy.Setup.PaperWidth(), 215.9);
  EXPECT_EQ(copy.Setup.Orientation(), TRLPageOrientation::poPortrait);
  EXPECT_FALSE(copy.Setup.ForceEmulation());

  TObject stranger;
  EXPECT_THROW(copy.Setup.Assign(&stranger), EConvertError);
}

TEST(PaperTest, PageSetupPublishesItsPropertiesAndStoresSizesOnlyWhenCustom) {
  TRLPageSetup setup;
  EXPECT_EQ(GetEnumProp(&setup, "PaperSize"), "fpA4");
  EXPECT_EQ(GetEnumProp(&setup, "Orientation"), "poPortrait");
  EXPECT_FALSE(IsStoredProp(&setup, "PaperWidth"));
  EXPECT_FALSE(IsStoredProp(&setup, "PaperHeight"));

  SetEnumProp(&setup, "PaperSize", "fpCustom");
  SetEnumProp(&setup, "Orientation", "poLandscape");
  EXPECT_TRUE(IsStoredProp(&setup, "PaperWidth"));
  EXPECT_TRUE(IsStoredProp(&setup, "PaperHeight"));
  EXPECT_EQ(setup.Orientation(), TRLPageOrientation::poLandscape);

  EXPECT_THROW(SetOrdProp(&setup, "PaperSize", 141), EPropertyError);
  EXPECT_THROW(SetEnumProp(&setup, "PaperSize", "fpA11"), EPropertyConvertError);
}

}  // namespace
