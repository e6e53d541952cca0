// Images and drawings: shapes fitted, turned and centred, the point text of DrawData, the
// stored "Kind" of the older drawing control, and pictures placed on the page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "banded/RLMetaFile.h"
#include "banded/RLReport_Images.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Filer.h"

using namespace banded;

namespace images_test {

// A graphic control that prints onto the test's surface instead of a site's.
template <typename T>
class TOnSurface : public T {
public:
  explicit TOnSurface(TRLGraphicSurface& surface) : T(nullptr), FSurface(surface) {}
  TRLGraphicSurface* FindParentSurface() override { return &FSurface; }

private:
  TRLGraphicSurface& FSurface;
};

std::vector<TPoint> PrintedPolygon(TRLDraw& draw, TRLGraphicSurface& surface) {
  draw.Print();
  for (int i = 0; i < surface.ObjectCount(); ++i)
    if (surface.Objects(i).Kind() == gkPolygon)
      return static_cast<const TRLPolygonObject&>(surface.Objects(i)).Points;
  return {};
}

// A bitmap whose columns are red, then green, then blue, each a third of its width.
std::unique_ptr<TBitmap> StripedBitmap(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap->SetPixel(x, y, x < width / 3 ? clRed : x < 2 * width / 3 ? clLime : clBlue);
  return bitmap;
}

TEST(Drawings, ALineTurnedNinetyDegreesIsRefittedAndCentred) {
  struct TCase {
    double Angle;
    bool Center;
    std::vector<TPoint> Points;
  };
  const TCase cases[] = {
      {90, true, {{8, 37}, {8, 0}}},
      {0, true, {{0, 18}, {16, 18}}},
      {0, false, {{0, 0}, {16, 0}}},
  };
  for (const TCase& c : cases) {
    TRLGraphicSurface surface;
    TOnSurface<TRLDraw> draw(surface);
    draw.SetBounds(0, 0, 17, 38);
    draw.SetDrawKind(dkLine);
    draw.SetAngle(c.Angle);
    draw.SetCenter(c.Center);
    EXPECT_EQ(PrintedPolygon(draw, surface), c.Points) << c.Angle << " " << c.Center;
  }
}

TEST(Drawings, AThickPenShrinksTheFittingRectangle) {
  TRLDraw draw(nullptr);
  draw.Pen().SetWidth(2);
  EXPECT_EQ(draw.ShapePoints(Rect(0, 0, 48, 48)),
            (std::vector<TPoint>{{1, 1}, {47, 1}, {47, 47}, {1, 47}}));
  draw.Pen().SetWidth(1);
  draw.SetOptions({doKeepAspectRatio});
  draw.SetDrawKind(dkTriangle);
  const std::vector<TPoint> triangle = draw.ShapePoints(Rect(0, 0, 201, 88));
  EXPECT_EQ(triangle, (std::vector<TPoint>{{50, 87}, {100, 0}, {150, 87}}))
      << "kept in proportion and centred";
}

TEST(Drawings, DrawDataPointText) {
  struct TCase {
    std::string Text;
    std::vector<TPoint> Points;
  };
  const TCase cases[] = {
      {"10 20 30 40 50", {{10, 20}, {30, 40}}},
      {"10 -20 30 40", {}},
      {"\t1 2\r\n3\x1A 4\r5 6 x 7 8", {{1, 2}, {3, 4}, {5, 6}}},
      {"99999999999 1", {{2147483647, 1}}},
      {"", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseDrawPoints(c.Text), c.Points) << c.Text;
  EXPECT_EQ(FormatDrawPoints({{0, 87}, {50, 0}}), "0 87\r50 0");
}

TEST(Drawings, KindFillsDrawDataAndDrawDataMakesTheKindCustom) {
  TRLDraw draw(nullptr);
  draw.SetDrawKind(dkTriangle);
  EXPECT_EQ(draw.DrawData().Text(), "0 87\r\n50 0\r\n100 87\r\n");
  EXPECT_FALSE(IsStoredProp(&draw, "DrawData"));
  TStringList points;
  points.SetText("0 0\r\n10 10\r\n0 10");
  draw.SetDrawData(&points);
  EXPECT_EQ(draw.DrawKind(), dkCustom);
  EXPECT_TRUE(IsStoredProp(&draw, "DrawData"));
  EXPECT_EQ(draw.ShapePoints(Rect(0, 0, 11, 21)), (std::vector<TPoint>{{0, 0}, {10, 20}, {0, 20}}));
}

TEST(Drawings, StoredKindOfTheOlderControl) {
  struct TCase {
    std::string Kind;
    TRLDrawKind DrawKind;
    std::string Data;  // empty: not checked
    TRLDrawOptions Options;
    double Angle;
  };
  const TCase cases[] = {
      {"dkRectangle", dkRectangle, "", {doKeepSize}, 10},
      {"DKLINE", dkCustom, "0 0 1 1\r\n", {doKeepSize}, 10},
      {"dkTriangle", dkTriangle, "", {doKeepSize}, 10},
      {"dkElipse", dkElipse, "", {doKeepSize}, 10},
      {"dkArrow", dkArrow, "", {doKeepSize}, 10},
      {"dkCircle", dkElipse, "", {doKeepAspectRatio}, 10},
      {"dkHorzLine", dkLine, "", {doKeepSize}, 10},
      {"dkVertLine", dkLine, "", {doKeepSize, doKeepVisible}, 100},
      {"dkReverseLine", dkCustom, "1 0 0 1\r\n", {doKeepSize}, 10},
      {"dkStar", dkArrow, "", {doKeepVisible}, 10},
  };
  for (const TCase& c : cases) {
    TRLDraw draw(nullptr);
    draw.SetDrawKind(dkArrow);
    draw.SetOptions({doKeepVisible});
    draw.SetAngle(10);
    draw.ApplyStoredKind(c.Kind);
    EXPECT_EQ(draw.DrawKind(), c.DrawKind) << c.Kind;
    if (!c.Data.empty()) {
      EXPECT_EQ(draw.DrawData().Text(), c.Data) << c.Kind;
    }
    EXPECT_EQ(draw.Options(), c.Options) << c.Kind;
    EXPECT_EQ(draw.Angle(), c.Angle) << c.Kind;
  }
}

TEST(Drawings, StoredKindIsReadFromAPropertyStream) {
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteStr("Kind");
    writer.WriteIdent("dkVertLine");
  }
  stream.SetPosition(0);
  TRLDraw draw(nullptr);
  TReader reader(stream);
  reader.ReadProperty(&draw);
  EXPECT_EQ(draw.DrawKind(), dkLine);
  EXPECT_EQ(draw.Angle(), 90);
}

// A fractional angle is stored like any other: leaving it out would lose it on reloading.
TEST(Drawings, EveryAngleButZeroIsStored) {
  TRLDraw draw(nullptr);
  EXPECT_FALSE(IsStoredProp(&draw, "Angle"));
  for (double angle : {90.0, 45.5}) {
    draw.SetAngle(angle);
    EXPECT_TRUE(IsStoredProp(&draw, "Angle")) << angle;
  }
  EXPECT_FALSE(IsStoredProp(&draw, "DrawWidth"));
  draw.SetDrawHeight(5);
  EXPECT_TRUE(IsStoredProp(&draw, "DrawWidth"));
}

TEST(Images, StretchAndScaledExcludeEachOther) {
  TRLImage image(nullptr);
  image.SetScaled(true);
  image.SetStretch(true);
  EXPECT_FALSE(image.Scaled());
  image.SetScaled(true);
  EXPECT_FALSE(image.Stretch());
}

TEST(Images, AutoSizeTakesThePictureSizeWhenItIsLoaded) {
  TRLImage image(nullptr);
  image.SetBounds(5, 6, 105, 105);
  auto bitmap = StripedBitmap(30, 20);
  image.Picture().SetGraphic(bitmap.get());
  EXPECT_EQ(image.BoundsRect(), (TRect{5, 6, 110, 111})) << "AutoSize is off";
  image.SetAutoSize(true);
  image.Picture().SetGraphic(bitmap.get());
  EXPECT_EQ(image.BoundsRect(), (TRect{5, 6, 35, 26}));
  image.Borders().SetSides(sdCustom);
  image.Borders().SetFixedLeft(true);
  image.Borders().SetWidth(2);
  EXPECT_EQ(image.Width(), 33) << "border allowances";
}

TEST(Images, PicturesArePlacedScaledStretchedOrCropped) {
  auto bitmap = StripedBitmap(90, 20);
  struct TCase {
    bool Scaled, Stretch, Center;
    TRect Bounds;
  };
  const TCase cases[] = {
      {true, false, false, {10, 10, 40, 17}}, {true, false, true, {10, 16, 40, 23}},
      {false, true, false, {10, 10, 40, 30}}, {false, false, false, {10, 10, 40, 30}},
      {false, false, true, {10, 10, 40, 30}},
  };
  for (const TCase& c : cases) {
    TRLGraphicSurface surface;
    TOnSurface<TRLImage> image(surface);
    image.SetBounds(10, 10, 30, 20);
    image.Picture().SetGraphic(bitmap.get());
    image.SetScaled(c.Scaled);
    image.SetStretch(c.Stretch);
    image.SetCenter(c.Center);
    image.Print();
    ASSERT_EQ(surface.ObjectCount(), 1);
    const auto& object = static_cast<const TRLImageObject&>(surface.Objects(0));
    EXPECT_EQ(object.BoundsRect, c.Bounds) << c.Scaled << c.Stretch << c.Center;
    if (c.Scaled || c.Stretch) continue;
    auto part = DataToGraphic(object.Data);
    auto* cropped = dynamic_cast<TBitmap*>(part.get());
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->Width(), 30);
    EXPECT_EQ(cropped->GetPixel(0, 0), c.Center ? clLime : clRed) << "the middle shows";
    EXPECT_EQ(cropped->GetPixel(29, 19), c.Center ? clLime : clRed);
  }
}

TEST(Images, AnImageWithoutPicturePrintsOnlyItsFrame) {
  TRLGraphicSurface surface;
  TOnSurface<TRLImage> image(surface);
  image.Print();
  EXPECT_EQ(surface.ObjectCount(), 0);
}

}  // namespace images_test
