// The page surface: its stream byte for byte (checked by a walker written independently of the
// reader), damaged and foreign streams, the drawing operations, copying and scaling objects,
// macros and the row-break search.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

using namespace banded;

namespace metafile_test {

std::string PageBytes(const TRLGraphicSurface& surface) {
  TStringStream stream;
  surface.SaveToStream(stream);
  return stream.DataString();
}

void LoadBytes(TRLGraphicSurface& surface, const std::string& bytes) {
  TStringStream stream(bytes);
  surface.LoadFromStream(stream);
}

std::string Int32Bytes(int32_t value) {
  std::string bytes(4, '\0');
  PutInt32LE(bytes.data(), value);
  return bytes;
}

// Kind code and data size of every object record, read without the library's reader.
struct TObjectRecord {
  int Kind;
  int32_t Size;
};

std::vector<TObjectRecord> WalkObjects(const std::string& page) {
  size_t at = 18 + 8;
  for (int list = 0; list < 2; ++list) {
    int32_t count = GetInt32LE(page.data() + at);
    at += 4;
    for (int32_t i = 0; i < count; ++i) at += 4 + size_t(GetInt32LE(page.data() + at));
  }
  int32_t count = GetInt32LE(page.data() + at);
  at += 4;
  std::vector<TObjectRecord> records;
  for (int32_t i = 0; i < count; ++i) {
    TObjectRecord record{uint8_t(page[at]), GetInt32LE(page.data() + at + 1)};
    records.push_back(record);
    at += 5 + size_t(record.Size);
  }
  EXPECT_EQ(at, page.size());
  return records;
}

// One object of every kind, made through the drawing operations where there is one.
std::unique_ptr<TRLGraphicSurface> SurfaceWithEveryKind() {
  auto surface = std::make_unique<TRLGraphicSurface>();
  surface->SetWidth(794);
  surface->SetHeight(1123);
  surface->SetOrientation(1);
  surface->SetPaperWidth(210);
  surface->Font().SetName("Arial");
  surface->Pen().SetWidth(2);
  surface->Pen().SetStyle(psDash);
  surface->Brush().SetColor(clRed);
  auto& pixel = surface->NewObject<TRLPixelObject>();
  pixel.BoundsRect = TRect{1, 2, 2, 3};
  pixel.Color = TRLMetaColor{1, 2, 3};
  auto& line = surface->NewObject<TRLLineObject>();
  line.BoundsRect = TRect{10, 10, 50, 11};
  line.FromPoint = TPoint{10, 10};
  line.ToPoint = TPoint{50, 10};
  line.Pen = ToMetaPen(surface->Pen());
  surface->AddRectangle(5, 6, 7, 8);
  surface->AddText(TRect{0, 0, 100, 20}, 3, 4, "Total {PageNumber}", MetaTextAlignmentRight,
                   MetaTextLayoutCenter, MetaTextFlagKeepWhole);
  surface->AddFillRect(TRect{20, 20, 40, 40});
  auto& ellipse = surface->NewObject<TRLEllipseObject>();
  ellipse.BoundsRect = TRect{60, 60, 80, 70};
  const TPoint points[] = {{0, 0}, {10, 0}, {5, 8}};
  surface->AddPolygon(points);
  auto& polyline = surface->NewObject<TRLPolylineObject>();
  polyline.Points.assign(std::begin(points), std::end(points));
  std::unique_ptr<TBitmap> picture = NewBitmap(2, 2);
  surface->AddImage(30, 40, picture.get(), true);
  surface->SetClipRect(TRect{0, 0, 50, 50});
  surface->ResetClipRect();
  return surface;
}

TEST(PageSurfaceStream, EmptySurfaceIsSignatureAndFiveZeros) {
  TRLGraphicSurface surface;
  std::string expected = std::string("RLGraphicSurface3\x1A", 18) + std::string(20, '\0');
  EXPECT_EQ(PageBytes(surface), expected);
  TRLGraphicSurface copy;
  LoadBytes(copy, expected);
  EXPECT_EQ(copy.ObjectCount(), 0);
  EXPECT_FALSE(copy.Modified());
}

TEST(PageSurfaceStream, EveryKindRoundTripsByteIdentically) {
  auto surface = SurfaceWithEveryKind();
  std::string bytes = PageBytes(*surface);
  TRLGraphicSurface copy;
  LoadBytes(copy, bytes);
  EXPECT_EQ(PageBytes(copy), bytes);
  EXPECT_FALSE(copy.Modified());

  // Data sizes: 24 common bytes, pen 9, brush 4, font 22, points 8 each.
  std::string imageData = static_cast<TRLImageObject&>(copy.Objects(8)).Data;
  const std::vector<std::pair<int, int32_t>> expected = {
      {gkPixel, 27},
      {gkLine, 24 + 16 + 9 + 4},
      {gkRectangle, 37},
      {gkText, 24 + 12 + 4 + 18 + 4 + 22},
      {gkFillRect, 28},
      {gkEllipse, 37},
      {gkPolygon, 24 + 13 + 4 + 24},
      {gkPolyline, 24 + 9 + 4 + 24},
      {gkImage, 24 + 4 + int32_t(imageData.size()) + 1},
      {gkSetClipRect, 24},
      {gkResetClipRect, 24}};
  std::vector<TObjectRecord> records = WalkObjects(bytes);
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[i].Kind, expected[i].first) << i;
    EXPECT_EQ(records[i].Size, expected[i].second) << i;
    EXPECT_EQ(copy.Objects(int(i)).Kind(), expected[i].first) << i;
  }
  const auto& text = static_cast<TRLTextObject&>(copy.Objects(3));
  EXPECT_EQ(text.Text, "Total {PageNumber}");
  EXPECT_EQ(text.FontName(), "Arial");
  EXPECT_EQ(text.Brush.Color, (TRLMetaColor{255, 0, 0}));
  EXPECT_EQ(static_cast<TRLLineObject&>(copy.Objects(1)).Pen.Style, 2);
  EXPECT_EQ(imageData.substr(0, 5), "BMPBM");
  EXPECT_TRUE(static_cast<TRLImageObject&>(copy.Objects(8)).Parity);
  EXPECT_EQ(copy.Macros().Text(), "Orientation=1\r\nPaperWidth=210.0000\r\n");
}

