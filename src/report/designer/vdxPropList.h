// The rows of the object inspector: one property list per inspected object, with set elements
// and sub-objects as sub-lists, and the merged list of a selection whose editors write to every
// selected object.
#pragma once

#include <memory>
#include <vector>

#include "report/designer/vdxPropEditors.h"

namespace report {

class TvdxPropertyList;

struct TvdxPropertyItem {
  std::unique_ptr<TvdxPropertyEditor> Editor;
  bool Expanded = false;
  std::unique_ptr<TvdxPropertyList> SubProperties;
};

class TvdxPropertyList {
public:
  explicit TvdxPropertyList(TvdxCustomDesigner* designer) : Designer(designer) {}

  // Appends an empty row.
  TvdxPropertyItem& Add();
  int Count() const { return int(FItems.size()); }
  TvdxPropertyItem& GetItems(int index) { return *FItems.at(size_t(index)); }
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  TObject* Inspected() const { return FInspected; }
  // Makes object the inspected one and fills the rows with its published properties, sorted by
  // name; nothing for null.
  void SetInspected(TObject* object);

  TvdxCustomDesigner* const Designer;
  // The list holding this one as a row's sub-list; null at the top.
  TvdxPropertyList* ParentList = nullptr;

private:
  void FillProperties(TObject* object);
  // The registered editor of the property, else one of defaultClass; null when the property is
  // hidden.
  std::unique_ptr<TvdxPropertyEditor> CreateEditor(TvdxPropertyEditorClass defaultClass,
                                                   TObject* object, const TPropInfo* prop) const;

  TObject* FInspected = nullptr;
  std::vector<std::unique_ptr<TvdxPropertyItem>> FItems;
};

// The rows the selected objects share, each editing all of them; null for an empty selection.
std::unique_ptr<TvdxPropertyList> BuildSelectionProperties(const std::vector<TObject*>& selection,
                                                           TvdxCustomDesigner* designer);

}  // namespace report
