// The index definitions a dataset describes its orders with: a name, the fields (names ";"
// apart, or the whole key expression for an expression index) and options. Datasets fill them;
// nothing here reads an index.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/Sets.h"

enum TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression };
using TIndexOptions = TSet<TIndexOption>;

struct TIndexDef {
  std::string Name;
  std::string Fields;
  TIndexOptions Options;
};

class TIndexDefs {
public:
  void Clear() { FItems.clear(); }
  void Add(std::string_view name, std::string_view fields, TIndexOptions options) {
    FItems.push_back({std::string(name), std::string(fields), options});
  }
  int Count() const { return int(FItems.size()); }
  const TIndexDef& operator[](int index) const { return FItems[size_t(index)]; }

private:
  std::vector<TIndexDef> FItems;
};
