// Offsets in a property-set stream count from the start of the stream (set list) and from the
// start of a set (property list); every value is padded to 4 bytes so each property starts
// aligned, as readers expect.
#include "report/export/vdxOLEPS.h"

namespace report {

const TOlepsFmtId FMTID_SummaryInformation = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                              0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
const TOlepsFmtId FMTID_DocSummaryInformation = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

namespace {

constexpr uint32_t StreamHeaderSize = 28;
constexpr uint32_t SetEntrySize = 20;

uint32_t PropertyAreaSize(const TObjList<TOlepsProp>& props) {
  uint32_t size = 0;
  for (int i = 0; i < props.Count(); ++i) size += 4 + uint32_t(props[i]->Size());
  return size;
}

}  // namespace

TOlepsProp* TOlepsPropSet::AddProp(uint32_t id, uint16_t type) {
  return FProps.Add(std::make_unique<TOlepsProp>(id, type));
}

TOlepsProp* TOlepsPropSet::AddString(uint32_t id, const std::string& text) {
  if (text.empty()) return nullptr;
  TOlepsProp* prop = AddProp(id, VT_LPSTR);
  WriteUInt32LE(*prop, uint32_t(text.size() + 1));
  prop->WriteBuffer(text.data(), int64_t(text.size()));
  WriteUInt8(*prop, 0);
  while (prop->Size() % 4) WriteUInt8(*prop, 0);
  return prop;
}

TOlepsProp* TOlepsPropSet::AddFileTime(uint32_t id, uint64_t fileTime) {
  TOlepsProp* prop = AddProp(id, VT_FILETIME);
  WriteUInt32LE(*prop, uint32_t(fileTime));
  WriteUInt32LE(*prop, uint32_t(fileTime >> 32));
  return prop;
}

void TOlepsPropSet::SaveToStream(TStream& stream) const {
  const TObjList<TOlepsProp>& props = FProps;
  const uint32_t n = uint32_t(props.Count());
  const uint32_t listSize = 8 + 8 * n;
  WriteUInt32LE(stream, listSize + PropertyAreaSize(props));
  WriteUInt32LE(stream, n);
  uint32_t offset = listSize;
  for (uint32_t i = 0; i < n; ++i) {
    WriteUInt32LE(stream, props[int(i)]->Id);
    WriteUInt32LE(stream, offset);
    offset += 4 + uint32_t(props[int(i)]->Size());
  }
  for (uint32_t i = 0; i < n; ++i) {
    TOlepsProp* prop = props[int(i)];
    WriteUInt16LE(stream, prop->Type);
    WriteUInt16LE(stream, 0);
    prop->SaveToStream(stream);
  }
}

TOlepsPropSet* TOlepsStream::AddSet(const TOlepsFmtId& fmtId) {
  return FSets.Add(std::make_unique<TOlepsPropSet>(fmtId));
}

void TOlepsStream::SaveToStream(TStream& stream) const {
  const TObjList<TOlepsPropSet>& sets = FSets;
  const uint32_t n = uint32_t(sets.Count());
  WriteUInt16LE(stream, 0xFFFE);
  WriteUInt16LE(stream, 0);
  WriteUInt32LE(stream, 0x00020001);
  const uint8_t classId[16] = {};
  stream.WriteBuffer(classId, 16);
  WriteUInt32LE(stream, n);
  uint32_t offset = StreamHeaderSize + SetEntrySize * n;
  for (uint32_t i = 0; i < n; ++i) {
    TOlepsPropSet* set = sets[int(i)];
    stream.WriteBuffer(set->FmtId.data(), 16);
    WriteUInt32LE(stream, offset);
    TMemoryStream sized;
    set->SaveToStream(sized);
    offset += uint32_t(sized.Size());
  }
  for (uint32_t i = 0; i < n; ++i) sets[int(i)]->SaveToStream(stream);
}

}  // namespace report
