// The published class records of the drawing tools, so that "Font.Name", "Pen.Width" and the
// like are read and set by name in stored forms and scripts, with the same records for every
// library that publishes a tool. The tools are no persistent objects and so carry no record
// of their own: ClassRecord<T>() gives it, and DrawingToolClassOf finds it for an object.
#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/rtti/ClassInfo.h"

class TFont;
class TPen;
class TBrush;
class TPicture;
class TCanvas;
class TGraphic;
class TBitmap;
class TRecordedPicture;

template <>
TClass ClassRecord<TFont>();
template <>
TClass ClassRecord<TPen>();
template <>
TClass ClassRecord<TBrush>();
template <>
TClass ClassRecord<TPicture>();
// The canvas publishes its Brush, Font and Pen; made on its own it is a TDevicelessCanvas.
template <>
TClass ClassRecord<TCanvas>();
template <>
TClass ClassRecord<TGraphic>();
template <>
TClass ClassRecord<TBitmap>();
// Named "TMetafile": the recorded picture is what metafiles are on this platform.
template <>
TClass ClassRecord<TRecordedPicture>();
// "TMetafileCanvas", a canvas class of its own for scripts; the object behind it is the
// recorded picture's canvas, whose class is private to the picture.
TClass MetafileCanvasClass();

// The record of a drawing tool, canvas or picture object, null for any other object: the class
// resolver a library registers (RegisterClassResolver) before ClassOf must know the tools.
TClass DrawingToolClassOf(const TObject* object);

// Events pass a rectangle (an owner-drawn item's) as the array Left, Top, Right, Bottom; "TRect"
// is the name scripts declare it with.
template <>
struct TEventValue<TRect> {
  static constexpr const char* Name = "TRect";
  static Variant To(const TRect& rect);
  // Raises the Variant's errors for anything but such an array.
  static TRect From(const Variant& value);
};
