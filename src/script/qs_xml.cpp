// Reader and writer of the script engine's XML dialect. The reader is deliberately lax (text
// between elements is dropped, elements still open at the end of the data end there) because
// the documents it reads are written by this engine or kept with the program; it refuses only
// what would leave the tree meaningless.
#include "script/qs_xml.h"

#include <algorithm>
#include <array>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {

// Deeper than any grammar or intermediate program the engine makes; a document nested further
// is refused instead of exhausting the stack of the recursive reader.
constexpr int MaxElementDepth = 2048;
constexpr size_t BufferSize = 4096;

[[noreturn]] void RaiseInvalidFormat() { throw Exception(qsInvalidFileFormat); }

class TqsXMLReader {
public:
  explicit TqsXMLReader(TStream& stream) : FStream(stream) {}
  TqsXMLReader(const TqsXMLReader&) = delete;
  TqsXMLReader& operator=(const TqsXMLReader&) = delete;
  // Gives back what was buffered but not consumed, so the caller's stream continues right
  // after the document.
  ~TqsXMLReader() {
    if (FLength > FPosition) FStream.Seek(-int64_t(FLength - FPosition), soCurrent);
  }

  void ReadHeader();
  void ReadItem(TqsXMLItem& item, int depth);

private:
  bool ReadChar(char& c);
  bool ReadTagText(std::string& tag);
  void ReadTag(std::string& name, std::string& text);

  TStream& FStream;
  char FBuffer[BufferSize];
  size_t FPosition = 0;
  size_t FLength = 0;
};

bool TqsXMLReader::ReadChar(char& c) {
  if (FPosition == FLength) {
    FLength = size_t(FStream.Read(FBuffer, BufferSize));
    FPosition = 0;
    if (FLength == 0) return false;
  }
  c = FBuffer[FPosition++];
  return true;
}

// The characters between "<" and ">" of the next tag, comments skipped; false at the end of
// the data outside a tag.
bool TqsXMLReader::ReadTagText(std::string& tag) {
  for (;;) {
    char c;
    do {
      if (!ReadChar(c)) return false;
    } while (c != '<');
    tag.clear();
    bool comment = false;
    int dashes = 0;
    for (;;) {
      if (!ReadChar(c)) RaiseInvalidFormat();
      if (comment) {
        if (c == '>' && dashes >= 2) break;
        dashes = c == '-' ? dashes + 1 : 0;
        continue;
      }
      if (c == '>') break;
      if (c == '<') RaiseInvalidFormat();
      tag += c;
      if (tag.size() == 3 && tag == "!--") comment = true;
    }
    if (!comment) return true;
  }
}

void TqsXMLReader::ReadTag(std::string& name, std::string& text) {
  std::string tag;
  name.clear();
  text.clear();
  if (!ReadTagText(tag)) return;
  while (!tag.empty() && tag.back() == ' ') tag.pop_back();
  size_t blank = tag.find(' ');
  if (blank == std::string::npos) {
    name = std::move(tag);
  } else {
    name = tag.substr(0, blank);
    text = tag.substr(tag.find_first_not_of(' ', blank));
  }
}

void TqsXMLReader::ReadHeader() {
  std::string name, text;
  ReadTag(name, text);
  if (name.compare(0, 4, "?xml") != 0) RaiseInvalidFormat();
}

bool EndsElement(const std::string& name) { return name.empty() || name[0] == '/'; }

void TqsXMLReader::ReadItem(TqsXMLItem& item, int depth) {
  ReadTag(item.Name, item.Text);
  if (EndsElement(item.Name)) return;
  // "<a/>" ends an empty element in its name; with attributes the mark ends their text, and a
  // "/" left in the name is part of it (taking it off there would take one more off every time
  // the element is saved and read again).
  if (item.Text.empty() && item.Name.back() == '/') {
    item.Name.pop_back();
    return;
  }
  if (!item.Text.empty() && item.Text.back() == '/') {
    item.Text.pop_back();
    while (!item.Text.empty() && item.Text.back() == ' ') item.Text.pop_back();
    return;
  }
  if (depth >= MaxElementDepth) RaiseInvalidFormat();
  for (;;) {
    TqsXMLItem* child = &item.Add();
    ReadItem(*child, depth + 1);
    if (!EndsElement(child->Name)) continue;
    std::string end = std::move(child->Name);
    delete child;
    if (!end.empty() && !AnsiSameText(std::string_view(end).substr(1), item.Name))
      RaiseInvalidFormat();
    return;
  }
}

class TqsXMLWriter {
public:
  TqsXMLWriter(TStream& stream, bool indent) : FStream(stream), FIndent(indent) {}