TEST(PageSurfaceStream, UnknownKindIsSkippedBySize) {
  TRLGraphicSurface surface;
  surface.AddText(TRect{1, 2, 3, 4}, 1, 2, "after", 1, 1, 5);
  std::string bytes = PageBytes(surface);
  size_t objectCountAt = 18 + 8 + 4 + 4 + 4 + surface.Fonts().Get(0).size();
  ASSERT_EQ(GetInt32LE(bytes.data() + objectCountAt), 1);
  std::string foreign = std::string(1, '\x0C') + Int32Bytes(7) + "1234567";
  bytes.replace(objectCountAt, 4, Int32Bytes(2) + foreign);
  TRLGraphicSurface copy;
  LoadBytes(copy, bytes);
  ASSERT_EQ(copy.ObjectCount(), 1);
  const auto& text = static_cast<TRLTextObject&>(copy.Objects(0));
  EXPECT_EQ(text.Text, "after");
  EXPECT_EQ(text.BoundsRect, (TRect{1, 2, 3, 4}));
}

std::string CorruptionMessage(const std::string& bytes) {
  TRLGraphicSurface surface;
  surface.AddFillRect(TRect{0, 0, 1, 1});
  try {
    LoadBytes(surface, bytes);
  } catch (const Exception& e) {
    EXPECT_EQ(surface.ObjectCount(), 0) << "the page is left cleared";
    return e.Message();
  }
  return "(no error)";
}

TEST(PageSurfaceStream, EveryTruncationRaisesFileCorrupted) {
  std::string bytes = PageBytes(*SurfaceWithEveryKind());
  for (size_t length = 0; length < bytes.size(); ++length)
    ASSERT_EQ(CorruptionMessage(bytes.substr(0, length)), RLMessages().MsgFileCorrupted)
        << "cut at " << length;
}

