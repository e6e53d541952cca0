// Class records of the template test classes, declared as the report classes declare theirs.
#include "TemplateFixtures.h"

#include "platform/rtti/Filer.h"
#include "platform/rtti/Published.h"

using namespace report;

TClass TTplFont::StaticClass() {
  return DefineClass<TTplFont, TPersistent>("TTplFont", [](TClassBuilder<TTplFont>& c) {
    c.Prop("Name", &TTplFont::Name);
    c.Prop("Size", &TTplFont::Size).Default(10);
  });
}

void TTplFont::Assign(const TObject* source) {
  auto* font = dynamic_cast<const TTplFont*>(source);
  if (!font) return TPersistent::Assign(source);
  Name = font->Name;
  Size = font->Size;
}

TClass TTplItem::StaticClass() {
  return DefineClass<TTplItem, TCollectionItem>("TTplItem", [](TClassBuilder<TTplItem>& c) {
    c.Prop("Caption", &TTplItem::Caption);
    c.Prop("Value", &TTplItem::Value).Default(0);
    c.Prop("Data", &TTplItem::Data);
  });
}

TClass TTplReport::StaticClass() {
  return DefineClass<TTplReport, TvdxComponent>("TTplReport", [](TClassBuilder<TTplReport>&) {});
}

void TTplReport::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Items",
      [this](TReader& reader) {
        TvdxXMLSerializer::ReadCollectionFromXML(Items, reader, this, CurrentSerializer);
      },
      [this](TWriter& writer) { TvdxXMLSerializer::WriteCollectionAsXML(Items, writer, this); },
      Items.Count() > 0);
}

TClass TTplView::StaticClass() {
  return DefineClass<TTplView, TvdxComponent>("TTplView", [](TClassBuilder<TTplView>& c) {
    c.Prop("Left", &TTplView::Left, &TTplView::SetLeft);
    c.Prop("Top", &TTplView::Top, &TTplView::SetTop);
    c.Prop("Count", &TTplView::Count).Default(0);
    c.Prop("Letter", &TTplView::Letter).Default('\0');
    c.Prop("WideLetter", &TTplView::WideLetter).Default(u'\0');
    c.Prop("Style", &TTplView::Style).Default(TTplStyles{}).TypeName("TTplStyles");
    c.Prop("Align", &TTplView::Align).Default(taTplLeft);
    c.Prop("Visible", &TTplView::Visible).Default(true);
    c.Prop("Caption", &TTplView::Caption);
    c.Prop("WideCaption", &TTplView::WideCaption);
    c.Prop("Data", &TTplView::Data);
    c.Prop("Font", &TTplView::Font);
    c.Prop("Lines", &TTplView::Lines);
    c.Prop("Link", &TTplView::Link, &TTplView::SetLink);
  });
}

void TTplView::Loaded() {
  TvdxComponent::Loaded();
  WasLoaded = true;
}

void TTplView::DefineProperties(TFiler& filer) { Wide.DefineProperties(filer); }

void RegisterTemplateFixtures() {
  RegisterClasses({TTplReport::StaticClass(), TTplView::StaticClass(), TTplFont::StaticClass()});
}
