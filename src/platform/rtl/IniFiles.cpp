// Reading and editing INI files line by line. An edit copies the file's bytes around the lines
// it touches, so comments, blank lines, spelling and line ends of everything else survive. Only
// this process's writers are serialised; two programs editing one file at once may lose one edit.
#include "platform/rtl/IniFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"

namespace {

enum class TIniLineKind { Other, Section, Key };

struct TIniLine {
  size_t Start;  // first byte of the line
  size_t End;    // end of its text, before CR LF or LF
  size_t Next;   // first byte of the next line
  TIniLineKind Kind;
  std::string_view Name;   // section or key, trimmed
  std::string_view Value;  // raw value, trimmed
};

bool IsIniBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimIni(std::string_view s) {
  while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view UnquoteIniValue(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The parsed lines of one file's text. Lines point into the text, so the object stays put.
class TIniDocument {
public:
  explicit TIniDocument(std::string text) : FText(std::move(text)) { Parse(); }
  TIniDocument(const TIniDocument&) = delete;
  TIniDocument& operator=(const TIniDocument&) = delete;

  const std::string& Text() const { return FText; }
  const std::vector<TIniLine>& Lines() const { return FLines; }
  // The line ends new lines get: LF only when the file uses nothing else.
  const char* LineBreak() const;
  // Index of the first header of section, or -1.
  int FindSection(std::string_view section) const;
  // Index of the next header after header, or the line count.
  int SectionEnd(int header) const;
  // Index of the first line of key in the section starting at header, or -1.
  int FindKey(int header, std::string_view key) const;

private:
  void Parse();
  TIniLine ParseLine(size_t start, size_t end, size_t next) const;

  std::string FText;
  std::vector<TIniLine> FLines;
};

void TIniDocument::Parse() {
  size_t start = 0;
  while (start < FText.size()) {
    const size_t lf = FText.find('\n', start);
    const size_t next = lf == std::string::npos ? FText.size() : lf + 1;
    size_t end = lf == std::string::npos ? FText.size() : lf;
    if (end > start && FText[end - 1] == '\r') --end;
    FLines.push_back(ParseLine(start, end, next));
    start = next;
  }
}

TIniLine TIniDocument::ParseLine(size_t start, size_t end, size_t next) const {
  TIniLine line{start, end, next, TIniLineKind::Other, {}, {}};
  const std::string_view text = TrimIni(std::string_view(FText).substr(start, end - start));
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    const size_t close = text.find(']');
    if (close != std::string_view::npos) {
      line.Kind = TIniLineKind::Section;
      line.Name = TrimIni(text.substr(1, close - 1));
    }
    return line;
  }
  // A line without "=" is a key with an empty value, as the profile functions list it.
  line.Kind = TIniLineKind::Key;
  const size_t eq = text.find('=');
  line.Name = TrimIni(text.substr(0, eq));
  if (eq != std::string_view::npos) line.Value = TrimIni(text.substr(eq + 1));
  return line;
}

const char* TIniDocument::LineBreak() const {
  if (FText.find("\r\n") == std::string::npos && FText.find('\n') != std::string::npos) return "\n";
  return "\r\n";
}

int TIniDocument::FindSection(std::string_view section) const {
  section = TrimIni(section);
  for (size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].Kind == TIniLineKind::Section && AnsiSameText(FLines[i].Name, section))
      return int(i);
  return -1;
}

int TIniDocument::SectionEnd(int header) const {
  size_t i = size_t(header) + 1;
  while (i < FLines.size() && FLines[i].Kind != TIniLineKind::Section) ++i;
  return int(i);
}

int TIniDocument::FindKey(int header, std::string_view key) const {
  key = TrimIni(key);
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (FLines[size_t(i)].Kind == TIniLineKind::Key && AnsiSameText(FLines[size_t(i)].Name, key))
      return i;
  return -1;
}

// The whole file; false when it exists but cannot be read. A missing file is empty.
bool ReadIniText(const std::string& path, std::string& text) {
  text.clear();
  CheckFileAccess(Utf8ToAnsi(path), false);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    text.append(buffer, size_t(n));
  }
  ::close(fd);
  return true;
}

