// Wide text crosses to Qt as UTF-16 unchanged, so characters of any script survive a round trip.
#include "report/designer/gui/vdxUnicodeCtrls.h"

namespace report {

TUnicodeMemo::TUnicodeMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("UnicodeMemo");
}

std::u16string GetWideText(const QPlainTextEdit& memo) {
  const QString text = memo.toPlainText();
  return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

void SetWideText(QPlainTextEdit& memo, std::u16string_view text) {
  const QString value = QString::fromUtf16(text.data(), qsizetype(text.size()));
  if (memo.toPlainText() == value) return;
  memo.setPlainText(value);
}

}  // namespace report
