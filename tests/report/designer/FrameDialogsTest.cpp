// The frame dialog's actions by tag and its refresh, the picture dialog's status, stretching
// and filter.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "report/designer/vdxEditFrame.h"
#include "report/designer/vdxEditPicture.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

TvdxFrameEditValue Down(bool down) {
  TvdxFrameEditValue value;
  value.Down = down;
  return value;
}

TvdxFrameEditValue Picked(TColor color) {
  TvdxFrameEditValue value;
  value.Color = color;
  return value;
}

TvdxFrameEditValue Typed(const char* text) {
  TvdxFrameEditValue value;
  value.Text = text;
  return value;
}

TEST(FrameDialogsTest, TheLeftSideIsShownAndAllLinesTakeAColour) {
  TvdxFrameEditorModel model;
  model.Frame.LeftLine()->Width = 2.5;
  model.Frame.TopLine()->Width = 4;
  model.Frame.DropShadow = true;
  model.Refresh();
  EXPECT_EQ(model.WidthText, "2.50");
  EXPECT_EQ(model.ShadowWidthText, "4");
  EXPECT_TRUE(model.ShadowDown);

  model.LineIndex = 0;
  model.Act(fetColorPicked, Picked(clRed));
  TvdxFrameEditValue dotted;
  dotted.Style = fsDot;
  model.Act(fetStylePicked, dotted);
  for (TvdxFrameLine* line : {model.Frame.LeftLine(), model.Frame.RightLine(),
                              model.Frame.TopLine(), model.Frame.BottomLine()}) {
    EXPECT_EQ(line->Color, clRed);
    EXPECT_EQ(line->Style, fsDot);
    EXPECT_EQ(line->Width, 2.5);
  }
  model.LineIndex = 3;
  model.Act(fetColorPicked, Picked(clBlue));
  EXPECT_EQ(model.Frame.TopLine()->Color, clBlue);
  EXPECT_EQ(model.Frame.BottomLine()->Color, clRed);
  model.Act(fetShadowColorPicked, Picked(clGreen));
  EXPECT_EQ(model.Frame.ShadowColor, clGreen);
}

TEST(FrameDialogsTest, SideButtonsAllAndNoneSetTheSides) {
  TvdxFrameEditorModel model;
  model.Act(fetTop, Down(true));
  model.Act(fetRight, Down(true));
  EXPECT_EQ(model.Frame.Typ, (TvdxFrameTypes{ftTop, ftRight}));
  model.Act(fetTop, Down(false));
  EXPECT_EQ(model.Frame.Typ, TvdxFrameTypes{ftRight});
  EXPECT_FALSE(model.TopDown);
  EXPECT_TRUE(model.RightDown);
  model.Act(fetAll);
  EXPECT_TRUE(model.TopDown && model.BottomDown && model.LeftDown && model.RightDown);
  model.Act(fetNone);
  EXPECT_EQ(model.Frame.Typ, TvdxFrameTypes{});
  model.Act(fetShadow, Down(true));
  EXPECT_TRUE(model.Frame.DropShadow);
  model.Act(99);
  EXPECT_TRUE(model.ShadowDown);
}

TEST(FrameDialogsTest, WidthsReadEitherSeparatorAndBadOnesChangeNothing) {
  const char saved = FormatSettings.DecimalSeparator;
  for (char separator : {',', '.'}) {
    FormatSettings.DecimalSeparator = separator;
    TvdxFrameEditorModel model;
    model.LineIndex = 2;
    model.Act(fetWidth, Typed("1,5"));
    EXPECT_EQ(model.Frame.RightLine()->Width, 1.5);
    model.Act(fetShadowWidth, Typed("2.5"));
    EXPECT_EQ(model.Frame.ShadowWidth, 2.5);
    EXPECT_EQ(model.ShadowWidthText, "2.50");
    for (const char* bad : {"", "--1", "1e999", "wide"}) {
      EXPECT_THROW(model.Act(fetWidth, Typed(bad)), EConvertError) << bad;
      EXPECT_THROW(model.Act(fetShadowWidth, Typed(bad)), EConvertError) << bad;
    }
    EXPECT_EQ(model.Frame.RightLine()->Width, 1.5);
    EXPECT_EQ(model.Frame.ShadowWidth, 2.5);
  }
  FormatSettings.DecimalSeparator = saved;
}

TEST(FrameDialogsTest, ThePictureStatusStretchingAndFilter) {
  EXPECT_EQ(PictureStatus(1000, 800), "1000 x 800");
  EXPECT_EQ(PictureStatus(0, 0), "Empty");
  EXPECT_TRUE(PictureStretched(1000, 800, 400, 300));
  EXPECT_TRUE(PictureStretched(300, 800, 400, 300));
  EXPECT_FALSE(PictureStretched(400, 300, 400, 300));
  const std::string filter = PictureFilter();
  EXPECT_EQ(filter.rfind("Pictures (*.bmp ", 0), 0u) << filter;
  EXPECT_NE(filter.find("|*.bmp;"), std::string::npos);
  EXPECT_NE(filter.find("*.jpg"), std::string::npos);
  EXPECT_NE(filter.find("*.wmf"), std::string::npos);
  EXPECT_NE(filter.find("*.emf"), std::string::npos);
  EXPECT_EQ(filter.substr(filter.size() - 14), "|All Files|*.*");
}

TEST(FrameDialogsTest, APictureFileThatCannotBeReadIsNamedAndThePictureKept) {
  TScratchFolder scratch;
  TPicture saved;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(20, 10);
  saved.TakeGraphic(std::move(bitmap));
  saved.SaveToFile(scratch.Path + "good.bmp");
  std::ofstream(scratch.Path + "damaged.bmp") << "BM not a bitmap";
  std::ofstream(scratch.Path + "drawing.wmf") << "metafile";

  TPicture picture;
  LoadPictureFile(picture, scratch.Path + "good.bmp");
  EXPECT_EQ(picture.Width(), 20);
  for (const char* name : {"damaged.bmp", "drawing.wmf", "missing.bmp"}) {
    try {
      LoadPictureFile(picture, scratch.Path + name);
      ADD_FAILURE() << name;
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message().rfind(scratch.Path + name + ": ", 0), 0u) << e.Message();
    }
    EXPECT_EQ(picture.Width(), 20) << name;
    EXPECT_EQ(picture.Height(), 10) << name;
  }
}

}  // namespace