// Edits replace a run of whole lines [from, to) of the document with new text.
struct TIniEdit {
  size_t From;
  size_t To;
  std::string Insert;
};

std::string ApplyIniEdits(const std::string& text, const std::vector<TIniEdit>& edits) {
  std::string out;
  out.reserve(text.size() + 64);
  size_t copied = 0;
  for (const TIniEdit& e : edits) {
    out.append(text, copied, e.From - copied);
    out += e.Insert;
    copied = e.To;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

// Writes text as the new file: a temporary file beside it, synced, renamed over it.
bool ReplaceIniFile(const std::string& path, std::string_view text) {
  try {
    SaveFileSafely(
        Utf8ToAnsi(path), [text](TStream& stream) { stream.WriteBuffer(text.data(), text.size()); },
        TLinkAtName::Follow);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::mutex& IniWriteLock() {
  static std::mutex lock;
  return lock;
}

void ReplaceIniList(TStrings& strings, const std::vector<std::string>& lines) {
  strings.BeginUpdate();
  try {
    strings.Clear();
    for (const std::string& line : lines) strings.Add(line);
  } catch (...) {
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
}

int IniHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IniHasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// The whole file, "" when missing; EFOpenError naming fileName when it cannot be read.
std::string ReadWholeIniFile(const std::string& path, const std::string& fileName) {
  std::string text;
  if (!ReadIniText(path, text))
    throw EFOpenError(Format(rtltext::FOpenError, {fileName, Utf8ToAnsi(std::strerror(errno))}));
  return text;
}

std::string ReadIniTextOrEmpty(const std::string& path) {
  std::string text;
  if (!ReadIniText(path, text)) text.clear();
  return text;
}

[[noreturn]] void RaiseIniWriteError(const std::string& fileName) {
  throw EIniFileException(Format(rtltext::IniFileWriteError, {fileName}));
}

// Reads the file, lets makeEdits describe the change on its lines and writes the result; an
// empty list of edits leaves the file untouched. Unreadable files are never overwritten.
template <typename F>
void EditIniFile(const std::string& path, const std::string& fileName, F makeEdits) {
  std::lock_guard guard(IniWriteLock());
  std::string text;
  if (!ReadIniText(path, text)) RaiseIniWriteError(fileName);
  const TIniDocument doc(std::move(text));
  const std::vector<TIniEdit> edits = makeEdits(doc);
  if (edits.empty()) return;
  if (!ReplaceIniFile(path, ApplyIniEdits(doc.Text(), edits))) RaiseIniWriteError(fileName);
}

std::vector<TIniEdit> SetIniValueEdits(const TIniDocument& doc, std::string_view section,
                                       std::string_view key, std::string_view value) {
  const std::string& text = doc.Text();
  const char* eol = doc.LineBreak();
  const int header = doc.FindSection(section);
  if (header < 0) {
    std::string add = !text.empty() && text.back() != '\n' ? eol : "";
    add.append("[").append(section).append("]").append(eol);
    add.append(key).append("=").append(value).append(eol);
    return {{text.size(), text.size(), std::move(add)}};
  }
  const std::vector<TIniLine>& lines = doc.Lines();
  const int keyLine = doc.FindKey(header, key);
  if (keyLine >= 0) {
    const TIniLine& line = lines[size_t(keyLine)];
    return {{line.Start, line.End, std::string(line.Name).append("=").append(value)}};
  }
  // New keys follow the section's last key, so blank lines and comments before the next
  // section stay where they are.
  int after = header;
  for (int i = header + 1; i < doc.SectionEnd(header); ++i)
    if (lines[size_t(i)].Kind == TIniLineKind::Key) after = i;
  // The line it follows may end without "\n" (the file's last line, perhaps ending in a lone
  // CR): the new key must not continue that line.
  const TIniLine& line = lines[size_t(after)];
  std::string add = text[line.Next - 1] != '\n' ? eol : "";
  add.append(key).append("=").append(value).append(eol);
  return {{line.Next, line.Next, std::move(add)}};
}

std::vector<TIniEdit> DeleteIniKeyEdits(const TIniDocument& doc, std::string_view section,
                                        std::string_view key) {
  std::vector<TIniEdit> edits;
  const int header = doc.FindSection(section);
  if (header < 0) return edits;
  const std::vector<TIniLine>& lines = doc.Lines();
  for (int i = header + 1; i < doc.SectionEnd(header); ++i) {
    const TIniLine& line = lines[size_t(i)];
    if (line.Kind == TIniLineKind::Key && AnsiSameText(line.Name, TrimIni(key)))
      edits.push_back({line.Start, line.Next, {}});
  }
  return edits;
}

std::vector<TIniEdit> EraseIniSectionEdits(const TIniDocument& doc, std::string_view section) {
  std::vector<TIniEdit> edits;
  const std::vector<TIniLine>& lines = doc.Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Kind != TIniLineKind::Section || !AnsiSameText(lines[i].Name, TrimIni(section)))
      continue;
    const size_t end = size_t(doc.SectionEnd(int(i)));
    edits.push_back(
        {lines[i].Start, end < lines.size() ? lines[end].Start : doc.Text().size(), {}});
  }
  return edits;
}

}  // namespace

int32_t TCustomIniFile::ReadInteger(std::string_view section, std::string_view key,
                                    int32_t def) const {
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  double value;
  return TryStrToFloat(ReadString(section, key, ""), value) ? value : def;
}

TDateTime TCustomIniFile::ReadDate(std::string_view section, std::string_view key,
                                   TDateTime def) const {
  TDateTime value;
  return TryStrToDate(ReadString(section, key, ""), value) ? value : def;
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view section, std::string_view key,
                                       TDateTime def) const {
  TDateTime value;
  return TryStrToDateTime(ReadString(section, key, ""), value) ? value : def;
}

TDateTime TCustomIniFile::ReadTime(std::string_view section, std::string_view key,
                                   TDateTime def) const {
  const std::string text = ReadString(section, key, "");
  if (text.empty()) return def;
  try {
    return StrToTime(text);
  } catch (const EConvertError&) {
    return def;
  }
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void TCustomIniFile::WriteDate(std::string_view section, std::string_view key, TDateTime value) {
  WriteString(section, key, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(std::string_view section, std::string_view key,
                                   TDateTime value) {
  WriteString(section, key, DateTimeToStr(value));
}

void TCustomIniFile::WriteTime(std::string_view section, std::string_view key, TDateTime value) {
  WriteString(section, key, TimeToStr(value));
}

void TCustomIniFile::WriteBinaryStream(std::string_view section, std::string_view key,
                                       TStream& value) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  const int64_t count = value.Size() - value.Position();
  std::string bytes(size_t(count > 0 ? count : 0), '\0');
  value.ReadBuffer(bytes.data(), int64_t(bytes.size()));
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    hex += Digits[b >> 4];
    hex += Digits[b & 15];
  }
  WriteString(section, key, hex);
}

int TCustomIniFile::ReadBinaryStream(std::string_view section, std::string_view key,
                                     TStream& value) const {
  const std::string hex = ReadString(section, key, "");
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = IniHexDigit(hex[i]);
    const int low = IniHexDigit(hex[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += char(high * 16 + low);
  }
  value.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  return int(bytes.size());
}

TIniFile::TIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  const std::string path =
      FileName().find('/') == std::string::npos ? GetWindowsDir() + FileName() : FileName();
  FPath = AnsiToUtf8(path);
}

TIniFile::TIniFile(std::string fileName, std::string root) : TIniFile(std::move(fileName)) {
  FRoot = std::move(root);
}

std::string TIniFile::Section(std::string_view section) const {
  return FRoot.empty() ? std::string(section) : FRoot + "\\" + std::string(TrimIni(section));
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  const TIniDocument doc(ReadIniTextOrEmpty(FPath));
  const int header = doc.FindSection(Section(section));
  const int line = header < 0 ? -1 : doc.FindKey(header, key);
  if (line < 0) return std::string(def);
  return std::string(UnquoteIniValue(doc.Lines()[size_t(line)].Value));
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (IniHasLineBreak(section) || IniHasLineBreak(key) || IniHasLineBreak(value))
    throw EIniFileException(Format(rtltext::IniFileLineBreak, {FileName()}));
  EditIniFile(FPath, FileName(), [&](const TIniDocument& doc) {
    return SetIniValueEdits(doc, TrimIni(Section(section)), TrimIni(key), value);
  });
}

void TIniFile::ReadSection(std::string_view section, TStrings& strings) const {
  const TIniDocument doc(ReadIniTextOrEmpty(FPath));
  std::vector<std::string> keys;
  const int header = doc.FindSection(Section(section));
  if (header >= 0)
    for (int i = header + 1; i < doc.SectionEnd(header); ++i)
      if (doc.Lines()[size_t(i)].Kind == TIniLineKind::Key)
        keys.emplace_back(doc.Lines()[size_t(i)].Name);
  ReplaceIniList(strings, keys);
}

void TIniFile::ReadSections(TStrings& strings) const {
  const TIniDocument doc(ReadIniTextOrEmpty(FPath));
  std::vector<std::string> names;
  for (size_t i = 0; i < doc.Lines().size(); ++i) {
    const TIniLine& line = doc.Lines()[i];
    if (line.Kind != TIniLineKind::Section || doc.FindSection(line.Name) != int(i)) continue;
    if (FRoot.empty()) {
      names.emplace_back(line.Name);
      continue;
    }
    const std::string prefix = FRoot + "\\";
    if (line.Name.size() <= prefix.size() ||
        !AnsiSameText(line.Name.substr(0, prefix.size()), prefix))
      continue;
    const std::string_view below = line.Name.substr(prefix.size());
    const std::string key(below.substr(0, below.find('\\')));
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& name) { return AnsiSameText(name, key); }))
      names.push_back(key);
  }
  ReplaceIniList(strings, names);
}

