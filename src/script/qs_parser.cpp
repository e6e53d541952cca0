// The scanner works in place on one string with integer positions; tokens are copied out only
// when returned. Every loop stops at the #0 kept after the text, so no setting and no source
// makes it read past the end or stand still.
#include "script/qs_parser.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

bool IsPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

void SplitCommentBlock(std::string_view text, std::string& setting, std::string& opener,
                       std::string& closer) {
  TStringList parts;
  parts.SetCommaText(text);
  setting = text;
  opener = parts.Count() > 0 ? parts.Get(0) : std::string_view();
  closer = parts.Count() > 1 ? parts.Get(1) : std::string_view();
}

}  // namespace

TqsParserSettings::TqsParserSettings() {
  SetIdentChars("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
}

void TqsParserSettings::AddKeyword(std::string_view word) {
  Keywords.emplace_back(word);
  std::string lower = AnsiLowerCase(word);
  LowerKeywords.insert(std::lower_bound(LowerKeywords.begin(), LowerKeywords.end(), lower), lower);
}

void TqsParserSettings::SetCommentBlock1(std::string_view text) {
  SplitCommentBlock(text, CommentBlock1, CommentBlock1Open, CommentBlock1Close);
}

void TqsParserSettings::SetCommentBlock2(std::string_view text) {
  SplitCommentBlock(text, CommentBlock2, CommentBlock2Open, CommentBlock2Close);
}

void TqsParserSettings::SetIdentChars(std::string_view chars) {
  IdentChars.reset();
  for (char c : chars) IdentChars.set(static_cast<unsigned char>(c));
}

TqsParser::TqsParser() {
  ResetSettings();
  SetText({});
}

void TqsParser::ResetSettings() {
  static const auto defaults = std::make_shared<const TqsParserSettings>();
  ShareSettings(defaults);
}

void TqsParser::ApplySettings(const TqsParserSettings& settings) {
  auto own = std::make_shared<TqsParserSettings>(settings);
  FOwnSettings = own.get();
  FSettings = std::move(own);
  ForgetSkip();
}

void TqsParser::ShareSettings(std::shared_ptr<const TqsParserSettings> settings) {
  FSettings = std::move(settings);
  FOwnSettings = nullptr;
  ForgetSkip();
}

TqsParserSettings& TqsParser::Writable() {
  // A copy of this scanner shares the settings too.
  if (!FOwnSettings || FSettings.use_count() > 1) ApplySettings(*FSettings);
  ForgetSkip();
  return *FOwnSettings;
}

void TqsParser::AddWideIdentChars() {
  TqsParserSettings& settings = Writable();
  for (int c = 128; c < 256; ++c) settings.IdentChars.set(size_t(c));
}

void TqsParser::SetText(std::string_view text) {
  FText.assign(text);
  FText += '\0';
  FSize = int(text.size());
  FPosition = FTokenStart = 1;
  ForgetSkip();
  FLineStarts.assign(1, 0);
  if (!FTrackLines) return;
  const char* const begin = FText.data();
  const char* const end = begin + FSize;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))));
       ++p)
    FLineStarts.push_back(int(p - begin) + 1);
}

bool TqsParser::IsBlank(char c) const {
  auto u = static_cast<unsigned char>(c);
  return u <= 32 && (FSettings->SkipEol || u != 13);
}

bool TqsParser::StartsWith(int p, std::string_view s) const {
  // The first byte decides almost every time, without a comparison call.
  const size_t from = size_t(p - 1);
  return !s.empty() && from < FText.size() && FText[from] == s[0] &&
         FText.compare(from, s.size(), s) == 0;
}

// A line comment opener that is a word ("rem") opens a comment only as a whole word, compared
// by the language's case rule: otherwise every line starting with "remaining" or "remove"
// would vanish as a comment.
bool TqsParser::StartsLineComment(int p, std::string_view opener) const {
  if (opener.empty() || !FSettings->IdentChars.test(static_cast<unsigned char>(opener[0])))
    return StartsWith(p, opener);
  const size_t from = size_t(p - 1);
  const size_t after = from + opener.size();
  if (after > size_t(FSize)) return false;
  const std::string_view word(FText.data() + from, opener.size());
  const bool same = FSettings->CaseSensitive ? word == opener : AnsiSameText(word, opener);
  return same && !FSettings->IdentChars.test(static_cast<unsigned char>(FText[after]));
}

