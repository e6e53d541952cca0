// Small classes that publish one property of every kind, the way the report model, the bank
// rules and the datasets declare theirs; shared by the registry, property and stream tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Enumerations.h"

PUBLISHED_ENUM(TTestAlign, taLeftJustify, taRightJustify, taCenter);

PUBLISHED_ENUM(TTestFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TTestFontStyles = TSet<TTestFontStyle>;

class TTestFont : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;

  std::string Name = "Arial";
  int32_t Size = 10;
  TTestFontStyles Style;
};

class TTestFrame : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  int32_t Typ = 0;
  double Width = 1;
};

class TTestItem : public TCollectionItem {
public:
  explicit TTestItem(TCollection* collection) : TCollectionItem(collection) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;

  std::string Caption;
  int32_t Value = 0;
};

// A collection that counts the updates it is told of.
class TTestItems : public TCollection {
public:
  explicit TTestItems(TPersistent* owner = nullptr)
      : TCollection(TTestItem::StaticClass(), owner) {}
  std::vector<TCollectionItem*> Updates;
  std::vector<TCollectionNotification> Notices;

protected:
  void Update(TCollectionItem* item) override { Updates.push_back(item); }
  void Notify(TCollectionItem*, TCollectionNotification action) override {
    Notices.push_back(action);
  }
};

// One published property of every kind, reached through fields, getters and setters.
class TTestView : public TComponent {
public:
  explicit TTestView(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value) { FCaption = value; }
  TTestFont* Font() const { return FFont.get(); }
  void SetFont(TTestFont* value) { FFont->Assign(value); }
  TStringList* Lines() const { return FLines.get(); }
  void SetLines(TStringList* value) { FLines->Assign(*value); }
  TTestView* Link() const { return FLink; }
  void SetLink(TTestView* value);
  bool IsHintStored() const { return !FHint.empty(); }

  int32_t Count = 0;
  int64_t Big = 0;
  double Ratio = 0;
  float Scale = 0;
  Currency Price;
  TDateTime Stamp = 0;
  std::u16string WideCaption;
  char Letter = 0;
  char16_t WideLetter = 0;
  bool Enabled = true;
  TTestAlign Alignment = taLeftJustify;
  TTestFontStyles Options;
  Variant Data;
  std::function<void(TObject*)> OnClick;
  std::string FHint;
  std::unique_ptr<TTestFrame> FFrame = std::make_unique<TTestFrame>();
  std::unique_ptr<TTestItems> FItems = std::make_unique<TTestItems>(this);

  // Streamed through DefineProperties: a list of integers and a block of bytes.
  std::vector<int32_t> Extra;
  std::string Blob;
  void DefineProperties(TFiler& filer) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::string FCaption;
  std::unique_ptr<TTestFont> FFont = std::make_unique<TTestFont>();
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
  TTestView* FLink = nullptr;
};

// The message of the exception action raises, or "no exception".
template <typename F>
std::string MessageOf(F action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

// A bank rule class: published operations only, never using the instance.
class TTestBanco001 : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// Another bank that also formats the slip's texts (in-out arguments).
class TTestBanco237 : public TTestBanco001 {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};
