// Keyboard shortcuts as the platform stores them: a virtual key code in the low byte with the
// modifier bits above, written and read as the toolkit's portable key-sequence text ("Ctrl+A",
// "Shift+F1", "Ins"). The texts are made here without the toolkit, so that the headless designer
// parts name shortcuts as the windows do.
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
// The portable text ("Ctrl+Alt+Shift+Del", modifiers in that order); "" for 0 and for a key the
// toolkit does not name (only letters, digits, F1-F24 and the editing and moving keys are named).
std::string ShortCutToText(TShortCut shortCut);
// The shortcut of a portable text, read as the toolkit reads one: names ignoring case, the long
// names ("Escape", "Page Up") beside the short ones, one key after at most one ", "; 0 for a text
// that names none, names several keys or holds another modifier.
TShortCut TextToShortCut(std::string_view text);
