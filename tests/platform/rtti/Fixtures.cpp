// Class records of the test classes, declared as production classes declare theirs.
#include "Fixtures.h"

#include "platform/rtti/Filer.h"
#include "platform/rtti/Published.h"

TClass TTestFont::StaticClass() {
  return DefineClass<TTestFont, TPersistent>("TTestFont", [](TClassBuilder<TTestFont>& c) {
    c.Prop("Name", &TTestFont::Name);
    c.Prop("Size", &TTestFont::Size);
    c.Prop("Style", &TTestFont::Style).Default(TTestFontStyles{}).TypeName("TTestFontStyles");
  });
}

void TTestFont::Assign(const TObject* source) {
  auto* font = dynamic_cast<const TTestFont*>(source);
  if (!font) return TPersistent::Assign(source);
  Name = font->Name;
  Size = font->Size;
  Style = font->Style;
}

TClass TTestFrame::StaticClass() {
  return DefineClass<TTestFrame, TPersistent>("TTestFrame", [](TClassBuilder<TTestFrame>& c) {
    c.Prop("Typ", &TTestFrame::Typ).Default(0);
    c.Prop("Width", &TTestFrame::Width);
  });
}

TClass TTestItem::StaticClass() {
  return DefineClass<TTestItem, TCollectionItem>("TTestItem", [](TClassBuilder<TTestItem>& c) {
    c.Prop("Caption", &TTestItem::Caption);
    c.Prop("Value", &TTestItem::Value);
  });
}

void TTestItem::Assign(const TObject* source) {
  auto* item = dynamic_cast<const TTestItem*>(source);
  if (!item) return TCollectionItem::Assign(source);
  Caption = item->Caption;
  Value = item->Value;
}

TTestView::TTestView(TComponent* owner) : TComponent(owner) {}

TClass TTestView::StaticClass() {
  return DefineClass<TTestView, TComponent>("TTestView", [](TClassBuilder<TTestView>& c) {
    c.Prop("Count", &TTestView::Count).Default(0);
    c.Prop("Big", &TTestView::Big);
    c.Prop("Ratio", &TTestView::Ratio);
    c.Prop("Scale", &TTestView::Scale);
    c.Prop("Price", &TTestView::Price);
    c.Prop("Stamp", &TTestView::Stamp).DateTime();
    c.Prop("Caption", &TTestView::Caption, &TTestView::SetCaption);
    c.Prop("WideCaption", &TTestView::WideCaption);
    c.Prop("Letter", &TTestView::Letter).Default('\0');
    c.Prop("WideLetter", &TTestView::WideLetter).Default(u'\0');
    c.Prop("Enabled", &TTestView::Enabled).Default(true);
    c.Prop("Alignment", &TTestView::Alignment).Default(taLeftJustify);
    c.Prop("Options", &TTestView::Options).Default(TTestFontStyles{}).TypeName("TTestFontStyles");
    c.Prop("Data", &TTestView::Data);
    c.Prop("OnClick", &TTestView::OnClick);
    c.Prop("Hint", &TTestView::FHint).Stored(&TTestView::IsHintStored);
    c.Prop("Font", &TTestView::Font, &TTestView::SetFont);
    c.Prop("Frame", [](const TTestView& v) { return v.FFrame.get(); });
    c.Prop("Lines", &TTestView::Lines, &TTestView::SetLines);
    c.Prop("Items", [](const TTestView& v) { return v.FItems.get(); });
    c.Prop("Link", &TTestView::Link, &TTestView::SetLink);
  });
}

void TTestView::SetLink(TTestView* value) {
  if (FLink) FLink->RemoveFreeNotification(this);
  FLink = value;
  if (FLink) FLink->FreeNotification(this);
}

void TTestView::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FLink) FLink = nullptr;
}

void TTestView::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Extra",
      [this](TReader& reader) {
        Extra.clear();
        reader.ReadListBegin();
        while (!reader.EndOfList()) Extra.push_back(reader.ReadInteger());
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (int32_t value : Extra) writer.WriteInteger(value);
        writer.WriteListEnd();
      },
      !Extra.empty());
  filer.DefineBinaryProperty(
      "Blob",
      [this](TStream& stream) {
        Blob.assign(size_t(stream.Size()), '\0');
        stream.ReadBuffer(Blob.data(), stream.Size());
      },
      [this](TStream& stream) { stream.WriteBuffer(Blob.data(), int64_t(Blob.size())); },
      !Blob.empty());
}

TClass TTestBanco001::StaticClass() {
  return DefineClass<TTestBanco001, TPersistent>(
      "TTestBanco001", [](TClassBuilder<TTestBanco001>& c) {
        c.Method("GetNomeBanco",
                 [](TTestBanco001*, std::span<Variant>) { return Variant("Banco Um"); });
        c.Method("GetImagem", [](TTestBanco001*, std::span<Variant>) { return Variant(3); });
        // Modulo 11 over the digits of the number given, weights 2..9 from the right.
        c.Method("CalcularDigitoNossoNumero", [](TTestBanco001*, std::span<Variant> args) {
          std::string number = args[0].AsString();
          int sum = 0, weight = 2;
          for (auto it = number.rbegin(); it != number.rend(); ++it) {
            sum += (*it - '0') * weight;
            weight = weight == 9 ? 2 : weight + 1;
          }
          int digit = 11 - sum % 11;
          return Variant(digit >= 10 ? std::string("0") : std::to_string(digit));
        });
      });
}

TClass TTestBanco237::StaticClass() {
  return DefineClass<TTestBanco237, TTestBanco001>(
      "TTestBanco237", [](TClassBuilder<TTestBanco237>& c) {
        c.Method("GetNomeBanco",
                 [](TTestBanco237*, std::span<Variant>) { return Variant("Banco Dois"); });
        c.Method("FormatarBoleto", [](TTestBanco237*, std::span<Variant> args) {
          args[1] = Variant("0" + args[1].AsString());
          args[3] = Variant("C" + args[3].AsString());
          return Variant();
        });
      });
}
