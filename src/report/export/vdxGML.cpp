// The RTF reader: a backtracking recursive-descent parser over the source bytes, the tree's
// search and writing, the source's font and colour tables, and the merge of a memo's body into
// the export's tables.
#include "report/export/vdxGML.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace report {

namespace {

// Token codes of the unescaped specials; every other character is its own token, so a raw byte
// of these values reads like the special itself.
constexpr int tkEnd = 0;
constexpr int tkBackslash = 129;
constexpr int tkOpen = 130;
constexpr int tkClose = 131;

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
int HexValue(int c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void WriteText(TStream& stream, std::string_view text) {
  stream.WriteBuffer(text.data(), int64_t(text.size()));
}

}  // namespace

// Reads the range [0, length - 1] of the document's source. Every attempt to read a node saves
// the cursor and puts it back when the node does not match, so malformed input simply ends the
// node list it is in.
class TGmlRtf::TParser {
public:
  TParser(TGmlRtf& document, int last) : FDocument(document), FLast(last) {}

  std::vector<std::unique_ptr<TGmlRtfNode>> ReadNodeList(int depth) {
    std::vector<std::unique_ptr<TGmlRtfNode>> nodes;
    while (std::unique_ptr<TGmlRtfNode> node = ReadNode(depth)) nodes.push_back(std::move(node));
    return nodes;
  }

private:
  using TReader = std::unique_ptr<TGmlRtfNode> (TParser::*)(int depth);

  std::unique_ptr<TGmlRtfNode> ReadNode(int depth) {
    static constexpr TReader readers[] = {&TParser::ReadControl, &TParser::ReadGroup,
                                          &TParser::ReadNumber, &TParser::ReadSymbol,
                                          &TParser::ReadText};
    for (TReader reader : readers) {
      const int start = FPos;
      if (std::unique_ptr<TGmlRtfNode> node = (this->*reader)(depth)) {
        node->Document = &FDocument;
        return node;
      }
      FPos = start;
    }
    return nullptr;
  }

  // The character at the cursor; a NUL or the end of the range reads as tkEnd.
  int Peek(int ahead = 0) const {
    if (FPos + ahead > FLast) return tkEnd;
    return static_cast<unsigned char>(FDocument.Chars(FPos + ahead));
  }

  int ReadToken() {
    const int c = Peek();
    if (c == tkEnd) return tkEnd;
    ++FPos;
    switch (c) {
      case '\\': {
        const int next = Peek();
        if (next == '\\' || next == '{' || next == '}') {
          ++FPos;
          return next;
        }
        return tkBackslash;
      }
      case '{':
        return tkOpen;
      case '}':
        return tkClose;
      default:
        return c;
    }
  }

  std::unique_ptr<TGmlRtfNode> ReadControl(int) {
    if (ReadToken() != tkBackslash) return nullptr;
    const int name = FPos;
    while (FPos - name < 32 && IsLetter(Peek())) ++FPos;
    if (FPos == name) return nullptr;
    auto node = std::make_unique<TGmlRtfControl>();
    node->NameSpan = {name, FPos - name};
    const bool negative = Peek() == '-';
    if (negative || Peek() == '+') ++FPos;
    const int digits = FPos;
    while (FPos - digits < 10 && IsDigit(Peek())) ++FPos;
    if (FPos > digits) {
      const std::string value = FDocument.Text({digits, FPos - digits});
      node->SetParam(StrToInt(negative ? "-" + value : value));
    }
    if (Peek() == ' ') ++FPos;
    node->BodySpan = {name - 1, FPos - name + 1};
    return node;
  }

  std::unique_ptr<TGmlRtfNode> ReadGroup(int depth) {
    const int start = FPos;
    if (ReadToken() != tkOpen) return nullptr;
    if (depth >= MaxDepth) throw Exception(Format(gmltext::TooDeep, {MaxDepth}));
    std::vector<std::unique_ptr<TGmlRtfNode>> children = ReadNodeList(depth + 1);
    if (children.empty() || ReadToken() != tkClose) return nullptr;
    auto group = std::make_unique<TGmlRtfGroup>();
    for (std::unique_ptr<TGmlRtfNode>& child : children) {
      child->Owner = group.get();
      group->Children.push_back(std::move(child));
    }
    group->BodySpan = {start, FPos - start};
    return group;
  }

  std::unique_ptr<TGmlRtfNode> ReadNumber(int) {
    if (Peek() != '\\' || Peek(1) != '\'') return nullptr;
    const int high = HexValue(Peek(2));
    const int low = HexValue(Peek(3));
    if (high < 0 || low < 0) return nullptr;
    auto node = std::make_unique<TGmlRtfNumber>();
    node->Code = high * 16 + low;
    node->BodySpan = {FPos, 4};
    FPos += 4;
    return node;
  }

