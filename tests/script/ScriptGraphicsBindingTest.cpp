// The graphics binding run through PascalScript: colour constants and font styles, a metafile file
// read and written back, and the errors of canvases without a device, oversized bitmaps and
// picture files. What scripts paint on bitmaps is checked where a painting backend is linked
// (tests/script/gui).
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
