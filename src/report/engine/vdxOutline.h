// Two small structures of the prepared-page store: the outline, a tree of bookmarks kept as
// "item" elements under the "outline" element of the store's XML document, and the dictionary
// of the short aliases ("m12", "b3") that name prepared objects after their source objects.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/TextHash.h"
#include "report/model/vdxInterfaces.h"

class TObject;

namespace report {

class TvdxXMLItem;

class TvdxOutline : public TvdxCustomOutline {
public:
  // root is the root element of the store's XML document, which owns the "outline" element.
  TvdxOutline(TvdxCustomPreviewPages* previewPages, TvdxXMLItem& root);

  // Number of sub-items of the current item.
  int ItemCount() override;
  // Appends an item on the store's current page at top (pixels from the printable area's top)
  // under the current item and makes it current, so that two calls in a row nest.
  void AddItem(const std::string& text, int top) override;
  void EnterItem(int index) override;
  // Makes the "outline" element current, creating it when missing.
  void LevelRoot() override;
  // The parent becomes current; at the root nothing changes.
  void LevelUp() override;
  // Page and top are set only from attributes that are present.
  void GetItem(int index, std::string& text, int& page, int& top) override;
  // Moves every item after from (its following siblings with their sub-items) one page on and
  // by the distance that puts the first of them at newTop. Nothing happens for a null item.
  void OffsetItems(TvdxXMLItem* from, int newTop) override { OffsetItems(from, newTop, 1); }
  // The same, the items going pageStep pages on: 0 for a block that stays on its page in
  // another column.
  void OffsetItems(TvdxXMLItem* from, int newTop, int pageStep);
  // The same for the sub-items of parent from index first on, which need no item before them.
  void OffsetItemsFrom(TvdxXMLItem& parent, int first, int newTop, int pageStep);
  // The last sub-item of the current item; null when it has none.
  TvdxXMLItem* CurrentPosition() override;

  TvdxXMLItem* CurrentItem = nullptr;

private:
  TvdxXMLItem& FRoot;
};

class TvdxDictionary {
public:
  // Lists the source under sourceName ("Page" + page index + "." + name) and its alias.
  // An alias already taken (without regard to case) keeps its first source.
  void AddObject(const std::string& alias, const std::string& sourceName, TObject* object);
  // Lists the source under a new alias made from prefix, which it returns.
  std::string AddUnique(std::string_view prefix, const std::string& sourceName, TObject* object);
  // prefix with a free number: probes 10000, 5000, 2500 ... down to the first one taken, then
  // counts up from there to the first free one, so a fresh dictionary gives prefix1, prefix2 ...
  std::string UniqueAlias(std::string_view prefix) const;
  // Null, or empty, for an alias that is not listed (without regard to case).
  TObject* GetObject(std::string_view alias) const;
  std::string GetSourceName(std::string_view alias) const;
  // The aliases in sorted order (without regard to case): index from 0 to Count - 1.
  int Count() const { return int(FAliases.size()); }
  const std::string& AliasAt(int index) const;
  void Clear();

private:
  struct TSource {
    std::string Name;
    TObject* Object;
  };
  // The index in FSourceList of the alias's object, or -1.
  int SourceIndex(std::string_view alias) const;
  bool Taken(std::string_view alias) const { return FAliases.count(alias) > 0; }

  std::vector<TSource> FSourceList;
  // Each alias with its source, found by one hash in whatever case it is asked for: a template
  // of tens of thousands of objects lists and looks up each of them.
  std::unordered_map<std::string, int, TTextHashIgnoreCase, TTextEqualIgnoreCase> FAliases;
  // The aliases sorted, made when first asked for after a change: only a saved report lists them.
  mutable std::vector<const std::string*> FSorted;
  // Where the count of UniqueAlias resumes, by prefix (without regard to case) and the number its
  // probe stopped at: every number from there to this one was taken when it was counted, and
  // aliases are never dropped but all at once, so counting again from there would find the same.
  mutable std::unordered_map<std::string, int> FCountResumes;
};

}  // namespace report
