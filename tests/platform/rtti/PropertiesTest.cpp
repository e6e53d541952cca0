// Published properties: every kind read and written by name and by dotted path, enumerations
// by name, sets as masks, declaration order, defaults and the stored test, events, and the
// errors for wrong names, kinds and values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Fixtures.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtti/Published.h"

namespace {

// Publishes Tag again with another default and adds one property of its own.
class TPropTestSubView : public TTestView {
public:
  using TTestView::TTestView;
  static TClass StaticClass() {
    return DefineClass<TPropTestSubView, TTestView>(
        "TPropTestSubView", [](TClassBuilder<TPropTestSubView>& c) {
          c.Prop("Tag", &TComponent::Tag, &TComponent::SetTag).Default(7);
          c.Prop("Level", &TPropTestSubView::Level);
        });
  }
  TClass ClassType() const override { return StaticClass(); }
  int16_t Level = 0;
};

std::vector<std::string> Names(const std::vector<const TPropInfo*>& props) {
  std::vector<std::string> names;
  for (const TPropInfo* prop : props) names.push_back(prop->Name());
  return names;
}

}  // namespace

TEST(Properties, EveryKindReadAndWrittenByNameAndPath) {
  struct Case {
    const char* path;
    Variant value;
    TVarType readType;
    Variant expected;
  };
  const Case cases[] = {
      {"Count", Variant(42), varInteger, Variant(42)},
      {"Big", Variant(int64_t(1) << 40), varInt64, Variant(int64_t(1) << 40)},
      {"Ratio", Variant(2.5), varDouble, Variant(2.5)},
      {"Scale", Variant(0.5f), varSingle, Variant(0.5)},
      {"Price", Variant(Currency::FromRaw(123456)), varCurrency,
       Variant(Currency::FromRaw(123456))},
      {"Stamp", VarFromDateTime(45000.5), varDate, VarFromDateTime(45000.5)},
      {"Caption", Variant("Ol\xE1"), varString, Variant("Ol\xE1")},
      {"WideCaption", Variant(u"\u65E5\u672C"), varOleStr, Variant(u"\u65E5\u672C")},
      {"Letter", Variant("x"), varString, Variant("x")},
      {"WideLetter", Variant(u"\u00E9"), varOleStr, Variant(u"\u00E9")},
      {"Enabled", Variant(false), varBoolean, Variant(false)},
      {"Alignment", Variant("taCenter"), varString, Variant("taCenter")},
      {"Alignment", Variant(1), varString, Variant("taRightJustify")},
      {"Options", Variant("[fsBold, fsUnderline]"), varString, Variant("fsBold,fsUnderline")},
      {"Options", Variant(2), varString, Variant("fsItalic")},
      {"Data", Variant(7), varInteger, Variant(7)},
      {"Hint", Variant("tip"), varString, Variant("tip")},
      {"Font.Name", Variant("Courier New"), varString, Variant("Courier New")},
      {"font.size", Variant(12), varInteger, Variant(12)},
      {"Font.Style", Variant("fsItalic,fsStrikeOut"), varString, Variant("fsItalic,fsStrikeOut")},
      {"Frame.Typ", Variant(15), varInteger, Variant(15)},
      {"Frame.Width", Variant(0.75), varDouble, Variant(0.75)},
  };
  TTestView view(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetPropValue(&view, c.path, c.value);
    Variant read = GetPropValue(&view, c.path);
    EXPECT_EQ(VarType(read), c.readType);
    EXPECT_TRUE(read == c.expected) << read.AsString();
  }
  EXPECT_EQ(view.Price.Raw(), 123456);
  EXPECT_EQ(view.Font()->Size, 12);
  EXPECT_EQ(view.Font()->Style, (TTestFontStyles{fsItalic, fsStrikeOut}));
  EXPECT_EQ(view.FFrame->Typ, 15);
  EXPECT_EQ(view.WideCaption, u"\u65E5\u672C");
}

