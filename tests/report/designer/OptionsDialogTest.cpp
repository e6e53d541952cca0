// The options dialog's fields: filled from the settings, grid sizes typed with either separator,
// sizes of 0 or less ignored, the unit fields left alone on dialog and character grids, and a
// field that is not a number naming itself with every setting left as it was.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "report/designer/vdxEditOptions.h"

using namespace report;

namespace {

TEST(OptionsDialogTest, FieldsShowTheSettingsAndComeBackUnchanged) {
  TvdxDesignerSettings settings;
  settings.Grid1 = 0.25;
  settings.BandsGap = 7;
  settings.Units = ruInches;
  const TvdxOptionsFields f = OptionsFields(settings, true);
  EXPECT_EQ(f.Grid3, "4");
  EXPECT_EQ(f.Gap, "7");
  EXPECT_EQ(f.CodeFontSize, "10");
  TvdxDesignerSettings back;
  ApplyOptions(f, back);
  EXPECT_DOUBLE_EQ(back.Grid1, 0.25);
  EXPECT_EQ(back.BandsGap, 7);
  EXPECT_EQ(back.Units, ruInches);
}

TEST(OptionsDialogTest, GridSizesReadEitherSeparatorAndIgnoreZeroOrLess) {
  const struct {
    bool UnitsEnabled;
    const char* Grid1;
    const char* Grid4;
    double WantGrid1;
    double WantGrid4;
    TvdxRulerUnits WantUnits;
  } cases[] = {
      {true, "0,5", "8", 0.5, 8, ruPixels},
      {true, "0.5", "8", 0.5, 8, ruPixels},
      {true, "0", "-2", 0.1, 4, ruPixels},
      {true, " 1,25 ", "0,0", 1.25, 4, ruPixels},
      // A dialog page: only the dialog-form grid is applied, the units stay.
      {false, "0,5", "8", 0.1, 8, ruCM},
  };
  for (const auto& c : cases) {
    TvdxDesignerSettings settings;
    TvdxOptionsFields f = OptionsFields(settings, c.UnitsEnabled);
    f.Grid1 = c.Grid1;
    f.Grid4 = c.Grid4;
    f.Units = ruPixels;
    ApplyOptions(f, settings);
    EXPECT_DOUBLE_EQ(settings.Grid1, c.WantGrid1) << c.Grid1;
    EXPECT_DOUBLE_EQ(settings.Grid4, c.WantGrid4) << c.Grid4;
    EXPECT_EQ(settings.Units, c.WantUnits) << c.Grid1;
  }
}

TEST(OptionsDialogTest, AFieldThatIsNoNumberIsNamedAndNothingChanges) {
  const struct {
    std::string TvdxOptionsFields::*Field;
    const char* Text;
    const char* Message;
  } cases[] = {
      {&TvdxOptionsFields::Gap, "4.5", "Gap between bands: '4.5' is not a valid integer value"},
      {&TvdxOptionsFields::CodeFontSize, "x", "Code window: 'x' is not a valid integer value"},
      {&TvdxOptionsFields::MemoFontSize, "", "Memo editor: '' is not a valid integer value"},
      {&TvdxOptionsFields::Grid1, "abc", "Centimeters: 'abc' is not a valid floating point value"},
      {&TvdxOptionsFields::Grid4, "1e999",
       "Dialog form: '1e999' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    TvdxDesignerSettings settings;
    TvdxOptionsFields f = OptionsFields(settings, true);
    // Every other field differs, so that any partial write would show.
    f.Grid4 = "16";
    f.ShowGrid = false;
    f.WorkspaceColor = clRed;
    f.MemoFontName = "Other";
    f.Units = ruInches;
    f.*c.Field = c.Text;
    try {
      ApplyOptions(f, settings);
      ADD_FAILURE() << c.Text << " was taken";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_DOUBLE_EQ(settings.Grid4, 4) << c.Text;
    EXPECT_TRUE(settings.ShowGrid) << c.Text;
    EXPECT_EQ(settings.WorkspaceColor, clWindow) << c.Text;
    EXPECT_EQ(settings.MemoFontName, "Arial") << c.Text;
    EXPECT_EQ(settings.Units, ruCM) << c.Text;
  }
}

}  // namespace
