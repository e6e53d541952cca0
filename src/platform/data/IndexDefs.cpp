// The index definitions' class records: a dataset's IndexDefs is published and streamed in
// templates with its items' Name, Fields and Options.
#include "platform/data/IndexDefs.h"

#include "platform/rtti/Published.h"

TClass TIndexDef::StaticClass() {
  return DefineClass<TIndexDef, TCollectionItem>("TIndexDef", [](TClassBuilder<TIndexDef>& c) {
    c.Prop("Name", &TIndexDef::Name, &TIndexDef::SetName);
    c.Prop("Fields", &TIndexDef::Fields, &TIndexDef::SetFields);
    c.Prop("Options", &TIndexDef::Options, &TIndexDef::SetOptions);
  });
}

void TIndexDef::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TIndexDef*>(source);
  if (!s) return TCollectionItem::Assign(source);
  FName = s->FName;
  FFields = s->FFields;
  FOptions = s->FOptions;
}

std::string TIndexDef::DisplayName() const {
  return FName.empty() ? TCollectionItem::DisplayName() : FName;
}

TClass TIndexDefs::StaticClass() {
  return DefineClass<TIndexDefs, TCollection>("TIndexDefs", [](TClassBuilder<TIndexDefs>&) {});
}

TIndexDef* TIndexDefs::Add(std::string_view name, std::string_view fields,
                           TIndexOptions options) {
  auto* item = static_cast<TIndexDef*>(TCollection::Add());
  item->SetName(name);
  item->SetFields(fields);
  item->SetOptions(options);
  return item;
}
