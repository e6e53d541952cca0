// The graphics binding run through PascalScript: colour constants and font styles, a bitmap a
// script draws and saves (checked by file and python3's PIL), a metafile drawn back stretched, a
// metafile file read and written back, and the errors of canvases without a device, oversized
// bitmaps and picture files.
#include <gtest/gtest.h>

#include <string>

#include "ScriptTestSupport.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variant.h"
#include "script/qs_script.h"
#include "support/MetafileFixtures.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

namespace {

void WriteText(const std::string& fileName, const std::string& text) {
  TFileStream file(fileName, fmCreate);
  file.WriteBuffer(text.data(), int64_t(text.size()));
}

class ScriptGraphicsBinding : public ScriptFunctionTest {
protected:
  TScratchFolder Folder;
};

TEST_F(ScriptGraphicsBinding, ColourConstantsAndFontStyles) {
  EXPECT_EQ(Run("", "Result := clRed;").AsInteger(), 255);
  for (const char* name : {"clRed", "clBtnFace", "clNone", "clMoneyGreen"}) {
    TqsCustomVariable* entry = Script.Find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->TypeText, "Integer") << name;
  }

  EXPECT_EQ(Run("", "Result := fsBold + fsItalic;").AsInteger(), 3);
  Variant font =
      Run("var f: TFont;", "f := TFont.Create; f.Style := fsBold + fsItalic; Result := f;");
  auto* made = dynamic_cast<TFont*>(font.AsObject());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Style(), (TFontStyles{fsBold, fsItalic}));
}

TEST_F(ScriptGraphicsBinding, ABitmapDrawnAndSavedByAScript) {
  const std::string name = Folder.Path + "drawn.bmp";
  const std::string extent =
      Run("var b: TBitmap; w, h: Integer;",
          "b := TBitmap.Create; b.Width := 120; b.Height := 60;\n"
          "b.Canvas.Brush.Color := clRed; b.Canvas.Pen.Color := clRed;\n"
          "b.Canvas.Rectangle(0, 0, 40, 30);\n"
          "b.Canvas.Brush.Color := clWhite; b.Canvas.Font.Color := clBlack;\n"
          "b.Canvas.Font.Name := 'Arial'; b.Canvas.Font.Size := 14;\n"
          "b.Canvas.TextOut(50, 10, 'Hg'); w := b.Canvas.TextWidth('Hg');\n"
          "h := b.Canvas.TextHeight('Hg'); b.Canvas.Pixels[110, 50] := clBlue;\n"
          "Result := IntToStr(w) + ' ' + IntToStr(h) + ' ' + IntToStr(b.Canvas.Pixels[110, 50]);\n"
          "b.SaveToFile('" +
              name + "');")
          .AsString();
  const std::string blue = " " + std::to_string(0xFF0000);
  ASSERT_TRUE(extent.ends_with(blue)) << extent;

  EXPECT_NE(RunTool("file -b '" + name + "'").find("PC bitmap"), std::string::npos);
  const std::string probe =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]).convert('RGB')\n"
      "w, h = (int(v) for v in sys.argv[2].split()[:2])\n"
      "dark = sum(1 for x in range(50, 50 + w) for y in range(10, 10 + h)\n"
      "           if sum(im.getpixel((x, y))) < 200)\n"
      "print(im.size, im.getpixel((5, 5)), im.getpixel((110, 50)), dark > 10)\n";
  const std::string script = Folder.Path + "probe.py";
  WriteText(script, probe);
  int status = 0;
  EXPECT_EQ(RunTool("/usr/bin/python3 '" + script + "' '" + name + "' '" + extent + "'", status),
            "(120, 60) (255, 0, 0) (0, 0, 255) True\n");
  EXPECT_EQ(status, 0);
}

// Shapes drawn through a metafile canvas land scaled when the metafile is stretched onto a bitmap
// twice its size, and at their own place when drawn at its own size.
TEST_F(ScriptGraphicsBinding, AMetafileDrawnBackStretched) {
  const std::string pixels =
      Run("var m: TMetafile; c: TMetafileCanvas; b: TBitmap;",
          "m := TMetafile.Create; m.Width := 50; m.Height := 40;\n"
          "c := TMetafileCanvas.Create(m, 0); c.Brush.Color := clRed; c.Pen.Color := clRed;\n"
          "c.Rectangle(10, 10, 20, 20); c.Free;\n"
          "b := TBitmap.Create; b.Width := 100; b.Height := 80;\n"
          "b.Canvas.StretchDraw(0, 0, 100, 80, m);\n"
          "Result := IntToStr(b.Canvas.Pixels[30, 30]) + ' ' + IntToStr(b.Canvas.Pixels[22, 22]) "
          "+\n"
          "  ' ' + IntToStr(b.Canvas.Pixels[37, 37]) + ' ' + IntToStr(b.Canvas.Pixels[42, 42]);\n"
          "b.Width := 60; b.Canvas.Brush.Color := clWhite; b.Canvas.Pen.Color := clWhite;\n"
          "b.Canvas.Rectangle(0, 0, 60, 80); b.Canvas.Draw(0, 0, m);\n"
          "Result := Result + ' ' + IntToStr(b.Canvas.Pixels[15, 15]) + ' ' +\n"
          "  IntToStr(b.Canvas.Pixels[30, 30]);")
          .AsString();
  EXPECT_EQ(pixels, "255 255 255 16777215 255 16777215");
}

