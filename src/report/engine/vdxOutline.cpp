// The outline's items carry their page and top as attributes, so that the tree travels inside the
// prepared report's XML document; the dictionary finds aliases by a case-blind hash while pages
// are written, keeps their sources in the order they were listed, and sorts the aliases only
// for a saved report.
#include "report/engine/vdxOutline.h"

#include <algorithm>

#include "platform/rtl/SysStrings.h"
#include "report/model/vdxXML.h"

namespace report {

namespace {

constexpr std::string_view OutlineElement = "outline";

int IntProp(const TvdxXMLItem& item, std::string_view name) {
  return StrToIntDef(item.Prop(name), 0);
}

// Every item of the subtree pageStep pages on and by offset pixels down.
void ShiftSubtree(TvdxXMLItem& item, int offset, int pageStep) {
  item.SetProp("page", std::to_string(IntProp(item, "page") + pageStep));
  item.SetProp("top", std::to_string(IntProp(item, "top") + offset));
  for (int i = 0; i < item.Count(); i++) ShiftSubtree(item.Items(i), offset, pageStep);
}

}  // namespace

TvdxOutline::TvdxOutline(TvdxCustomPreviewPages* previewPages, TvdxXMLItem& root)
    : TvdxCustomOutline(previewPages), FRoot(root) {}

int TvdxOutline::ItemCount() { return CurrentItem ? CurrentItem->Count() : 0; }

void TvdxOutline::AddItem(const std::string& text, int top) {
  if (!CurrentItem) LevelRoot();
  TvdxXMLItem& item = CurrentItem->Add();
  item.TagName = "item";
  item.SetProp("text", text);
  item.SetProp("page", std::to_string(PreviewPages ? PreviewPages->CurrentPageIndex : 0));
  item.SetProp("top", std::to_string(top));
  CurrentItem = &item;
}

void TvdxOutline::EnterItem(int index) { CurrentItem = &CurrentItem->Items(index); }

void TvdxOutline::LevelRoot() { CurrentItem = &FRoot.FindItem(OutlineElement); }

void TvdxOutline::LevelUp() {
  if (CurrentItem && !SameText(CurrentItem->TagName, OutlineElement) && CurrentItem->ParentItem())
    CurrentItem = CurrentItem->ParentItem();
}

void TvdxOutline::GetItem(int index, std::string& text, int& page, int& top) {
  const TvdxXMLItem& item = CurrentItem->Items(index);
  text = item.Prop("text");
  if (const std::string s = item.Prop("page"); !s.empty()) page = StrToIntDef(s, page);
  if (const std::string s = item.Prop("top"); !s.empty()) top = StrToIntDef(s, top);
}

void TvdxOutline::OffsetItems(TvdxXMLItem* from, int newTop, int pageStep) {
  TvdxXMLItem* parent = from ? from->ParentItem() : nullptr;
  if (parent) OffsetItemsFrom(*parent, parent->IndexOfItem(from) + 1, newTop, pageStep);
}

void TvdxOutline::OffsetItemsFrom(TvdxXMLItem& parent, int first, int newTop, int pageStep) {
  if (first < 0 || first >= parent.Count()) return;
  // A kept block that moves to the next page takes along every item that followed the one that
  // was last before it began, not only the first of them.
  const int offset = newTop - IntProp(parent.Items(first), "top");
  for (int i = first; i < parent.Count(); i++) ShiftSubtree(parent.Items(i), offset, pageStep);
}

TvdxXMLItem* TvdxOutline::CurrentPosition() {
  return CurrentItem && CurrentItem->Count() > 0 ? &CurrentItem->Items(CurrentItem->Count() - 1)
                                                 : nullptr;
}

void TvdxDictionary::AddObject(const std::string& alias, const std::string& sourceName,
                               TObject* object) {
  FSourceList.push_back({sourceName, object});
  if (FAliases.emplace(alias, int(FSourceList.size()) - 1).second) FSorted.clear();
}

std::string TvdxDictionary::AddUnique(std::string_view prefix, const std::string& sourceName,
                                      TObject* object) {
  std::string alias = UniqueAlias(prefix);
  AddObject(alias, sourceName, object);
  return alias;
}

std::string TvdxDictionary::UniqueAlias(std::string_view prefix) const {
  const auto aliasOf = [&](int n) { return std::string(prefix) + std::to_string(n); };
  int n = 10000;
  while (n > 1 && !Taken(aliasOf(n))) n /= 2;
  int& resume = FCountResumes[UpperCase(prefix) + "/" + std::to_string(n)];
  n = std::max(n, resume);
  while (Taken(aliasOf(n))) n++;
  resume = n;
  return aliasOf(n);
}

int TvdxDictionary::SourceIndex(std::string_view alias) const {
  const auto it = FAliases.find(alias);
  return it != FAliases.end() ? it->second : -1;
}

TObject* TvdxDictionary::GetObject(std::string_view alias) const {
  const int source = SourceIndex(alias);
  return source >= 0 ? FSourceList[size_t(source)].Object : nullptr;
}

std::string TvdxDictionary::GetSourceName(std::string_view alias) const {
  const int source = SourceIndex(alias);
  return source >= 0 ? FSourceList[size_t(source)].Name : std::string();
}

const std::string& TvdxDictionary::AliasAt(int index) const {
  if (FSorted.size() != FAliases.size()) {
    FSorted.clear();
    FSorted.reserve(FAliases.size());
    for (const auto& entry : FAliases) FSorted.push_back(&entry.first);
    std::sort(FSorted.begin(), FSorted.end(),
              [](const std::string* a, const std::string* b) { return CompareText(*a, *b) < 0; });
  }
  return *FSorted.at(size_t(index));
}

void TvdxDictionary::Clear() {
  FAliases.clear();
  FSourceList.clear();
  FSorted.clear();
  FCountResumes.clear();
}

}  // namespace report