// One comment at the position, skipped; false when none starts there. A comment opener on the
// very last character is not one.
bool TqsParser::SkipComment() {
  if (FPosition >= FSize) return false;
  // Asked after every run of blanks: the byte here rules out most openers at once. An opener
  // that is a word is compared by the language's case rule, so it is always looked at.
  const char here = At(FPosition);
  auto mayOpen = [this, here](const std::string& opener) {
    return !opener.empty() &&
           (opener[0] == here || FSettings->IdentChars.test(static_cast<unsigned char>(opener[0])));
  };
  if (!mayOpen(FSettings->CommentLine1) && !mayOpen(FSettings->CommentLine2) &&
      !mayOpen(FSettings->CommentBlock1Open) && !mayOpen(FSettings->CommentBlock2Open))
    return false;
  if (StartsLineComment(FPosition, FSettings->CommentLine1) ||
      StartsLineComment(FPosition, FSettings->CommentLine2)) {
    // Where line ends are tokens, a comment after code leaves its line end for the grammar,
    // while a comment that starts a line vanishes together with it.
    bool endsAtReturn = !FSettings->SkipEol && FPosition > 1 && At(FPosition - 1) != '\n';
    while (FPosition <= FSize && At(FPosition) != '\n' && !(endsAtReturn && At(FPosition) == '\r'))
      ++FPosition;
    return true;
  }
  const std::string* opener = &FSettings->CommentBlock1Open;
  const std::string* closer = &FSettings->CommentBlock1Close;
  if (!StartsWith(FPosition, *opener)) {
    opener = &FSettings->CommentBlock2Open;
    closer = &FSettings->CommentBlock2Close;
    if (!StartsWith(FPosition, *opener)) return false;
  }
  FPosition += int(opener->size());
  // A block without a closer runs to the end of the text, like an unterminated one.
  while (FPosition <= FSize && !StartsWith(FPosition, *closer)) ++FPosition;
  FPosition = std::min(FPosition + int(closer->size()), FSize + 1);
  return true;
}

void TqsParser::SkipSpaces() {
  // The translator tries one alternative after the other from the same place, so the same
  // blanks are asked for again and again.
  if (FPosition == FSkippedFrom) {
    FPosition = FTokenStart = FSkippedTo;
    return;
  }
  const int from = FPosition;
  // Each continuation character waits for the line end that follows the blanks after it;
  // counted here instead of recursing, so a long run of them cannot exhaust the stack.
  int pendingLineEnds = 0;
  for (;;) {
    while (FPosition <= FSize && IsBlank(At(FPosition))) ++FPosition;
    if (FPosition <= FSize && !FSettings->SkipChar.empty() &&
        At(FPosition) == FSettings->SkipChar[0]) {
      ++FPosition;
      ++pendingLineEnds;
      continue;
    }
    if (SkipComment()) continue;
    if (pendingLineEnds > 0 && (At(FPosition) == '\r' || At(FPosition) == '\n')) {
      while (At(FPosition) == '\r' || At(FPosition) == '\n') ++FPosition;
      --pendingLineEnds;
      continue;
    }
    break;
  }
  FTokenStart = FPosition;
  FSkippedFrom = from;
  FSkippedTo = FPosition;
}

bool TqsParser::SkipLineEnd() {
  SkipSpaces();
  if (At(FPosition) != '\r' && At(FPosition) != '\n') return false;
  while (At(FPosition) == '\r' || At(FPosition) == '\n') ++FPosition;
  return true;
}

void TqsParser::BeginToken() {
  if (FAutoSkipBlanks)
    SkipSpaces();
  else
    FTokenStart = FPosition;
}

std::string TqsParser::ReadWord() {
  BeginToken();
  auto identChar = [this](char c) {
    return FSettings->IdentChars.test(static_cast<unsigned char>(c));
  };
  if (FPosition > FSize || IsDigit(At(FPosition)) || !identChar(At(FPosition))) return {};
  while (FPosition <= FSize && identChar(At(FPosition))) ++FPosition;
  return FText.substr(size_t(FTokenStart - 1), size_t(FPosition - FTokenStart));
}

std::string TqsParser::ReadIdentifier() {
  std::string word = ReadWord();
  return IsKeyword(word) ? std::string() : word;
}

bool TqsParser::IsKeyword(std::string_view word) const {
  if (word.empty()) return false;
  if (FSettings->CaseSensitive)
    return std::find(FSettings->Keywords.begin(), FSettings->Keywords.end(), word) !=
           FSettings->Keywords.end();
  return std::binary_search(FSettings->LowerKeywords.begin(), FSettings->LowerKeywords.end(),
                            AnsiLowerCase(word));
}

std::string TqsParser::ReadPunctuation() {
  if (FPosition > FSize || !IsPunctuation(At(FPosition))) return {};
  return std::string(1, At(FPosition++));
}

