// Template XML over the platform's published properties. Values are ANSI and escaped, except
// memo text, which is UTF-8. PropData is the platform's own property stream in hex, so that
// what objects stream for themselves (lists, collections) needs no second encoding here.
#include "report/model/vdxXMLSerializer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Filer.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"

namespace report {

namespace {

// The names of the report being read on this thread. A read of another report inside it puts
// the outer one back when it ends; a read into anything else, or into the same report, leaves
// it in place.
thread_local TvdxNameIndex* ReadIndex = nullptr;

constexpr const char* TemplateTextTooLong =
    "o texto de %s tem %s MB, mais que os 16 MB que um texto de modelo pode ter: o modelo n\xE3o "
    "foi lido. Deixe um texto t\xE3o longo numa tabela e mostre-o por um campo";

// Values closer than this to the ancestor's are taken as inherited.
constexpr double AncestorTolerance = 0.000001;

std::string Pair(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + value + "\"";
}

// One trailing line break of a list's or memo's text is not stored.
template <typename S>
S WithoutTrailingBreak(S text) {
  if (text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n')
    text.resize(text.size() - 2);
  return text;
}

// A memo text in UTF-8 as the "Text" attribute written from it reads back: the text itself,
// unless it holds an ampersand, the one thing the escaping does not keep ("&quot;" reads back as
// a quote).
std::string AsAttributeReadsBack(std::string text) {
  if (text.find('&') == std::string::npos) return text;
  return UnescapeXMLText(EscapeXMLTextUtf8(text));
}

// The same of a memo text in UTF-16, which may also hold what UTF-8 does not keep (a lone
// surrogate has no UTF-8).
std::u16string AsAttributeReadsBack(std::u16string text) {
  const bool kept = std::none_of(text.begin(), text.end(), [](char16_t c) {
    return c == u'&' || (c >= 0xD800 && c <= 0xDFFF);
  });
  if (kept) return text;
  return Utf8ToWide(AsAttributeReadsBack(WideToUtf8(text)));
}

// Whether a memo's lines are what reading the attribute written from them gives, so that a copy
// may share them: none holds a break or a NUL or a value, each reads back as itself, and they are
// not one empty line (an empty text reads back as none).
bool ReadsBackAsLines(const TWideStrings* memoLines) {
  if (!memoLines) return false;
  const TWideStrings& lines = *memoLines;
  if (lines.Count() == 1 && lines.Line(0).empty()) return false;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string& line = lines.Line(i);
    constexpr std::u16string_view Breaks(u"\0\r\n\u2028", 4);
    if (lines.Objects(i) != 0 || line.find_first_of(Breaks) != std::u16string::npos) return false;
    const bool mayChange = std::any_of(line.begin(), line.end(), [](char16_t c) {
      return c == u'&' || (c >= 0xD800 && c <= 0xDFFF);
    });
    if (mayChange && AsAttributeReadsBack(line) != line) return false;
  }
  return true;
}

// A memo's text goes into its lines a piece of about this many bytes at a time.
constexpr size_t TextPiece = 64 * 1024;

// The text of from, as the attribute written from it would read back, made to's.
void CopyMemoText(TvdxMemoText& to, const TvdxMemoText& from) {
  if (ReadsBackAsLines(from.MemoLines()))
    to.SetMemoLines(*from.MemoLines());
  else
    to.SetMemoText(AsAttributeReadsBack(WithoutTrailingBreak(from.MemoText())));
}

// Whether UTF-8 text given a piece at a time is the lines joined by CR LF; it stops comparing at
// the first difference.
class TLinesMatch {
public:
  explicit TLinesMatch(const TWideStrings& lines) : FLines(lines) {}

  void Add(std::string_view piece) {
    while (FSame && !piece.empty()) {
      if (FAt == FLine.size() && !NextLine()) {
        FSame = false;
        return;
      }
      const size_t size = std::min(piece.size(), FLine.size() - FAt);
      FSame = piece.substr(0, size) == std::string_view(FLine).substr(FAt, size);
      FAt += size;
      piece.remove_prefix(size);
    }
  }
  bool Matched() { return FSame && FAt == FLine.size() && !NextLine(); }

private:
  bool NextLine() {
    if (FNext == FLines.Count()) return false;
    FLine = FNext > 0 ? "\r\n" : "";
    FLine += WideToUtf8(FLines.Line(FNext++));
    FAt = 0;
    return true;
  }

