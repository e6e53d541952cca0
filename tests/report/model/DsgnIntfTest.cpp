// The designer's registries: palette kinds by class family, repeated registrations, removal
// order, the class registry entry and the editor lookup by class and ancestor.
#include <gtest/gtest.h>

#include "TemplateFixtures.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"

namespace {

TEST(DsgnIntfTest, ObjectKindsFollowTheClassFamily) {
  struct TCase {
    TClass Class;
    int Given;
    int Expected;
  } cases[] = {
      {TvdxUserDataSet::StaticClass(), 0, ObjectKindDataSet},
      {TvdxCustomDatabase::StaticClass(), 0, ObjectKindDataSet},
      {TvdxDialogComponent::StaticClass(), 0, ObjectKindDialog},
      {TTplView::StaticClass(), 0, ObjectKindReport},
      {TTplView::StaticClass(), ObjectKindDotMatrix, ObjectKindDotMatrix},
      {nullptr, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class ? c.Class->ClassName() : "category");
    TvdxObjectCollection registry;
    registry.RegisterObject(c.Class, nullptr, c.Given, 3, 0, "Objects", "Hint");
    ASSERT_EQ(registry.Count(), 1);
    EXPECT_EQ(registry.GetItems(0).Kind, c.Expected);
    EXPECT_EQ(registry.GetItems(0).ImageIndex, 3);
  }
  EXPECT_EQ(&ObjectRegistry(), &ObjectRegistry());
}

TEST(DsgnIntfTest, RepeatsAreIgnoredAndRemovalKeepsOrder) {
  TvdxObjectCollection registry;
  registry.RegisterObject(TTplView::StaticClass(), nullptr, 0, 1, 0, "", "plain");
  registry.RegisterObject(TTplView::StaticClass(), nullptr, 0, 9, 0, "", "again");
  registry.RegisterObject(TTplView::StaticClass(), nullptr, 0, 2, 1, "", "variant");
  registry.RegisterObject(TvdxUserDataSet::StaticClass(), nullptr, 0, 5, 0, "", "data");
  registry.RegisterObject(TvdxPage::StaticClass(), nullptr, 0, 6, 0, "", "page");
  ASSERT_EQ(registry.Count(), 4);
  EXPECT_EQ(registry.GetItems(0).ButtonHint, "plain");
  EXPECT_EQ(FindClass("TTplView"), TTplView::StaticClass());
  registry.Unregister(TTplView::StaticClass());
  ASSERT_EQ(registry.Count(), 2);
  EXPECT_EQ(registry.GetItems(0).ButtonHint, "data");
  EXPECT_EQ(registry.GetItems(1).ButtonHint, "page");
  registry.Unregister(TTplReport::StaticClass());
  EXPECT_EQ(registry.Count(), 2);
}

// Three editor makers told apart by their addresses; none is called.
TvdxComponentEditor* General(TvdxComponent*, TvdxCustomDesigner*, TPopupMenu*) { return nullptr; }
TvdxComponentEditor* ForData(TvdxComponent*, TvdxCustomDesigner*, TPopupMenu*) { return nullptr; }
TvdxComponentEditor* ForUser(TvdxComponent*, TvdxCustomDesigner*, TPopupMenu*) { return nullptr; }

TEST(DsgnIntfTest, EditorOfTheClassElseOfTheLastRegisteredAncestor) {
  TvdxComponentEditorCollection editors;
  const TvdxComponentEditorClass general = General;
  const TvdxComponentEditorClass forData = ForData;
  const TvdxComponentEditorClass forUser = ForUser;
  editors.Register(TvdxComponent::StaticClass(), general);
  editors.Register(TvdxDialogComponent::StaticClass(), forData);
  editors.Register(TvdxUserDataSet::StaticClass(), forUser);
  editors.Register(TvdxReportComponent::StaticClass(), general);
  EXPECT_EQ(editors.FindEditor(TvdxUserDataSet::StaticClass()), forUser);
  EXPECT_EQ(editors.FindEditor(TvdxCustomDBDataSet::StaticClass()), general);
  EXPECT_EQ(editors.FindEditor(TTplView::StaticClass()), general);
  EXPECT_EQ(TvdxComponentEditorCollection().FindEditor(TTplView::StaticClass()), nullptr);
  EXPECT_EQ(&ComponentEditorRegistry(), &ComponentEditorRegistry());
}

}  // namespace
