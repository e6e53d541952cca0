// The small helpers that the views' and memos' prepared-page attributes and drawing share:
// one attribute as text, the tolerance two positions compare with, and rounding with ties to
// the even neighbour. Internal to the report model.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

namespace report {

namespace vdxdiff {

inline constexpr double Tolerance = 0.0001;

inline bool Differs(double a, double b) { return std::fabs(a - b) > Tolerance; }

// A blank, the name, "=" and the value in double quotes.
inline std::string Attr(std::string_view name, std::string_view value) {
  std::string out;
  out.reserve(name.size() + value.size() + 4);
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
  return out;
}

inline std::string Bool(bool value) { return value ? "1" : "0"; }

inline int Rnd(double value) { return int(std::lrint(value)); }

}  // namespace vdxdiff

}  // namespace report
