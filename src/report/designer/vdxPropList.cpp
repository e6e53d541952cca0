// Property lists and the merge of a selection.
#include "report/designer/vdxPropList.h"

#include <algorithm>
#include <string_view>

#include "platform/rtti/Component.h"

namespace report {

namespace {

// Two rows stand for the same property when their kinds and names agree.
bool SameRow(TvdxPropertyItem& a, TvdxPropertyItem& b) {
  return a.Editor->FirstPropInfo()->Kind() == b.Editor->FirstPropInfo()->Kind() &&
         a.Editor->PropertyName() == b.Editor->PropertyName();
}

bool HasRowLike(TvdxPropertyList& list, TvdxPropertyItem& row) {
  for (int i = 0; i < list.Count(); ++i)
    if (SameRow(list.GetItems(i), row)) return true;
  return false;
}

// Keeps in list the rows other has too (and, when multiSelectOnly, only those offered for
// several objects).
void KeepShared(TvdxPropertyList& list, TvdxPropertyList& other, bool multiSelectOnly) {
  for (int i = list.Count() - 1; i >= 0; --i) {
    TvdxPropertyItem& row = list.GetItems(i);
    if ((multiSelectOnly && !(row.Editor->Attributes() & eaMultiSelect)) || !HasRowLike(other, row))
      list.Delete(i);
  }
}

// Hands the objects of every row of from to the row of the same place in into, sub-lists too.
void AppendObjects(TvdxPropertyList& into, TvdxPropertyList& from) {
  for (int i = 0; i < into.Count(); ++i) {
    TvdxPropertyItem& target = into.GetItems(i);
    TvdxPropertyItem& source = from.GetItems(i);
    target.Editor->Objects.push_back(source.Editor->FirstObject());
    target.Editor->PropInfos.push_back(source.Editor->FirstPropInfo());
    if (target.SubProperties && source.SubProperties)
      AppendObjects(*target.SubProperties, *source.SubProperties);
  }
}

// Both lists reduced to the rows they share, at every level.
void Intersect(TvdxPropertyList& result, TvdxPropertyList& other) {
  KeepShared(result, other, true);
  KeepShared(other, result, false);
  for (int i = 0; i < result.Count(); ++i) {
    TvdxPropertyItem& a = result.GetItems(i);
    TvdxPropertyItem& b = other.GetItems(i);
    if (a.SubProperties && b.SubProperties) Intersect(*a.SubProperties, *b.SubProperties);
  }
}

}  // namespace

TvdxPropertyItem& TvdxPropertyList::Add() {
  FItems.push_back(std::make_unique<TvdxPropertyItem>());
  return *FItems.back();
}

void TvdxPropertyList::SetInspected(TObject* object) {
  FInspected = object;
  FItems.clear();
  FillProperties(object);
}

std::unique_ptr<TvdxPropertyEditor> TvdxPropertyList::CreateEditor(
    TvdxPropertyEditorClass defaultClass, TObject* object, const TPropInfo* prop) const {
  TvdxPropertyEditorClass editorClass = defaultClass;
  const int index = PropertyEditorRegistry().FindEditor(prop->TypeName(), object, prop->Name());
  if (index >= 0) editorClass = PropertyEditorRegistry().GetItems(index).EditorClass;
  if (!editorClass) return nullptr;
  std::unique_ptr<TvdxPropertyEditor> editor(editorClass(Designer));
  editor->Objects.push_back(object);
  editor->PropInfos.push_back(prop);
  return editor;
}

void TvdxPropertyList::FillProperties(TObject* object) {
  if (!object) return;
  TTypeKinds kinds = tkAny;
  kinds.Exclude(tkMethod);
  for (const TPropInfo* prop : GetPropList(object, kinds, true)) {
    TvdxPropertyItem& row = Add();
    TvdxPropertyEditorClass defaultClass = nullptr;
    switch (prop->Kind()) {
      case tkInteger:
        defaultClass = MakePropertyEditor<TvdxIntegerProperty>;
        break;
      case tkChar:
      case tkWChar:
        defaultClass = MakePropertyEditor<TvdxCharProperty>;
        break;
      case tkEnumeration:
        defaultClass = MakePropertyEditor<TvdxEnumProperty>;
        break;
      case tkFloat:
        defaultClass = MakePropertyEditor<TvdxFloatProperty>;
        break;
      case tkString:
      case tkLString:
      case tkWString:
        defaultClass = MakePropertyEditor<TvdxStringProperty>;
        break;
      case tkSet: {
        defaultClass = MakePropertyEditor<TvdxSetProperty>;
        row.SubProperties = std::make_unique<TvdxPropertyList>(Designer);
        row.SubProperties->ParentList = this;
        row.SubProperties->FInspected = object;
        for (int element = 0; element < prop->EnumType()->Count(); ++element) {
          auto editor = CreateEditor(MakePropertyEditor<TvdxSetElementProperty>, object, prop);
          if (!editor) continue;
          if (auto* setElement = dynamic_cast<TvdxSetElementProperty*>(editor.get()))
            setElement->ElementOrdinal = element;
          row.SubProperties->Add().Editor = std::move(editor);
        }
        break;
      }
      case tkClass: {
        // A component is referred to; any other class is a sub-object the property owns (the
        // drawing tools publish records of their own outside the persistent classes).
        if (prop->PropClass()->InheritsFrom(TComponent::StaticClass()))
          defaultClass = MakePropertyEditor<TvdxComponentProperty>;
        else {
          defaultClass = MakePropertyEditor<TvdxClassProperty>;
          auto sub = std::make_unique<TvdxPropertyList>(Designer);
          sub->ParentList = this;
          sub->SetInspected(GetObjectProp(object, prop));
          if (sub->Count() > 0) row.SubProperties = std::move(sub);
        }
        break;
      }
      default:
        break;
    }
    if (defaultClass) row.Editor = CreateEditor(defaultClass, object, prop);
    if (!row.Editor) FItems.pop_back();
  }
}

std::unique_ptr<TvdxPropertyList> BuildSelectionProperties(const std::vector<TObject*>& selection,
                                                           TvdxCustomDesigner* designer) {
  if (selection.empty()) return nullptr;
  std::vector<std::unique_ptr<TvdxPropertyList>> lists;
  for (TObject* object : selection) {
    lists.push_back(std::make_unique<TvdxPropertyList>(designer));
    lists.back()->SetInspected(object);
  }
  TvdxPropertyList& result = *lists.front();
  for (size_t i = 1; i < lists.size(); ++i) KeepShared(result, *lists[i], true);
  for (size_t i = 1; i < lists.size(); ++i) {
    Intersect(result, *lists[i]);
    AppendObjects(result, *lists[i]);
  }
  return std::move(lists.front());
}

}  // namespace report
