// The memo editor's insertions without its window: an expression between the memo's
// delimiters, a lone field reference unwrapped, and the formatting tag placed inside the closing
// bracket before the caret. The window in gui/ applies them to its text control.
#pragma once

#include <string>
#include <string_view>

#include "report/model/vdxClass_Views.h"

namespace report {

// The opening and closing texts of delimiters such as "[,]", split at the first ",".
struct TvdxDelimiters {
  std::string Open;
  std::string Close;
};
TvdxDelimiters SplitDelimiters(std::string_view delimiters);

// An expression that is one field reference "<...>" loses its angle brackets, as the memo's
// delimiters already mark it; two references keep theirs.
std::string UnwrapLoneField(std::string_view expression);
// What insert expression puts in place of the selection; empty for an empty expression.
std::string ExpressionInsertion(std::string_view expression, std::string_view delimiters);

// " #n%2,2f": the tag of format (numbers with every ",", "-" and "." in the format string turned
// into the decimal separator, systemSeparator when the format has none); empty for the text kind.
std::string FormattingTag(const TvdxFormat& format, char systemSeparator);
// Where the tag goes for a caret at caret in text: one back when the character before it is
// "]", so that the tag lands inside an expression's closing bracket.
size_t FormattingTagPosition(std::u16string_view text, size_t caret);

// The text a memo edits: one whose font is not in the default character set keeps only what
// that charset's code page holds, as it prints; a charset the platform does not know keeps text.
std::u16string ThroughCharset(std::u16string_view text, int charset);

}  // namespace report