  const TWideStrings& FLines;
  int FNext = 0;
  std::string FLine;
  size_t FAt = 0;
  bool FSame = true;
};

// The bytes of lines in UTF-8 joined by CR LF; a surrogate is half of a four-byte character.
size_t Utf8Size(const TWideStrings& lines) {
  size_t size = lines.Count() > 0 ? 2 * size_t(lines.Count() - 1) : 0;
  for (int i = 0; i < lines.Count(); ++i)
    for (char16_t c : lines.Line(i))
      size += c < 0x80 ? 1 : c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) ? 2 : 3;
  return size;
}

bool IsReference(const TPropInfo* prop) {
  TClass cls = prop->PropClass();
  return cls && cls->InheritsFrom(TComponent::StaticClass());
}

std::string NameOf(const TPersistent* obj) {
  const auto* component = ClassCast<TComponent>(obj);
  if (component && !component->Name().empty()) return component->Name();
  return ClassNameOf(obj);
}

// Switches the writing state of a report object (and of its ancestor) on for one write and
// off again whatever happens.
class TWritingState {
public:
  TWritingState(TPersistent* obj, TPersistent* ancestor)
      : FObj(dynamic_cast<TvdxComponent*>(obj)), FAncestor(dynamic_cast<TvdxComponent*>(ancestor)) {
    Set(true);
  }
  ~TWritingState() { Set(false); }
  TWritingState(const TWritingState&) = delete;
  TWritingState& operator=(const TWritingState&) = delete;

private:
  void Set(bool value) {
    if (FObj) FObj->SetWritingState(value);
    if (FAncestor) FAncestor->SetWritingState(value);
  }
  TvdxComponent* FObj;
  TvdxComponent* FAncestor;
};

// The properties an object streams for itself, as the platform writes them.
void WriteDefinedProperties(TPersistent* obj, TComponent* root, TMemoryStream& stream) {
  TWriter writer(stream);
  writer.SetRoot(root);
  obj->DefineProperties(writer);
}

bool IsHexText(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// No stored number of a report object (pixels, millimetres, dates, zoom) comes near this; a
// larger one is damage, and would turn into infinite sizes that no template can hold.
constexpr double MaxTemplateFloat = 1e9;

double TemplateFloat(std::string_view text) {
  const double value = StrToFloatLoose(text);
  if (!(std::fabs(value) <= MaxTemplateFloat))
    throw EConvertError(Format(rtltext::InvalidFloat, {std::string(text)}));
  return value;
}

// A picture streams itself as the binary property "Data": its class name and its stored form.
std::string PictureData(const TPicture& picture) {
  TMemoryStream data;
  if (picture.Graphic()) {
    TWriter writer(data);
    writer.DefineBinaryProperty(
        "Data", nullptr, [&picture](TStream& stream) { picture.WriteData(stream); }, true);
  }
  return StreamToHex(data);
}

// Strings a collection was streamed with by older writers carry a byte above 127 as a byte 1
// followed by the byte less 128.
std::string UnescapeHighBytes(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x01' && i + 1 < s.size())
      out += char(static_cast<unsigned char>(s[++i]) + 128);
    else
      out += s[i];
  }
  return out;
}

void UnescapeItemStrings(TCollectionItem* item) {
  for (const TPropInfo* prop : GetPropList(item, tkAny, false)) {
    if (!prop->Writable()) continue;
    const TTypeKind kind = prop->Kind();
    if (kind == tkString || kind == tkLString) {
      SetStrProp(item, prop, UnescapeHighBytes(GetStrProp(item, prop)));
    } else if (kind == tkVariant) {
      const Variant value = GetVariantProp(item, prop);
      if (VarIsStr(value)) SetVariantProp(item, prop, Variant(UnescapeHighBytes(VarToStr(value))));
    }
  }
}

// Calls apply with each name="value" pair of an attribute string, the value as written.
template <class TApply>
void ForEachAttribute(std::string_view text, TApply apply) {
  // The scans stop before the last character, so a closing quote may end the text.
  const size_t last = text.empty() ? 0 : text.size() - 1;
  size_t i = 0;
  for (;;) {
    while (i < last && text[i] == ' ') ++i;
    const size_t nameStart = i;
    while (i < last && text[i] != '=') ++i;
    if (i >= last) return;
    std::string_view name = text.substr(nameStart, i - nameStart);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return;
    while (i < last && text[i] != '"') ++i;
    const size_t valueStart = i + 1;
    ++i;
    while (i < last && text[i] != '"') ++i;
    const std::string_view value =
        valueStart <= i ? text.substr(valueStart, i - valueStart) : std::string_view();
    ++i;
    apply(name, value);
  }
}

// Whether an attribute string sets a memo's whole text, in any of the forms ApplyPair reads.
bool SetsMemoText(std::string_view text) {
  bool found = false;
  ForEachAttribute(text, [&found](std::string_view name, std::string_view) {
    found = found || name == "u" || name == "x" || name == "Text";
  });
  return found;
}

}  // namespace

void TvdxMemoText::SetMemoLines(const TWideStrings& lines) {
  SetMemoText(WithoutTrailingBreak(lines.Text()));
}

TvdxKeptMemoTexts::TvdxKeptMemoTexts(TStream& store) : FStore(store) {}

TvdxKeptMemoTexts::~TvdxKeptMemoTexts() = default;

void TvdxKeptMemoTexts::Add(const std::string& text) {
  FStore.Seek(0, soEnd);
  FStore.WriteBuffer(text.data(), int64_t(text.size()));
  FKept.push_back({text.size(), nullptr});
}

void TvdxKeptMemoTexts::Add(const TWideStrings& lines) {
  auto kept = std::make_unique<TWideStrings>();
  kept->Assign(&lines);
  FKept.push_back({Utf8Size(lines), std::move(kept)});
}

bool TvdxKeptMemoTexts::NextSize(size_t& size) const {
  if (FNext == FKept.size()) return false;
  size = FKept[FNext].Size;
  return true;
}

// Lines given back are let go, so that the memo changing them later does not copy them.
void TvdxKeptMemoTexts::TakeNext(TvdxMemoText& memo) {
  TKept& kept = FKept[FNext++];
  if (kept.Lines) {
    memo.SetMemoLines(*kept.Lines);
    kept.Lines.reset();
    return;
  }
  FStore.SetPosition(FReadAt);
  FReadAt += int64_t(kept.Size);
  size_t left = kept.Size;
  memo.SetMemoTextUtf8([this, &left](std::string& text) {
    if (left == 0) return false;
    const size_t size = std::min(left, TextPiece);
    text.resize(text.size() + size);
    FStore.ReadBuffer(text.data() + text.size() - size, int64_t(size));
    left -= size;
    return true;
  });
}

