// Wide-string lists and charset conversions. A saved list starts with the UTF-16LE mark: the
// loader reads UTF-16 only after it, and a file that came back as ANSI would lose every
// character outside the code page.
#include "report/model/vdxUnicodeUtils.h"

#include <algorithm>
#include <cerrno>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/Published.h"

namespace report {

namespace {
namespace unicode_detail {

constexpr char16_t LineSeparator = 0x2028;
// The process's locale: Brazilian Portuguese, as its format settings.
constexpr int ProcessLocale = 1046;

constexpr std::pair<int, int> CharsetLocales[] = {
    {128, 1041}, {129, 1042}, {130, 2066},  {134, 2052}, {136, 3076}, {161, 1032}, {162, 1055},
    {163, 1066}, {177, 1037}, {178, 13313}, {186, 1061}, {204, 1049}, {222, 1054}, {238, 1029}};

bool IsLineEnd(char16_t c) { return c == 0 || c == u'\r' || c == u'\n' || c == LineSeparator; }

// UTF-8 text becomes lines in blocks of about this many bytes.
constexpr size_t Utf8Block = 64 * 1024;

}  // namespace unicode_detail
}  // namespace

TClass TWideStrings::StaticClass() {
  return DefineClass<TWideStrings, TPersistent>("TWideStrings",
                                                [](TClassBuilder<TWideStrings>&) {});
}

const std::vector<TWString> TWideStrings::NoLines;

std::vector<TWString>& TWideStrings::OwnLines(bool fresh) {
  if (!FLines)
    FLines = std::make_shared<std::vector<TWString>>();
  else if (FLines.use_count() > 1)
    FLines = fresh ? std::make_shared<std::vector<TWString>>()
                   : std::make_shared<std::vector<TWString>>(*FLines);
  return *FLines;
}

int TWideStrings::AddObject(std::u16string_view s, intptr_t obj) {
  OwnLines().push_back({std::u16string(s), obj});
  return Count() - 1;
}

void TWideStrings::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(Format(rtltext::ListIndexError, {index}));
  std::vector<TWString>& lines = OwnLines();
  lines.erase(lines.begin() + index);
}

void TWideStrings::Insert(int index, std::u16string_view s) {
  if (index < 0 || index > Count()) throw Exception(unicodetext::OutOfBounds);
  if (index == Count())
    Add(s);
  else
    OwnLines()[size_t(index)].LineText = s;
}

int TWideStrings::IndexOf(std::u16string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (Line(i) == s) return i;
  return -1;
}

bool TWideStrings::Holds(char16_t c) const {
  return std::any_of(Lines().begin(), Lines().end(), [c](const TWString& line) {
    return line.LineText.find(c) != std::u16string::npos;
  });
}

std::u16string TWideStrings::Strings(int index) const {
  return index >= 0 && index < Count() ? Line(index) : std::u16string();
}

intptr_t TWideStrings::Objects(int index) const {
  return index >= 0 && index < Count() ? Lines()[size_t(index)].LineObject : 0;
}

void TWideStrings::SetObjects(int index, intptr_t value) {
  if (index >= 0 && index < Count()) OwnLines()[size_t(index)].LineObject = value;
}

std::u16string TWideStrings::Text() const {
  size_t size = 0;
  for (const TWString& line : Lines()) size += line.LineText.size() + 2;
  std::u16string text;
  text.reserve(size);
  for (const TWString& line : Lines()) {
    text += line.LineText;
    text += u"\r\n";
  }
  return text;
}

bool TWideStrings::SameLines(const TWideStrings& other) const {
  if (SharesLines(other)) return true;
  return std::equal(Lines().begin(), Lines().end(), other.Lines().begin(), other.Lines().end(),
                    [](const TWString& a, const TWString& b) { return a.LineText == b.LineText; });
}

bool TWideStrings::SharesLines(const TWideStrings& other) const {
  return FLines && FLines == other.FLines;
}

