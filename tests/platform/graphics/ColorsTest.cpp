// System colour resolution to the fixed scheme, and the colour names used by stored
// templates and markup.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(ColorsTest, SystemColoursResolveToTheFixedSchemeAndOthersPassUnchanged) {
  const struct {
    TColor color, rgb;
  } cases[] = {
      {clBtnFace, RGB(212, 208, 200)}, {clWindow, clWhite},
      {clWindowText, clBlack},         {clHighlight, RGB(10, 36, 106)},
      {clHighlightText, clWhite},      {clInfoBk, RGB(255, 255, 225)},
      {clMenuBar, RGB(212, 208, 200)}, {TColor(0xFF000019), clBlack},
      {TColor(0xFF0000FF), clBlack},   {clRed, clRed},
      {RGB(1, 2, 3), 0x030201},        {clNone, clNone},
      {clDefault, clDefault},
  };
  for (auto [color, rgb] : cases) EXPECT_EQ(ColorToRGB(color), rgb) << ColorToString(color);
}

TEST(ColorsTest, NamesConvertBothWaysAndUnknownValuesAreHex) {
  const struct {
    TColor color;
    const char* text;
  } cases[] = {{clRed, "clRed"},          {clBtnFace, "clBtnFace"},
               {clTransparent, "clNone"}, {clMoneyGreen, "clMoneyGreen"},
               {0x123456, "$00123456"},   {TColor(0xFF000040), "$FF000040"}};
  for (auto [color, text] : cases) {
    EXPECT_EQ(ColorToString(color), text);
    EXPECT_EQ(StringToColor(text), color) << text;
  }
  TColor color = 0;
  EXPECT_TRUE(IdentToColor("CLRED", color));
  EXPECT_EQ(color, clRed);
  EXPECT_FALSE(IdentToColor("clRedish", color));
  EXPECT_EQ(StringToColor("255"), clRed);
  try {
    StringToColor("reddish");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'reddish' is not a valid integer value");
  }
}

}  // namespace
