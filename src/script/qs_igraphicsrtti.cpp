// Each handler first picks the class the member was registered on, then the member by its
// upper-case name, and answers 0 for a member it does not know or an instance that is gone.
// Picture files go through the platform's readers; their errors name the file.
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
#include "script/qs_script.h"

namespace qs_igraphicsrtti {
namespace {

using Args = TqsMethodHelper;

int Int(Args& a, int index) { return a.GetParam(index).AsInteger(); }
std::string Text(Args& a, int index) { return a.GetParam(index).AsString(); }
TObject* ObjectAt(Args& a, int index) { return ObjectArgument(a.GetParam(index)); }
TRect RectArg(Args& a) { return {Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3)}; }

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

Variant GraphicFile(TGraphic& graphic, const std::string& name, Args& a) {
  const std::string fileName = Text(a, 0);
  const bool load = name == "LOADFROMFILE";
  if (!load && name != "SAVETOFILE") return Variant(0);
  WithPictureFile(fileName, [&] {
    if (load)
      graphic.LoadFromFile(fileName);
    else
      graphic.SaveToFile(fileName);
  });
  return Variant(0);
}

Variant PictureFile(TPicture& picture, const std::string& name, Args& a) {
  const std::string fileName = Text(a, 0);
  if (name == "LOADFROMFILE") WithPictureFile(fileName, [&] { picture.LoadFromFile(fileName); });
  if (name == "SAVETOFILE") WithPictureFile(fileName, [&] { picture.SaveToFile(fileName); });
  return Variant(0);
}

Variant CanvasMethod(TCanvas& canvas, const std::string& name, Args& a) {
  if (name == "CREATE") return Variant(&canvas);
  if (name == "DRAW") canvas.Draw(Int(a, 0), Int(a, 1), dynamic_cast<TGraphic*>(ObjectAt(a, 2)));
  if (name == "ELLIPSE") canvas.Ellipse(RectArg(a));
  if (name == "LINETO") canvas.LineTo(Int(a, 0), Int(a, 1));
  if (name == "MOVETO") canvas.MoveTo(Int(a, 0), Int(a, 1));
  if (name == "RECTANGLE") canvas.Rectangle(RectArg(a));
  if (name == "ROUNDRECT")
    canvas.RoundRect(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4), Int(a, 5));
  if (name == "STRETCHDRAW")
    canvas.StretchDraw(RectArg(a), dynamic_cast<TGraphic*>(ObjectAt(a, 4)));
  if (name == "TEXTHEIGHT") return Variant(canvas.TextHeight(Text(a, 0)));
  if (name == "TEXTOUT") canvas.TextOut(Int(a, 0), Int(a, 1), Text(a, 2));
  if (name == "TEXTWIDTH") return Variant(canvas.TextWidth(Text(a, 0)));
  if (name == "PIXELS.GET") return Variant(canvas.GetPixel(Int(a, 0), Int(a, 1)));
  if (name == "PIXELS.SET") canvas.SetPixel(Int(a, 0), Int(a, 1), TColor(Int(a, 2)));
  return Variant(0);
}

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsDispatchModule(script) {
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

  const TqsCallMethodHelperEvent method = MethodHandler();
  const TqsGetPropertyEvent get = PropertyGetter();
  const TqsSetPropertyEvent set = PropertySetter();

  for (TClass tool : {ClassRecord<TFont>(), ClassRecord<TPen>(), ClassRecord<TBrush>()})
    Script.AddClass(tool, "TPersistent")->AddConstructor("constructor Create", method);

  TqsClassVariable* canvas = Script.AddClass(ClassRecord<TCanvas>(), "TPersistent");
  canvas->AddConstructor("constructor Create", method);
  canvas->AddMethod("procedure Draw(X, Y: Integer; Graphic: TGraphic)", method);
  canvas->AddMethod("procedure Ellipse(X1, Y1, X2, Y2: Integer)", method);
  canvas->AddMethod("procedure LineTo(X, Y: Integer)", method);
  canvas->AddMethod("procedure MoveTo(X, Y: Integer)", method);
  canvas->AddMethod("procedure Rectangle(X1, Y1, X2, Y2: Integer)", method);
  canvas->AddMethod("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)", method);
  canvas->AddMethod("procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)", method);
  canvas->AddMethod("function TextHeight(const Text: string): Integer", method);
  canvas->AddMethod("procedure TextOut(X, Y: Integer; const Text: string)", method);
  canvas->AddMethod("function TextWidth(const Text: string): Integer", method);
  canvas->AddIndexProperty("Pixels", "Integer, Integer", "TColor", method, false);

  TqsClassVariable* graphic = Script.AddClass(ClassRecord<TGraphic>(), "TPersistent");
  graphic->AddConstructor("constructor Create", method);
  graphic->AddMethod("procedure LoadFromFile(const Filename: string)", method);
  graphic->AddMethod("procedure SaveToFile(const Filename: string)", method);
  graphic->AddProperty("Height", "Integer", get, set);
  graphic->AddProperty("Width", "Integer", get, set);

  TqsClassVariable* picture = Script.AddClass(ClassRecord<TPicture>(), "TPersistent");
  picture->AddMethod("procedure LoadFromFile(const Filename: string)", method);
  picture->AddMethod("procedure SaveToFile(const Filename: string)", method);
  picture->AddProperty("Height", "Integer", get);
  picture->AddProperty("Width", "Integer", get);

  Script.AddClass(ClassRecord<TRecordedPicture>(), "TGraphic");

  TqsClassVariable* metafileCanvas = Script.AddClass(MetafileCanvasClass(), "TCanvas");
  metafileCanvas->ConstructorMakesInstance = true;
  metafileCanvas->AddConstructor(
      "constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)", method);

  Script.AddClass(ClassRecord<TBitmap>(), "TGraphic")->AddProperty("Canvas", "TCanvas", get);
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

Variant TFunctions::CallMethod(TObject* instance, TClass classType, const std::string& name,
                               Args& a) {
  // The metafile's own canvas records what is drawn on it; the reference device only told the
  // platform's metafiles their resolution, which recorded pictures do not need.
  if (classType == MetafileCanvasClass()) {
    auto* metafile = dynamic_cast<TRecordedPicture*>(ObjectAt(a, 0));
    return metafile ? Variant(&metafile->Canvas()) : Variant(0);
  }
  if (!instance) return Variant(0);
  if (name == "CREATE") return Variant(instance);
  if (auto* canvas = dynamic_cast<TCanvas*>(instance)) return CanvasMethod(*canvas, name, a);
  if (auto* graphic = dynamic_cast<TGraphic*>(instance)) return GraphicFile(*graphic, name, a);
  if (auto* picture = dynamic_cast<TPicture*>(instance)) return PictureFile(*picture, name, a);
  return Variant(0);
}

Variant TFunctions::GetProp(TObject* instance, TClass, const std::string& name) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(instance); bitmap && name == "CANVAS")
    return Variant(&bitmap->Canvas());
  if (auto* graphic = dynamic_cast<TGraphic*>(instance)) {
    if (name == "HEIGHT") return Variant(graphic->Height());
    if (name == "WIDTH") return Variant(graphic->Width());
  }
  if (auto* picture = dynamic_cast<TPicture*>(instance)) {
    if (name == "HEIGHT") return Variant(picture->Height());
    if (name == "WIDTH") return Variant(picture->Width());
  }
  return Variant(0);
}

void TFunctions::SetProp(TObject* instance, TClass, const std::string& name, const Variant& value) {
  if (auto* graphic = dynamic_cast<TGraphic*>(instance)) {
    if (name == "HEIGHT") graphic->SetHeight(value.AsInteger());
    if (name == "WIDTH") graphic->SetWidth(value.AsInteger());
  }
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
