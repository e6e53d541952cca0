// The published class records of the drawing tools, so that "Font.Name", "Pen.Width" and the
// like are read and set by name in stored forms and scripts, with the same records for every
// library that publishes a tool. The tools are no persistent objects and so carry no record
// of their own: ClassRecord<T>() gives it, and DrawingToolClassOf finds it for an object.
#pragma once

#include "platform/rtti/ClassInfo.h"

class TFont;
class TPen;
class TBrush;
class TPicture;

template <>
TClass ClassRecord<TFont>();
template <>
TClass ClassRecord<TPen>();
template <>
TClass ClassRecord<TBrush>();
template <>
TClass ClassRecord<TPicture>();

// The record of a drawing tool object, null for any other object: the class resolver a
// library registers (RegisterClassResolver) before ClassOf must know the tools.
TClass DrawingToolClassOf(const TObject* object);