void TIniFile::ReadSectionValues(std::string_view section, TStrings& strings) const {
  const TIniDocument doc(ReadIniTextOrEmpty(FPath));
  std::vector<std::string> pairs;
  const int header = doc.FindSection(Section(section));
  if (header >= 0)
    for (int i = header + 1; i < doc.SectionEnd(header); ++i) {
      const TIniLine& line = doc.Lines()[size_t(i)];
      if (line.Kind == TIniLineKind::Key)
        pairs.push_back(std::string(line.Name).append("=").append(UnquoteIniValue(line.Value)));
    }
  ReplaceIniList(strings, pairs);
}

bool TIniFile::SectionExists(std::string_view section) const {
  const TIniDocument doc(ReadIniTextOrEmpty(FPath));
  return doc.FindSection(Section(section)) >= 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const TIniDocument doc(ReadIniTextOrEmpty(FPath));
  const int header = doc.FindSection(Section(section));
  return header >= 0 && doc.FindKey(header, key) >= 0;
}

void TIniFile::EraseSection(std::string_view section) {
  EditIniFile(FPath, FileName(),
              [&](const TIniDocument& doc) { return EraseIniSectionEdits(doc, Section(section)); });
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  EditIniFile(FPath, FileName(), [&](const TIniDocument& doc) {
    return DeleteIniKeyEdits(doc, Section(section), key);
  });
}

