// A hash of texts that takes a string and a view of one alike: a map keyed by strings with it and
// std::equal_to<> is searched with a view, without making a string of it first. The case-blind
// pair keys a map the way CompareText and SameText compare names (ASCII letters folded), so that
// a lookup by name costs one hash whatever the case it is written in.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

template <class TChar>
struct TTextHash {
  using is_transparent = void;
  size_t operator()(std::basic_string_view<TChar> text) const {
    return std::hash<std::basic_string_view<TChar>>{}(text);
  }
};

namespace texthash {
constexpr unsigned char Folded(char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
}
}  // namespace texthash

struct TTextHashIgnoreCase {
  using is_transparent = void;
  size_t operator()(std::string_view text) const {
    // FNV-1a over the folded bytes.
    size_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ texthash::Folded(c)) * 1099511628211ull;
    return hash;
  }
};

struct TTextEqualIgnoreCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i] && texthash::Folded(a[i]) != texthash::Folded(b[i])) return false;
    return true;
  }
};
