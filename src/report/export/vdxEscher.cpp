// Every BLIP type is stored with the same layout (identity, tag byte, bytes); only the record
// type and instance tell a reader what the picture is. Shapes reference BLIPs by index + 1.
#include "report/export/vdxEscher.h"

#include "report/export/vdxCrypto.h"

namespace report {

namespace {

constexpr uint8_t ContainerVersion = 15;

uint16_t BlipInstance(uint8_t blipType) {
  switch (blipType) {
    case 2:
      return 0x3D4;
    case 3:
      return 0x216;
    case 5:
      return 0x46A;
    case 6:
      return 0x6E0;
    case 7:
      return 0x7A8;
    case 8:
      return 0x6E4;
    default:
      return 0;
  }
}

void WriteInts(TStream& stream, std::initializer_list<uint32_t> values) {
  for (uint32_t v : values) WriteUInt32LE(stream, v);
}

void AddBlipStore(TEscherStream& parent, const TObjList<TEscherBlip>& blips) {
  TEscherRec* store = parent.Add(ContainerVersion, uint16_t(blips.Count()), 0xF001);
  for (int i = 0; i < blips.Count(); ++i) {
    const TEscherBlip& blip = *blips[i];
    const uint8_t type = blip.Bitmap->BlipType;
    const uint32_t pictureSize = uint32_t(blip.Bitmap->Size());
    TEscherRec* entry = store->Add(2, type, 0xF007);
    WriteUInt8(*entry, type);
    WriteUInt8(*entry, type);
    entry->WriteBuffer(blip.UID.data(), 16);
    WriteUInt16LE(*entry, 0);
    WriteInts(*entry, {pictureSize + 25, blip.RefCount, 0, 0});
    TEscherRec* picture = entry->Add(0, BlipInstance(type), uint16_t(0xF018 + type));
    picture->WriteBuffer(blip.UID.data(), 16);
    WriteUInt8(*picture, 0xFF);
    blip.Bitmap->SaveToStream(*picture);
  }
}

// A shape's records end with an empty client data record: a reader takes the sheet's OBJ
// record that follows the drawing record holding it as the shape's object.
TEscherRec* AddShapeRecords(TEscherStream& parent, const TEscherShape& shape) {
  TEscherRec* container = parent.Add(ContainerVersion, 0, 0xF004);
  WriteInts(*container->Add(2, 75, 0xF00A), {shape.Id, shape.Flags});
  TEscherPropList props;
  props.Add({0x0104, true, false, shape.BlipIndex + 1});
  props.WriteTo(*container->Add(3, uint16_t(props.Count()), 0xF00B));
  TEscherRec* anchor = container->Add(0, 0, 0xF010);
  const TEscherShapePos& a = shape.Anchor;
  for (uint16_t v : {uint16_t(0), a.LeftColumn, a.LeftOffset, a.TopRow, a.TopOffset, a.RightColumn,
                     a.RightOffset, a.BottomRow, a.BottomOffset})
    WriteUInt16LE(*anchor, v);
  container->Add(0, 0, 0xF011);
  return container;
}

int64_t RecordSize(TEscherRec& record) { return 8 + record.Size() + record.ChildrenSize(); }

}  // namespace

// ---- records ----

TEscherRec* TEscherStream::Add(uint8_t version, uint16_t instance, uint16_t type) {
  return FChildren.Add(std::make_unique<TEscherRec>(version, instance, type));
}

int64_t TEscherStream::ChildrenSize() {
  int64_t size = 0;
  for (int i = 0; i < FChildren.Count(); ++i) {
    TEscherRec* child = FChildren[i];
    size += 8 + child->Size() + child->ChildrenSize();
  }
  return size;
}

void TEscherStream::WriteTo(TStream& stream) {
  for (int i = 0; i < FChildren.Count(); ++i) FChildren[i]->WriteTo(stream);
}

void TEscherRec::WriteTo(TStream& stream) {
  WriteUInt16LE(stream, uint16_t((Version & 0x0F) | (Instance << 4)));
  WriteUInt16LE(stream, Type);
  WriteUInt32LE(stream, uint32_t(Size() + ChildrenSize()));
  SaveToStream(stream);
  TEscherStream::WriteTo(stream);
}

// ---- store ----

TEscherBlip::TEscherBlip(std::unique_ptr<TEscherBitmap> bitmap) : Bitmap(std::move(bitmap)) {
  HashBuffer("MD5", Bitmap->Memory(), size_t(Bitmap->Size()), UID.data(), 16);
}

void TEscherPropList::Add(const TEscherProp& prop) {
  auto at = FProps.begin();
  while (at != FProps.end() && at->Id <= prop.Id) ++at;
  FProps.insert(at, prop);
}

void TEscherPropList::WriteTo(TStream& stream) const {
  for (const TEscherProp& p : FProps) {
    WriteUInt16LE(
        stream, uint16_t((p.Id & 0x3FFF) | (p.IsBlipId ? 0x4000 : 0) | (p.IsComplex ? 0x8000 : 0)));
    WriteUInt32LE(stream, p.Value);
  }
}

TEscherShape* TEscherGroup::AddShape() {
  return FShapes.Add(std::make_unique<TEscherShape>(FDrawingId * 1024 + FNextShape++));
}

TEscherStorage::TEscherStorage() {
  FProps.Add({0x00BF, false, false, 0x00080008});
  FProps.Add({0x0181, false, false, 0x08000041});
  FProps.Add({0x01C0, false, false, 0x08000040});
}

TEscherGroup* TEscherStorage::AddDrawing() {
  std::lock_guard lock(FDrawingsLock);
  return FDrawings.Add(std::make_unique<TEscherGroup>(uint32_t(FDrawings.Count() + 1)));
}

TEscherBlip* TEscherStorage::AddBlip(std::unique_ptr<TEscherBitmap> bitmap) {
  auto blip = std::make_unique<TEscherBlip>(std::move(bitmap));
  for (int i = 0; i < FBlips.Count(); ++i)
    if (FBlips[i]->UID == blip->UID) {
      ++FBlips[i]->RefCount;
      return FBlips[i];
    }
  blip->Index = FBlips.Count();
  blip->RefCount = 1;
  return FBlips.Add(std::move(blip));
}

void TEscherStorage::WriteDrawingGroup(TStream& stream) const {
  TEscherStream root;
  TEscherRec* group = root.Add(ContainerVersion, 0, 0xF000);
  const uint32_t drawings = uint32_t(FDrawings.Count());
  uint32_t savedShapes = 0;
  for (int i = 0; i < FDrawings.Count(); ++i)
    savedShapes += uint32_t(FDrawings[i]->ShapeCount()) + 1;
  TEscherRec* dgg = group->Add(0, 0, 0xF006);
  WriteInts(*dgg, {drawings * 1024 + 1025, drawings + 1, savedShapes, drawings});
  for (int i = 0; i < FDrawings.Count(); ++i)
    WriteInts(*dgg, {FDrawings[i]->DrawingId(), uint32_t(FDrawings[i]->ShapeCount()) + 1});
  AddBlipStore(*group, FBlips);
  FProps.WriteTo(*group->Add(3, uint16_t(FProps.Count()), 0xF00B));
  WriteInts(*group->Add(0, 4, 0xF11E), {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7});
  root.WriteTo(stream);
}

std::vector<int64_t> TEscherStorage::WriteDrawing(const TEscherGroup& drawing,
                                                  TStream& stream) const {
  TEscherStream root;
  TEscherRec* container = root.Add(ContainerVersion, 0, 0xF002);
  const int shapes = drawing.ShapeCount();
  const uint32_t lastId = shapes ? drawing.Shape(shapes - 1)->Id : 0;
  TEscherRec* dg = container->Add(0, uint16_t(drawing.DrawingId()), 0xF008);
  WriteInts(*dg, {uint32_t(shapes) + 1, lastId});
  TEscherRec* shapeGroup = container->Add(ContainerVersion, 0, 0xF003);
  TEscherRec* patriarch = shapeGroup->Add(ContainerVersion, 0, 0xF004);
  const uint8_t zeros[16] = {};
  patriarch->Add(1, 0, 0xF009)->WriteBuffer(zeros, sizeof zeros);
  WriteInts(*patriarch->Add(2, 0, 0xF00A), {drawing.DrawingId() * 1024, 5});
  // The drawing's and the group's headers, the drawing record and the group's own shape come
  // before the first shape.
  int64_t end = 8 + RecordSize(*dg) + 8 + RecordSize(*patriarch);
  std::vector<int64_t> ends;
  for (int i = 0; i < shapes; ++i) {
    end += RecordSize(*AddShapeRecords(*shapeGroup, *drawing.Shape(i)));
    ends.push_back(end);
  }
  root.WriteTo(stream);
  return ends;
}

}  // namespace report
