// The designer's registries: palette kinds by class family, repeated registrations, removal
// order, the class registry entry, the editor lookup by class and ancestor and the order the
// registries are freed in.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "TemplateFixtures.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

TEST(DsgnIntfTest, TheRegistriesAreFreedInTheirShutdownOrder) {
  // The registries are members of one object: members lie at rising addresses in the order they
  // are declared and are freed in the reverse, so the one freed first lies highest.
  const void* inShutdownOrder[] = {&ObjectRegistry(), &ComponentEditorRegistry(),
                                   &PropertyEditorRegistry(), &ExportFilterRegistry(),
                                   &WizardRegistry()};
  for (size_t i = 1; i < std::size(inShutdownOrder); ++i)
    EXPECT_TRUE(std::greater<const void*>()(inShutdownOrder[i - 1], inShutdownOrder[i])) << i;
  // One object, not five that merely happen to lie in that order.
  const size_t together = sizeof(TvdxObjectCollection) + sizeof(TvdxComponentEditorCollection) +
                          sizeof(TvdxPropertyEditorCollection) +
                          sizeof(TvdxExportFilterCollection) + sizeof(TvdxWizardCollection);
  EXPECT_LT(size_t(static_cast<const char*>(inShutdownOrder[0]) -
                   static_cast<const char*>(inShutdownOrder[4])),
            together);
}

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
  // Editors of two other families leave a class of neither without one.
  TvdxComponentEditorCollection families;
  families.Register(TTplView::StaticClass(), general);
  families.Register(TvdxDataSet::StaticClass(), forData);
  EXPECT_EQ(families.FindEditor(TvdxPage::StaticClass()), nullptr);
  EXPECT_EQ(families.FindEditor(TvdxUserDataSet::StaticClass()), forData);
  EXPECT_EQ(&ComponentEditorRegistry(), &ComponentEditorRegistry());
}

// Four property editor makers told apart by their addresses; none is called.
TvdxPropertyEditor* EditorA(TvdxCustomDesigner*) { return nullptr; }
TvdxPropertyEditor* EditorB(TvdxCustomDesigner*) { return nullptr; }
TvdxPropertyEditor* EditorC(TvdxCustomDesigner*) { return nullptr; }
TvdxPropertyEditor* EventEditor(TvdxCustomDesigner*) { return nullptr; }

TEST(DsgnIntfTest, FindEditorChoosesTheApplicableRegistration) {
  TvdxPropertyEditorCollection editors;
  editors.Register("TDateTime", TTplView::StaticClass(), "Stamp", EditorA);  // 0
  editors.Register("TDateTime", nullptr, "", EditorB);                       // 1
  editors.Register("TDateTime", nullptr, "", EditorC);                       // 2
  editors.Register("", TvdxReport::StaticClass(), "Name", nullptr);          // 3: hides
  editors.Register("", TvdxReport::StaticClass(), "", EditorA);              // 4: never
  editors.Register("TvdxNotifyEvent", nullptr, "", EditorB);                 // 5
  editors.Register("TColor", nullptr, "Frame", EditorC);                     // 6
  editors.Register("String", TvdxReport::StaticClass(), "Tag", EditorA);     // 7
  TvdxReport report(nullptr);
  TTplView view(nullptr);
  TTplReport other(nullptr);
  struct TCase {
    const char* Type;
    const TObject* Object;
    const char* Name;
    int Expected;
  } cases[] = {
      // The name-specific registration wins over later type-only ones.
      {"TDateTime", &view, "stamp", 0},
      // Among type-only registrations the first one is used.
      {"TDateTime", &view, "Other", 1},
      {"TDateTime", nullptr, "Stamp", 1},
      {"TComponentName", &report, "Name", 3},
      {"TComponentName", &other, "Name", -1},
      // Without an event editor an event type finds nothing and the caller's default applies.
      {"TvdxNotifyEvent", &view, "OnBeforePrint", -1},
      {"TColor", &view, "FRAME", 6},
      {"TColor", &view, "Color", -1},
      // A class registration ignores the property's type.
      {"Integer", &report, "tag", 7},
      {"Integer", &view, "Tag", -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.Name);
    EXPECT_EQ(editors.FindEditor(c.Type, c.Object, c.Name), c.Expected);
  }
  editors.RegisterEventEditor(EventEditor);
  EXPECT_EQ(editors.EventEditorIndex(), 8);
  EXPECT_EQ(editors.FindEditor("TvdxNotifyEvent", &view, "OnBeforePrint"), 8);
  EXPECT_EQ(editors.FindEditor("tvdxBeforePrintEVENT", &view, "X"), 8);
  EXPECT_EQ(editors.GetItems(3).EditorClass, nullptr);
  EXPECT_EQ(&PropertyEditorRegistry(), &PropertyEditorRegistry());
}

TEST(DsgnIntfTest, HidePropertiesRegistersEachNameHidden) {
  const int before = PropertyEditorRegistry().Count();
  HideProperties(TTplReport::StaticClass(), "Left;Top");
  ASSERT_EQ(PropertyEditorRegistry().Count(), before + 2);
  TTplReport report(nullptr);
  for (const char* name : {"Left", "top"}) {
    const int index = PropertyEditorRegistry().FindEditor("Integer", &report, name);
    ASSERT_GE(index, before) << name;
    EXPECT_EQ(PropertyEditorRegistry().GetItems(index).EditorClass, nullptr);
  }
  EXPECT_LT(PropertyEditorRegistry().FindEditor("Integer", &report, "Width"), before);
}

TvdxCustomWizard* WizardA(TComponent*) { return nullptr; }
TvdxCustomWizard* WizardB(TComponent*) { return nullptr; }

TEST(DsgnIntfTest, WizardsAndCategoriesAreKeptInOrderWithoutRepeats) {
  TvdxWizardCollection wizards;
  wizards.Register(WizardA, 4);
  wizards.Register(WizardB, 5);
  wizards.Register(WizardA, 9);
  ASSERT_EQ(wizards.Count(), 2);
  EXPECT_EQ(wizards.GetItems(0).ImageIndex, 4);
  EXPECT_FALSE(wizards.GetItems(0).OnToolbar);
  wizards.Unregister(WizardA);
  wizards.Unregister(WizardA);
  ASSERT_EQ(wizards.Count(), 1);
  EXPECT_EQ(wizards.GetItems(0).WizardClass, WizardB);
  EXPECT_EQ(&WizardRegistry(), &WizardRegistry());

  TvdxObjectCollection objects;
  objects.RegisterCategory("Draw", nullptr, "obCatDraw", 7);
  objects.RegisterCategory("Draw", nullptr, "obCatDraw", 7);
  ASSERT_EQ(objects.Count(), 2);
  EXPECT_EQ(objects.GetItems(1).ClassRef, nullptr);
  EXPECT_EQ(objects.GetItems(1).CategoryName, "Draw");
  EXPECT_EQ(objects.GetItems(1).ImageIndex, 7);
  EXPECT_EQ(objects.GetItems(1).Kind, 0);
}

}  // namespace
