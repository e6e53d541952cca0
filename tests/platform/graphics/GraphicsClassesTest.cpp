// The drawing tools' class records: properties reached by name on the tools themselves, the
// defaults stored forms leave out, and the records found for tool objects through ClassOf.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"

namespace {

// New tools; reaching their properties through the object needs their records from ClassOf.
class GraphicsClassesTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterClassResolver(&DrawingToolClassOf); }
  TFont font;
  TPen pen;
  TBrush brush;
  TPicture picture;
};

TEST_F(GraphicsClassesTest, ToolPropertiesAreReachedByName) {
  const struct {
    TObject* Tool;
    const char* Property;
    const char* Value;
    const char* TypeName;
  } cases[] = {
      {&font, "Style", "fsBold,fsStrikeOut", "TFontStyles"},
      {&font, "Pitch", "fpFixed", "TFontPitch"},
      {&font, "Name", "Courier New", "String"},
      {&pen, "Mode", "pmXor", "TPenMode"},
      {&pen, "Style", "psDashDot", "TPenStyle"},
      {&brush, "Style", "bsDiagCross", "TBrushStyle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Property);
    const TPropInfo* prop = GetPropInfo(c.Tool, c.Property);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->TypeName(), c.TypeName);
    SetPropValue(c.Tool, prop, Variant(c.Value));
    EXPECT_EQ(GetPropValue(c.Tool, prop).AsString(), c.Value);
    EXPECT_TRUE(IsStoredProp(c.Tool, prop));
  }
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsStrikeOut}));
  EXPECT_EQ(pen.Mode(), pmXor);
  EXPECT_EQ(brush.Style(), bsDiagCross);
}

// A new tool holds every declared default, so stored forms leave it out; Size is never stored,
// Height carries it.
TEST_F(GraphicsClassesTest, NewToolsHoldTheDeclaredDefaults) {
  const struct {
    TObject* Tool;
    const char* Property;
  } cases[] = {{&font, "Charset"}, {&font, "Pitch"},  {&font, "Style"},
               {&pen, "Color"},    {&pen, "Mode"},    {&pen, "Style"},
               {&pen, "Width"},    {&brush, "Color"}, {&brush, "Style"}};
  for (const auto& c : cases) {
    const TPropInfo* prop = GetPropInfo(c.Tool, c.Property);
    ASSERT_NE(prop, nullptr) << c.Property;
    EXPECT_TRUE(prop->HasDefault()) << c.Property;
    EXPECT_EQ(GetOrdProp(c.Tool, prop), prop->Default()) << c.Property;
  }
  EXPECT_FALSE(IsStoredProp(&font, "Size"));
}

TEST_F(GraphicsClassesTest, ClassOfFindsTheToolRecords) {
  const struct {
    TObject* Tool;
    TClass Record;
  } cases[] = {{&font, ClassRecord<TFont>()},
               {&pen, ClassRecord<TPen>()},
               {&brush, ClassRecord<TBrush>()},
               {&picture, ClassRecord<TPicture>()}};
  for (const auto& c : cases) {
    ASSERT_NE(ClassOf(c.Tool), nullptr);
    EXPECT_EQ(ClassOf(c.Tool), c.Record) << c.Record->ClassName();
  }
  EXPECT_EQ(DrawingToolClassOf(nullptr), nullptr);
}

}  // namespace