TEST(PageSurfaceStream, LengthsThatLieRaiseFileCorrupted) {
  TRLGraphicSurface surface;
  surface.AddText(TRect{0, 0, 10, 10}, 0, 0, "abc", 1, 1, 5);
  const std::string page = PageBytes(surface);
  size_t fontsAt = 18 + 8 + 4;
  size_t recordAt = fontsAt + 4 + 4 + surface.Fonts().Get(0).size() + 4;
  size_t textLengthAt = recordAt + 5 + 24 + 1 + 1 + 8 + 2;
  ASSERT_EQ(GetInt32LE(page.data() + textLengthAt), 3);
  struct TCase {
    const char* Name;
    size_t At;
    int32_t Value;
  };
  const TCase cases[] = {{"negative macro count", 26, -1},
                         {"huge font name", fontsAt + 4, 0x7FFFFFFF},
                         {"object size past the end", recordAt + 1, 1000},
                         {"object size below its fields", recordAt + 1, 30},
                         {"negative object size", recordAt + 1, -5},
                         {"text longer than its object", textLengthAt, 0x7FFFFFF0}};
  for (const TCase& c : cases) {
    std::string bytes = page;
    PutInt32LE(bytes.data() + c.At, c.Value);
    EXPECT_EQ(CorruptionMessage(bytes), RLMessages().MsgFileCorrupted) << c.Name;
  }
  std::string wrongSignature = page;
  wrongSignature[16] = '2';
  EXPECT_EQ(CorruptionMessage(wrongSignature), RLMessages().MsgFileCorrupted);
}

// Damage anywhere either still reads as a page or raises; it never reads past the end.
TEST(PageSurfaceStream, RandomDamageReadsOrRaises) {
  const std::string page = PageBytes(*SurfaceWithEveryKind());
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = page;
    for (int flips = 1 + int(next() % 4); flips > 0; --flips)
      bytes[next() % bytes.size()] = char(next() >> 16);
    TRLGraphicSurface surface;
    try {
      LoadBytes(surface, bytes);
    } catch (const Exception&) {
      EXPECT_EQ(surface.ObjectCount(), 0);
    }
  }
}

TEST(PageSurface, FontNamesAreStoredOnceIgnoringCase) {
  TRLGraphicSurface surface;
  surface.Font().SetName("Arial");
  surface.AddText(TRect{}, 0, 0, "a", 1, 1, 5);
  surface.Font().SetName("ARIAL");
  surface.AddText(TRect{}, 0, 0, "b", 1, 1, 5);
  surface.Font().SetName("Courier New");
  surface.AddText(TRect{}, 0, 0, "c", 1, 1, 5);
  EXPECT_EQ(surface.Fonts().CommaText(), "Arial,\"Courier New\"");
  EXPECT_EQ(static_cast<TRLTextObject&>(surface.Objects(1)).Font.NameId, 0);
  EXPECT_EQ(static_cast<TRLTextObject&>(surface.Objects(2)).Font.NameId, 1);
}

