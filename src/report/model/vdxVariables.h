// Report variables: named values that templates, expressions and scripts share. Categories
// for the designer are positions in the one list: an item whose name begins with a blank heads
// the category named by the rest, and the items after it, up to the next header, belong to it.
// A string value is an expression the report evaluates when the name is looked up.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"
#include "platform/rtti/Collection.h"

class TStream;
class TStrings;

namespace report {

class TvdxXMLItem;

class TvdxVariable : public TCollectionItem {
public:
  explicit TvdxVariable(TCollection* collection) : TCollectionItem(collection) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;

  std::string Name;
  Variant Value = Null();
  // A Null value is the default and is not written.
  bool IsValueStored() const { return !VarIsNull(Value); }
};

class TvdxVariables : public TCollection {
public:
  TvdxVariables() : TCollection(TvdxVariable::StaticClass()) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // A new item (empty name, Null value) at the end, or at index.
  TvdxVariable* Add();
  TvdxVariable* Insert(int index);
  TvdxVariable* Items(int index) const;
  // The first item of that name (ignoring case, locale rules), or -1.
  int IndexOf(std::string_view name) const;

  // The named item's value; Null when there is none.
  Variant GetVariables(std::string_view name) const;
  // Sets the named item's value, or appends an item of that name at the end of the list.
  void SetVariables(std::string_view name, const Variant& value);

  // Adds every category's name (without its blank, at most 255 characters) in list order.
  void GetCategoriesList(TStrings& list, bool clearList = true) const;
  // The names in category; an empty category is the items before the first header. An item
  // with an empty name ends the listing too.
  void GetVariablesList(std::string_view category, TStrings& list) const;
  // Deletes the category's header and its items; nothing when there is no such category.
  void DeleteCategory(std::string_view name);
  void DeleteVariable(std::string_view name);
  // Sets the value of an item named name anywhere in the list, else inserts it at the end of
  // category; nothing when the category does not exist.
  void AddVariable(std::string_view category, std::string_view name, const Variant& value);

  // The file form: an indented XML document, root "variables", one "item" per variable with
  // its stored properties as attributes. Loading empties the list first; another root leaves
  // it empty; text that is not XML raises TvdxInvalidXMLException.
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TStream& stream);
  void LoadFromXMLItem(const TvdxXMLItem& item, bool oldFormat);
  // Saving replaces the file only once the whole document is written.
  void SaveToFile(const std::string& fileName);
  void SaveToStream(TStream& stream);
  void SaveToXMLItem(TvdxXMLItem& item);

private:
  // The header named blank + category, or -1.
  int IndexOfCategory(std::string_view category) const;
  // The position after index's category: the next header, item with an empty name, or Count.
  int CategoryEnd(int index) const;
};

// A map from any value to a value for scripts: an item's name is the key as text, so the
// number 1 and the text "1" are one key.
class TvdxArray : public TCollection {
public:
  TvdxArray() : TCollection(TvdxVariable::StaticClass()) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TvdxVariable* Items(int index) const;
  Variant GetVariables(const Variant& key) const;
  void SetVariables(const Variant& key, const Variant& value);

private:
  int IndexOf(const Variant& key) const;
};

}  // namespace report
