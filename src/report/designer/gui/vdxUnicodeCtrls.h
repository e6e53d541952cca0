// The multi-line edit that holds memo texts and script text as wide strings. Qt's edit is Unicode
// through and through, so this is the plain text edit with wide-string access; the ANSI window
// bridging the system needed has no place here.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace report {

class TUnicodeMemo : public QPlainTextEdit {
public:
  explicit TUnicodeMemo(QWidget* parent = nullptr);
};

// The memo's whole text, line breaks as "\n".
std::u16string GetWideText(const QPlainTextEdit& memo);
// Replaces the text; the same text again changes nothing and sends no textChanged.
void SetWideText(QPlainTextEdit& memo, std::u16string_view text);

}  // namespace report