  void WriteHeader() {
    FOutput += "<?xml version=\"1.0\"?>";
    EndLine();
  }
  void WriteItem(const TqsXMLItem& item, int level);
  void Flush() {
    FStream.WriteBuffer(FOutput.data(), int64_t(FOutput.size()));
    FOutput.clear();
  }

private:
  void Indent(int level) {
    if (FIndent) FOutput.append(size_t(2 * level), ' ');
  }
  void EndLine() {
    if (FIndent) FOutput += "\r\n";
    if (FOutput.size() > BufferSize) Flush();
  }

  TStream& FStream;
  bool FIndent;
  std::string FOutput;
};

void TqsXMLWriter::WriteItem(const TqsXMLItem& item, int level) {
  Indent(level);
  FOutput += '<';
  FOutput += item.Name;
  if (!item.Text.empty()) {
    if (item.Text[0] != ' ') FOutput += ' ';
    FOutput += item.Text;
  }
  if (item.Count() == 0) {
    FOutput += "/>";
    EndLine();
    return;
  }
  FOutput += '>';
  EndLine();
  for (int i = 0; i < item.Count(); ++i) WriteItem(item.Items(i), level + 1);
  Indent(level);
  FOutput += "</";
  FOutput += item.Name;
  FOutput += '>';
  EndLine();
}

// Where " name=\"" stands in the attribute text (as if the text began with a blank), case
// ignored: the index of the name in text, or npos.
size_t FindAttribute(const std::string& text, std::string_view name) {
  // Compared in place: the translator reads attributes of every element it builds. A name
  // starts the text or follows a blank.
  const size_t length = name.size();
  for (size_t at = 0; at + length + 2 <= text.size(); ++at) {
    if (text[at + length] == '=' && text[at + length + 1] == '"') {
      // The engine writes attribute names as they are asked for, so the bytes are compared
      // first, in line; folding is for other writers.
      size_t same = 0;
      while (same < length && text[at + same] == name[same]) ++same;
      if (same == length || AnsiSameText(std::string_view(text).substr(at, length), name))
        return at;
    }
    at = text.find(' ', at);
    if (at == std::string::npos) break;
  }
  return std::string::npos;
}

}  // namespace

namespace {

// Every token and position the translator writes is checked: one table look-up a byte.
bool NeedsEscaping(std::string_view s) {
  static constexpr auto special = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'\n', '\r', '"', '&', '<', '>'}) table[c] = true;
    return table;
  }();
  return std::any_of(s.begin(), s.end(), [](char c) { return special[(unsigned char)c]; });
}

void AppendEscaped(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size());
  for (char c : s) {
    switch (c) {
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '"':
        out += "&#34;";
        break;
      case '&':
        out += "&#38;";
        break;
      case '<':
        out += "&#60;";
        break;
      case '>':
        out += "&#62;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

void AppendScriptXMLAttribute(std::string& text, std::string_view name, std::string_view value) {
  const size_t at = text.size();
  const size_t blank = at > 0 ? 1 : 0;
  if (NeedsEscaping(value)) {
    text.append(blank, ' ').append(name).append("=\"");
    AppendEscaped(text, value);
    text += '"';
    return;
  }
  // The usual value, written in place after one growth: the translator writes two or three
  // attributes for every element.
  text.resize(at + blank + name.size() + 3 + value.size());
  char* out = text.data() + at;
  if (blank) *out++ = ' ';
  out = std::copy(name.begin(), name.end(), out);
  *out++ = '=';
  *out++ = '"';
  out = std::copy(value.begin(), value.end(), out);
  *out = '"';
}

std::string EscapeScriptXMLText(std::string_view s) {
  if (!NeedsEscaping(s)) return std::string(s);
  std::string result;
  AppendEscaped(result, s);
  return result;
}

std::string UnescapeScriptXMLText(std::string_view s) {
  if (s.find('&') == std::string_view::npos) return std::string(s);
  std::string result;
  result.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '#') {
      size_t j = i + 2;
      unsigned code = 0;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9')
        code = (code * 10 + unsigned(s[j++] - '0')) % 256;
      if (j > i + 2 && j < s.size() && s[j] == ';') {
        result += char(code);
        i = j + 1;
        continue;
      }
    } else if (s.substr(i, 6) == "&quot;") {
      result += '"';
      i += 6;
      continue;
    }
    result += s[i++];
  }
  return result;
}

TqsXMLItem::~TqsXMLItem() {
  Clear();
  Detach();
}

