// The recorded picture: calls replayed at the frame's size and stretched, inside the target's
// clip region, with the target's state as before afterwards; its copies, its pixels and the
// operations it refuses.
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Streams.h"

namespace {

// A 40 x 20 picture: a red rectangle with a 2-pixel pen, a clipped text and an unbalanced save.
void Record(TRecordedPicture& picture) {
  picture.SetWidth(40);
  picture.SetHeight(20);
  TCanvas& canvas = picture.Canvas();
  canvas.Pen().SetWidth(2);
  canvas.Brush().SetColor(clRed);
  canvas.Rectangle(0, 0, 20, 10);
  canvas.Save();
  canvas.SetClipRect({0, 0, 30, 20});
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(-10);
  canvas.Brush().SetStyle(bsClear);
  canvas.ExtTextOut(2, 4, 0, nullptr, std::u16string(u"ab"), std::vector<int>{5, 6});
  canvas.Save();
}

TEST(RecordedPicture, ReplaysStretchedInsideTheTargetClip) {
  TRecordedPicture picture;
  Record(picture);
  TRecordingCanvas target;
  target.SetClipRect({0, 0, 50, 100});
  target.Font().SetName("Courier New");
  target.Clear();
  picture.Draw(target, {10, 10, 90, 50});
  EXPECT_EQ(target.Text(),
            "Save\n"
            "Pen clBlack 4 psSolid pmCopy\n"
            "Brush clRed bsSolid\n"
            "Rectangle 10,10,50,30\n"
            "Save\n"
            "Clip 10,10,50,50\n"
            "Font \"Arial\" -20 [] clWindowText 0\n"
            "Brush clRed bsClear\n"
            "TextOut 14,18 \"ab\" 10,12\n"
            "Save\n"
            "Clip 10,10,50,50\n"
            "Restore\n"
            "Clip 0,0,50,100\n"
            "Restore\n"
            "Clip 0,0,50,100\n"
            "Restore\n");
  EXPECT_EQ(target.Font().Name(), "Courier New");
  EXPECT_EQ(*target.ClipRegion(), (std::vector<TRect>{TRect{0, 0, 50, 100}}));
}

TEST(RecordedPicture, CopiesPixelsAndRefusals) {
  TRecordedPicture picture;
  Record(picture);
  TRecordedPicture copy;
  copy.Assign(picture);
  EXPECT_EQ(copy.Width(), 40);

  const TPixelImage image = copy.ToImage();
  ASSERT_EQ(image.Width, 40);
  EXPECT_EQ(image.Row(5)[5] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.Row(15)[35] & 0xFFFFFF, 0xFFFFFFu);

  TBitmap bitmap;
  EXPECT_THROW(copy.Assign(bitmap), EConvertError);
  TMemoryStream nothing;
  EXPECT_THROW(copy.LoadFromStream(nothing), EInvalidGraphic);
  EXPECT_EQ(copy.Width(), 40);

  copy.SetHeight(0);
  EXPECT_TRUE(copy.Empty());
  TMemoryStream stream;
  EXPECT_THROW(copy.SaveToStream(stream), EInvalidGraphicOperation);
  EXPECT_EQ(stream.Size(), 0);
  TRecordingCanvas target;
  copy.Draw(target, {0, 0, 10, 10});
  EXPECT_EQ(target.Text(), "");
}

}  // namespace
