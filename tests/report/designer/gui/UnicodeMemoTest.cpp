// The Unicode memo: texts of any script survive the way in and out, and setting the text it
// already shows tells no one of a change.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "report/designer/gui/vdxUnicodeCtrls.h"

using namespace report;

namespace {

TEST(UnicodeMemoTest, WideTextsOfAnyScriptRoundTripAndTheSameTextSendsNoChange) {
  const std::u16string texts[] = {u"\u0391\u03b8\u03ae\u03bd\u03b1 \u03c4\u03b9\u03bc\u03ae",
                                  u"\u5831\u8868\u8a2d\u8a08\n\u65e5\u672c\u8a9e",
                                  u"\U0001F600 wide pair and plain \u00e7\u00e3o"};
  TUnicodeMemo memo;
  QSignalSpy changes(&memo, &QPlainTextEdit::textChanged);
  for (const std::u16string& text : texts) {
    changes.clear();
    SetWideText(memo, text);
    EXPECT_EQ(GetWideText(memo), text);
    EXPECT_GE(changes.count(), 1);
    changes.clear();
    SetWideText(memo, text);
    EXPECT_EQ(changes.count(), 0);
  }
}

}  // namespace
