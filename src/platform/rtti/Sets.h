// Sets of enumeration values as the platform keeps them: one bit per element, bit n for the
// element of ordinal n. Published sets are streamed and scripted as this mask, so it is limited
// to the 32 elements a 32-bit ordinal holds; larger enumerations are not set types here.
#pragma once

#include <cstdint>
#include <initializer_list>

template <typename E>
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }

  // The set whose mask is bits; bits above the enumeration's range are kept as given.
  static constexpr TSet FromMask(uint32_t bits) {
    TSet s;
    s.FMask = bits;
    return s;
  }
  constexpr uint32_t Mask() const { return FMask; }
  constexpr bool Empty() const { return FMask == 0; }

  constexpr bool Contains(E e) const { return (FMask & Bit(e)) != 0; }
  constexpr TSet& Include(E e) {
    FMask |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    FMask &= ~Bit(e);
    return *this;
  }

  friend constexpr TSet operator+(TSet a, TSet b) { return FromMask(a.FMask | b.FMask); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromMask(a.FMask & ~b.FMask); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromMask(a.FMask & b.FMask); }
  friend constexpr bool operator==(TSet a, TSet b) = default;

private:
  static constexpr uint32_t Bit(E e) { return uint32_t(1) << (unsigned(e) & 31u); }
  uint32_t FMask = 0;
};
