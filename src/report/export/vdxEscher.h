// The drawing records that carry pictures in a workbook: one drawing group with the picture
// store (identical pictures stored once, found by their MD5) and one drawing per sheet with a
// picture-frame shape per picture, anchored to cells. Records are built as a tree and
// serialized into a memory stream that the BIFF writer carries in its drawing records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "report/export/vdxStorage.h"

namespace report {

class TEscherRec;

// A list of child records; writing it writes its children only.
class TEscherStream : public TMemoryStream {
public:
  // Appends a child record and returns it.
  TEscherRec* Add(uint8_t version, uint16_t instance, uint16_t type);
  // The bytes the children take, headers included.
  int64_t ChildrenSize();
  virtual void WriteTo(TStream& stream);

private:
  TObjList<TEscherRec> FChildren;
};

// One record: an 8-byte header (version in bits 0-3 and instance in bits 4-15 of the first
// word, the type, the length of everything after the header), its own data, then its children.
class TEscherRec : public TEscherStream {
public:
  TEscherRec(uint8_t version, uint16_t instance, uint16_t type)
      : Version(version), Instance(instance), Type(type) {}
  void WriteTo(TStream& stream) override;

  uint8_t Version;
  uint16_t Instance;
  uint16_t Type;
};

// A picture for the store: its bytes and its BLIP type (6 = PNG, the one the export uses).
class TEscherBitmap : public TMemoryStream {
public:
  explicit TEscherBitmap(uint8_t blipType) : BlipType(blipType) {}
  uint8_t BlipType;
};

// A stored picture: its MD5 identity, how many shapes show it, the bitmap and its place.
class TEscherBlip : public TObject {
public:
  explicit TEscherBlip(std::unique_ptr<TEscherBitmap> bitmap);
  std::array<uint8_t, 16> UID;
  uint32_t RefCount = 0;
  std::unique_ptr<TEscherBitmap> Bitmap;
  int Index = 0;
};

struct TEscherProp {
  uint16_t Id = 0;  // 14 bits used
  bool IsBlipId = false;
  bool IsComplex = false;
  uint32_t Value = 0;
};

// Properties kept sorted by id (a new one goes before the first with a larger id).
class TEscherPropList {
public:
  void Add(const TEscherProp& prop);
  int Count() const { return int(FProps.size()); }
  // Writes the properties, 6 bytes each.
  void WriteTo(TStream& stream) const;

private:
  std::vector<TEscherProp> FProps;
};

// The client anchor: cells and offsets inside them (1/1024 of the width, 1/256 of the height).
struct TEscherShapePos {
  uint16_t LeftColumn = 0, LeftOffset = 0, TopRow = 0, TopOffset = 0;
  uint16_t RightColumn = 0, RightOffset = 0, BottomRow = 0, BottomOffset = 0;
};

class TEscherShape : public TObject {
public:
  explicit TEscherShape(uint32_t id) : Id(id) {}
  uint32_t Id;
  uint32_t Flags = 0x0800;  // has a shape type
  uint32_t BlipIndex = 0;
  TEscherShapePos Anchor;
};

// One sheet's drawing.
class TEscherGroup : public TObject {
public:
  explicit TEscherGroup(uint32_t drawingId) : FDrawingId(drawingId) {}
  // A new shape with id = drawing id x 1024 + the next shape number.
  TEscherShape* AddShape();
  uint32_t DrawingId() const { return FDrawingId; }
  int ShapeCount() const { return FShapes.Count(); }
  TEscherShape* Shape(int index) const { return FShapes[index]; }

private:
  uint32_t FDrawingId;
  TObjList<TEscherShape> FShapes;
  uint32_t FNextShape = 1;
};

// The workbook's drawings and picture store.
class TEscherStorage {
public:
  TEscherStorage();
  // A new drawing numbered after the existing ones. Sheets built on several threads at once may
  // call it together.
  TEscherGroup* AddDrawing();
  // Stores bitmap unless a picture with the same MD5 is stored (then bitmap is freed and the
  // stored one returned); counts the reference either way.
  TEscherBlip* AddBlip(std::unique_ptr<TEscherBitmap> bitmap);
  bool IsEmpty() const { return FDrawings.Count() == 0; }
  int DrawingCount() const { return FDrawings.Count(); }
  int BlipCount() const { return FBlips.Count(); }
  TEscherBlip* Blip(int index) const { return FBlips[index]; }
  // The data of the drawing group record.
  void WriteDrawingGroup(TStream& stream) const;
  // The data of one sheet's drawing records; returns where each shape's records end in it.
  std::vector<int64_t> WriteDrawing(const TEscherGroup& drawing, TStream& stream) const;

private:
  std::mutex FDrawingsLock;
  TObjList<TEscherGroup> FDrawings;
  TObjList<TEscherBlip> FBlips;
  TEscherPropList FProps;
};

}  // namespace report