std::string TIniFile::ReadFileText() const { return ReadWholeIniFile(FPath, FileName()); }

void TIniFile::WriteFileText(std::string_view text) {
  std::lock_guard guard(IniWriteLock());
  if (!ReplaceIniFile(FPath, text)) RaiseIniWriteError(FileName());
}

TMemIniFile::TMemIniFile(std::string fileName)
    : TCustomIniFile(std::move(fileName)), FPath(AnsiToUtf8(FileName())) {
  Load(ReadWholeIniFile(FPath, FileName()));
}

void TMemIniFile::Load(std::string_view text) {
  const TIniDocument doc{std::string(text)};
  if (!doc.Text().empty()) FLineBreak = doc.LineBreak();
  FSections.clear();
  // Keys above the first header belong to no section, as TIniFile reads them.
  TSection* current = nullptr;
  for (const TIniLine& line : doc.Lines()) {
    if (line.Kind == TIniLineKind::Section) {
      current = &FSections.emplace_back(TSection{std::string(line.Name), {}});
    } else if (line.Kind == TIniLineKind::Key && current) {
      current->Keys.emplace_back(line.Name, line.Value);
    }
  }
}

const TMemIniFile::TSection* TMemIniFile::Find(std::string_view section) const {
  section = TrimIni(section);
  for (const TSection& s : FSections)
    if (AnsiSameText(s.Name, section)) return &s;
  return nullptr;
}

