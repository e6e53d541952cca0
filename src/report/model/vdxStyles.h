// Styles: named sets of fill colour, font and frame that memos refer to by name. A style set is
// a report's list of them (or one loaded for the designer's choice); a style sheet is a list
// of style sets read from a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtti/Collection.h"

class TFont;
class TStream;
class TStrings;

namespace report {

class TvdxComponent;
class TvdxFrame;
class TvdxXMLItem;

class TvdxStyleItem : public TCollectionItem {
public:
  explicit TvdxStyleItem(TCollection* collection);
  ~TvdxStyleItem() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;

  const std::string& Name() const { return FName; }
  // Raises "clDupName" (its text) when another style of the collection has that name,
  // ignoring case; the old name stays.
  void SetName(const std::string& value);
  // "Style" with the smallest number from 1 that no style of the collection has.
  void CreateUniqueName();
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* value);
  TvdxFrame* Frame() const { return FFrame.get(); }
  void SetFrame(const TvdxFrame* value);

  TColor Color = clTransparent;

private:
  std::string FName;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TvdxFrame> FFrame;
};

class TvdxStyles : public TCollection {
public:
  // report may be null: the set then applies to no memos.
  explicit TvdxStyles(TvdxComponent* report);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TvdxComponent* Report() const { return FReport; }
  TvdxStyleItem* Add();
  TvdxStyleItem* Items(int index) const;
  // The first style of that name (ignoring case), or null.
  TvdxStyleItem* Find(std::string_view name) const;
  // Clears list and adds every style's name in order.
  void GetList(TStrings& list) const;
  // Gives every memo of the report the colour, font and frame of its style; a memo whose style
  // is not in the set loses its style name.
  void Apply();

  // The file form: an indented XML document, root "style" with the set's Name, one "item" per
  // style with its stored properties as attributes. Loading empties the set first and applies
  // it afterwards; another root leaves it empty; text that is not XML raises
  // TvdxInvalidXMLException.
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TStream& stream);
  void LoadFromXMLItem(const TvdxXMLItem& item, bool oldFormat);
  // Saving replaces the file only once the whole document is written.
  void SaveToFile(const std::string& fileName);
  void SaveToStream(TStream& stream);
  void SaveToXMLItem(TvdxXMLItem& item);

  // The style set's name, used by style sheets.
  std::string Name;

private:
  TvdxComponent* FReport;
};

// Style sets read from a ".vk3" file for the designer's style choice; each set has no report.
class TvdxStyleSheet {
public:
  TvdxStyleSheet() = default;
  TvdxStyleSheet(const TvdxStyleSheet&) = delete;
  TvdxStyleSheet& operator=(const TvdxStyleSheet&) = delete;

  void Clear();
  void Delete(int index);
  // A new empty set at the end.
  TvdxStyles* Add();
  int Count() const { return int(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
  TvdxStyles* Items(int index) const;
  // The first set of that name (ignoring case), or null.
  TvdxStyles* Find(std::string_view name) const;
  void GetList(TStrings& list) const;

  // Root "stylesheet" holding one "style" element per set, each as a style set file's root.
  // Loading clears the sheet first; another root leaves it empty.
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TStream& stream);

private:
  std::vector<std::unique_ptr<TvdxStyles>> FItems;
};

}  // namespace report