TvdxXMLSerializer::TvdxXMLSerializer(TStream* stream)
    : FStream(stream),
      FPropStream(std::make_unique<TMemoryStream>()),
      FPropReader(std::make_unique<TReader>(*FPropStream)) {
  LoadErrors.SetSorted(true);
  LoadErrors.Duplicates = dupIgnore;
}

TvdxXMLSerializer::~TvdxXMLSerializer() = default;

void TvdxXMLSerializer::AddError(const std::string& text) { LoadErrors.Add(text); }

// ---- writing

std::string TvdxXMLSerializer::ObjectToAttributes(TPersistent* obj, const std::string& prefix,
                                                  TPersistent* ancestor) {
  if (!obj) return "";
  auto* component = dynamic_cast<TvdxComponent*>(obj);
  if (component && !ancestor && AncestorLookup) {
    AncestorLookup(component->Name(), ancestor);
    // A name may come back as an object of another kind (an unnamed object meets the report),
    // whose properties are not this object's.
    if (ancestor && ClassOf(ancestor) != ClassOf(obj)) ancestor = nullptr;
  }
  TWritingState writing(obj, ancestor);
  std::string out;
  WriteProperties(out, obj, prefix, ancestor);
  if (MemoTextFrom && prefix.empty() && dynamic_cast<TvdxMemoText*>(obj) == MemoTextFrom) {
    out += Pair("Text", "");
  } else if (auto* memo = dynamic_cast<TvdxMemoText*>(obj)) {
    auto* ancestorMemo = dynamic_cast<TvdxMemoText*>(ancestor);
    if (KeptTexts && !ancestorMemo && ReadsBackAsLines(memo->MemoLines())) {
      KeptTexts->Add(*memo->MemoLines());
      out += Pair(prefix + "Text", "");
    } else {
      const std::u16string text = WithoutTrailingBreak(memo->MemoText());
      if (!ancestorMemo || WithoutTrailingBreak(ancestorMemo->MemoText()) != text)
        WriteMemoText(out, prefix + "Text", text);
    }
  }
  WritePropData(out, obj, prefix, ancestor);
  return out;
}

void TvdxXMLSerializer::WriteMemoText(std::string& out, const std::string& name,
                                      const std::u16string& text) {
  if (!KeptTexts) {
    out += Pair(name, EscapeXMLTextUtf8(WideToUtf8(text)));
    return;
  }
  KeptTexts->Add(AsAttributeReadsBack(WideToUtf8(text)));
  out += Pair(name, "");
}

void TvdxXMLSerializer::WriteProperties(std::string& out, TObject* obj, const std::string& prefix,
                                        TObject* ancestor) {
  for (const TPropInfo* prop : GetPropList(obj, tkAny, false))
    if (IsStoredProp(obj, prop)) WriteProperty(out, obj, prop, prefix, ancestor);
}

void TvdxXMLSerializer::WriteProperty(std::string& out, TObject* obj, const TPropInfo* prop,
                                      const std::string& prefix, TObject* ancestor) {
  const std::string name = prefix + prop->Name();
  const bool keepAll = SaveDefaultValues;
  switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkSet: {
      const int64_t value = GetOrdProp(obj, prop);
      const bool omit = ancestor ? value == GetOrdProp(ancestor, prop)
                                 : prop->HasDefault() && value == prop->Default();
      if (keepAll || !omit) out += Pair(name, IntToStr(value));
      return;
    }
    case tkEnumeration: {
      const int64_t value = GetOrdProp(obj, prop);
      const bool omit = ancestor ? value == GetOrdProp(ancestor, prop)
                                 : prop->HasDefault() && value == prop->Default();
      if (keepAll || !omit) out += Pair(name, GetEnumProp(obj, prop));
      return;
    }
    case tkFloat: {
      const double value = GetFloatProp(obj, prop);
      const bool omit =
          ancestor && std::fabs(value - GetFloatProp(ancestor, prop)) < AncestorTolerance;
      if (keepAll || !omit) out += Pair(name, FloatToStr(value));
      return;
    }
    case tkString:
    case tkLString:
    case tkWString: {
      const std::string value = GetStrProp(obj, prop);
      const bool omit = ancestor ? value == GetStrProp(ancestor, prop) : value.empty();
      if (keepAll || !omit) out += Pair(name, EscapeXMLText(value));
      return;
    }
    case tkVariant: {
      const std::string value = VarToStr(GetVariantProp(obj, prop));
      const bool omit = ancestor && value == VarToStr(GetVariantProp(ancestor, prop));
      if (keepAll || !omit) out += Pair(name, EscapeXMLText(value));
      return;
    }
    case tkClass:
      break;
    default:
      return;
  }
  TObject* value = GetObjectProp(obj, prop);
  TObject* ancestorValue = ancestor ? GetObjectProp(ancestor, prop) : nullptr;
  if (IsReference(prop)) {
    const std::string path = GetComponentPath(LookupRoot, dynamic_cast<TComponent*>(value));
    const auto* ancestorRef = dynamic_cast<TComponent*>(ancestorValue);
    if (ancestor) {
      const std::string ancestorName = ancestorRef ? ancestorRef->Name() : std::string();
      if ((!value && !ancestorRef) || (value && ancestorRef && SameText(path, ancestorName)))
        return;
      out += Pair(name, value ? path : std::string("nil"));
    } else if (value && !path.empty()) {
      out += Pair(name, path);
    }
    return;
  }
  if (auto* list = dynamic_cast<TStrings*>(value)) {
    const std::string text = WithoutTrailingBreak(list->Text());
    auto* ancestorList = dynamic_cast<TStrings*>(ancestorValue);
    if (!ancestorList || WithoutTrailingBreak(ancestorList->Text()) != text)
      out += Pair(name + ".Text", EscapeXMLText(text));
    return;
  }
  if (dynamic_cast<TWideStrings*>(value)) return;
  if (auto* picture = dynamic_cast<TPicture*>(value)) {
    const std::string data = PictureData(*picture);
    auto* ancestorPicture = dynamic_cast<TPicture*>(ancestorValue);
    if (!data.empty() && (!ancestorPicture || PictureData(*ancestorPicture) != data))
      out += Pair(name + ".PropData", data);
    return;
  }
  if (auto* sub = dynamic_cast<TPersistent*>(value))
    out += ObjectToAttributes(sub, name + ".", dynamic_cast<TPersistent*>(ancestorValue));
  else if (value && ClassOf(value))
    WriteProperties(out, value, name + ".", ancestorValue);
}