TEST(PageSurface, CaptureOfTheTools) {
  TRLGraphicSurface surface;
  surface.Pen().SetColor(clBtnShadow);
  surface.Pen().SetMode(pmXor);
  surface.Pen().SetStyle(psDashDotDot);
  surface.Pen().SetWidth(3);
  surface.Brush().SetColor(RGB(10, 20, 30));
  surface.Brush().SetStyle(bsDiagCross);
  surface.Font().SetStyle({fsBold, fsStrikeOut});
  surface.Font().SetPitch(fpFixed);
  surface.Font().SetSize(12);
  surface.AddRectangle(0, 0, 5, 5);
  surface.AddText(TRect{}, 0, 0, "x", 1, 1, 5);
  const auto& rect = static_cast<TRLRectangleObject&>(surface.Objects(0));
  EXPECT_EQ(rect.Pen.Color, ToMetaColor(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(rect.Pen.Mode, 15);
  EXPECT_EQ(rect.Pen.Style, 5);
  EXPECT_EQ(rect.Pen.Width, 3);
  EXPECT_EQ(rect.Brush.Color, (TRLMetaColor{10, 20, 30}));
  EXPECT_EQ(rect.Brush.Style, 8);
  const auto& text = static_cast<TRLTextObject&>(surface.Objects(1));
  EXPECT_EQ(text.Font.Style, 9);
  EXPECT_EQ(text.Font.Pitch, 3);
  EXPECT_EQ(text.Font.Size, 12);
  EXPECT_EQ(text.Font.PixelsPerInch, 96);
  EXPECT_EQ(text.Font.Color, (TRLMetaColor{0, 0, 0}));
}

TEST(PageSurface, ClipObjectsNestAndResetRecordsThePreviousRectangle) {
  TRLGraphicSurface surface;
  surface.SetWidth(100);
  surface.SetHeight(200);
  surface.SetClipRect(TRect{10, 10, 50, 50});
  surface.SetClipRect(TRect{20, 20, 30, 30});
  surface.ResetClipRect();
  surface.ResetClipRect();
  EXPECT_EQ(surface.Objects(2).BoundsRect, (TRect{20, 20, 30, 30}));
  EXPECT_EQ(surface.Objects(3).BoundsRect, (TRect{10, 10, 50, 50}));
  EXPECT_EQ(surface.ClipRect(), (TRect{0, 0, 100, 200}));
  surface.Close();
  surface.SetClipRect(TRect{1, 1, 2, 2});
  surface.Close();
  surface.ResetClipRect();
  EXPECT_EQ(surface.Objects(5).BoundsRect, (TRect{0, 0, 100, 200})) << "Open resets the clip";
}

TEST(PageSurface, PolygonBoundsGrowByOnePixel) {
  TRLGraphicSurface surface;
  const TPoint points[] = {{10, 20}, {30, 5}, {15, 40}};
  surface.AddPolygon(points);
  surface.AddPolygon({});
  EXPECT_EQ(surface.Objects(0).BoundsRect, (TRect{9, 4, 31, 41}));
  EXPECT_EQ(surface.Objects(1).BoundsRect, (TRect{}));
}

TEST(PageSurface, ImagesFittedAndCropped) {
  std::unique_ptr<TBitmap> picture = NewBitmap(40, 20);
  TRLGraphicSurface surface;
  surface.AddFittedImage(TRect{0, 0, 100, 100}, picture.get(), true);
  EXPECT_EQ(surface.Objects(0).BoundsRect, (TRect{0, 25, 100, 75}));
  surface.AddCroppedImage(TRect{100, 100, 120, 110}, picture.get(), false);
  ASSERT_EQ(surface.ObjectCount(), 2);
  EXPECT_EQ(surface.Objects(1).BoundsRect, (TRect{100, 100, 120, 110}));
  std::unique_ptr<TGraphic> part =
      DataToGraphic(static_cast<TRLImageObject&>(surface.Objects(1)).Data);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->Width(), 20);
  EXPECT_EQ(part->Height(), 10);
  surface.AddCroppedImage(TRect{0, 0, 30, 30}, picture.get(), true);
  EXPECT_EQ(surface.Objects(2).BoundsRect, (TRect{0, 5, 30, 25}));
  surface.AddCroppedImage(TRect{0, 0, 0, 10}, picture.get(), false);
  surface.AddCroppedImage(TRect{0, 0, 10, 10}, nullptr, false);
  EXPECT_EQ(surface.ObjectCount(), 3) << "nothing visible, nothing added";
}

// A cropped picture shows the source's own pixels, whatever its format; a whole opaque bitmap
// that fits is stored as it is, in its own format.
TEST(PageSurface, CroppedPicturesKeepTheirPixels) {
  for (TPixelFormat format : {pf32bit, pf24bit, pf16bit, pf8bit, pf4bit, pf1bit}) {
    SCOPED_TRACE(int(format));
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(format);
    picture->SetSize(7, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) picture->SetPixel(x, y, (x * 3 + y) % 4 ? clWhite : clBlack);
    TRLGraphicSurface surface;
    surface.AddCroppedImage(TRect{0, 0, 5, 3}, picture.get(), true);
    surface.AddCroppedImage(TRect{0, 0, 50, 50}, picture.get(), false);
    ASSERT_EQ(surface.ObjectCount(), 2);
    std::unique_ptr<TGraphic> part =
        DataToGraphic(static_cast<TRLImageObject&>(surface.Objects(0)).Data);
    ASSERT_TRUE(part);
    ASSERT_EQ(part->Width(), 5);
    ASSERT_EQ(part->Height(), 3);
    const TPixelImage pixels = part->ToImage();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(pixels.Row(y)[x] & 0xFFFFFF, (x * 3 + 3 + y + 1) % 4 ? 0xFFFFFFu : 0u)
            << x << ", " << y;
    EXPECT_EQ(static_cast<TRLImageObject&>(surface.Objects(1)).Data, GraphicToData(picture.get()));
  }
}

// Parts of pictures cut on every page are kept, but follow the pixels and the colour table they
// are cut from: a change inside the part shows in the next cut, one outside it does not, and
// more pictures than are kept, cut in turn, each give their own part.
TEST(PageSurface, ACroppedPictureCutAgainShowsItsCurrentPixels) {
  TRLGraphicSurface surface;
  const auto cut = [&surface](const TBitmap& picture) {
    surface.AddCroppedImage(TRect{0, 0, 6, 4}, &picture, false);
    return static_cast<TRLImageObject&>(surface.Objects(surface.ObjectCount() - 1)).Data;
  };
  const auto black = [](const std::string& data, int x, int y) {
    return (DataToGraphic(data)->ToImage().Row(y)[x] & 0xFFFFFF) == 0;
  };
  for (TPixelFormat format : {pf32bit, pf24bit, pf8bit}) {
    SCOPED_TRACE(int(format));
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(format);
    picture->SetSize(8, 4);
    const std::string white = cut(*picture);
    EXPECT_EQ(cut(*picture), white);
    picture->SetPixel(2, 1, clBlack);
    const std::string dotted = cut(*picture);
    EXPECT_TRUE(black(dotted, 2, 1));
    EXPECT_FALSE(black(white, 2, 1));
    picture->SetPixel(7, 1, clBlack);
    EXPECT_EQ(cut(*picture), dotted);
    if (format != pf8bit) continue;
    std::vector<TColor> palette = picture->Palette();
    for (TColor& color : palette) color = clRed;
    picture->SetPalette(palette);
    EXPECT_FALSE(black(cut(*picture), 2, 1));
  }
  std::vector<std::unique_ptr<TBitmap>> pictures;
  for (int i = 0; i < 24; ++i) {
    pictures.push_back(NewBitmap(8, 4));
    pictures.back()->SetPixel(i % 6, i / 6, clBlack);
  }
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 24; ++i) {
      SCOPED_TRACE(i);
      const std::string data = cut(*pictures[size_t(i)]);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(black(data, x, y), x == i % 6 && y == i / 6);
    }
}

