// Shortcut texts through Qt's key sequences, so that a shortcut reads the same wherever the
// toolkit shows one. Only the key codes differ: letters and digits agree, the rest is mapped.
#include "platform/graphics/qt/ShortCuts.h"

#include <QKeySequence>
#include <QString>

namespace {

struct TKeyPair {
  std::uint16_t VirtualKey;
  int QtKey;
};

constexpr TKeyPair KeyPairs[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return},
    {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},  {0x21, Qt::Key_PageUp},
    {0x22, Qt::Key_PageDown},  {0x23, Qt::Key_End},    {0x24, Qt::Key_Home},
    {0x25, Qt::Key_Left},      {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete},
};

constexpr std::uint16_t VirtualF1 = 0x70;

int QtKeyOf(std::uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
  if (key >= VirtualF1 && key < VirtualF1 + 24) return Qt::Key_F1 + (key - VirtualF1);
  for (const TKeyPair& pair : KeyPairs)
    if (pair.VirtualKey == key) return pair.QtKey;
  return 0;
}

std::uint16_t VirtualKeyOf(int key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::uint16_t(key);
  if (key >= Qt::Key_F1 && key < Qt::Key_F1 + 24)
    return std::uint16_t(VirtualF1 + (key - Qt::Key_F1));
  for (const TKeyPair& pair : KeyPairs)
    if (pair.QtKey == key) return pair.VirtualKey;
  return 0;
}

}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
  const int key = QtKeyOf(shortCut & 0xFF);
  if (key == 0) return {};
  int modifiers = 0;
  if (shortCut & scShift) modifiers |= Qt::SHIFT;
  if (shortCut & scCtrl) modifiers |= Qt::CTRL;
  if (shortCut & scAlt) modifiers |= Qt::ALT;
  return QKeySequence(key | modifiers).toString(QKeySequence::PortableText).toStdString();
}

TShortCut TextToShortCut(std::string_view text) {
  const QKeySequence sequence = QKeySequence::fromString(
      QString::fromUtf8(text.data(), qsizetype(text.size())), QKeySequence::PortableText);
  if (sequence.count() != 1) return 0;
  const QKeyCombination combination = sequence[0];
  const std::uint16_t key = VirtualKeyOf(combination.key());
  if (key == 0) return 0;
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return 0;
  TShortCut result = key;
  if (modifiers & Qt::ShiftModifier) result |= scShift;
  if (modifiers & Qt::ControlModifier) result |= scCtrl;
  if (modifiers & Qt::AltModifier) result |= scAlt;
  return result;
}