void TvdxXMLSerializer::WritePropData(std::string& out, TPersistent* obj, const std::string& prefix,
                                      TPersistent* ancestor) {
  TMemoryStream data;
  WriteDefinedProperties(obj, LookupRoot, data);
  if (data.Size() == 0) return;
  if (ancestor) {
    TMemoryStream ancestorData;
    WriteDefinedProperties(ancestor, LookupRoot, ancestorData);
    if (CalcStreamCRC32(data) == CalcStreamCRC32(ancestorData)) return;
  }
  out += Pair(prefix + "PropData", StreamToHex(data));
}

std::string TvdxXMLSerializer::WriteComponentText(TPersistent* component) {
  if (!LookupRoot) LookupRoot = dynamic_cast<TComponent*>(component);
  return component->ClassName() + ObjectToAttributes(component, "", nullptr);
}

TvdxComponentLine TvdxXMLSerializer::ComponentLineOf(TPersistent* component) {
  TvdxXMLSerializer writer(nullptr);
  writer.MemoTextFrom = dynamic_cast<TvdxMemoText*>(component);
  TvdxComponentLine line = ParseComponentText(writer.WriteComponentText(component));
  line.TextFrom = writer.MemoTextFrom;
  return line;
}

void TvdxXMLSerializer::WriteComponentElement(TPersistent* component) {
  const std::string text = "<" + WriteComponentText(component) + "/>";
  FStream->WriteBuffer(text.data(), int64_t(text.size()));
}

void TvdxXMLSerializer::WriteComponentTree(TComponent* component, bool saveChildren,
                                           TvdxXMLItem* item, bool useRealClassNames) {
  if (!LookupRoot) LookupRoot = component;
  if (item) return WriteItem(component, saveChildren, *item, useRealClassNames, true);
  TvdxXMLDocument document;
  document.IndentOutput = true;
  WriteItem(component, saveChildren, document.RootItem(), useRealClassNames, true);
  document.SaveToStream(*FStream);
}

void TvdxXMLSerializer::WriteItem(TComponent* component, bool saveChildren, TvdxXMLItem& item,
                                  bool useRealClassNames, bool isRoot) {
  auto* object = dynamic_cast<TvdxComponent*>(component);
  item.TagName = object && object->IsAncestor() && !useRealClassNames ? std::string("inherited")
                                                                      : component->ClassName();
  std::string attributes = ObjectToAttributes(component, "", nullptr);
  if (isRoot)
    item.AttrText = attributes.empty() ? attributes : attributes.substr(1);
  else
    item.AttrText = "Name=\"" + component->Name() + "\"" + attributes;
  if (!saveChildren || !object) return;
  for (TvdxComponent* child : object->Objects())
    WriteItem(child, true, item.Add(), useRealClassNames, false);
  if (OnItemWritten) OnItemWritten(component, item);
}