TEST(PageSurface, PictureData) {
  std::unique_ptr<TBitmap> picture = NewBitmap(3, 2);
  std::string data = GraphicToData(picture.get());
  EXPECT_EQ(data.substr(0, 3), "BMP");
  std::unique_ptr<TGraphic> back = DataToGraphic(data);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 3);
  EXPECT_EQ(GraphicToData(nullptr), "NIL");
  EXPECT_EQ(DataToGraphic("NIL"), nullptr);
  EXPECT_EQ(DataToGraphic(""), nullptr);
  EXPECT_EQ(DataToGraphic("PNGxxxx"), nullptr);
  EXPECT_THROW(DataToGraphic("BMPdamaged"), EInvalidGraphic);
}

TEST(PageSurface, InflateScalesCoordinatesPenWidthsAndFontSizes) {
  struct TCase {
    double ScaleX;
    int32_t Width;
    int32_t Expected;
  };
  const TCase cases[] = {{2, 0, 0}, {2, 1, 2}, {0.25, 1, 1}, {0.5, 5, 2}, {1.5, 3, 4}};
  for (const TCase& c : cases) {
    TRLGraphicSurface surface;
    surface.Pen().SetWidth(c.Width);
    surface.AddRectangle(0, 0, 1, 1);
    surface.Objects(0).Inflate(c.ScaleX, 1);
    EXPECT_EQ(static_cast<TRLRectangleObject&>(surface.Objects(0)).Pen.Width, c.Expected)
        << c.ScaleX << " x " << c.Width;
  }
  TRLGraphicSurface surface;
  surface.Font().SetSize(9);
  surface.AddText(TRect{1, 3, 5, 7}, 5, 9, "t", 1, 1, 5);
  auto& text = static_cast<TRLTextObject&>(surface.Objects(0));
  text.Inflate(0.5, 0.5);
  EXPECT_EQ(text.BoundsRect, (TRect{0, 2, 2, 4})) << "halves round to even";
  EXPECT_EQ(text.Origin, (TPoint{2, 4}));
  EXPECT_EQ(text.Font.Size, 4);
  text.Offset(10, -1);
  EXPECT_EQ(text.BoundsRect, (TRect{10, 1, 12, 3}));
  EXPECT_EQ(text.Origin, (TPoint{12, 3}));
  EXPECT_THROW(text.Inflate(1e10, 1), EOverflow);
  EXPECT_THROW(text.Offset(INT32_MAX, 0), EIntOverflow);
}

