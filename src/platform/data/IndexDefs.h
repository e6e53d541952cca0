// The index definitions a dataset describes its orders with: a name, the fields (names ";"
// apart, or the whole key expression for an expression index) and options. Datasets fill them;
// nothing here reads an index. A collection, so that a dataset publishes it and templates
// stream it as they stream any collection.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtti/Collection.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

PUBLISHED_ENUM(TIndexOption, ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression);
using TIndexOptions = TSet<TIndexOption>;

class TIndexDef : public TCollectionItem {
public:
  explicit TIndexDef(TCollection* collection) : TCollectionItem(collection) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;
  std::string DisplayName() const override;

  const std::string& Name() const { return FName; }
  void SetName(std::string_view value) { FName = value; }
  const std::string& Fields() const { return FFields; }
  void SetFields(std::string_view value) { FFields = value; }
  TIndexOptions Options() const { return FOptions; }
  void SetOptions(TIndexOptions value) { FOptions = value; }

private:
  std::string FName;
  std::string FFields;
  TIndexOptions FOptions;
};

class TIndexDefs : public TCollection {
public:
  // owner: the dataset that fills the definitions (what GetOwner answers).
  explicit TIndexDefs(TPersistent* owner = nullptr)
      : TCollection(TIndexDef::StaticClass(), owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TIndexDef* Add(std::string_view name, std::string_view fields, TIndexOptions options);
  // The definition at index; raises EListError "List index out of bounds (%d)".
  TIndexDef* Items(int index) const { return static_cast<TIndexDef*>(TCollection::Items(index)); }
};
