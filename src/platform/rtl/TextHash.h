// A hash of texts that takes a string and a view of one alike: a map keyed by strings with it and
// std::equal_to<> is searched with a view, without making a string of it first.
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
