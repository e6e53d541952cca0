// Site decorations: the gradient colour formula and its steps, background placement and tiles,
// margins in stored forms, and the band lists sorted by Top.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "banded/RLMetaFile.h"
#include "banded/RLReport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Filer.h"

using namespace banded;

namespace decorations_test {

std::string StepText(const TRLFillRectObject& fill) {
  const TRect& r = fill.BoundsRect;
  const TRLMetaColor& c = fill.Brush.Color;
  return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue) +
         " " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
         std::to_string(r.Right) + "," + std::to_string(r.Bottom);
}

TEST(BandedDecorations, GradientSteps) {
  struct TCase {
    const char* Name;
    TRLDegradeDirection Direction;
    TColor From, To;
    int Granularity;
    TRect Area;
    std::vector<std::string> Steps;
  };
  const TCase cases[] = {
      {"black to white over two rows",
       ddVertical,
       clBlack,
       clWhite,
       1,
       Rect(0, 0, 10, 2),
       {"0,0,0 0,0,10,1", "128,128,128 0,1,10,2"}},
      // Each channel is s + round(t x e) - round(t x s), halves to even.
      {"from a colour",
       ddVertical,
       RGB(200, 10, 255),
       RGB(100, 20, 0),
       1,
       Rect(0, 0, 10, 2),
       {"200,10,255 0,0,10,1", "150,15,127 0,1,10,2"}},
      {"steps of 4 over 10",
       ddHorizontal,
       clBlack,
       RGB(90, 30, 255),
       4,
       Rect(0, 0, 10, 5),
       {"0,0,0 0,0,4,5", "30,10,85 4,0,8,5", "60,20,170 8,0,10,5"}},
      {"granularity 0 as 1",
       ddHorizontal,
       clBlack,
       clWhite,
       0,
       Rect(5, 0, 8, 1),
       {"0,0,0 5,0,6,1", "85,85,85 6,0,7,1", "170,170,170 7,0,8,1"}},
      {"negative granularity as 1",
       ddVertical,
       clBlack,
       clWhite,
       -3,
       Rect(0, 0, 1, 2),
       {"0,0,0 0,0,1,1", "128,128,128 0,1,1,2"}},
      {"nothing to fill", ddVertical, clBlack, clWhite, 1, Rect(0, 5, 10, 5), {}},
  };
  for (const TCase& c : cases) {
    TRLCustomSite site(nullptr);
    site.SetColor(c.From);
    site.Degrade().SetDirection(c.Direction);
    site.Degrade().SetOppositeColor(c.To);
    site.Degrade().SetGranularity(c.Granularity);
    TRLGraphicSurface surface;
    site.Degrade().PrintTo(surface, c.Area);
    std::vector<std::string> steps;
    for (int i = 0; i < surface.ObjectCount(); ++i)
      steps.push_back(StepText(static_cast<TRLFillRectObject&>(surface.Objects(i))));
    EXPECT_EQ(steps, c.Steps) << c.Name;
  }
}

std::unique_ptr<TBitmap> HalvesPicture(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, x < width / 2 ? clRed : clBlue);
  return bitmap;
}

// Where the background lands on a surface: the image objects' rectangles.
std::vector<TRect> BackgroundPlaces(TRLBackground& background, const TRect& area) {
  TRLGraphicSurface surface;
  background.PrintTo(surface, area);
  std::vector<TRect> places;
  for (int i = 0; i < surface.ObjectCount(); ++i) places.push_back(surface.Objects(i).BoundsRect);
  return places;
}

TEST(BandedDecorations, BackgroundPlacement) {
  TRLCustomSite site(nullptr);
  TRLBackground& background = site.Background();
  EXPECT_EQ(BackgroundPlaces(background, Rect(0, 0, 200, 100)), std::vector<TRect>{})
      << "no picture, nothing drawn";

  background.SetAutoSize(false);
  TPicture picture;
  picture.TakeGraphic(HalvesPicture(30, 20));
  background.SetPicture(&picture);
  background.SetAlign(faRightBottom);
  background.SetStretch(true);
  EXPECT_EQ(BackgroundPlaces(background, Rect(0, 0, 200, 100)),
            std::vector<TRect>{Rect(160, 60, 200, 100)});
  background.SetStretch(false);
  EXPECT_EQ(BackgroundPlaces(background, Rect(0, 0, 200, 100)),
            std::vector<TRect>{Rect(160, 60, 190, 80)});
  background.SetArrange(baCenter);
  EXPECT_EQ(BackgroundPlaces(background, Rect(0, 0, 200, 100)),
            std::vector<TRect>{Rect(80, 30, 110, 50)});

  background.SetAutoSize(true);
  EXPECT_EQ(background.Width(), 30);
  EXPECT_EQ(background.Height(), 20);
}

