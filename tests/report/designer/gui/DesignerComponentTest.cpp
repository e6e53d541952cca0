// The designer component as other code reaches it by name: made from its class name, its
// settings read and set through property paths, and its template-list event bound to a handler
// that the designer window then calls.
#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

TEST(DesignerComponentTest, MadeByNameAndSetThroughItsPublishedProperties) {
  TClass cls = FindClass("TvdxDesigner");
  ASSERT_NE(cls, nullptr);
  std::vector<std::string> names;
  for (const TPropInfo* prop : GetPropList(cls, tkAny, false))
    if (prop->DeclaringClass() == cls) names.push_back(prop->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"CloseQuery",
                                             "DefaultScriptLanguage",
                                             "DefaultFont",
                                             "DefaultLeftMargin",
                                             "DefaultRightMargin",
                                             "DefaultTopMargin",
                                             "DefaultBottomMargin",
                                             "DefaultPaperSize",
                                             "DefaultOrientation",
                                             "OpenDir",
                                             "SaveDir",
                                             "TemplatesExt",
                                             "TemplateDir",
                                             "Standalone",
                                             "Restrictions",
                                             "RTLLanguage",
                                             "MemoParentFont",
                                             "OnShow",
                                             "OnInsertObject",
                                             "OnShowStartupScreen",
                                             "OnGetTemplateList"}));

  std::unique_ptr<TPersistent> made(cls->Create(nullptr));
  auto* designer = dynamic_cast<TvdxDesigner*>(made.get());
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(DesignerComponent(), designer);
  EXPECT_EQ(GetStrProp(designer, "DefaultFont.Name"), "Arial");
  EXPECT_EQ(GetOrdProp(designer, "DefaultPaperSize"), 9);
  EXPECT_TRUE(GetPropValue(designer, "CloseQuery").AsBoolean());

  SetPropValue(designer, "TemplatesExt", Variant(".rep"));
  SetPropValue(designer, "Restrictions", Variant("[drDontSaveReport,drDontLoadReport]"));
  SetPropValue(designer, "DefaultOrientation", Variant("poLandscape"));
  SetPropValue(designer, "DefaultLeftMargin", Variant(15.5));
  SetStrProp(designer, "DefaultFont.Name", "Tahoma");
  EXPECT_EQ(designer->TemplatesExt(), "rep");
  EXPECT_TRUE(IsRestricted(drDontSaveReport));
  EXPECT_TRUE(IsRestricted(drDontLoadReport));
  EXPECT_FALSE(IsRestricted(drDontPreviewReport));
  EXPECT_EQ(designer->DefaultOrientation, poLandscape);
  EXPECT_EQ(designer->DefaultLeftMargin, 15.5);
  EXPECT_EQ(designer->DefaultFont()->Name(), "Tahoma");
  EXPECT_EQ(VarToStr(GetPropValue(designer, "Restrictions")), "drDontLoadReport,drDontSaveReport");
  EXPECT_ANY_THROW(SetPropValue(designer, "Restrictions", Variant("[drNoSuchThing]")));
}

TEST(DesignerComponentTest, TemplateListEventBoundByNameFillsTheWindowsList) {
  TvdxDesigner designer(nullptr);
  const TPropInfo* prop = GetPropInfo(&designer, "OnGetTemplateList");
  ASSERT_NE(prop, nullptr);
  const std::vector<TEventParam> params = GetEventParams(prop);
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0].TypeName, "TStrings");
  SetEventHandler(
      &designer, "OnGetTemplateList",
      std::make_shared<TEventHandler>("ListTemplates", nullptr, [](std::span<Variant> args) {
        auto* list = dynamic_cast<TStrings*>(args[0].AsObject());
        list->Add("/modelos/pedido.vd3");
      }));

  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  TDesignerDriver driver(report);
  TStringList list;
  list.Add("stale");
  driver.Form().GetTemplateList(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0), "/modelos/pedido.vd3");
}

}  // namespace