void TvdxXMLSerializer::WriteCollectionAsXML(const TCollection& collection, TWriter& writer,
                                             TvdxComponent* report) {
  if (!report || !report->IsWriting()) return writer.WriteCollection(&collection);
  TvdxXMLSerializer serializer(nullptr);
  serializer.LookupRoot = report;
  writer.WriteListBegin();
  for (int i = 0; i < collection.Count(); ++i) {
    writer.WriteListBegin();
    writer.WriteString(serializer.ObjectToAttributes(collection.Items(i), "", nullptr));
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void TvdxXMLSerializer::WriteCollectionItems(const TCollection& collection, TvdxXMLItem& parent) {
  TvdxXMLSerializer serializer(nullptr);
  for (int i = 0; i < collection.Count(); ++i) {
    TvdxXMLItem& child = parent.Add();
    child.TagName = "item";
    const std::string attributes = serializer.ObjectToAttributes(collection.Items(i), "", nullptr);
    child.AttrText = attributes.empty() ? attributes : attributes.substr(1);
  }
}

// ---- reading

void TvdxXMLSerializer::AttributesToObject(std::string_view text, TPersistent* obj) {
  FCurrentName = NameOf(obj);
  ForEachAttribute(text, [&](std::string_view name, std::string_view value) {
    ApplyAttribute(obj, name, value);
  });
}

void TvdxXMLSerializer::ApplyAttribute(TPersistent* obj, std::string_view name,
                                       std::string_view value,
                                       const TvdxComponentAttribute* prepared) {
  try {
    if (prepared && prepared->Number)
      SetFloatProp(obj, prepared->Property, *prepared->Number);
    else if (prepared && prepared->Property)
      ApplyProperty(obj, prepared->Property, value);
    else
      ApplyPair(obj, name, value);
  } catch (const EvdxTemplateTextTooLong&) {
    throw;
  } catch (const Exception& e) {
    AddError(FCurrentName + "." + std::string(name) + ": " + e.Message());
  }
}

// A template is read into a report while the read's name index stands; prepared pages and single
// objects are read without one.
std::string TvdxXMLSerializer::MemoTextValue(std::string_view value) const {
  std::string text = UnescapeXMLText(value);
  CheckTemplateText(text.size());
  return text;
}

// A short value is unescaped whole. A long one is unescaped twice, a piece at a time: first to
// measure it and raise on a reference that is no number before the memo changes, then into its
// lines, so that a long text is not held whole beside them; and a long text that is the text of
// the memo a page's memo was made from (a title's text printed as it stands) shares that memo's
// lines instead.
void TvdxXMLSerializer::SetMemoTextOf(TvdxMemoText& memo, std::string_view value) const {
  if (value.size() < TextPiece) {
    const std::string text = MemoTextValue(value);
    return memo.SetMemoTextUtf8(std::string_view(text));
  }
  const TWideStrings* source = FTextSource && ReadsBackAsLines(FTextSource->MemoLines())
                                   ? FTextSource->MemoLines()
                                   : nullptr;
  std::optional<TLinesMatch> match;
  if (source) match.emplace(*source);
  size_t size = 0;
  std::string piece;
  for (size_t at = 0; UnescapeXMLTextPiece(value, at, TextPiece, piece); piece.clear()) {
    size += piece.size();
    if (match) match->Add(piece);
  }
  CheckTemplateText(size);
  if (match && match->Matched()) return memo.SetMemoLines(*source);
  size_t at = 0;
  memo.SetMemoTextUtf8(
      [&](std::string& text) { return UnescapeXMLTextPiece(value, at, TextPiece, text); });
}

void TvdxXMLSerializer::CheckTemplateText(size_t size) const {
  if (ReadIndex && size > TemplateTextLimit)
    throw EvdxTemplateTextTooLong(
        Format(TemplateTextTooLong, {FCurrentName, FormatFloat("0.0", double(size) / 1048576)}));
}

void TvdxXMLSerializer::ApplyPair(TPersistent* obj, std::string_view name, std::string_view value) {
  TObject* target = obj;
  for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.')) {
    const TPropInfo* prop = ClassOf(target)->FindProperty(name.substr(0, dot));
    TObject* sub = prop && prop->Kind() == tkClass && !IsReference(prop)
                       ? prop->Access().GetObject(target)
                       : nullptr;
    if (!sub) break;
    target = sub;
    name.remove_prefix(dot + 1);
  }
  // Every attribute of a page being rebuilt comes here: the class is asked once, and the memo
  // side only for the attributes that can be memo text.
  const TClass cls = ClassOf(target);
  auto* object = cls->InheritsFrom(TvdxComponent::StaticClass())
                     ? static_cast<TvdxComponent*>(target)
                     : nullptr;
  const auto memo = [target, object] {
    return object ? object->AsMemoText() : dynamic_cast<TvdxMemoText*>(target);
  };
  if (name.size() == 1) {
    const char key = name[0];
    if (object && (key == 'l' || key == 't' || key == 'w' || key == 'h')) {
      const double v = TemplateFloat(value);
      if (key == 'l') object->SetLeft(v);
      if (key == 't') object->SetTop(v);
      if (key == 'w') object->SetWidth(v);
      if (key == 'h') object->SetHeight(v);
      return;
    }
    if (key == 'u' || key == 'x')
      if (auto* text = memo()) {
        if (key == 'u') return SetMemoTextOf(*text, value);
        return text->SetMemoText(AnsiToWide(MemoTextValue(value)));
      }
  }
  if (name == "Text") {
    // A report object is no string list: memos skip the two casts that would fail.
    if (!object) {
      if (auto* list = dynamic_cast<TStrings*>(target)) {
        const std::string text = UnescapeXMLText(value);
        return list->SetText(LegacyHeader ? text : Utf8ToAnsi(text));
      }
      if (auto* wide = dynamic_cast<TWideStrings*>(target))
        return wide->SetText(AnsiToWide(UnescapeXMLText(value)));
    }
    if (auto* text = memo()) {
      if (MemoTextFrom) return CopyMemoText(*text, *MemoTextFrom);
      if (size_t size = 0; KeptTexts && KeptTexts->NextSize(size)) {
        CheckTemplateText(size);
        return KeptTexts->TakeNext(*text);
      }
      return SetMemoTextOf(*text, value);
    }
  }
  if (name == "PropData") {
    if (auto* persistent = dynamic_cast<TPersistent*>(target)) ApplyPropData(persistent, value);
    if (auto* picture = dynamic_cast<TPicture*>(target)) ApplyPictureData(*picture, value);
    return;
  }
  if (object && name == "Name") return;
  const TPropInfo* prop = cls->FindProperty(name);
  if (prop && prop->Writable()) ApplyProperty(target, prop, value);
}

void TvdxXMLSerializer::ApplyProperty(TObject* obj, const TPropInfo* prop, std::string_view value) {
  switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkSet:
      return SetOrdProp(obj, prop, StrToInt64(value));
    case tkEnumeration: {
      int64_t number = 0;
      if (TryStrToInt64(value, number)) return SetOrdProp(obj, prop, number);
      return SetEnumProp(obj, prop, value);
    }
    case tkFloat:
      return SetFloatProp(obj, prop, TemplateFloat(value));
    case tkString:
    case tkLString:
    case tkWString:
      return SetStrProp(obj, prop, UnescapeXMLText(value));
    case tkVariant:
      return SetVariantProp(obj, prop, Variant(UnescapeXMLText(value)));
    case tkClass:
      if (IsReference(prop)) FFixups.push_back({obj, prop, std::string(value)});
      return;
    default:
      return;
  }
}