TEST(PageSurface, SurfaceCopyRegistersFontsAndMovesObjects) {
  TRLGraphicSurface source;
  source.Font().SetName("Times New Roman");
  source.AddText(TRect{0, 0, 10, 10}, 1, 1, "x", 1, 1, 5);
  const TPoint points[] = {{0, 0}, {4, 4}};
  source.AddPolygon(points);
  source.Objects(0).Tag = 7;
  TRLGraphicSurface target;
  target.Font().SetName("Arial");
  target.AddText(TRect{}, 0, 0, "y", 1, 1, 5);
  target.AddSurfaceCopy(100, 200, source);
  ASSERT_EQ(target.ObjectCount(), 3);
  const auto& text = static_cast<TRLTextObject&>(target.Objects(1));
  EXPECT_EQ(text.FontName(), "Times New Roman");
  EXPECT_EQ(text.Font.NameId, 1);
  EXPECT_EQ(text.BoundsRect, (TRect{100, 200, 110, 210}));
  EXPECT_EQ(text.Origin, (TPoint{101, 201}));
  EXPECT_EQ(text.GroupId, source.Objects(0).GroupId);
  EXPECT_EQ(text.Tag, 0);
  EXPECT_EQ(static_cast<TRLPolygonObject&>(target.Objects(2)).Points[1], (TPoint{104, 204}));
  target.AddSurfaceCopy(0, 0, target);
  EXPECT_EQ(target.ObjectCount(), 6) << "a surface copies itself once";
}

TEST(PageSurface, ScaledCopyTakesWhatMeetsTheSourceRectangle) {
  TRLGraphicSurface source;
  source.Pen().SetWidth(1);
  source.AddRectangle(10, 10, 20, 20);
  source.AddRectangle(200, 200, 210, 210);
  TRLGraphicSurface target;
  target.SetWidth(500);
  target.SetHeight(500);
  target.AddScaledCopy(TRect{100, 100, 300, 300}, source, TRect{0, 0, 100, 100});
  ASSERT_EQ(target.ObjectCount(), 3);
  EXPECT_EQ(target.Objects(0).Kind(), gkSetClipRect);
  EXPECT_EQ(target.Objects(0).BoundsRect, (TRect{100, 100, 300, 300}));
  EXPECT_EQ(target.Objects(1).BoundsRect, (TRect{120, 120, 140, 140}));
  EXPECT_EQ(static_cast<TRLRectangleObject&>(target.Objects(1)).Pen.Width, 2);
  EXPECT_EQ(target.Objects(2).Kind(), gkResetClipRect);
  target.AddScaledCopy(TRect{0, 0, 10, 10}, source, TRect{0, 0, 0, 100});
  EXPECT_EQ(target.ObjectCount(), 5) << "an empty source rectangle copies nothing";
}

