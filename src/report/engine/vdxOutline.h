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
  // An alias already taken keeps its first source.
  void AddObject(const std::string& alias, const std::string& sourceName, TObject* object);
  // Lists the source under a new alias made from prefix, which it returns.
  std::string AddUnique(std::string_view prefix, const std::string& sourceName, TObject* object);
  // prefix with a free number: probes 10000, 5000, 2500 ... down to the first one taken, then
  // counts up from there to the first free one, so a fresh dictionary gives prefix1, prefix2 ...
  std::string UniqueAlias(std::string_view prefix) const;
  // Null, or empty, for an alias that is not listed.
  TObject* GetObject(std::string_view alias) const;
  std::string GetSourceName(std::string_view alias) const;
  // The aliases in sorted order (without regard to case): index from 0 to Count - 1.
  int Count() const { return int(FTakenAliases.size()); }
  const std::string& AliasAt(int index) const { return FTakenAliases.at(size_t(index)).Alias; }
  void Clear();

private:
  struct TSource {
    std::string Name;
    TObject* Object;
  };
  struct TAlias {
    std::string Alias;
    int Source;
  };
  // Sorted by alias without regard to case; nullptr when absent.
  const TAlias* FindAlias(std::string_view alias) const;
  // The index in FSourceList of the alias's object, or -1.
  int SourceIndex(std::string_view alias) const;

  std::vector<TAlias> FTakenAliases;
  std::vector<TSource> FSourceList;
  // The same aliases as written: every page rebuilt looks up each of its objects by the alias
  // the engine wrote, which a hash finds without comparing case-blind along the sorted list.
  std::unordered_map<std::string, int, TTextHash<char>, std::equal_to<>> FExactAliases;
};
