// What the picture tests share to build and compare files: little-endian fields as the picture
// formats store them, and a graphic written to and read from bytes through its stream methods.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

namespace picture_test_bytes {

inline void Put16(std::string& s, uint32_t v) {
  s.push_back(char(v));
  s.push_back(char(v >> 8));
}

inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v);
  Put16(s, v >> 16);
}

inline std::string SaveToString(const TGraphic& graphic) {
  TStringStream out;
  graphic.SaveToStream(out);
  return out.DataString();
}

inline void LoadFromString(TGraphic& graphic, const std::string& bytes) {
  TStringStream in(bytes);
  graphic.LoadFromStream(in);
}

}  // namespace picture_test_bytes
