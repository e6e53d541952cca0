// Shortcut texts without the toolkit: every key a shortcut holds named as the toolkit's portable
// key sequences name it, and typed texts read as the toolkit reads them, quirks included (the
// expected values are what the toolkit's own reading gave; gui_tests checks the written texts
// against it).
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ShortCuts.h"

namespace {

TEST(ShortCutsTest, WritesModifiersThenTheKeyName) {
  const struct {
    TShortCut ShortCut;
    const char* Text;
  } cases[] = {
      {0, ""},
      {'A', "A"},
      {'7', "7"},
      {0x70, "F1"},
      {0x87, "F24"},
      {0x88, ""},  // F25: no key of the toolkit's
      {'a', ""},   // a virtual key code is upper case
      {0x08, "Backspace"},
      {0x09, "Tab"},
      {0x0D, "Return"},
      {0x1B, "Esc"},
      {0x20, "Space"},
      {0x21, "PgUp"},
      {0x22, "PgDown"},
      {0x23, "End"},
      {0x24, "Home"},
      {0x25, "Left"},
      {0x26, "Up"},
      {0x27, "Right"},
      {0x28, "Down"},
      {0x2D, "Ins"},
      {0x2E, "Del"},
      {0x2F, ""},
      {ShortCut('X', scCtrl), "Ctrl+X"},
      {ShortCut(0x2E, scShift | scCtrl | scAlt), "Ctrl+Alt+Shift+Del"},
      {ShortCut(0x08, scShift | scAlt), "Alt+Shift+Backspace"},
      {ShortCut(0x7B, scShift | scCtrl), "Ctrl+Shift+F12"},
      {TShortCut(0x1F00 | 'A'), "A"},  // bits between the key and the modifiers are no modifier
      {scCtrl, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortCutToText(c.ShortCut), c.Text) << c.ShortCut;
}

TEST(ShortCutsTest, ReadsTextsAsTheToolkitDoes) {
  const struct {
    const char* Text;
    TShortCut ShortCut;
  } cases[] = {
      {"Ctrl+A", ShortCut('A', scCtrl)},
      {"ctrl+a", ShortCut('A', scCtrl)},
      {"CTRL+A", ShortCut('A', scCtrl)},
      {"Shift+Ctrl+A", ShortCut('A', scShift | scCtrl)},
      {"ctrl+shift+alt+f1", ShortCut(0x70, scShift | scCtrl | scAlt)},
      {"Ctrl+Ctrl+A", ShortCut('A', scCtrl)},
      {"a", 'A'},
      {"1", '1'},
      {"F24", 0x87},
      {"f01", 0x70},
      {"f 1", 0x70},
      {"F1 ", 0x70},
      {"F25", 0},
      {"F0", 0},
      {"Esc", 0x1B},
      {"Escape", 0x1B},
      {"BackSpace", 0x08},
      {"Insert", 0x2D},
      {"Delete", 0x2E},
      {"Page Up", 0x21},
      {"Shift+page down", ShortCut(0x22, scShift)},
      {"PageUp", 0},
      {"Enter", 0},  // the keypad's Enter, which no shortcut holds
      {"Backtab", 0},
      {" ", 0x20},
      {"Alt+ ", ShortCut(0x20, scAlt)},
      {"A, ", 'A'},
      {"A,", 0},
      {"A, B", 0},
      {"A,B", 0},
      {"A, , ", 0},
      {"Ctrl+,", 0},
      {"Ctrl++", 0},
      {"+", 0},
      {"Ctrl + A", 0},
      {" Ctrl+A", 0},
      {"Ctrl+A ", 0},
      {"Ctrl+ A", 0},
      {"Ctrl+", 0},
      {"Ctrl+Shift", 0},
      {"Ctrl+A+B", 0},
      {"Meta+A", 0},
      {"Num+A", 0},
      {"Control+A", 0},
      {"(None)", 0},
      {"", 0},
      {"\u00e9", 0},
      {"Ctrl+\u0131", ShortCut('I', scCtrl)},  // the dotless i upper-cases to I
      {"\u017f", 'S'},                         // and the long s to S
      {"\u0131ns", 0},
      {"Ctrl+\u212a", ShortCut('K', scCtrl)},  // the Kelvin sign lower-cases to k
  };
  for (const auto& c : cases) EXPECT_EQ(TextToShortCut(c.Text), c.ShortCut) << c.Text;
}

}  // namespace
