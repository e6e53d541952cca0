// The shortcut texts the core writes (platform/ui/ShortCuts.h) against the toolkit's key
// sequences, so that a shortcut reads the same in the inspector as in a window's menu.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QString>

#include "platform/ui/ShortCuts.h"

namespace {

TEST(ShortCutTextsTest, EveryShortCutTextIsTheToolkitsOwnText) {
  int named = 0;
  for (unsigned value = 0; value <= 0xFFFF; ++value) {
    const auto shortCut = TShortCut(value);
    const std::string text = ShortCutToText(shortCut);
    if (text.empty()) continue;
    ++named;
    const QKeySequence sequence =
        QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
    ASSERT_EQ(sequence.count(), 1) << text;
    EXPECT_EQ(sequence.toString(QKeySequence::PortableText).toStdString(), text);
    EXPECT_EQ(TextToShortCut(text), shortCut & (0xFF | scShift | scCtrl | scAlt)) << text;
  }
  // Letters, digits, F1-F24 and 15 named keys, under every high byte.
  EXPECT_EQ(named, (26 + 10 + 24 + 15) * 256);
}

}  // namespace
