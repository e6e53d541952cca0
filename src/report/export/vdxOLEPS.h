// The property-set streams of a compound file (the summary and document summary
// information): the subset of the published serialization the export needs, strings in the
// system's ANSI code page, no code-page property. It only writes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Streams.h"
#include "report/export/vdxStorage.h"

namespace report {

// A format id in the standard byte layout (first three fields little-endian).
using TOlepsFmtId = std::array<uint8_t, 16>;

// The format ids of the summary information and of the document summary information.
extern const TOlepsFmtId FMTID_SummaryInformation;
extern const TOlepsFmtId FMTID_DocSummaryInformation;

inline constexpr uint16_t VT_I4 = 3;
inline constexpr uint16_t VT_LPSTR = 30;
inline constexpr uint16_t VT_FILETIME = 64;

// One property: its id, its variant type and its value bytes (written by the caller into this
// stream, a multiple of 4 bytes long).
class TOlepsProp : public TMemoryStream {
public:
  TOlepsProp(uint32_t id, uint16_t type) : Id(id), Type(type) {}
  uint32_t Id;
  uint16_t Type;
};

class TOlepsPropSet : public TObject {
public:
  explicit TOlepsPropSet(const TOlepsFmtId& fmtId) : FmtId(fmtId) {}

  // A new property; the caller writes its value bytes.
  TOlepsProp* AddProp(uint32_t id, uint16_t type);
  // A VT_LPSTR property holding text (ANSI); an empty text adds nothing and returns null.
  TOlepsProp* AddString(uint32_t id, const std::string& text);
  // A VT_FILETIME property (100-ns intervals since 1601).
  TOlepsProp* AddFileTime(uint32_t id, uint64_t fileTime);

  // The set's bytes: size, property count, the id/offset pairs and the property area.
  void SaveToStream(TStream& stream) const;

  TOlepsFmtId FmtId;

private:
  TObjList<TOlepsProp> FProps;
};

class TOlepsStream {
public:
  TOlepsPropSet* AddSet(const TOlepsFmtId& fmtId);
  // Writes the header, the set list and the sets at stream's position.
  void SaveToStream(TStream& stream) const;

private:
  TObjList<TOlepsPropSet> FSets;
};

}  // namespace report