void TqsXMLItem::Detach() {
  if (!FParent) return;
  auto& siblings = FParent->FItems;
  auto it = std::find(siblings.rbegin(), siblings.rend(), this);
  if (it != siblings.rend()) siblings.erase(std::next(it).base());
  FParent = nullptr;
}

TqsXMLItem& TqsXMLItem::Add() {
  auto* item = new TqsXMLItem;
  item->FParent = this;
  FItems.push_back(item);
  return *item;
}

void TqsXMLItem::AddItem(TqsXMLItem& item) {
  item.Detach();
  item.FParent = this;
  FItems.push_back(&item);
}

void TqsXMLItem::InsertItem(int index, TqsXMLItem& item) {
  AddItem(item);
  index = std::clamp(index, 0, Count() - 1);
  FItems.pop_back();
  FItems.insert(FItems.begin() + index, &item);
}

void TqsXMLItem::Clear() {
  std::vector<TqsXMLItem*> items;
  items.swap(FItems);
  for (TqsXMLItem* item : items) {
    item->FParent = nullptr;
    delete item;
  }
}

int TqsXMLItem::Find(std::string_view name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (AnsiSameText(FItems[i]->Name, name)) return int(i);
  return -1;
}

TqsXMLItem& TqsXMLItem::FindItem(std::string_view name) {
  int index = Find(name);
  if (index >= 0) return *FItems[size_t(index)];
  TqsXMLItem& item = Add();
  item.Name = name;
  return item;
}

TqsXMLItem& TqsXMLItem::Root() {
  TqsXMLItem* item = this;
  while (item->FParent) item = item->FParent;
  return *item;
}

std::string TqsXMLItem::Prop(std::string_view name) const {
  size_t at = FindAttribute(Text, name);
  if (at == std::string::npos) return {};
  size_t start = at + name.size() + 2;
  // One pass finds the value's end and whether it holds a reference to turn back.
  size_t end = start;
  bool escaped = false;
  for (; end < Text.size() && Text[end] != '"'; ++end) escaped = escaped || Text[end] == '&';
  const std::string_view value = std::string_view(Text).substr(start, end - start);
  return escaped ? UnescapeScriptXMLText(value) : std::string(value);
}

void TqsXMLItem::SetProp(std::string_view name, std::string_view value) {
  std::string attribute = std::string(name) + "=\"" + EscapeScriptXMLText(value) + "\"";
  size_t at = FindAttribute(Text, name);
  if (at == std::string::npos) {
    if (!Text.empty() && Text.back() != ' ') Text += ' ';
    Text += attribute;
    return;
  }
  size_t close = Text.find('"', at + name.size() + 2);
  size_t end = close == std::string::npos ? Text.size() : close + 1;
  Text.replace(at, end - at, attribute);
}

void TqsXMLItem::Assign(const TqsXMLItem& source) {
  if (&source == this) return;
  // Copied before clearing: source may be one of this item's descendants.
  std::vector<TqsXMLItem*> copies;
  for (TqsXMLItem* child : source.FItems) {
    auto* copy = new TqsXMLItem;
    copy->Assign(*child);
    copies.push_back(copy);
  }
  std::string name = source.Name, text = source.Text;
  int data = source.Data;
  Clear();
  Name = std::move(name);
  Text = std::move(text);
  Data = data;
  for (TqsXMLItem* copy : copies) {
    copy->FParent = this;
    FItems.push_back(copy);
  }
}

void TqsXMLDocument::LoadFromStream(TStream& stream) {
  FRoot.Clear();
  FRoot.Name.clear();
  FRoot.Text.clear();
  TqsXMLReader reader(stream);
  reader.ReadHeader();
  reader.ReadItem(FRoot, 0);
  if (!FRoot.Name.empty() && FRoot.Name[0] == '/') RaiseInvalidFormat();
  // A nameless tag is no element: the document has none.
  if (FRoot.Name.empty()) FRoot.Text.clear();
}

void TqsXMLDocument::LoadFromString(std::string_view text) {
  TStringStream stream{std::string(text)};
  LoadFromStream(stream);
}

void TqsXMLDocument::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TqsXMLDocument::SaveToStream(TStream& stream) const {
  TqsXMLWriter writer(stream, IndentOutput);
  writer.WriteHeader();
  // A document that holds no element (a new one, or one read from a file without any) is
  // written as the header alone: "</>" would not read back.
  if (!FRoot.Name.empty() || !FRoot.Text.empty() || FRoot.Count() > 0) writer.WriteItem(FRoot, 0);
  writer.Flush();
}

void TqsXMLDocument::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

std::string TqsXMLDocument::SaveToString() const {
  TStringStream stream;
  SaveToStream(stream);
  return stream.DataString();
}
