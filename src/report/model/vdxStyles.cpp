#include "report/model/vdxStyles.h"

#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"

namespace report {

// ---- TvdxStyleItem

TvdxStyleItem::TvdxStyleItem(TCollection* collection)
    : TCollectionItem(collection),
      FFont(std::make_unique<TFont>()),
      FFrame(std::make_unique<TvdxFrame>()) {
  FFont->SetPixelsPerInch(96);
  FFont->SetName("Arial");
  FFont->SetSize(10);
  FFont->SetCharset(DEFAULT_CHARSET);
}

TvdxStyleItem::~TvdxStyleItem() = default;

TClass TvdxStyleItem::StaticClass() {
  return DefineClass<TvdxStyleItem, TCollectionItem>(
      "TvdxStyleItem", [](TClassBuilder<TvdxStyleItem>& c) {
        using S = TvdxStyleItem;
        c.Prop("Name", &S::Name, &S::SetName);
        c.Prop("Color", &S::Color).TypeName("TColor").Default(clTransparent);
        c.Prop("Font", &S::Font, &S::SetFont);
        c.Prop("Frame", &S::Frame, &S::SetFrame);
      });
}

void TvdxStyleItem::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TvdxStyleItem*>(source);
  if (!s) return TCollectionItem::Assign(source);
  FName = s->FName;
  Color = s->Color;
  FFont->Assign(*s->FFont);
  FFrame->Assign(s->FFrame.get());
}

void TvdxStyleItem::SetName(const std::string& value) {
  if (auto* styles = dynamic_cast<TvdxStyles*>(Collection())) {
    const TvdxStyleItem* other = styles->Find(value);
    if (other && other != this) throw Exception(GlobalResources().Get("clDupName"));
  }
  FName = value;
}

void TvdxStyleItem::CreateUniqueName() {
  auto* styles = dynamic_cast<TvdxStyles*>(Collection());
  int n = 1;
  while (styles && styles->Find("Style" + std::to_string(n))) ++n;
  FName = "Style" + std::to_string(n);
}

void TvdxStyleItem::SetFont(const TFont* value) { FFont->Assign(*value); }

void TvdxStyleItem::SetFrame(const TvdxFrame* value) { FFrame->Assign(value); }

// ---- TvdxStyles

TvdxStyles::TvdxStyles(TvdxComponent* report)
    : TCollection(TvdxStyleItem::StaticClass()), FReport(report) {}

TClass TvdxStyles::StaticClass() {
  return DefineClass<TvdxStyles, TCollection>("TvdxStyles", [](TClassBuilder<TvdxStyles>&) {});
}

TvdxStyleItem* TvdxStyles::Add() { return static_cast<TvdxStyleItem*>(TCollection::Add()); }

TvdxStyleItem* TvdxStyles::Items(int index) const {
  return static_cast<TvdxStyleItem*>(TCollection::Items(index));
}

TvdxStyleItem* TvdxStyles::Find(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), name)) return Items(i);
  return nullptr;
}

void TvdxStyles::GetList(TStrings& list) const {
  list.Clear();
  for (int i = 0; i < Count(); ++i) list.Add(Items(i)->Name());
}

void TvdxStyles::Apply() {
  if (!FReport) return;
  for (TvdxComponent* object : FReport->AllObjects()) {
    auto* memo = dynamic_cast<TvdxCustomMemoView*>(object);
    if (!memo) continue;
    const TvdxStyleItem* style = Find(memo->Style());
    if (!style) {
      memo->SetStyle("");
      continue;
    }
    memo->ApplyStyle(style);
  }
}

void TvdxStyles::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TvdxStyles::LoadFromStream(TStream& stream) {
  Clear();
  TvdxXMLDocument document;
  document.LoadFromStream(stream);
  if (SameText(document.RootItem().TagName, "style"))
    LoadFromXMLItem(document.RootItem(), document.LegacyHeader);
}

void TvdxStyles::LoadFromXMLItem(const TvdxXMLItem& item, bool oldFormat) {
  BeginUpdate();
  Clear();
  Name = item.Prop("Name");
  TvdxXMLSerializer::ReadCollectionItems(*this, item, oldFormat);
  EndUpdate();
  Apply();
}

void TvdxStyles::SaveToFile(const std::string& fileName) {
  SaveFileSafely(
      fileName, [this](TStream& stream) { SaveToStream(stream); }, TLinkAtName::Follow);
}

void TvdxStyles::SaveToStream(TStream& stream) {
  TvdxXMLDocument document;
  document.IndentOutput = true;
  SaveToXMLItem(document.RootItem());
  document.SaveToStream(stream);
}

void TvdxStyles::SaveToXMLItem(TvdxXMLItem& item) {
  item.TagName = "style";
  item.SetProp("Name", Name);
  TvdxXMLSerializer::WriteCollectionItems(*this, item);
}

// ---- TvdxStyleSheet

void TvdxStyleSheet::Clear() { FItems.clear(); }

void TvdxStyleSheet::Delete(int index) {
  Items(index);
  FItems.erase(FItems.begin() + index);
}

TvdxStyles* TvdxStyleSheet::Add() {
  FItems.push_back(std::make_unique<TvdxStyles>(nullptr));
  return FItems.back().get();
}

TvdxStyles* TvdxStyleSheet::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return FItems[size_t(index)].get();
}

TvdxStyles* TvdxStyleSheet::Find(std::string_view name) const {
  for (const auto& styles : FItems)
    if (AnsiSameText(styles->Name, name)) return styles.get();
  return nullptr;
}

void TvdxStyleSheet::GetList(TStrings& list) const {
  list.Clear();
  for (const auto& styles : FItems) list.Add(styles->Name);
}

void TvdxStyleSheet::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TvdxStyleSheet::LoadFromStream(TStream& stream) {
  Clear();
  TvdxXMLDocument document;
  document.LoadFromStream(stream);
  const TvdxXMLItem& root = document.RootItem();
  if (!SameText(root.TagName, "stylesheet")) return;
  for (int i = 0; i < root.Count(); ++i) {
    const TvdxXMLItem& child = root.Items(i);
    if (SameText(child.TagName, "style")) Add()->LoadFromXMLItem(child, document.LegacyHeader);
  }
}

}  // namespace report
