// Lines, pictures, shapes and subreports: what they draw (recorded calls and pixels of an
// offscreen page), the picture view's loading by content and its prepared-page attributes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxVariables.h"
#include "report/model/vdxpngimage.h"
#include "support/MetafileFixtures.h"

using namespace report;

namespace {

bool Has(const TRecordingCanvas& canvas, const std::string& line) {
  for (const std::string& l : canvas.Lines())
    if (l == line) return true;
  return false;
}

std::string FileOf(const TGraphic& graphic) {
  TStringStream stream;
  graphic.SaveToStream(stream);
  return stream.DataString();
}

std::string SmallBmp() {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(4, 3);
  bitmap.SetPixel(1, 1, clRed);
  return FileOf(bitmap);
}

std::string SmallJpeg() {
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  TJPEGImage jpeg;
  jpeg.Assign(bitmap);
  return FileOf(jpeg);
}

std::string BlobHeader(std::size_t length) {
  return std::string("\x01\x00\x00\x01", 4) +
         std::string{char(length), char(length >> 8), char(length >> 16), char(length >> 24)};
}

TEST(LineViewTest, CaptionsOfTheKinds) {
  EXPECT_EQ(TvdxLineView(nullptr).GetObjectCaption(), "Line object");
  EXPECT_EQ(TvdxPictureView(nullptr).GetObjectCaption(), "Picture object");
  EXPECT_EQ(TvdxShapeView(nullptr).GetObjectCaption(), "Shape object");
  EXPECT_EQ(TvdxSubreport(nullptr).GetObjectCaption(), "Subreport object");
  EXPECT_EQ(TvdxMemoView(nullptr).GetObjectCaption(), "Text object");
  EXPECT_EQ(TvdxSysMemoView(nullptr).GetObjectCaption(), "System text");
}

TEST(LineViewTest, StraightLinesTakeTheirShapeFromTheBox) {
  struct TCase {
    double Width, Height;
    double WidthAfter, HeightAfter;
    TvdxFrameType Side;
  };
  const TCase cases[] = {{100, 0, 100, 0, ftTop}, {0, 50, 0, 50, ftLeft}, {30, 40, 0, 40, ftLeft}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    TvdxLineView line(nullptr);
    line.SetBounds(10, 10, c.Width, c.Height);
    line.Frame()->SetWidth(2);
    TImageCanvas page(150, 100);
    line.Draw(page, 1, 1, 0, 0);
    EXPECT_EQ(line.Width(), c.WidthAfter);
    EXPECT_EQ(line.Height(), c.HeightAfter);
    EXPECT_EQ(line.Frame()->Typ, TvdxFrameTypes{c.Side});
    if (c.Side == ftTop) {
      EXPECT_EQ(page.GetPixel(60, 10), clBlack);
      EXPECT_EQ(page.GetPixel(60, 14), clWhite);
    } else {
      EXPECT_EQ(page.GetPixel(10, 30), clBlack);
      EXPECT_EQ(page.GetPixel(14, 30), clWhite);
    }
  }
}

TEST(LineViewTest, ArrowheadsOnNearVerticalAndHorizontalLines) {
  TvdxLineView steep(nullptr);
  steep.Diagonal = true;
  steep.ArrowStart = steep.ArrowEnd = true;
  steep.SetBounds(50, 10, 5, 80);
  TRecordingCanvas canvas;
  steep.Draw(canvas, 1, 1, 0, 0);
  // Both bases straight below or above their tips, 20 pixels away, 5 to either side.
  EXPECT_TRUE(Has(canvas, "Polyline 45,30 50,10 55,30")) << canvas.Text();
  EXPECT_TRUE(Has(canvas, "Polyline 50,70 55,90 60,70")) << canvas.Text();

  TvdxLineView flat(nullptr);
  flat.ArrowEnd = true;
  flat.ArrowSolid = true;
  flat.SetBounds(10, 20, 100, 0);
  canvas.Clear();
  flat.Draw(canvas, 1, 1, 0, 0);
  EXPECT_TRUE(Has(canvas, "Polygon 110,20 90,15 90,25")) << canvas.Text();

  TvdxLineView sloped(nullptr);
  sloped.Diagonal = true;
  sloped.ArrowEnd = true;
  sloped.SetBounds(0, 0, 40, 30);
  canvas.Clear();
  sloped.Draw(canvas, 1, 1, 0, 0);
  // 20 pixels back along the 3-4-5 slope from (40, 30) is (24, 18); the base's half-width of 5
  // runs across it.
  EXPECT_TRUE(Has(canvas, "Polyline 27,14 40,30 21,22")) << canvas.Text();
}

// The palette's five line entries, each drawn: a straight line (vertical in a tall box) or a
// diagonal with its arrowheads.
TEST(LineViewTest, DesignerKindsFromThePaletteFlags) {
  struct TCase {
    int Flags;
    bool Diagonal, ArrowStart, ArrowEnd;
    const char* Drawn;
  };
  const TCase cases[] = {
      {0, false, false, false, "FillRect 10,10,11,91\n"},
      {1, true, false, false, "Line 10,10,50,90\n"},
      {2, true, false, true, "Line 10,10,50,90\nPolyline 46,70 50,90 37,74\n"},
      {3, true, true, false, "Line 10,10,50,90\nPolyline 23,26 10,10 14,30\n"},
      {4, true, true, true,
       "Line 10,10,50,90\nPolyline 23,26 10,10 14,30\nPolyline 46,70 50,90 37,74\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flags);
    std::unique_ptr<TvdxComponent> made(
        TvdxComponent::CreateInDesigner(TvdxLineView::StaticClass(), nullptr, c.Flags));
    auto& line = dynamic_cast<TvdxLineView&>(*made);
    EXPECT_TRUE(line.IsDesigning);
    EXPECT_EQ(line.Diagonal, c.Diagonal);
    EXPECT_EQ(line.ArrowStart, c.ArrowStart);
    EXPECT_EQ(line.ArrowEnd, c.ArrowEnd);
    EXPECT_EQ(line.ArrowLength, 20);
    line.SetBounds(10, 10, 40, 80);
    TRecordingCanvas canvas;
    line.Draw(canvas, 1, 1, 0, 0);
    EXPECT_NE(canvas.Text().find(c.Drawn), std::string::npos) << canvas.Text();
  }
}

class PictureViewTest : public ::testing::Test {
protected:
  TvdxReport report{nullptr};
  TvdxPictureView* view = new TvdxPictureView(&report);

  std::int32_t Load(const std::string& bytes) {
    TStringStream stream(bytes);
    return view->LoadPictureFromStream(stream, true);
  }
  std::string Kind() const {
    TGraphic* graphic = view->Picture()->Graphic();
    return graphic ? graphic->ClassName() : "none";
  }
};

TEST_F(PictureViewTest, StreamsRecognisedByTheirFirstBytes) {
  auto png = TPNGObject::CreateBlank(2, 8, 3, 2);
  const std::string jpeg = SmallJpeg();
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::int32_t Result;
    std::string Kind;
  };
  const TCase cases[] = {
      {"a 10-byte stream", std::string("\x01\x00\x00\x01\x02\x00\x00\x00\x00\x00", 10),
       vdxE_INVALIDARG, "none"},
      {"empty", "", vdxE_INVALIDARG, "none"},
      {"BMP", SmallBmp(), vdxS_OK, "TBitmap"},
      {"JPEG", jpeg, vdxS_OK, "TJPEGImage"},
      {"JPEG behind a blob header", BlobHeader(jpeg.size()) + jpeg, vdxS_OK, "TJPEGImage"},
      {"PNG", FileOf(*png), vdxS_OK, "TPNGObject"},
      {"placeable metafile", metafile_fixture::LogoWmf(), vdxS_OK, "TMetafile"},
      {"enhanced metafile behind a blob header",
       BlobHeader(metafile_fixture::ChartEmf().size()) + metafile_fixture::ChartEmf(), vdxS_OK,
       "TMetafile"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    view->Picture()->TakeGraphic(std::make_unique<TBitmap>());
    EXPECT_EQ(Load(c.Bytes), c.Result);
    EXPECT_EQ(Kind(), c.Kind);
  }
  EXPECT_EQ(report.Errors()->Count(), 0);
}

TEST_F(PictureViewTest, ShortStreamsReachTheirDecoders) {
  // Five bytes starting FF D8 are a JPEG as far as recognition goes; its decoder refuses them.
  EXPECT_THROW(Load(std::string("\xff\xd8\xff\xe0\x00", 5)), EJPEG);
  // Six bytes of an icon header with no image.
  EXPECT_THROW(Load(std::string("\x00\x00\x01\x00\x01\x00", 6)), EInvalidGraphic);
  // The 22 bytes of a placeable metafile's key and no metafile behind it.
  EXPECT_THROW(Load(std::string("\xd7\xcd\xc6\x9a", 4) + std::string(30, '\0')),
               EInvalidGraphic);
}

// A dataset with one blob field holding the given bytes.
class TBlobDataSet : public TvdxUserDataSet {
public:
  TBlobDataSet(TComponent* owner, std::string bytes) : TvdxUserDataSet(owner), FBytes(std::move(bytes)) {}
  bool IsBlobField(std::string_view field) override { return field == "FOTO"; }
  Variant Value(std::string_view field) override { return field == "FOTO" ? Variant(FBytes) : Variant(Null()); }

private:
  std::string FBytes;
};

TEST_F(PictureViewTest, FileLinksAndBlobFields) {
  const std::string dir = std::filesystem::temp_directory_path() / ("picture-view-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/logo_7.bmp", std::ios::binary) << SmallBmp();
  report.Variables()->SetVariables("Code", Variant(7));
  view->FileLink = dir + "/LOGO_[Code].bmp";
  view->EvaluateData();
  EXPECT_EQ(Kind(), "TBitmap");
  EXPECT_EQ(view->Picture()->Width(), 4);
  view->FileLink = dir + "/missing.bmp";
  view->EvaluateData();
  EXPECT_EQ(Kind(), "none");
  std::filesystem::remove_all(dir);

  view->FileLink.clear();
  auto* blobs = new TBlobDataSet(&report, BlobHeader(SmallJpeg().size()) + SmallJpeg());
  view->SetDataSet(blobs);
  view->DataField = "FOTO";
  view->EvaluateData();
  EXPECT_EQ(Kind(), "TJPEGImage");
}

// A metafile in a blob field draws its own shapes, stretched into the box with its aspect kept,
// on screen and on a printer alike; the records its player skipped make one line in the
// report's errors however often the record is printed.
TEST_F(PictureViewTest, MetafilesDrawAndTellWhatTheySkipped) {
  view->SetName("Logo");
  view->SetDataSet(new TBlobDataSet(&report, metafile_fixture::LogoWmf()));
  view->DataField = "FOTO";
  view->SetBounds(0, 0, 400, 400);
  for (bool printer : {false, true}) {
    view->EvaluateData();
    TImageCanvas page(400, 400);
    page.SetIsPrinter(printer);
    view->Draw(page, 1, 1, 0, 0);
    // The disc centred at (50, 50) of 200 x 100, at twice the size.
    EXPECT_EQ(page.GetPixel(100, 100), clBlue) << printer;
    EXPECT_EQ(page.GetPixel(100, 170), clBlue) << printer;
    EXPECT_EQ(page.GetPixel(100, 250), clWhite) << printer;
  }
  TRecordingCanvas recording;
  recording.SetIsPrinter(true);
  view->Draw(recording, 1, 1, 0, 0);
  EXPECT_TRUE(Has(recording, "Ellipse 20,20,180,180")) << recording.Text();
  ASSERT_EQ(report.Errors()->Count(), 1);
  EXPECT_EQ(report.Errors()->Get(0), "Logo: 1 metafile records of kinds not drawn were skipped");
}

TEST_F(PictureViewTest, TransparentSwitchesTheColour) {
  EXPECT_EQ(view->Color, clWhite);
  view->SetTransparent(true);
  EXPECT_EQ(view->Color, clTransparent);
  view->SetTransparent(false);
  EXPECT_EQ(view->Color, clWhite);
}

TEST_F(PictureViewTest, AutoSizeAndAttributes) {
  view->SetAutoSize(true);
  Load(SmallBmp());
  EXPECT_EQ(view->Width(), 4);
  EXPECT_EQ(view->Height(), 3);
  EXPECT_TRUE(view->PictureChanged);
  TvdxPictureView reference(nullptr);
  view->SetBounds(reference.Left(), reference.Top(), reference.Width(), reference.Height());
  view->ImageIndex = 3;
  EXPECT_EQ(view->DiffAttributes(&reference), " ImageIndex=\"3\"");
  view->SetTransparent(true);
  view->TransparentColor = clRed;
  EXPECT_EQ(view->DiffAttributes(&reference),
            " Color=\"536870911\" ImageIndex=\"3\" Transparent=\"1\" TransparentColor=\"255\"");
}

TEST_F(PictureViewTest, StretchedPictureKeepsItsAspectAndCentres) {
  auto png = TPNGObject::CreateBlank(2, 8, 20, 10);
  png->Canvas().Brush().SetColor(clBlue);
  png->Canvas().FillRect(TRect{0, 0, 20, 10});
  view->Picture()->SetGraphic(png.get());
  view->Center = true;
  view->SetBounds(0, 0, 40, 40);
  TImageCanvas page(40, 40);
  view->Draw(page, 1, 1, 0, 0);
  EXPECT_EQ(page.GetPixel(20, 20), clBlue);
  EXPECT_EQ(page.GetPixel(20, 5), clWhite);
  EXPECT_EQ(page.GetPixel(20, 34), clWhite);
}

// The palette's flags pick the figure; numbers that are no figure keep the rectangle, which a
// template could not otherwise read back.
TEST(ShapeViewTest, DesignerFiguresFromThePaletteFlags) {
  struct TCase {
    int Flags;
    TvdxShapeKind Shape;
    const char* Drawn;
  };
  const TCase cases[] = {
      {0, skRectangle, "Rectangle 0,0,41,31"},   {1, skRoundRectangle, "RoundRect 0,0,41,31"},
      {2, skEllipse, "Ellipse 0,0,41,31"},       {3, skTriangle, "Polygon 40,30 0,30 20,0"},
      {4, skDiamond, "Polygon 20,0 40,15 20,30 0,15"},
      {5, skDiagonal1, "Line 0,30,40,0"},        {6, skDiagonal2, "Line 0,0,40,30"},
      {7, skRectangle, "Rectangle 0,0,41,31"},   {-1, skRectangle, "Rectangle 0,0,41,31"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flags);
    std::unique_ptr<TvdxComponent> made(
        TvdxComponent::CreateInDesigner(TvdxShapeView::StaticClass(), nullptr, c.Flags));
    auto& shape = dynamic_cast<TvdxShapeView&>(*made);
    EXPECT_TRUE(shape.IsDesigning);
    EXPECT_EQ(shape.Shape, c.Shape);
    shape.SetBounds(0, 0, 40, 30);
    TRecordingCanvas canvas;
    shape.Draw(canvas, 1, 1, 0, 0);
    EXPECT_NE(canvas.Text().find(c.Drawn), std::string::npos) << canvas.Text();
  }
}

TEST(ShapeViewTest, DoubleFrameAndRoundedCorners) {
  TvdxShapeView shape(nullptr);
  shape.SetBounds(10, 10, 40, 30);
  shape.Frame()->SetStyle(fsDouble);
  TRecordingCanvas canvas;
  shape.Draw(canvas, 1, 1, 0, 0);
  EXPECT_TRUE(Has(canvas, "Rectangle 10,10,51,41")) << canvas.Text();
  EXPECT_TRUE(Has(canvas, "Rectangle 12,12,49,39")) << canvas.Text();
  EXPECT_EQ(shape.Frame()->Style(), fsDouble);
  EXPECT_EQ(shape.Left(), 10);

  TvdxShapeView round(nullptr);
  round.Shape = skRoundRectangle;
  round.SetBounds(0, 0, 100, 40);
  canvas.Clear();
  round.Draw(canvas, 1, 1, 0, 0);
  EXPECT_TRUE(Has(canvas, "RoundRect 0,0,101,41 10,10")) << canvas.Text();

  TvdxShapeView reference(nullptr);
  EXPECT_NE(round.DiffAttributes(&reference).find(" Shape=\"1\""), std::string::npos);
  reference.Shape = skRoundRectangle;
  EXPECT_EQ(round.DiffAttributes(&reference).find(" Shape="), std::string::npos);
}

}  // namespace