TMemIniFile::TSection* TMemIniFile::Find(std::string_view section) {
  return const_cast<TSection*>(std::as_const(*this).Find(section));
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
  if (const TSection* s = Find(section))
    for (const auto& [name, value] : s->Keys)
      if (AnsiSameText(name, TrimIni(key))) return std::string(UnquoteIniValue(value));
  return std::string(def);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  if (IniHasLineBreak(section) || IniHasLineBreak(key) || IniHasLineBreak(value))
    throw EIniFileException(Format(rtltext::IniFileLineBreak, {FileName()}));
  TSection* s = Find(section);
  if (!s) s = &FSections.emplace_back(TSection{std::string(TrimIni(section)), {}});
  // Values are kept as a file line holds them, so reading trims them alike.
  const std::string stored(TrimIni(value));
  for (auto& [name, old] : s->Keys)
    if (AnsiSameText(name, TrimIni(key))) {
      old = stored;
      return;
    }
  s->Keys.emplace_back(TrimIni(key), stored);
}

void TMemIniFile::ReadSection(std::string_view section, TStrings& strings) const {
  std::vector<std::string> keys;
  if (const TSection* s = Find(section))
    for (const auto& entry : s->Keys) keys.push_back(entry.first);
  ReplaceIniList(strings, keys);
}

void TMemIniFile::ReadSections(TStrings& strings) const {
  std::vector<std::string> names;
  for (const TSection& s : FSections)
    if (Find(s.Name) == &s) names.push_back(s.Name);
  ReplaceIniList(strings, names);
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStrings& strings) const {
  std::vector<std::string> pairs;
  if (const TSection* s = Find(section))
    for (const auto& [name, value] : s->Keys)
      pairs.push_back(name + "=" + std::string(UnquoteIniValue(value)));
  ReplaceIniList(strings, pairs);
}

bool TMemIniFile::SectionExists(std::string_view section) const { return Find(section); }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const TSection* s = Find(section);
  return s && std::any_of(s->Keys.begin(), s->Keys.end(), [&](const auto& entry) {
           return AnsiSameText(entry.first, TrimIni(key));
         });
}

void TMemIniFile::EraseSection(std::string_view section) {
  std::erase_if(FSections,
                [&](const TSection& s) { return AnsiSameText(s.Name, TrimIni(section)); });
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (TSection* s = Find(section))
    std::erase_if(s->Keys,
                  [&](const auto& entry) { return AnsiSameText(entry.first, TrimIni(key)); });
}

void TMemIniFile::Clear() { FSections.clear(); }

std::string TMemIniFile::Text() const {
  TStringList lines;
  GetStrings(lines);
  std::string text;
  for (int i = 0; i < lines.Count(); ++i) text.append(lines.Get(i)).append(FLineBreak);
  return text;
}

void TMemIniFile::GetStrings(TStrings& list) const {
  std::vector<std::string> lines;
  for (const TSection& s : FSections) {
    if (!lines.empty()) lines.emplace_back();
    lines.push_back("[" + s.Name + "]");
    for (const auto& [name, value] : s.Keys) lines.push_back(name + "=" + value);
  }
  ReplaceIniList(list, lines);
}

void TMemIniFile::SetStrings(const TStrings& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) text.append(list.Get(i)).append("\n");
  const std::string lineBreak = FLineBreak;
  Load(text);
  FLineBreak = lineBreak;
}

void TMemIniFile::UpdateFile() {
  std::lock_guard guard(IniWriteLock());
  if (!ReplaceIniFile(FPath, Text())) RaiseIniWriteError(FileName());
}

std::string MachineRegistryFile() { return GetWindowsDir() + "registry.ini"; }

std::string UserRegistryFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string folder =
      config && *config ? Utf8ToAnsi(config) : Utf8ToAnsi(home ? home : "") + "/.config";
  return IncludeTrailingPathDelimiter(folder) + "quelvimo/registry.ini";
}