void TWideStrings::TakeTextOf(TWideStrings& other) {
  const bool splitAgain =
      std::any_of(other.Lines().begin(), other.Lines().end(), [](const TWString& line) {
        constexpr std::u16string_view Breaks(u"\0\r\n\u2028", 4);
        return line.LineText.find_first_of(Breaks) != std::u16string::npos;
      });
  const bool values = std::any_of(other.Lines().begin(), other.Lines().end(),
                                  [](const TWString& line) { return line.LineObject != 0; });
  if (splitAgain) {
    SetText(other.Text());
  } else {
    FLines.swap(other.FLines);
    if (values)
      for (TWString& line : OwnLines()) line.LineObject = 0;
  }
  other.Clear();
}

// The lines there are take the new ones in place: a memo's text is set again for each page an
// export reads, and its lines keep their storage. Lines shared with a copy are left to it.
void TWideStrings::SetText(std::u16string_view text) {
  bool ended = false;
  OwnLines(true);
  FLines->resize(SetLines(text, 0, ended));
}

void TWideStrings::SetTextUtf8(std::string_view text) {
  // A text of one block is converted where it lies, without the reader's copy: most memos' texts.
  if (text.size() > unicode_detail::Utf8Block) return SetTextUtf8(Utf8Pieces(text));
  OwnLines(true);
  bool ended = false;
  FLines->resize(SetLines(Utf8ToWide(text), 0, ended));
}

// A block ends after a line feed that no line separator follows, where a break ends whatever
// came before it; UTF-8 never continues a character with an ASCII byte, so the blocks convert as
// the whole text would. A line feed too near the end of what was read waits for the next piece.
void TWideStrings::SetTextUtf8(const std::function<bool(std::string& text)>& read) {
  using unicode_detail::Utf8Block;
  constexpr std::string_view Separator = "\xE2\x80\xA8";
  OwnLines(true);
  std::string text;
  size_t lines = 0;
  bool ended = false;
  bool more = true;
  size_t searched = Utf8Block;
  while (!ended) {
    size_t end = std::string::npos;
    for (size_t feed = text.size() > Utf8Block ? text.find('\n', searched) : std::string::npos;
         feed != std::string::npos; feed = text.find('\n', feed + 1)) {
      if (more && feed + Separator.size() >= text.size()) break;
      if (text.compare(feed + 1, Separator.size(), Separator) != 0) {
        end = feed + 1;
        break;
      }
    }
    if (end == std::string::npos && more) {
      searched =
          std::max(Utf8Block, text.size() > Separator.size() ? text.size() - Separator.size() : 0);
      more = read(text);
      continue;
    }
    if (end == std::string::npos) end = text.size();
    if (end == 0) break;
    lines = SetLines(Utf8ToWide(std::string_view(text).substr(0, end)), lines, ended);
    text.erase(0, end);
    searched = Utf8Block;
  }
  FLines->resize(lines);
}

size_t TWideStrings::SetLines(std::u16string_view text, size_t first, bool& ended) {
  using unicode_detail::IsLineEnd;
  size_t lines = first;
  size_t i = 0;
  while (i < text.size() && text[i] != 0) {
    const size_t start = i;
    while (i < text.size() && !IsLineEnd(text[i])) ++i;
    const std::u16string_view line = text.substr(start, i - start);
    if (lines < FLines->size()) {
      (*FLines)[lines].LineText.assign(line);
      (*FLines)[lines].LineObject = 0;
    } else {
      FLines->push_back({std::u16string(line), 0});
    }
    ++lines;
    if (i < text.size() && text[i] == u'\r') ++i;
    if (i < text.size() && text[i] == u'\n') ++i;
    if (i < text.size() && text[i] == unicode_detail::LineSeparator) ++i;
  }
  ended = i < text.size();
  return lines;
}

void TWideStrings::LoadFromStream(TStream& stream) {
  const int64_t left = stream.Size() - stream.Position();
  std::string bytes(size_t(std::max<int64_t>(left, 0)), '\0');
  stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
  if (bytes.size() > 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = char16_t(uint8_t(bytes[2 + 2 * i]) | uint8_t(bytes[3 + 2 * i]) << 8);
    SetText(text);
  } else {
    SetText(AnsiToWide(bytes));
  }
}