  std::unique_ptr<TGmlRtfNode> ReadSymbol(int) {
    if (Peek() != '\\' || IsLetter(Peek(1))) return nullptr;
    auto node = std::make_unique<TGmlRtfSymbol>();
    node->Ch = char(Peek(1));
    const int length = node->Ch ? 2 : 1;
    node->BodySpan = {FPos, length};
    FPos += length;
    return node;
  }

  std::unique_ptr<TGmlRtfNode> ReadText(int) {
    const int start = FPos;
    for (;;) {
      const int before = FPos;
      const int token = ReadToken();
      if (token == tkEnd || token == tkBackslash || token == tkOpen || token == tkClose) {
        FPos = before;
        break;
      }
    }
    if (FPos == start) return nullptr;
    auto node = std::make_unique<TGmlRtfText>();
    node->BodySpan = {start, FPos - start};
    return node;
  }

  TGmlRtf& FDocument;
  int FPos = 0;
  const int FLast;
};

// --- TGmlNode ---------------------------------------------------------------------------------

std::vector<TGmlNode*> TGmlNode::SubNodeRange(int first, int last) const {
  const int end = last == -1 ? Count() - 1 : last;
  if (first < 0 || first > end || end >= Count())
    throw Exception(Format(gmltext::InvalidSubnodeRange, {first, last}));
  std::vector<TGmlNode*> nodes;
  for (int i = first; i <= end; ++i) nodes.push_back(Children[size_t(i)].get());
  return nodes;
}

int TGmlNode::IndexInParent() const {
  if (!Owner) return -1;
  for (int i = 0; i < Owner->Count(); ++i)
    if (Owner->Children[size_t(i)].get() == this) return i;
  throw Exception(gmltext::NotInParent);
}

std::unique_ptr<TGmlNode> TGmlNode::Detach() {
  if (!Owner) return nullptr;
  const int index = IndexInParent();
  std::vector<std::unique_ptr<TGmlNode>>& siblings = Owner->Children;
  std::unique_ptr<TGmlNode> self = std::move(siblings[size_t(index)]);
  siblings.erase(siblings.begin() + index);
  Owner = nullptr;
  return self;
}

// --- TGmlRtfNode and its kinds ----------------------------------------------------------------

std::string TGmlRtfNode::GetName() const { return Document ? Document->Text(NameSpan) : ""; }
std::string TGmlRtfNode::GetText() const { return Document ? Document->Text(BodySpan) : ""; }

void TGmlRtfNode::WriteTo(TStream& stream) const {
  if (!IsEmpty()) WriteRange(stream, 0, -1);
}

void TGmlRtfNode::WriteRange(TStream& stream, int first, int last) const {
  if (IsEmpty()) return;
  const int end = last == -1 ? Count() - 1 : last;
  if (first < 0 || first > end || end >= Count())
    throw Exception(Format(gmltext::InvalidWriteRange, {first, last}));
  for (int i = first; i <= end; ++i) {
    const TGmlRtfNode* node = SubNode(i);
    node->WriteTo(stream);
    // The space delimits the word, so that the text cannot be read as part of its name or value.
    if (dynamic_cast<const TGmlRtfControl*>(node) && i < end &&
        dynamic_cast<const TGmlRtfText*>(SubNode(i + 1)))
      WriteText(stream, " ");
  }
}

TGmlRtfNode* TGmlRtfNode::SubNode(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return static_cast<TGmlRtfNode*>(Children[size_t(index)].get());
}

TGmlRtfNode* TGmlRtfNode::Find(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    TGmlRtfNode* child = SubNode(i);
    if (child->GetName() == name) return child;
    if (TGmlRtfNode* found = child->Find(name)) return found;
  }
  return nullptr;
}

std::vector<TGmlRtfNode*> TGmlRtfNode::FindAll(std::string_view name, int limit) {
  std::vector<TGmlRtfNode*> found;
  std::vector<TGmlRtfNode*> pending{this};
  while (!pending.empty() && (limit < 1 || int(found.size()) < limit)) {
    TGmlRtfNode* node = pending.back();
    pending.pop_back();
    if (name.empty() || node->GetName() == name) found.push_back(node);
    for (int i = node->Count() - 1; i >= 0; --i) pending.push_back(node->SubNode(i));
  }
  return found;
}

