// Report object classes that publish one property of every kind the template format knows,
// stream a wide-string list and a collection of their own, and hold memo text; shared by the
// serializer tests and its fuzz target.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Enumerations.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxXMLSerializer.h"

PUBLISHED_ENUM(TTplAlign, taTplLeft, taTplRight, taTplCenter);
PUBLISHED_ENUM(TTplStyle, tsBold, tsItalic, tsUnderline);
using TTplStyles = TSet<TTplStyle>;

class TTplFont : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;
  std::string Name = "Arial";
  int32_t Size = 10;
};

class TTplItem : public TCollectionItem {
public:
  explicit TTplItem(TCollection* collection) : TCollectionItem(collection) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  std::string Caption;
  int32_t Value = 0;
  Variant Data;
};

// The root of the test trees: the serializer keeps its name and never calls its Loaded.
class TTplReport : public report::TvdxComponent {
public:
  using report::TvdxComponent::TvdxComponent;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool IsReport() const override { return true; }
  // Streamed as "Items": the list form while the report writes itself as XML.
  TCollection Items{TTplItem::StaticClass(), this};
  void DefineProperties(TFiler& filer) override;
  report::TvdxXMLSerializer* CurrentSerializer = nullptr;
};

class TTplView : public report::TvdxComponent, public report::TvdxMemoText {
public:
  using report::TvdxComponent::TvdxComponent;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  std::u16string MemoText() const override { return Memo; }
  void SetMemoText(const std::u16string& text) override { Memo = text; }
  void SetMemoTextUtf8(const std::function<bool(std::string& text)>& read) override {
    std::string text;
    while (read(text)) {
    }
    Memo = Utf8ToWide(text);
  }
  void SetMemoTextUtf8(std::string_view text) override { Memo = Utf8ToWide(text); }
  void Loaded() override;
  void DefineProperties(TFiler& filer) override;

  TTplView* Link() const { return FLink; }
  void SetLink(TTplView* value) { FLink = value; }
  TTplFont* Font() const { return FFont.get(); }
  TStringList* Lines() const { return FLines.get(); }

  int32_t Count = 0;
  char Letter = 0;
  char16_t WideLetter = 0;
  TTplStyles Style;
  TTplAlign Align = taTplLeft;
  bool Visible = true;
  std::string Caption;
  std::u16string WideCaption;
  Variant Data;
  std::u16string Memo;
  report::TWideStrings Wide;
  bool WasLoaded = false;

private:
  std::unique_ptr<TTplFont> FFont = std::make_unique<TTplFont>();
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
  TTplView* FLink = nullptr;
};

// Registers the classes above (harmless when repeated).
void RegisterTemplateFixtures();
