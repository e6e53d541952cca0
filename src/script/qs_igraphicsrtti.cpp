// Each member has its own typed handler, which answers 0 for an instance that is gone. Picture
// files go through the platform's readers; their errors name the file.
#include "script/qs_igraphicsrtti.h"

#include <string>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/Exceptions.h"
#include "script/qs_binding.h"
#include "script/qs_script.h"

namespace qs_igraphicsrtti {
namespace {

using namespace qs_binding;

TRect RectArg(Args& a) { return {Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3)}; }
TGraphic* GraphicAt(Args& a, int index) { return dynamic_cast<TGraphic*>(ObjectAt(a, index)); }

// A picture file read or written by the platform; a picture error names the file, since a
// template's script may load many.
template <typename F>
void WithPictureFile(const std::string& fileName, F action) {
  try {
    action();
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic(fileName + ": " + e.Message());
  } catch (const EInvalidGraphicOperation& e) {
    throw EInvalidGraphicOperation(fileName + ": " + e.Message());
  }
}

// LoadFromFile and SaveToFile of graphics and pictures alike.
template <typename T>
void AddFileMembers(TqsClassVariable& entry) {
  entry.AddMethod("procedure LoadFromFile(const Filename: string)", Method<T>([](T& t, Args& a) {
                    const std::string fileName = Text(a, 0);
                    WithPictureFile(fileName, [&] { t.LoadFromFile(fileName); });
                  }));
  entry.AddMethod("procedure SaveToFile(const Filename: string)", Method<T>([](T& t, Args& a) {
                    const std::string fileName = Text(a, 0);
                    WithPictureFile(fileName, [&] { t.SaveToFile(fileName); });
                  }));
}

void AddCanvas(TqsClassVariable& canvas) {
  using C = TCanvas;
  canvas.AddMethod("procedure Draw(X, Y: Integer; Graphic: TGraphic)",
                   Method<C>([](C& c, Args& a) { c.Draw(Int(a, 0), Int(a, 1), GraphicAt(a, 2)); }));
  canvas.AddMethod("procedure Ellipse(X1, Y1, X2, Y2: Integer)",
                   Method<C>([](C& c, Args& a) { c.Ellipse(RectArg(a)); }));
  canvas.AddMethod("procedure LineTo(X, Y: Integer)",
                   Method<C>([](C& c, Args& a) { c.LineTo(Int(a, 0), Int(a, 1)); }));
  canvas.AddMethod("procedure MoveTo(X, Y: Integer)",
                   Method<C>([](C& c, Args& a) { c.MoveTo(Int(a, 0), Int(a, 1)); }));
  canvas.AddMethod("procedure Rectangle(X1, Y1, X2, Y2: Integer)",
                   Method<C>([](C& c, Args& a) { c.Rectangle(RectArg(a)); }));
  canvas.AddMethod("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)",
                   Method<C>([](C& c, Args& a) {
                     c.RoundRect(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4), Int(a, 5));
                   }));
  canvas.AddMethod("procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)",
                   Method<C>([](C& c, Args& a) { c.StretchDraw(RectArg(a), GraphicAt(a, 4)); }));
  canvas.AddMethod("function TextHeight(const Text: string): Integer",
                   Method<C>([](C& c, Args& a) { return c.TextHeight(Text(a, 0)); }));
  canvas.AddMethod("procedure TextOut(X, Y: Integer; const Text: string)",
                   Method<C>([](C& c, Args& a) { c.TextOut(Int(a, 0), Int(a, 1), Text(a, 2)); }));
  canvas.AddMethod("function TextWidth(const Text: string): Integer",
                   Method<C>([](C& c, Args& a) { return c.TextWidth(Text(a, 0)); }));
  canvas.AddIndexProperty(
      "Pixels", "Integer, Integer", "TColor",
      Indexed<C>([](C& c, const Variant& x,
                    const Variant& y) { return c.GetPixel(x.AsInteger(), y.AsInteger()); },
                 [](C& c, const Variant& x, const Variant& y, const Variant& color) {
                   c.SetPixel(x.AsInteger(), y.AsInteger(), TColor(color.AsInteger()));
                 }),
      false);
}

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsRTTIModule(script) {
  for (const TIdentMapEntry& entry : ColorNameMap())
    Script.AddConst(entry.Name, "Integer", Variant(TColor(entry.Value)));
  Script.AddEnumSet("TFontStyles", "fsBold, fsItalic, fsUnderline, fsStrikeout");
  Script.AddEnum("TFontPitch", "fpDefault, fpVariable, fpFixed");
  Script.AddEnum("TPenStyle",
                 "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame");
  Script.AddEnum("TPenMode",
                 "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
                 "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, "
                 "pmNotXor");
  Script.AddEnum("TBrushStyle",
                 "bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, "
                 "bsBDiagonal, bsCross, bsDiagCross");

  const TqsCallMethodHelperEvent create =
      Method<TObject>([](TObject& made, Args&) { return ObjectValue(&made); });

  for (TClass tool : {ClassRecord<TFont>(), ClassRecord<TPen>(), ClassRecord<TBrush>()})
    Script.AddClass(tool, "TPersistent")->AddConstructor("constructor Create", create);

  TqsClassVariable* canvas = Script.AddClass(ClassRecord<TCanvas>(), "TPersistent");
  canvas->AddConstructor("constructor Create", create);
  AddCanvas(*canvas);

  using G = TGraphic;
  TqsClassVariable* graphic = Script.AddClass(ClassRecord<TGraphic>(), "TPersistent");
  graphic->AddConstructor("constructor Create", create);
  AddFileMembers<G>(*graphic);
  graphic->AddProperty("Height", "Integer", Getter<G>([](G& g) { return g.Height(); }),
                       Setter<G>([](G& g, const Variant& v) { g.SetHeight(v.AsInteger()); }));
  graphic->AddProperty("Width", "Integer", Getter<G>([](G& g) { return g.Width(); }),
                       Setter<G>([](G& g, const Variant& v) { g.SetWidth(v.AsInteger()); }));

  using P = TPicture;
  TqsClassVariable* picture = Script.AddClass(ClassRecord<TPicture>(), "TPersistent");
  AddFileMembers<P>(*picture);
  picture->AddProperty("Height", "Integer", Getter<P>([](P& p) { return p.Height(); }));
  picture->AddProperty("Width", "Integer", Getter<P>([](P& p) { return p.Width(); }));

  Script.AddClass(ClassRecord<TRecordedPicture>(), "TGraphic");

  // The metafile's own canvas records what is drawn on it; the reference device only told the
  // platform's metafiles their resolution, which recorded pictures do not need.
  TqsClassVariable* metafileCanvas = Script.AddClass(MetafileCanvasClass(), "TCanvas");
  metafileCanvas->ConstructorMakesInstance = true;
  metafileCanvas->AddConstructor(
      "constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)",
      [](TObject*, TClass, const std::string&, Args& a) {
        auto* metafile = ArgAs<TRecordedPicture>(a, 0);
        return metafile ? ObjectValue(&metafile->Canvas()) : Variant(0);
      });

  Script.AddClass(ClassRecord<TBitmap>(), "TGraphic")
      ->AddProperty("Canvas", "TCanvas",
                    Getter<TBitmap>([](TBitmap& b) { return ObjectValue(&b.Canvas()); }));
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

}  // namespace qs_igraphicsrtti

void RegisterGraphicsScripting() {
  RegisterClassResolver(&DrawingToolClassOf);
  RegisterRTTIModule(&qs_igraphicsrtti::TFunctions::Create, qsGraphicsRank);
}

void UnregisterGraphicsScripting() {
  UnregisterRTTIModule(&qs_igraphicsrtti::TFunctions::Create);
  UnregisterClassResolver(&DrawingToolClassOf);
}
