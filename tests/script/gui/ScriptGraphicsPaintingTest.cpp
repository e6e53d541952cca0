// What a script paints on bitmaps through the graphics binding, checked by the pixels: a bitmap a
// script draws and saves (checked by file and python3's PIL), a metafile drawn back stretched and
// the other shapes, each read back by a pixel it covers and one it leaves.
// Painting goes through the backend a program that paints links, as this one does through the
// windows' library; the rest of the binding is tested without one in tests/script.
#include <gtest/gtest.h>

#include <string>

#include "ScriptTestSupport.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variant.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

namespace {

void WriteText(const std::string& fileName, const std::string& text) {
  TFileStream file(fileName, fmCreate);
  file.WriteBuffer(text.data(), int64_t(text.size()));
}

class ScriptGraphicsPainting : public ScriptFunctionTest {
protected:
  TScratchFolder Folder;
};

TEST_F(ScriptGraphicsPainting, ABitmapDrawnAndSavedByAScript) {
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
TEST_F(ScriptGraphicsPainting, AMetafileDrawnBackStretched) {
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
TEST_F(ScriptGraphicsPainting, ShapesLandWhereTheScriptDrewThem) {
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

}  // namespace