void TGmlRtfGroup::WriteTo(TStream& stream) const {
  WriteText(stream, "{");
  TGmlRtfNode::WriteTo(stream);
  WriteText(stream, "}");
}

void TGmlRtfText::WriteTo(TStream& stream) const {
  std::string text = GetText();
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  WriteText(stream, text);
}

int32_t TGmlRtfControl::Param() const {
  if (!HasParam) throw Exception(gmltext::NoParam);
  return FParam;
}

void TGmlRtfControl::SetParam(int32_t value) {
  HasParam = true;
  FParam = value;
}

void TGmlRtfControl::WriteTo(TStream& stream) const {
  WriteText(stream, "\\" + GetName());
  if (HasParam) WriteText(stream, std::to_string(FParam));
}

void TGmlRtfNumber::WriteTo(TStream& stream) const {
  static constexpr char digits[] = "0123456789abcdef";
  const char text[] = {'\\', '\'', digits[(Code >> 4) & 15], digits[Code & 15]};
  WriteText(stream, std::string_view(text, sizeof text));
}

void TGmlRtfSymbol::WriteTo(TStream& stream) const {
  // A backslash that ended the source escapes nothing; written alone it would escape the brace
  // that closes the group around it.
  if (Ch) WriteText(stream, std::string{'\\', Ch});
}

// --- TGmlRtf ----------------------------------------------------------------------------------

TGmlRtf::TGmlRtf(std::string source) : FSource(std::move(source)) {
  const int length = int(FSource.size());
  const int last = length - 1;
  if (last <= 0) throw Exception(Format(gmltext::ParseRange, {0, last + 1, 0, length}));
  FRoot = std::make_unique<TGmlRtfNode>();
  FRoot->Document = this;
  for (std::unique_ptr<TGmlRtfNode>& node : TParser(*this, last).ReadNodeList(0)) {
    node->Owner = FRoot.get();
    FRoot->Children.push_back(std::move(node));
  }
  ReadFontTable();
  ReadColorTable();
}

TGmlRtf::~TGmlRtf() = default;

char TGmlRtf::Chars(int index) const {
  if (index < 0 || index >= int(FSource.size()))
    throw Exception(Format(gmltext::IndexOutOfBounds, {index, 0, int(FSource.size()) - 1}));
  return FSource[size_t(index)];
}

std::string TGmlRtf::Text(TGmlStr span) const {
  if (span.Offset < 0 || span.Offset >= int(FSource.size()) || span.Length <= 0) return {};
  return FSource.substr(size_t(span.Offset), size_t(span.Length));
}

TGmlRtfGroup* TGmlRtf::Fonts(int index) const {
  return index >= 0 && index < FontCount() ? FFontGroups[size_t(index)] : nullptr;
}

const TGmlRtfColor* TGmlRtf::Colors(int index) const {
  return index >= 0 && index < ColorCount() ? &FColorEntries[size_t(index)] : nullptr;
}

void TGmlRtf::ReadFontTable() {
  const TGmlRtfNode* table = FRoot->Find("fonttbl");
  if (!table) return;
  const auto* parent = static_cast<const TGmlRtfNode*>(table->Owner);
  for (int i = table->IndexInParent() + 1; i < parent->Count(); ++i)
    if (auto* group = dynamic_cast<TGmlRtfGroup*>(parent->SubNode(i))) FFontGroups.push_back(group);
}

void TGmlRtf::ReadColorTable() {
  const TGmlRtfNode* table = FRoot->Find("colortbl");
  if (!table) return;
  const auto* parent = static_cast<const TGmlRtfNode*>(table->Owner);
  TGmlRtfColor entry;
  for (int i = table->IndexInParent() + 1; i < parent->Count(); ++i) {
    auto* word = dynamic_cast<TGmlRtfControl*>(parent->SubNode(i));
    if (!word) continue;
    const std::string name = word->GetName();
    TGmlRtfControl** slot = name == "red"     ? &entry.Red
                            : name == "green" ? &entry.Green
                            : name == "blue"  ? &entry.Blue
                                              : nullptr;
    if (!slot) continue;
    if (*slot) throw Exception(gmltext::InvalidColorTable);
    *slot = word;
    if (entry.Red && entry.Green && entry.Blue) {
      FColorEntries.push_back(entry);
      entry = {};
    }
  }
  if (entry.Red || entry.Green || entry.Blue) throw Exception(gmltext::InvalidColorTable);
}

// --- TGmlRtfTables ----------------------------------------------------------------------------