TEST(BandedDecorations, DistributedTilesShiftEverySecondRow) {
  TRLCustomSite site(nullptr);
  TRLBackground& background = site.Background();
  TPicture picture;
  picture.TakeGraphic(HalvesPicture(40, 40));
  background.SetPicture(&picture);
  background.SetStretch(true);
  background.SetArrange(baDistributed);
  TRLGraphicSurface surface;
  background.PrintTo(surface, Rect(0, 0, 80, 80));
  ASSERT_EQ(surface.ObjectCount(), 1);
  std::unique_ptr<TGraphic> tiles =
      DataToGraphic(static_cast<TRLImageObject&>(surface.Objects(0)).Data);
  auto* bitmap = dynamic_cast<TBitmap*>(tiles.get());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetPixel(5, 5), clRed) << "first row starts at 0";
  EXPECT_EQ(bitmap->GetPixel(5, 45), clBlue) << "second row starts at -20";
  EXPECT_EQ(bitmap->GetPixel(25, 45), clRed);

  // Tiles of no size would never advance: nothing is drawn.
  background.SetWidth(0);
  EXPECT_EQ(BackgroundPlaces(background, Rect(0, 0, 80, 80)), std::vector<TRect>{});
}

// Records the names of the defined properties a writer would store.
class TStoredNames : public TFiler {
public:
  using TFiler::TFiler;
  void DefineProperty(std::string_view name, const TReaderProc&, const TWriterProc&,
                      bool hasData) override {
    if (hasData) Names.emplace_back(name);
  }
  void DefineBinaryProperty(std::string_view, const TStreamProc&, const TStreamProc&,
                            bool) override {}
  std::vector<std::string> Names;
};

TEST(BandedDecorations, MarginsAreStoredOnlyWhenTheyDifferFromTheirDefaults) {
  TRLCustomSite site(nullptr);
  TRLMargins& margins = site.Margins();
  margins.SetDefaults(10, 10, 10, 10);
  TMemoryStream stream;
  TStoredNames none(stream);
  margins.DefineProperties(none);
  EXPECT_EQ(none.Names, std::vector<std::string>{});

  margins.SetLeftMargin(12);
  TStoredNames one(stream);
  margins.DefineProperties(one);
  EXPECT_EQ(one.Names, std::vector<std::string>{"LeftMargin"});

  TRLMargins copy(&site);
  copy.Assign(&margins);
  EXPECT_EQ(copy.LeftMargin(), 12);
  EXPECT_EQ(copy.TopMargin(), 10);
  TStoredNames copied(stream);
  copy.DefineProperties(copied);
  EXPECT_EQ(copied.Names.size(), 4u) << "defaults are not copied";
}

TEST(BandedDecorations, SortedBandsKeepTheOrderOfEqualTops) {
  TRLCustomSite owner(nullptr);
  auto band = [&owner](int top) {
    auto* b = new TRLBand(&owner);
    b->SetTop(top);
    return b;
  };
  TRLBand* first = band(10);
  TRLBand* second = band(10);
  TRLBand* above = band(5);
  TRLBand* header = band(0);
  header->SetBandType(btHeader);
  TRLSortedBands sorted;
  for (TRLCustomControl* control :
       {static_cast<TRLCustomControl*>(first), static_cast<TRLCustomControl*>(second),
        static_cast<TRLCustomControl*>(above), static_cast<TRLCustomControl*>(header),
        static_cast<TRLCustomControl*>(&owner)})
    sorted.Add(control);
  EXPECT_EQ(sorted.List(btDetail), (std::vector<TRLCustomBand*>{above, first, second}));
  EXPECT_EQ(sorted.List(btHeader), (std::vector<TRLCustomBand*>{header}));

  sorted.SetPrinted(btTitle, true);
  sorted.SetPrinted(btHeader, true);
  sorted.ResetPrinted(true);
  EXPECT_TRUE(sorted.Printed(btTitle));
  EXPECT_FALSE(sorted.Printed(btHeader));
  sorted.ResetPrinted(false);
  EXPECT_FALSE(sorted.Printed(btTitle));
}

}  // namespace decorations_test