// Taking a surface that is about to be cleared gives the page the copy would have given: the
// same objects, moved, with their fonts registered in the page (Tag 0 again); the source keeps
// only what the part leaves out. An object that cannot be moved stays in the source, after
// the ones moved before it.
TEST(PageSurface, TakingASurfaceGivesWhatCopyingItGives) {
  const auto fill = [](TRLGraphicSurface& source) {
    source.Font().SetName("Times New Roman");
    source.AddText(TRect{0, 0, 10, 10}, 1, 1, "x", 1, 1, 5);
    source.Pen().SetWidth(3);
    source.AddRectangle(20, 20, 40, 40);
    const TPoint points[] = {{0, 0}, {4, 4}};
    source.AddPolygon(points);
    source.Font().SetName("Courier New");
    source.AddText(TRect{300, 300, 310, 310}, 301, 301, "far", 1, 1, 5);
    source.Objects(0).Tag = 7;
  };
  const auto page = [] {
    auto target = std::make_unique<TRLGraphicSurface>();
    target->SetWidth(500);
    target->SetHeight(500);
    target->Font().SetName("Arial");
    target->AddText(TRect{}, 0, 0, "y", 1, 1, 5);
    return target;
  };
  const TRect part{0, 0, 100, 100}, dest{50, 60, 150, 160};
  struct TCase {
    const char* Name;
    std::function<void(TRLGraphicSurface&, const TRLGraphicSurface&)> Copy;
    std::function<void(TRLGraphicSurface&, TRLGraphicSurface&)> Take;
    int Left;
  };
  const TCase cases[] = {
      {"whole", [](auto& t, const auto& s) { t.AddSurfaceCopy(100, 200, s); },
       [](auto& t, auto& s) { t.TakeSurface(100, 200, s); }, 0},
      {"part", [&](auto& t, const auto& s) { t.AddScaledCopy(dest, s, part); },
       [&](auto& t, auto& s) { t.TakeSurfacePart(dest, s, part); }, 1},
  };
  for (const TCase& c : cases) {
    TRLGraphicSurface copied, taken;
    fill(copied);
    fill(taken);
    const auto byCopy = page(), byTaking = page();
    c.Copy(*byCopy, copied);
    c.Take(*byTaking, taken);
    EXPECT_EQ(PageBytes(*byTaking), PageBytes(*byCopy)) << c.Name;
    for (int i = 0; i < byTaking->ObjectCount(); ++i) {
      EXPECT_EQ(&byTaking->Objects(i).Surface(), byTaking.get()) << c.Name;
      EXPECT_EQ(byTaking->Objects(i).Tag, 0) << c.Name;
    }
    ASSERT_EQ(taken.ObjectCount(), c.Left) << c.Name;
    if (c.Left == 1) {
      EXPECT_EQ(static_cast<TRLTextObject&>(taken.Objects(0)).FontName(), "Courier New");
      EXPECT_EQ(&taken.Objects(0).Surface(), &taken);
    }
  }

  TRLGraphicSurface source;
  fill(source);
  source.Objects(2).Offset(INT32_MAX - 10, 0);
  TRLGraphicSurface target;
  EXPECT_THROW(target.TakeSurface(100, 0, source), EIntOverflow);
  EXPECT_EQ(target.ObjectCount(), 2);
  ASSERT_EQ(source.ObjectCount(), 2);
  EXPECT_EQ(source.Objects(0).Kind(), gkPolygon);
  EXPECT_EQ(static_cast<TRLTextObject&>(source.Objects(1)).FontName(), "Courier New");
}