void TvdxXMLSerializer::ApplyPropData(TPersistent* obj, std::string_view hex) {
  if (!IsHexText(hex)) {
    AddError(FCurrentName + ".PropData: " + rttitext::InvalidStreamFormat);
    return;
  }
  FPropStream->SetSize(0);
  HexToStream(hex, *FPropStream);
  const int64_t end = FPropStream->Size();
  FPropStream->SetPosition(0);
  FPropReader->SetRoot(LookupRoot);
  std::string propName = "PropData";
  try {
    while (FPropStream->Position() < end) {
      const int64_t start = FPropStream->Position();
      propName = FPropReader->ReadStr();
      FPropStream->SetPosition(start);
      FPropReader->ReadProperty(obj);
    }
  } catch (const Exception& e) {
    AddError(FCurrentName + "." + propName + ": " + e.Message());
  }
}

void TvdxXMLSerializer::ApplyPictureData(TPicture& picture, std::string_view hex) {
  const std::string where = FCurrentName + ".Picture: ";
  if (!IsHexText(hex)) return AddError(where + rttitext::InvalidStreamFormat);
  TMemoryStream stream;
  HexToStream(hex, stream);
  stream.SetPosition(0);
  try {
    TReader reader(stream);
    if (!SameText(reader.ReadStr(), "Data") || reader.ReadValue() != vaBinary)
      throw EReadError(rttitext::InvalidStreamFormat);
    const int32_t length = ReadInt32LE(stream);
    if (length < 0 || length > stream.Size() - stream.Position())
      throw EReadError(rttitext::InvalidStreamFormat);
    TMemoryStream data;
    data.CopyFrom(stream, length);
    data.SetPosition(0);
    picture.ReadData(data);
  } catch (const Exception& e) {
    AddError(where + e.Message());
  }
}

// ---- the names of the report being read

TvdxNameIndex::TvdxNameIndex(TvdxComponent& report) : FReport(report) {
  // The first of equal names wins, as the walks this index stands in for find it first.
  for (TvdxComponent* object : report.AllObjects())
    if (!object->Name().empty()) FObjects.emplace(UpperCase(object->Name()), object);
  for (int i = 0; i < report.ComponentCount(); ++i) {
    TComponent* component = report.Components(i);
    if (!component->Name().empty()) FOwned.emplace(UpperCase(component->Name()), component);
  }
}

TvdxNameIndex* TvdxNameIndex::Of(const TvdxComponent* report) {
  TvdxNameIndex* index = ReadIndex;
  return index && report == &index->FReport ? index : nullptr;
}

TvdxComponent* TvdxNameIndex::FindObject(std::string_view name) const {
  const auto it = FObjects.find(UpperCase(name));
  return it == FObjects.end() ? nullptr : it->second;
}

TComponent* TvdxNameIndex::FindOwned(std::string_view name) const {
  if (name.empty()) return nullptr;
  const auto it = FOwned.find(UpperCase(name));
  return it == FOwned.end() ? nullptr : it->second;
}

void TvdxNameIndex::Renamed(TComponent& component, std::string_view oldName) {
  const auto move = [&](auto& names, auto* entry) {
    if (const auto it = names.find(UpperCase(oldName)); it != names.end() && it->second == entry)
      names.erase(it);
    if (!component.Name().empty()) names.emplace(UpperCase(component.Name()), entry);
  };
  if (auto* object = dynamic_cast<TvdxComponent*>(&component);
      object && object != &FReport && object->GetReport() == &FReport)
    move(FObjects, object);
  if (component.Owner() == &FReport) move(FOwned, &component);
}

void TvdxNameIndex::Forget(const TComponent& component) {
  const std::string name = UpperCase(component.Name());
  if (const auto it = FOwned.find(name); it != FOwned.end() && it->second == &component)
    FOwned.erase(it);
  if (const auto it = FObjects.find(name); it != FObjects.end() && it->second == &component)
    FObjects.erase(it);
}

void TvdxXMLSerializer::ResolveFixups() {
  auto* root = dynamic_cast<TvdxComponent*>(LookupRoot);
  for (const TvdxFixupItem& fixup : FFixups) {
    TComponent* found = root ? root->FindObject(fixup.RefName) : nullptr;
    if (!found) found = FindComponentByPath(LookupRoot, fixup.RefName);
    if (found) SetObjectProp(fixup.Target, fixup.TargetProp, found);
  }
  FFixups.clear();
  FPropReader->FixupReferences();
}