// A quoted part appended to value; on a part not closed on its line the position goes back to
// its start and nothing is appended.
bool TqsParser::ReadQuotedPart(std::string& value) {
  if (FSettings->StringQuotes.empty()) return false;
  const char quote = FSettings->StringQuotes[0];
  if (FPosition > FSize || At(FPosition) != quote) return false;
  const int start = FPosition++;
  const size_t kept = value.size();
  for (;; ++FPosition) {
    char c = At(FPosition);
    if (FSettings->SpecStrChar && c == '\\') {
      c = At(++FPosition);
      switch (AnsiLowerChar(c)) {
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 'x': {
          int code = -1;
          while (IsHexDigit(At(FPosition + 1)))
            code = ((code < 0 ? 0 : code) * 16 + HexValue(At(++FPosition))) % 256;
          if (code >= 0) value += char(code);
          c = At(FPosition);
          break;
        }
        default:
          value += c;
      }
    } else if (c == quote) {
      if (FSettings->SpecStrChar || At(FPosition + 1) != quote) break;
      value += quote;
      ++FPosition;
    } else {
      value += c;
    }
    auto u = static_cast<unsigned char>(c);
    if (u < 32 && u != 9) {
      FPosition = start;
      value.resize(kept);
      return false;
    }
  }
  ++FPosition;
  return true;
}

bool TqsParser::ReadNumberBody(int& p) const {
  const std::string& hex = FSettings->HexSequence;
  if (StartsWith(p, hex)) {
    int q = p + int(hex.size());
    if (!IsHexDigit(At(q))) return false;
    while (IsHexDigit(At(q))) ++q;
    p = q;
    return true;
  }
  if (!IsDigit(At(p))) return false;
  while (IsDigit(At(p))) ++p;
  return true;
}

bool TqsParser::ReadCharCode(std::string& value) {
  if (FPosition > FSize || At(FPosition) != '#') return false;
  int p = FPosition + 1;
  if (!ReadNumberBody(p)) return false;
  std::string_view body(FText.data() + FPosition, size_t(p - FPosition - 1));
  const std::string& hex = FSettings->HexSequence;
  unsigned code = 0;
  if (!hex.empty() && body.starts_with(hex)) {
    for (char c : body.substr(hex.size())) code = (code * 16 + unsigned(HexValue(c))) % 256;
  } else {
    for (char c : body) code = (code * 10 + unsigned(c - '0')) % 256;
  }
  value += char(code);
  FPosition = p;
  return true;
}

std::string TqsParser::GetString() {
  BeginToken();
  std::string value = "'";
  bool any = false;
  while (ReadQuotedPart(value) || ReadCharCode(value)) any = true;
  if (!any) return {};
  value += '\'';
  return value;
}

std::string TqsParser::GetNumber() {
  BeginToken();
  int p = FPosition;
  if (!ReadNumberBody(p)) return {};
  if (At(p) == '.' && IsDigit(At(p + 1))) {
    p += 2;
    while (IsDigit(At(p))) ++p;
  }
  if (At(p) == 'E' || At(p) == 'e') {
    int q = p + 1;
    if (At(q) == '+' || At(q) == '-') ++q;
    if (IsDigit(At(q))) {
      while (IsDigit(At(q))) ++q;
      p = q;
    }
  }
  FPosition = p;
  std::string number = FText.substr(size_t(FTokenStart - 1), size_t(FPosition - FTokenStart));
  if (!FSettings->HexSequence.empty() && FSettings->HexSequence != "$")
    number = StringReplace(number, FSettings->HexSequence, "$", rfReplaceAll);
  return number;
}

std::string TqsParser::GetBracketedText() {
  const int start = FPosition;
  int depth = 1;
  bool inDouble = false, inSingle = false;
  for (; FPosition <= FSize; ++FPosition) {
    char c = At(FPosition);
    if (!inDouble && !inSingle) {
      if (c == '<' || c == '[') ++depth;
      if (c == '>' || c == ']') --depth;
      if (depth == 0) break;
    }
    if (c == '"' && !inSingle) inDouble = !inDouble;
    if (c == '\'' && !inDouble) inSingle = !inSingle;
  }
  return FText.substr(size_t(start - 1), size_t(FPosition - start));
}

std::string TqsParser::PositionText(int position) const {
  auto after = std::lower_bound(FLineStarts.begin(), FLineStarts.end(), position);
  int line = int(after - FLineStarts.begin());
  int column = position - FLineStarts[size_t(std::max(line - 1, 0))];
  // Written in place: the translator stamps a position on every element it writes.
  char text[24];
  char* end = std::to_chars(text, text + 11, std::max(line, 1)).ptr;
  *end++ = ':';
  end = std::to_chars(end, text + sizeof text, column).ptr;
  return std::string(text, end);
}

int TqsParser::PointToPosition(int column, int line) const {
  if (line < 1 || line > int(FLineStarts.size())) return -1;
  return FLineStarts[size_t(line - 1)] + column;
}