TEST(PageSurface, FindRowBreakMovesAboveKeepWholeTexts) {
  struct TText {
    int Top;
    int Bottom;
    uint16_t Flags;
  };
  struct TCase {
    std::vector<TText> Texts;
    int NearRow;
    bool Result;
    int Row;
  };
  const TCase cases[] = {
      {{{10, 30, 4}}, 20, true, 10},
      {{{10, 30, 5}}, 10, true, 10},
      {{{10, 30, 1}}, 20, true, 20},
      {{{0, 30, 4}}, 20, false, 0},
      {{{20, 40, 4}, {5, 25, 4}}, 30, true, 5},
      {{{5, 25, 4}, {20, 40, 4}}, 30, true, 5},
      {{}, 0, false, 0},
  };
  for (const TCase& c : cases) {
    TRLGraphicSurface surface;
    for (const TText& t : c.Texts)
      surface.AddText(TRect{0, t.Top, 10, t.Bottom}, 0, 0, "t", 1, 1, t.Flags);
    surface.AddFillRect(TRect{0, 0, 100, 100});
    int row = -1;
    EXPECT_EQ(surface.FindRowBreak(c.NearRow, row), c.Result) << c.NearRow;
    EXPECT_EQ(row, c.Row) << c.NearRow;
  }
}

TEST(PageSurface, MacrosAndTheirTypedForms) {
  TRLGraphicSurface surface;
  EXPECT_EQ(surface.Orientation(), 1);
  EXPECT_EQ(surface.PaperWidth(), 0);
  surface.SetOrientation(2);
  surface.SetPaperWidth(215.9);
  surface.SetPaperHeight(279.4);
  EXPECT_EQ(surface.Macros().Text(),
            "Orientation=2\r\nPaperWidth=215.9000\r\nPaperHeight=279.4000\r\n");
  EXPECT_EQ(surface.Orientation(), 2);
  EXPECT_DOUBLE_EQ(surface.PaperHeight(), 279.4);
  surface.Macros().SetValues("PaperWidth", "abc");
  surface.Macros().SetValues("Orientation", "x");
  EXPECT_EQ(surface.PaperWidth(), 0);
  EXPECT_EQ(surface.Orientation(), 1);
}

TEST(PageSurface, MacroExpansion) {
  TRLGraphicSurface surface;
  surface.Macros().Add("PageNumber=3");
  surface.Macros().Add("Loop={PageNumber}");
  surface.Macros().Add("Empty=");
  const std::pair<const char*, const char*> cases[] = {
      {"{PageNumber}", "3"},
      {"Page {pagenumber} of 9", "Page 3 of 9"},
      {"{PageNumber}{PageNumber}", "33"},
      {"{Loop}", "{PageNumber}"},
      {"{Unknown} {PageNumber}", "{Unknown} 3"},
      {"{PageNumber", "{PageNumber"},
      {"{a{PageNumber}", "{a{PageNumber}"},
      {"[{Empty}]", "[]"},
      {"no macros", "no macros"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(surface.ExpandMacros(text), expected);
}

TEST(PageSurface, StateFlags) {
  TRLGraphicSurface surface;
  EXPECT_FALSE(surface.Opened());
  EXPECT_FALSE(surface.Modified());
  EXPECT_EQ(surface.PageIndex(), -1);
  TObject control;
  surface.SetGeneratorId(&control);
  surface.AddFillRect(TRect{0, 0, 1, 1});
  EXPECT_TRUE(surface.Opened());
  EXPECT_TRUE(surface.Modified());
  EXPECT_EQ(surface.GeneratorId(), nullptr) << "opening resets the generator";
  EXPECT_EQ(surface.Objects(0).GeneratorId, 0);
  surface.SetGeneratorId(&control);
  surface.Clear();
  EXPECT_EQ(surface.ObjectCount(), 0);
  EXPECT_THROW(surface.Objects(0), EListError);
  EXPECT_EQ(surface.GeneratorId(), nullptr);
  int32_t group = NewGroupId();
  surface.AddFillRect(TRect{0, 0, 1, 1});
  EXPECT_EQ(surface.Objects(0).GroupId, group);
  EXPECT_EQ(NewGroupId(), group + 1);
}

}  // namespace metafile_test