void TvdxXMLSerializer::ForgetFixups(const TObject* target) {
  std::erase_if(FFixups, [target](const TvdxFixupItem& fixup) { return fixup.Target == target; });
}

void TvdxXMLSerializer::RenameFixups(std::string_view oldName, const std::string& newName) {
  for (TvdxFixupItem& fixup : FFixups)
    if (SameText(fixup.RefName, oldName)) fixup.RefName = newName;
}

void TvdxXMLSerializer::CopyFixupsTo(std::vector<TvdxFixupItem>* list) const {
  if (list) list->insert(list->end(), FFixups.begin(), FFixups.end());
}

void TvdxXMLSerializer::ReadComponentTree(TComponent* root, TvdxXMLItem* item) {
  if (!LookupRoot) LookupRoot = root;
  std::unique_ptr<TvdxXMLDocument> document;
  if (!item) {
    document = std::make_unique<TvdxXMLDocument>();
    document->LoadFromStream(*FStream);
    LegacyHeader = document->LegacyHeader;
    item = &document->RootItem();
  }
  FPropReader->SetRoot(LookupRoot);
  // A read into a report that another read on this thread is filling (the parent template an
  // inherited one names) keeps that read's index, which must follow what this one makes.
  auto* report = dynamic_cast<TvdxComponent*>(LookupRoot);
  if (report && report == root && report->IsReport() && !TvdxNameIndex::Of(report))
    FNames = std::make_unique<TvdxNameIndex>(*report);
  TvdxNameIndex* const outer = ReadIndex;
  if (FNames) ReadIndex = FNames.get();
  try {
    std::vector<TComponent*> read;
    ReadItem(*item, root, nullptr, read);
    ResolveFixups();
    for (TComponent* component : read) {
      auto* object = dynamic_cast<TvdxComponent*>(component);
      if (object) object->SetLoadingState(false);
      if (!object || !object->IsReport()) component->Loaded();
    }
  } catch (...) {
    ReadIndex = outer;
    FNames.reset();
    throw;
  }
  ReadIndex = outer;
  FNames.reset();
}

void TvdxXMLSerializer::ReadItem(TvdxXMLItem& item, TComponent* root, TComponent* parent,
                                 std::vector<TComponent*>& read) {
  const bool inherited = SameText(item.TagName, "inherited");
  TClass cls = inherited ? nullptr : GetClass(item.TagName);
  if (!inherited && (!cls || !cls->InheritsFrom(TComponent::StaticClass()))) {
    AddError(GlobalResources().Get("xrCantFindClass") + " " + item.TagName);
    return;
  }
  TComponent* component = root;
  if (parent) {
    const std::string name = item.Prop("Name");
    TvdxNameIndex* names = TvdxNameIndex::Of(dynamic_cast<TvdxComponent*>(LookupRoot));
    component = names ? names->FindOwned(name) : LookupRoot->FindComponent(name);
    if (!component && inherited) {
      if (OnUnplacedItem) OnUnplacedItem(item, parent == root ? std::string() : parent->Name());
      return;
    }
    if (!component) {
      try {
        component = static_cast<TComponent*>(cls->Create(parent));
        component->SetName(name);
      } catch (const Exception& e) {
        AddError(item.TagName + " " + name + ": " + e.Message());
        if (!component) return;
      }
      // Only the top element may be a report: one inside another would own what is read below
      // it apart from the report whose names resolve them.
      if (auto* nested = dynamic_cast<TvdxComponent*>(component); nested && nested->IsReport()) {
        delete component;
        AddError(GlobalResources().Get("xrCantFindClass") + " " + item.TagName);
        return;
      }
    }
  }
  auto* object = dynamic_cast<TvdxComponent*>(component);
  if (object) object->SetLoadingState(true);
  AttributesToObject(item.AttrText, component);
  read.push_back(component);
  for (int i = 0; i < item.Count(); ++i) ReadItem(item.Items(i), root, component, read);
}

TComponent* TvdxXMLSerializer::ReadComponentText(TComponent* owner, std::string_view text,
                                                 bool dropReferences) {
  LookupRoot = owner;
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return nullptr;
  text.remove_prefix(begin);
  const size_t blank = text.find(' ');
  return CreateComponent(owner, FindClass(text.substr(0, blank)), dropReferences,
                         [&](TComponent* component) {
                           if (blank != std::string_view::npos)
                             AttributesToObject(text.substr(blank + 1), component);
                         });
}

TvdxComponentLine TvdxXMLSerializer::ParseComponentText(std::string_view text) {
  TvdxComponentLine line;
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return line;
  text.remove_prefix(begin);
  const size_t blank = text.find(' ');
  line.Class = FindClass(text.substr(0, blank));
  if (blank != std::string_view::npos)
    ForEachAttribute(text.substr(blank + 1), [&](std::string_view name, std::string_view value) {
      const bool plain = name.size() > 1 && name.find('.') == std::string_view::npos &&
                         name != "Text" && name != "PropData" && name != "Name";
      const TPropInfo* prop = plain ? line.Class->FindProperty(name) : nullptr;
      TvdxComponentAttribute& attribute = line.Attributes.emplace_back();
      attribute.Name = name;
      attribute.Value = value;
      if (!prop || !prop->Writable()) return;
      attribute.Property = prop;
      if (prop->Kind() != tkFloat) return;
      try {
        attribute.Number = TemplateFloat(value);
      } catch (const Exception&) {
        // A value that does not read stays text only: applying it raises as before.
        attribute.Number.reset();
      }
    });
  return line;
}