int TGmlRtfTables::FontIndex(std::string_view name, int charset) {
  for (size_t i = 0; i < FFontNames.size(); ++i)
    if (SameText(FFontNames[i], name)) return int(i);
  FFontNames.emplace_back(name);
  FFontCharsets.push_back(charset);
  return int(FFontNames.size()) - 1;
}

int TGmlRtfTables::ColorIndex(int red, int green, int blue) {
  const std::string entry = Format("\\red%d\\green%d\\blue%d;", {red, green, blue});
  const auto found = std::find(FColors.begin(), FColors.end(), entry);
  if (found != FColors.end()) return int(found - FColors.begin()) + 1;
  FColors.push_back(entry);
  return int(FColors.size());
}

// --- The merge --------------------------------------------------------------------------------

namespace {

// The control words named name inside the nodes; words without a value are left out, since no
// table number can match them.
std::vector<TGmlRtfControl*> ValuedWords(const std::vector<TGmlRtfNode*>& nodes,
                                         std::string_view name) {
  std::vector<TGmlRtfControl*> words;
  for (TGmlRtfNode* node : nodes)
    for (TGmlRtfNode* found : node->FindAll(name))
      if (auto* word = dynamic_cast<TGmlRtfControl*>(found); word && word->HasParam)
        words.push_back(word);
  return words;
}

// Sets every word of number to index, and takes it out of words so that it is renumbered once.
void Renumber(std::vector<TGmlRtfControl*>& words, int number, int index) {
  std::erase_if(words, [&](TGmlRtfControl* word) {
    if (word->Param() != number) return false;
    word->SetParam(index);
    return true;
  });
}

int32_t ParamOfFirst(TGmlRtfNode& node, std::string_view name, int32_t none) {
  const auto* word = dynamic_cast<const TGmlRtfControl*>(node.Find(name));
  return word ? word->Param() : none;
}

// The text of the font group's first text run without its ";"; none when it has no text.
std::optional<std::string> FontName(const TGmlRtfNode& font) {
  for (int i = 0; i < font.Count(); ++i)
    if (dynamic_cast<const TGmlRtfText*>(font.SubNode(i))) {
      std::string name = font.SubNode(i)->GetText();
      if (!name.empty() && name.back() == ';') name.pop_back();
      return name;
    }
  return std::nullopt;
}

void MergeFonts(const TGmlRtf& document, const std::vector<TGmlRtfNode*>& body,
                TGmlRtfTables& tables) {
  std::vector<TGmlRtfControl*> words = ValuedWords(body, "f");
  for (int i = 0; i < document.FontCount(); ++i) {
    TGmlRtfGroup& font = *document.Fonts(i);
    int number = -1;
    int index = 0;
    try {
      number = ParamOfFirst(font, "f", -1);
      const std::optional<std::string> name = FontName(font);
      if (name) index = tables.FontIndex(*name, ParamOfFirst(font, "fcharset", 0));
    } catch (const Exception&) {
      index = 0;
    }
    Renumber(words, number, index);
  }
}

void MergeColors(const TGmlRtf& document, const std::vector<TGmlRtfNode*>& body,
                 TGmlRtfTables& tables) {
  std::vector<TGmlRtfControl*> words = ValuedWords(body, "cf");
  for (int i = 0; i < document.ColorCount(); ++i) {
    const TGmlRtfColor& color = *document.Colors(i);
    int index = 1;
    try {
      index = tables.ColorIndex(color.Red->Param(), color.Green->Param(), color.Blue->Param());
    } catch (const Exception&) {
      index = 1;
    }
    Renumber(words, i + 1, index);
  }
}

}  // namespace

std::string MergeRtfMemo(const std::string& source, TGmlRtfTables& tables) {
  if (source.empty()) return {};
  try {
    TGmlRtf document(source);
    const TGmlRtfNode* pard = document.RootNode()->Find("pard");
    if (!pard) throw Exception(gmltext::NoPard);
    const auto* parent = static_cast<const TGmlRtfNode*>(pard->Owner);
    const int first = pard->IndexInParent();
    for (TGmlRtfNode* node : document.RootNode()->FindAll("pard")) node->Detach();

    std::vector<TGmlRtfNode*> body;
    for (int i = first; i < parent->Count(); ++i) body.push_back(parent->SubNode(i));
    MergeFonts(document, body, tables);
    MergeColors(document, body, tables);

    TStringStream stream;
    WriteText(stream, "{");
    if (first < parent->Count()) parent->WriteRange(stream, first, -1);
    WriteText(stream, "}");
    return stream.DataString();
  } catch (const Exception& error) {
    return "{" + error.Message() + "}";
  }
}

}  // namespace report
