// Enumerations declared once: their names are the enumerators' own spellings in declaration
// order, for unscoped and scoped types, they go both ways through the name lookups, and a
// published property of such a type reads and writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Published.h"

namespace {

PUBLISHED_ENUM(TTestShade,
               shNone,  // a comment inside the list names nothing
               shLight, sh_Dark2);
PUBLISHED_ENUM_CLASS(TTestSide, Left, Right);

class TTestPanel : public TPersistent {
public:
  static TClass StaticClass() {
    return DefineClass<TTestPanel, TPersistent>(
        "TTestPanel", [](TClassBuilder<TTestPanel>& c) { c.Prop("Side", &TTestPanel::Side); });
  }
  TClass ClassType() const override { return StaticClass(); }
  TTestSide Side = TTestSide::Left;
};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

TEST(Enumerations, NamesFollowDeclarationOrderAndRoundTrip) {
  struct Case {
    const TEnumInfo& Info;
    std::string Type;
    std::vector<int> Ordinals;
    std::vector<std::string> Names;
  };
  const Case cases[] = {
      {EnumTypeInfo(shNone),
       "TTestShade",
       {shNone, shLight, sh_Dark2},
       {"shNone", "shLight", "sh_Dark2"}},
      {EnumTypeInfo(TTestSide{}),
       "TTestSide",
       {int(TTestSide::Left), int(TTestSide::Right)},
       {"Left", "Right"}},
      {::EnumTypeInfo(false), "Boolean", {0, 1}, {"False", "True"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    EXPECT_EQ(c.Info.Name(), c.Type);
    EXPECT_EQ(c.Info.Names(), c.Names);
    for (size_t i = 0; i < c.Names.size(); ++i) {
      EXPECT_EQ(GetEnumName(c.Info, c.Ordinals[i]), c.Names[i]);
      EXPECT_EQ(GetEnumValue(c.Info, c.Names[i]), c.Ordinals[i]);
      EXPECT_EQ(GetEnumValue(c.Info, Lower(c.Names[i])), c.Ordinals[i]);
    }
    EXPECT_EQ(GetEnumName(c.Info, -1), "");
    EXPECT_EQ(GetEnumName(c.Info, c.Info.Count()), "");
    EXPECT_EQ(GetEnumValue(c.Info, c.Names[0] + "x"), -1);
  }
}

TEST(Enumerations, ScopedEnumerationPropertyUsesTheDeclaredNames) {
  TTestPanel panel;
  const TPropInfo* side = GetPropInfo(&panel, "Side");
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->TypeName(), "TTestSide");
  EXPECT_EQ(side->EnumType(), &EnumTypeInfo(TTestSide{}));

  SetEnumProp(&panel, "Side", "right");
  EXPECT_EQ(panel.Side, TTestSide::Right);
  EXPECT_EQ(GetEnumProp(&panel, "Side"), "Right");
  EXPECT_THROW(SetEnumProp(&panel, "Side", "Top"), EPropertyConvertError);
  EXPECT_THROW(SetOrdProp(&panel, "Side", 2), EPropertyError);
  EXPECT_EQ(panel.Side, TTestSide::Right);
}

}  // namespace
