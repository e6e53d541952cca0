// What the export library's tests share: reading back the records of a stream, and bytes as hex.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "report/export/vdxBIFF.h"

struct TParsedRecord {
  int64_t Offset = 0;
  uint16_t Id = 0;
  std::string Data;
};

// Every record of the stream in order.
inline std::vector<TParsedRecord> ParseRecords(report::TBiffStream& stream) {
  TStringStream out;
  stream.SaveTo(out);
  const std::string& bytes = out.DataString();
  std::vector<TParsedRecord> records;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const uint16_t size = GetUInt16LE(bytes.data() + at + 2);
    records.push_back({int64_t(at), GetUInt16LE(bytes.data() + at), bytes.substr(at + 4, size)});
    at += 4 + size;
  }
  return records;
}

// A new cell of class C at row and col of sheet.
template <typename C>
C& AddCell(report::TBiffSheet& sheet, int row, int col) {
  auto cell = std::make_unique<C>();
  cell->Row = row;
  cell->Col = col;
  C& added = *cell;
  sheet.AddCell(std::move(cell));
  return added;
}

// The records' ids in hex, separated by spaces.
inline std::string Ids(const std::vector<TParsedRecord>& records) {
  std::string ids;
  for (const TParsedRecord& r : records) {
    char id[8];
    std::snprintf(id, sizeof id, "%s%X", ids.empty() ? "" : " ", r.Id);
    ids += id;
  }
  return ids;
}

inline std::vector<const TParsedRecord*> OfId(const std::vector<TParsedRecord>& records,
                                              uint16_t id) {
  std::vector<const TParsedRecord*> found;
  for (const TParsedRecord& r : records)
    if (r.Id == id) found.push_back(&r);
  return found;
}

inline uint32_t U32(const std::string& data, size_t at) { return GetUInt32LE(data.data() + at); }
inline uint16_t U16(const std::string& data, size_t at) { return GetUInt16LE(data.data() + at); }

inline std::string HexBytes(std::string_view bytes) {
  std::string hex;
  for (unsigned char b : bytes) {
    hex += "0123456789abcdef"[b >> 4];
    hex += "0123456789abcdef"[b & 15];
  }
  return hex;
}
