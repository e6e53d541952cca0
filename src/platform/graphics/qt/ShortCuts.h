// Keyboard shortcuts as the platform stores them: a virtual key code in the low byte with the
// modifier bits above, written and read as the toolkit's portable key-sequence text ("Ctrl+A",
// "Shift+F1", "Ins").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
// The text of the empty shortcut.
inline constexpr const char* ShortCutNoneText = "(None)";

// Builds a shortcut of key (a virtual key code) and modifier bits.
constexpr TShortCut ShortCut(std::uint16_t key, TShortCut modifiers) {
  return TShortCut(key | modifiers);
}
// The portable text; "" for 0 and for a key the toolkit does not name.
std::string ShortCutToText(TShortCut shortCut);
// The shortcut of a portable text (modifier names ignoring case); 0 for a text that names none.
TShortCut TextToShortCut(std::string_view text);