TEST(Properties, TypedAccessorsEnumerationsAndSets) {
  TTestView view(nullptr);
  EXPECT_EQ(GetOrdProp(&view, "Enabled"), 1);
  EXPECT_EQ(GetEnumProp(&view, "Enabled"), "True");
  SetEnumProp(&view, "Alignment", "TACENTER");
  EXPECT_EQ(view.Alignment, taCenter);
  EXPECT_EQ(GetOrdProp(&view, "Alignment"), 2);
  SetOrdProp(&view, "Font.Style", 0b0101);
  EXPECT_EQ(view.Font()->Style, (TTestFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(GetSetProp(&view, "Font.Style", true), "[fsBold,fsUnderline]");
  SetSetProp(&view, "Options", "[]");
  EXPECT_EQ(GetOrdProp(&view, "Options"), 0);
  SetSetProp(&view, "Options", "fsStrikeOut");
  EXPECT_EQ(GetPropValue(&view, "Options", false).AsInteger(), 8);

  SetStrProp(&view, "WideCaption", "ma\xE7\xE3");
  EXPECT_EQ(view.WideCaption, AnsiToWide("ma\xE7\xE3"));
  EXPECT_EQ(GetStrProp(&view, "WideCaption"), "ma\xE7\xE3");
  SetFloatProp(&view, "Price", 1.5);
  EXPECT_EQ(view.Price.Raw(), 15000);
  EXPECT_DOUBLE_EQ(GetFloatProp(&view, "Price"), 1.5);
  SetOrdProp(&view, "Big", INT64_MIN);
  EXPECT_EQ(GetInt64Prop(&view, GetPropInfo(&view, "Big")), INT64_MIN);

  EXPECT_EQ(GetEnumName(EnumTypeInfo(taCenter), 2), "taCenter");
  EXPECT_EQ(GetEnumName(EnumTypeInfo(taCenter), 3), "");
  EXPECT_EQ(GetEnumValue(EnumTypeInfo(taCenter), "tarightjustify"), 1);
  EXPECT_EQ(GetEnumValue(EnumTypeInfo(taCenter), "taNone"), -1);
  EXPECT_EQ(GetEnumValue(EnumTypeInfo(true), "TRUE"), 1);
}

TEST(Properties, ObjectPropertiesCopySubObjectsAndStoreReferences) {
  TTestView view(nullptr), other(nullptr);
  TTestFont font;
  font.Name = "Times";
  font.Size = 20;
  TTestFont* own = view.Font();
  SetObjectProp(&view, "Font", &font);
  EXPECT_EQ(view.Font(), own);
  EXPECT_EQ(view.Font()->Name, "Times");
  EXPECT_EQ(GetObjectProp(&view, "Font"), own);

  SetObjectProp(&view, "Link", &other);
  EXPECT_EQ(view.Link(), &other);
  EXPECT_EQ(GetObjectProp(&view, "Link"), &other);
  SetObjectProp(&view, "Link", nullptr);
  EXPECT_EQ(view.Link(), nullptr);
  EXPECT_EQ(MessageOf([&] { SetObjectProp(&view, "Link", &font); }), "Invalid property value");
  EXPECT_EQ(view.Link(), nullptr);

  SetPropValue(&view, "Link", Variant(&other));
  EXPECT_EQ(view.Link(), &other);
  EXPECT_EQ(GetPropValue(&view, "Link").AsObject(), &other);
  EXPECT_EQ(GetPropValue(&view, "Font").AsObject(), own);
}

TEST(Properties, EventsAreBoundByPropertyName) {
  TTestView view(nullptr);
  using TNotifyEvent = std::function<void(TObject*)>;
  const TPropInfo* onClick = GetPropInfo(&view, "OnClick");
  ASSERT_NE(onClick, nullptr);
  EXPECT_EQ(onClick->Kind(), tkMethod);
  EXPECT_EQ(onClick->TypeName(), "TNotifyEvent");
  EXPECT_FALSE(IsMethodPropAssigned(&view, onClick));
  TObject* sender = nullptr;
  SetMethodProp(&view, onClick, TNotifyEvent([&](TObject* s) { sender = s; }));
  ASSERT_TRUE(IsMethodPropAssigned(&view, onClick));
  view.OnClick(&view);
  EXPECT_EQ(sender, &view);
  GetMethodProp<TNotifyEvent>(&view, onClick)(nullptr);
  EXPECT_EQ(sender, nullptr);
  EXPECT_EQ(MessageOf([&] { SetMethodProp(&view, onClick, std::function<void()>()); }),
            "Invalid property type: TNotifyEvent");
}

TEST(Properties, KindsTypeNamesAndDeclarationOrderWithAncestorsFirst) {
  TClass cls = TTestView::StaticClass();
  std::vector<std::string> declared = {
      "Name",    "Tag",         "Count",  "Big",        "Ratio",   "Scale",     "Price",   "Stamp",
      "Caption", "WideCaption", "Letter", "WideLetter", "Enabled", "Alignment", "Options", "Data",
      "OnClick", "Hint",        "Font",   "Frame",      "Lines",   "Items",     "Link"};
  EXPECT_EQ(Names(GetPropList(cls, tkAny, false)), declared);
  std::vector<std::string> sorted = Names(GetPropList(cls));
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  EXPECT_EQ(Names(GetPropList(cls, TTypeKinds{tkClass}, false)),
            (std::vector<std::string>{"Font", "Frame", "Lines", "Items", "Link"}));

  struct Kind {
    const char* name;
    TTypeKind kind;
    const char* typeName;
  };
  const Kind kinds[] = {
      {"Tag", tkInteger, "Integer"},
      {"Big", tkInt64, "Int64"},
      {"Ratio", tkFloat, "Double"},
      {"Scale", tkFloat, "Single"},
      {"Price", tkFloat, "Currency"},
      {"Stamp", tkFloat, "TDateTime"},
      {"Caption", tkLString, "String"},
      {"WideCaption", tkWString, "WideString"},
      {"Letter", tkChar, "Char"},
      {"WideLetter", tkWChar, "WideChar"},
      {"Enabled", tkEnumeration, "Boolean"},
      {"Alignment", tkEnumeration, "TTestAlign"},
      {"Options", tkSet, "TTestFontStyles"},
      {"Data", tkVariant, "Variant"},
      {"Font", tkClass, "TTestFont"},
      {"Lines", tkClass, "TStringList"},
      {"Items", tkClass, "TCollection"},
      {"Link", tkClass, "TTestView"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const TPropInfo* prop = GetPropInfo(cls, k.name);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->Kind(), k.kind);
    EXPECT_EQ(prop->TypeName(), k.typeName);
  }
  EXPECT_EQ(GetPropInfo(cls, "Price")->FloatType(), ftCurr);
  EXPECT_TRUE(GetPropInfo(cls, "Link")->PropClass()->InheritsFrom(TComponent::StaticClass()));

  // A property published again keeps its ancestor's place and takes the new default.
  std::vector<std::string> sub = Names(GetPropList(TPropTestSubView::StaticClass(), tkAny, false));
  EXPECT_EQ(sub[1], "Tag");
  EXPECT_EQ(sub.back(), "Level");
  EXPECT_EQ(sub.size(), declared.size() + 1);
  EXPECT_EQ(GetPropInfo(TPropTestSubView::StaticClass(), "Tag")->Default(), 7);
  EXPECT_EQ(GetPropInfo(cls, "Tag")->Default(), 0);
}

TEST(Properties, DefaultsAndTheStoredTest) {
  TTestView view(nullptr);
  TClass cls = TTestView::StaticClass();
  EXPECT_FALSE(IsStoredProp(&view, "Name"));
  EXPECT_TRUE(IsStoredProp(&view, "Tag"));
  EXPECT_FALSE(IsStoredProp(&view, "Hint"));
  view.FHint = "x";
  EXPECT_TRUE(IsStoredProp(&view, "Hint"));
  EXPECT_TRUE(GetPropInfo(cls, "Enabled")->HasDefault());
  EXPECT_EQ(GetPropInfo(cls, "Enabled")->Default(), 1);
  EXPECT_FALSE(GetPropInfo(cls, "Ratio")->HasDefault());
  EXPECT_TRUE(IsPublishedProp(&view, "Font.Style"));
  EXPECT_FALSE(IsPublishedProp(&view, "Font.Color"));
  EXPECT_FALSE(IsPublishedProp(cls, "FCaption"));
  EXPECT_EQ(PropType(&view, "Frame.Width"), tkFloat);
}

TEST(Properties, WrongNamesKindsAndValuesRaiseTheirTexts) {
  TTestView view(nullptr);
  TTestFont font;
  struct Case {
    const char* what;
    std::function<void()> action;
    const char* message;
  };
  const Case cases[] = {
      {"unknown", [&] { GetOrdProp(&view, "Nope"); }, "Property Nope does not exist"},
      {"unknown in path", [&] { GetStrProp(&view, "Font.Nope"); },
       "Property Font.Nope does not exist"},
      {"path through a non-object", [&] { GetOrdProp(&view, "Count.X"); },
       "Property Count.X does not exist"},
      {"other class", [&] { GetOrdProp(&font, GetPropInfo(&view, "Count")); },
       "Property Count does not exist"},
      {"kind", [&] { GetOrdProp(&view, "Caption"); }, "Invalid property type: String"},
      {"object of the wrong class", [&] { SetPropValue(&view, "Link", Variant(&font)); },
       "Invalid property value"},
      {"element", [&] { SetEnumProp(&view, "Alignment", "taNope"); },
       "Invalid property element: taNope"},
      {"set element", [&] { SetSetProp(&view, "Options", "[fsBold,fsHuge]"); },
       "Invalid property element: fsHuge"},
      {"enum range", [&] { SetOrdProp(&view, "Alignment", 3); }, "Invalid property value"},
      {"Boolean range", [&] { SetOrdProp(&view, "Enabled", 2); }, "Invalid property value"},
      {"integer range", [&] { SetOrdProp(&view, "Count", int64_t(1) << 31); },
       "Invalid property value"},
      {"char range", [&] { SetOrdProp(&view, "Letter", 256); }, "Invalid property value"},
      {"single range", [&] { SetFloatProp(&view, "Scale", 1e300); }, "Invalid property value"},
      {"read-only", [&] { SetObjectProp(&view, "Frame", nullptr); }, "Property is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MessageOf(c.action), c.message);
  }
  EXPECT_EQ(view.Alignment, taLeftJustify);
  EXPECT_EQ(view.Count, 0);
  EXPECT_THROW(SetPropValue(&view, "Count", Variant("abc")), EVariantTypeCastError);
}