// The shapes the drawings above leave out, each drawn in red on white and read back by a pixel
// it covers and one it leaves; the last with a pen and a brush the script made and assigned.
TEST_F(ScriptGraphicsBinding, ShapesLandWhereTheScriptDrewThem) {
  struct TShapeCase {
    const char* Name;
    const char* Drawing;
    int InsideX, InsideY, OutsideX, OutsideY;
  };
  const TShapeCase cases[] = {
      {"line", "c.MoveTo(0, 5); c.LineTo(20, 5);", 10, 5, 10, 8},
      {"ellipse", "c.Ellipse(0, 0, 20, 20);", 10, 10, 1, 1},
      {"round rectangle", "c.RoundRect(0, 0, 20, 20, 10, 10);", 10, 1, 0, 0},
      {"tools made by the script",
       "p := TPen.Create; p.Color := clRed; r := TBrush.Create; r.Color := clRed;\n"
       "c.Pen.Color := clWhite; c.Brush.Color := clWhite; c.Pen.Assign(p); c.Brush.Assign(r);\n"
       "c.Rectangle(0, 0, 10, 10);",
       5, 5, 15, 15},
  };
  for (const TShapeCase& c : cases) {
    const std::string read = "Result := IntToStr(c.Pixels[" + std::to_string(c.InsideX) + ", " +
                             std::to_string(c.InsideY) + "]) + ' ' + IntToStr(c.Pixels[" +
                             std::to_string(c.OutsideX) + ", " + std::to_string(c.OutsideY) + "]);";
    EXPECT_EQ(Run("var b: TBitmap; c: TCanvas; p: TPen; r: TBrush;",
                  std::string("b := TBitmap.Create; b.Width := 30; b.Height := 30; c := b.Canvas;\n"
                              "c.Brush.Color := clWhite; c.Pen.Color := clWhite;\n"
                              "c.Rectangle(0, 0, 30, 30); c.Brush.Color := clRed;\n"
                              "c.Pen.Color := clRed;\n") +
                      c.Drawing + "\n" + read)
                  .AsString(),
              "255 16777215")
        << c.Name;
  }
}

TEST_F(ScriptGraphicsBinding, BadInputRaisesBeforeHarmIsDone) {
  EXPECT_EQ(Caught("var c: TCanvas; w: Integer;",
                   "c := TCanvas.Create; w := c.TextWidth('abc'); c.Rectangle(0, 0, 5, 5);"),
            "EInvalidOperation: Canvas does not allow drawing");
  EXPECT_EQ(
      Caught("var b: TBitmap;", "b := TBitmap.Create; b.Width := 100000; b.Height := 100000;"),
      "EOutOfResources: Out of system resources");

  const std::string text = Folder.Path + "not a picture.bmp";
  WriteText(text, "just some text, not a bitmap");
  EXPECT_EQ(Caught("var b: TBitmap;", "b := TBitmap.Create; b.LoadFromFile('" + text + "');"),
            "EInvalidGraphic: " + text + ": Bitmap image is not valid");
  EXPECT_EQ(Caught("var p: TPicture;", "p := TPicture.Create; p.LoadFromFile('" + text + "');"),
            "EInvalidGraphic: " + text + ": Bitmap image is not valid");

  // A metafile drawn only in memory has no file form; a file that is no metafile is refused.
  const std::string metafile = Folder.Path + "drawing.emf";
  EXPECT_EQ(Caught("var m: TMetafile;", "m := TMetafile.Create; m.SaveToFile('" + metafile + "');"),
            "EInvalidGraphicOperation: " + metafile +
                ": A recorded picture cannot be written as a file");
  EXPECT_FALSE(FileExists(metafile));
  EXPECT_EQ(Caught("var m: TMetafile;", "m := TMetafile.Create; m.LoadFromFile('" + text + "');"),
            "EInvalidGraphic: " + text +
                ": Metafile is not valid: neither a placeable WMF nor an EMF file");
}

// A metafile file read by a script keeps its size and is written back byte for byte.
TEST_F(ScriptGraphicsBinding, MetafileFilesLoadAndSave) {
  const std::string logo = Folder.Path + "logo.wmf", copy = Folder.Path + "copy.wmf";
  WriteText(logo, metafile_fixture::LogoWmf());
  EXPECT_EQ(Run("var m: TMetafile;", "m := TMetafile.Create; m.LoadFromFile('" + logo +
                                         "'); m.SaveToFile('" + copy +
                                         "'); Result := m.Width * 1000 + m.Height;")
                .AsInteger(),
            200100);
  EXPECT_EQ(ReadFileBytes(copy), metafile_fixture::LogoWmf());
}

TEST_F(ScriptGraphicsBinding, PicturesLoadThroughTheirFileFormats) {
  const std::string name = Folder.Path + "small.bmp";
  EXPECT_EQ(Run("var b: TBitmap; p: TPicture;",
                "b := TBitmap.Create; b.Width := 7; b.Height := 5; b.SaveToFile('" + name +
                    "');\n"
                    "p := TPicture.Create; p.LoadFromFile('" +
                    name +
                    "');\n"
                    "Result := IntToStr(p.Width) + 'x' + IntToStr(p.Height);")
                .AsString(),
            "7x5");
}

}  // namespace