TComponent* TvdxXMLSerializer::ReadComponentLine(TComponent* owner, const TvdxComponentLine& line,
                                                 std::string_view moreAttributes,
                                                 bool dropReferences) {
  LookupRoot = owner;
  if (!line.Class) return nullptr;
  return CreateComponent(owner, line.Class, dropReferences, [&](TComponent* component) {
    FCurrentName = NameOf(component);
    // The properties were found on the line's class, which a made object always has.
    const bool sameClass = ClassOf(component) == line.Class;
    // A memo's text given again in the later attributes replaces the line's whole, so the
    // line's is not set first (a prepared memo carries its own text with every page).
    auto* object = ClassCast<TvdxComponent>(component);
    TvdxMemoText* memo = object ? object->AsMemoText() : nullptr;
    const bool textReplaced = memo && SetsMemoText(moreAttributes);
    for (const TvdxComponentAttribute& attribute : line.Attributes) {
      if (attribute.Name == "Text" && (textReplaced || line.TextFrom)) {
        if (memo && !textReplaced) CopyMemoText(*memo, *line.TextFrom);
        continue;
      }
      ApplyAttribute(component, attribute.Name, attribute.Value, sameClass ? &attribute : nullptr);
    }
    // As AttributesToObject, with the name for messages already taken.
    FTextSource = line.TextFrom;
    try {
      ForEachAttribute(moreAttributes, [&](std::string_view name, std::string_view value) {
        ApplyAttribute(component, name, value);
      });
    } catch (...) {
      FTextSource = nullptr;
      throw;
    }
    FTextSource = nullptr;
  });
}

bool TvdxXMLSerializer::ReadAttributesAgain(TComponent* owner, TComponent* component,
                                            std::string_view previous, std::string_view attributes,
                                            bool dropReferences) {
  if (attributes == previous) return true;
  // Elements of prepared pages hold a few attributes each: a scan of the new ones per old one.
  bool covered = true;
  ForEachAttribute(previous, [&](std::string_view name, std::string_view) {
    bool found = false;
    if (covered)
      ForEachAttribute(attributes, [&](std::string_view other, std::string_view) {
        found = found || other == name;
      });
    covered = found;
  });
  if (!covered) return false;
  LookupRoot = owner;
  LoadComponent(owner, component, dropReferences,
                [&](TComponent*) { AttributesToObject(attributes, component); });
  return true;
}

template <class TApply>
TComponent* TvdxXMLSerializer::CreateComponent(TComponent* owner, TClass cls, bool dropReferences,
                                               TApply apply) {
  if (!cls->InheritsFrom(TComponent::StaticClass()))
    throw EClassNotFound(Format(rttitext::ClassNotFound, {cls->ClassName()}));
  auto* component = static_cast<TComponent*>(cls->Create(owner));
  LoadComponent(owner, component, dropReferences, apply);
  return component;
}

template <class TApply>
void TvdxXMLSerializer::LoadComponent(TComponent* owner, TComponent* component, bool dropReferences,
                                      TApply apply) {
  FPropReader->SetRoot(owner);
  auto* object = ClassCast<TvdxComponent>(component);
  if (object) object->SetLoadingState(true);
  auto finish = [&] {
    if (dropReferences)
      FFixups.clear();
    else
      ResolveFixups();
    if (object) object->SetLoadingState(false);
    if (!object || !object->IsReport()) component->Loaded();
  };
  try {
    apply(component);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TvdxXMLSerializer::ReadPersistentText(TComponent* root, TPersistent* obj,
                                           std::string_view text) {
  if (!LookupRoot) LookupRoot = root;
  FPropReader->SetRoot(root);
  AttributesToObject(text, obj);
  ResolveFixups();
}

void TvdxXMLSerializer::ReadCollectionItems(TCollection& collection, const TvdxXMLItem& parent,
                                            bool oldFormat) {
  TvdxXMLSerializer serializer(nullptr);
  serializer.LegacyHeader = oldFormat;
  for (int i = 0; i < parent.Count(); ++i) {
    const TvdxXMLItem& child = parent.Items(i);
    if (SameText(child.TagName, "item"))
      serializer.AttributesToObject(child.AttrText, collection.Add());
  }
}

void TvdxXMLSerializer::ReadCollectionFromXML(TCollection& collection, TReader& reader,
                                              TvdxComponent* report, TvdxXMLSerializer* current) {
  // Both forms replace the items: references read for the old ones must not outlive them.
  if (current)
    for (int i = 0; i < collection.Count(); ++i) current->ForgetFixups(collection.Items(i));
  if (reader.NextValue() == vaCollection) {
    reader.ReadValue();
    reader.ReadCollection(&collection);
    for (int i = 0; i < collection.Count(); ++i) UnescapeItemStrings(collection.Items(i));
    return;
  }
  TvdxXMLSerializer own(nullptr);
  own.LookupRoot = report;
  reader.ReadListBegin();
  collection.Clear();
  while (!reader.EndOfList()) {
    reader.ReadListBegin();
    TCollectionItem* item = collection.Add();
    while (!reader.EndOfList()) {
      const std::string text = reader.ReadString();
      if (current)
        current->AttributesToObject(text, item);
      else
        own.ReadPersistentText(report, item, text);
    }
    reader.ReadListEnd();
  }
  reader.ReadListEnd();
}

}  // namespace report
