// Shortcut texts in the toolkit's portable key-sequence form, written and read here so that core
// code needs no toolkit: the same names, modifier order and reading rules, down to the quirks a
// typed text may meet (a trailing ", ", "f01" for F1, a lone space for Space).
#include "platform/ui/ShortCuts.h"

#include <algorithm>
#include <optional>

namespace {

struct TKeyName {
  std::uint16_t VirtualKey;
  std::string_view Name;
};

// The names written, one per key.
constexpr TKeyName KeyNames[] = {
    {0x08, "Backspace"}, {0x09, "Tab"},    {0x0D, "Return"}, {0x1B, "Esc"},  {0x20, "Space"},
    {0x21, "PgUp"},      {0x22, "PgDown"}, {0x23, "End"},    {0x24, "Home"}, {0x25, "Left"},
    {0x26, "Up"},        {0x27, "Right"},  {0x28, "Down"},   {0x2D, "Ins"},  {0x2E, "Del"},
};
// The longer names read beside them.
constexpr TKeyName KeyAliases[] = {
    {0x1B, "Escape"}, {0x21, "Page Up"}, {0x22, "Page Down"}, {0x2D, "Insert"}, {0x2E, "Delete"},
};

constexpr std::uint16_t VirtualF1 = 0x70;
constexpr int FunctionKeys = 24;
// The toolkit reads F-keys up to F35 and the Meta and keypad modifiers; shortcuts hold neither,
// and a text naming one reads as no shortcut.
constexpr int ReadFunctionKeys = 35;

bool IsLetterOrDigit(std::uint16_t key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

// The toolkit changes case by Unicode rules; of the characters outside ASCII, only these become
// ASCII letters, and so name keys: the Kelvin sign lower-cased anywhere, a lone dotless i and long
// s upper-cased as the key.
constexpr std::string_view KelvinSign = "\u212A";
constexpr std::string_view DotlessI = "\u0131";
constexpr std::string_view LongS = "\u017F";

std::string Lower(std::string_view text) {
  std::string lower;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i).starts_with(KelvinSign)) {
      lower += 'k';
      i += KelvinSign.size() - 1;
    } else {
      const char c = text[i];
      lower += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
  }
  return lower;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool Equal(std::string_view lowerText, std::string_view name) { return lowerText == Lower(name); }

// The number after an F, spaces around it allowed; nothing for anything else.
std::optional<int> FunctionNumber(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The key of the text after the modifiers; nothing when it names no key a shortcut holds.
std::optional<std::uint16_t> ReadKey(std::string_view key) {
  if (key == DotlessI) return std::uint16_t('I');
  if (key == LongS) return std::uint16_t('S');
  if (key.size() == 1) {
    const char c = key[0];
    const auto upper = std::uint16_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (IsLetterOrDigit(upper) || upper == ' ') return upper;
    return std::nullopt;
  }
  if (key[0] == 'f') {
    const std::optional<int> number = FunctionNumber(key.substr(1));
    if (number && *number >= 1 && *number <= ReadFunctionKeys) {
      if (*number > FunctionKeys) return std::nullopt;
      return std::uint16_t(VirtualF1 + *number - 1);
    }
  }
  for (const TKeyName& name : KeyNames)
    if (Equal(key, name.Name)) return name.VirtualKey;
  for (const TKeyName& name : KeyAliases)
    if (Equal(key, name.Name)) return name.VirtualKey;
  return std::nullopt;
}

// One key of a key sequence, lower-cased: modifiers each ending in '+', then the key, which may
// itself be '+'.
TShortCut ReadCombination(std::string_view text) {
  TShortCut modifiers = 0;
  std::size_t last = 0;
  for (std::size_t plus = text.find('+', 1); plus != std::string_view::npos;
       plus = text.find('+', plus + 1)) {
    const std::string_view modifier = text.substr(last, plus - last + 1);
    if (modifier.size() == 1) {
      if (text.rfind('+') != text.size() - 1) return 0;
    } else if (modifier == "ctrl+") {
      modifiers |= scCtrl;
    } else if (modifier == "shift+") {
      modifiers |= scShift;
    } else if (modifier == "alt+") {
      modifiers |= scAlt;
    } else {
      return 0;
    }
    last = plus + 1;
  }
  const std::size_t plus = text.size() >= 2 ? text.rfind('+', text.size() - 2) : text.rfind('+');
  const std::string_view key =
      plus != std::string_view::npos && plus > 0 ? text.substr(plus + 1) : text;
  if (key.empty()) return 0;
  const std::optional<std::uint16_t> virtualKey = ReadKey(key);
  return virtualKey ? ShortCut(*virtualKey, modifiers) : 0;
}

}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
  const std::uint16_t key = shortCut & 0xFF;
  std::string name;
  if (IsLetterOrDigit(key)) {
    name = char(key);
  } else if (key >= VirtualF1 && key < VirtualF1 + FunctionKeys) {
    name = "F" + std::to_string(key - VirtualF1 + 1);
  } else {
    const auto* found =
        std::find_if(std::begin(KeyNames), std::end(KeyNames),
                     [key](const TKeyName& pair) { return pair.VirtualKey == key; });
    if (found == std::end(KeyNames)) return {};
    name = found->Name;
  }
  std::string text;
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  if (shortCut & scShift) text += "Shift+";
  return text + name;
}

TShortCut TextToShortCut(std::string_view text) {
  // A sequence of keys is split at each comma; one followed by a space takes the space with it,
  // and a second comma right after the first is the key ',' itself. The text is one shortcut when
  // nothing follows its first key.
  const std::string lower = Lower(text);
  std::size_t comma = lower.find(',');
  std::size_t skip = 0;
  if (comma != std::string::npos) {
    if (comma == lower.size() - 1) {
      comma = std::string::npos;
    } else {
      if (lower[comma + 1] == ',') ++comma;
      if (comma + 1 < lower.size() && lower[comma + 1] == ' ') {
        skip = 1;
        ++comma;
      }
    }
  }
  if (comma != std::string::npos && comma + 1 < lower.size()) return 0;
  const std::string_view first =
      std::string_view(lower).substr(0, comma == std::string::npos ? lower.size() : comma - skip);
  return first.empty() ? 0 : ReadCombination(first);
}
