// The memo editor's insertion builders.
#include "report/designer/vdxEditMemo.h"

#include <algorithm>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "report/model/vdxUnicodeUtils.h"

namespace report {

TvdxDelimiters SplitDelimiters(std::string_view delimiters) {
  const size_t comma = delimiters.find(',');
  if (comma == std::string_view::npos) return {std::string(delimiters), std::string()};
  return {std::string(delimiters.substr(0, comma)), std::string(delimiters.substr(comma + 1))};
}

std::string UnwrapLoneField(std::string_view expression) {
  if (expression.size() >= 2 && expression.front() == '<' && expression.back() == '>' &&
      std::count(expression.begin(), expression.end(), '<') == 1)
    return std::string(expression.substr(1, expression.size() - 2));
  return std::string(expression);
}

std::string ExpressionInsertion(std::string_view expression, std::string_view delimiters) {
  if (expression.empty()) return {};
  const TvdxDelimiters d = SplitDelimiters(delimiters);
  return d.Open + UnwrapLoneField(expression) + d.Close;
}

std::string FormattingTag(const TvdxFormat& format, char systemSeparator) {
  switch (format.Kind) {
    case fkText:
      return {};
    case fkNumeric: {
      const char separator =
          format.DecimalSeparator.empty() ? systemSeparator : format.DecimalSeparator[0];
      std::string text = format.FormatStr;
      for (char& c : text)
        if (c == ',' || c == '-' || c == '.') c = separator;
      return " #n" + text;
    }
    case fkDateTime:
      return " #d" + format.FormatStr;
    case fkBoolean:
      return " #b" + format.FormatStr;
  }
  return {};
}

size_t FormattingTagPosition(std::u16string_view text, size_t caret) {
  caret = std::min(caret, text.size());
  return caret > 0 && text[caret - 1] == u']' ? caret - 1 : caret;
}

std::u16string ThroughCharset(std::u16string_view text, int charset) {
  if (charset == DEFAULT_CHARSET) return std::u16string(text);
  try {
    return AnsiToWideByCharset(WideToAnsiByCharset(text, charset, 0), charset, 0);
  } catch (const EOSError&) {
    return std::u16string(text);
  }
}

}  // namespace report