void TWideStrings::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TWideStrings::SaveToStream(TStream& stream) const {
  const std::u16string text = Text();
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + text.size() * 2);
  for (char16_t c : text) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TWideStrings::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

void TWideStrings::AddWideStrings(const TWideStrings& source) {
  // Held, so that lines added to the list they come from are copied before the list grows under
  // the walk.
  const std::shared_ptr<std::vector<TWString>> lines = source.FLines;
  if (lines)
    for (const TWString& line : *lines) AddObject(line.LineText, line.LineObject);
}

void TWideStrings::Assign(const TObject* source) {
  if (auto wide = dynamic_cast<const TWideStrings*>(source)) {
    FLines = wide->FLines;
  } else if (auto strings = dynamic_cast<const TStrings*>(source)) {
    Clear();
    for (int i = 0; i < strings->Count(); ++i)
      AddObject(AnsiToWide(strings->Get(i)), reinterpret_cast<intptr_t>(strings->Objects(i)));
  } else {
    TPersistent::Assign(source);
  }
}

void TWideStrings::AssignTo(TObject* dest) const {
  if (auto wide = dynamic_cast<TWideStrings*>(dest)) {
    wide->Assign(this);
  } else if (auto strings = dynamic_cast<TStrings*>(dest)) {
    strings->BeginUpdate();
    try {
      strings->Clear();
      for (const TWString& line : Lines())
        strings->AddObject(WideToAnsi(line.LineText), reinterpret_cast<TObject*>(line.LineObject));
    } catch (...) {
      strings->EndUpdate();
      throw;
    }
    strings->EndUpdate();
  } else {
    TPersistent::AssignTo(dest);
  }
}

void TWideStrings::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "UTF8", [this](TReader& reader) { ReadUtf8(reader); },
      [this](TWriter& writer) { WriteUtf8(writer); }, Count() > 0);
  filer.DefineProperty(
      "Strings", [this](TReader& reader) { ReadStrings(reader); }, nullptr, false);
}

void TWideStrings::ReadUtf8(TReader& reader) {
  Clear();
  reader.ReadListBegin();
  while (!reader.EndOfList()) Add(Utf8ToWide(reader.ReadString()));
  reader.ReadListEnd();
}

void TWideStrings::WriteUtf8(TWriter& writer) const {
  writer.WriteListBegin();
  for (const TWString& line : Lines()) writer.WriteString(WideToUtf8(line.LineText));
  writer.WriteListEnd();
}

void TWideStrings::ReadStrings(TReader& reader) {
  Clear();
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    const TValueType type = reader.NextValue();
    if (type == vaWString || type == vaUTF8String)
      Add(reader.ReadWideString());
    else
      Add(AnsiToWide(reader.ReadString()));
  }
  reader.ReadListEnd();
}

std::function<bool(std::string& text)> Utf8Pieces(std::string_view text) {
  return [text](std::string& into) mutable {
    if (text.empty()) return false;
    const size_t size = std::min(text.size(), unicode_detail::Utf8Block);
    into.append(text.substr(0, size));
    text.remove_prefix(size);
    return true;
  };
}

unsigned CharsetToCodePage(int charset) {
  switch (charset) {
    case DEFAULT_CHARSET:
      return GetACP();
    case MAC_CHARSET:
      return CP_MACCP;
    case OEM_CHARSET:
      return CP_OEMCP;
    default:
      unsigned codePage = 0;
      if (!CharsetCodePage(charset, codePage)) RaiseLastOSError(EINVAL);
      return codePage;
  }
}

std::u16string AnsiToWideByCharset(std::string_view s, int charset, unsigned codePage) {
  return CodePageToWide(codePage == 0 ? CharsetToCodePage(charset) : codePage, s);
}

std::string WideToAnsiByCharset(std::u16string_view s, int charset, unsigned codePage) {
  return WideToCodePage(codePage == 0 ? CharsetToCodePage(charset) : codePage, s);
}

int CharsetToLocale(int charset) {
  for (const auto& [set, locale] : unicode_detail::CharsetLocales)
    if (set == charset) return locale;
  return unicode_detail::ProcessLocale;
}

std::string OemStrToAnsi(std::string_view s) { return OemToChar(s); }

}  // namespace report
