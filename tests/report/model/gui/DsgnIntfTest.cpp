// The component editors' base over the platform's popup menu: items with their tags and check
// marks, a chosen item applied through Execute, and the items going with their editor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DesignerDouble.h"
#include "platform/gui/Menus.h"
#include "report/model/gui/vdxDsgnIntf.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"

namespace {

// Offers two items; only the second changes the report.
class TTestEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  void GetMenuItems() override {
    AddMenuItem("Visible", 52, true);
    AddMenuItem("Printable", 53, false);
  }
  bool Execute(int tag, bool checked) override {
    Calls.push_back({tag, checked});
    return tag == 53;
  }
  std::vector<std::pair<int, bool>> Calls;
};

TEST(ComponentEditorTest, ChosenItemsReachExecuteWithTheirTagAndNewMark) {
  TvdxReport report(nullptr);
  TTestDesigner designer(nullptr, &report, false);
  TPopupMenu menu(nullptr);
  auto* view = new TvdxDialogComponent(&report);
  ComponentEditorRegistry().Register(TvdxDialogComponent::StaticClass(),
                                     MakeComponentEditor<TTestEditor>);
  const TvdxComponentEditorClass make =
      ComponentEditorRegistry().FindEditor(TvdxUserDataSet::StaticClass());
  ASSERT_EQ(make, MakeComponentEditor<TTestEditor>);
  std::unique_ptr<TvdxComponentEditor> made(make(view, &designer, &menu));
  auto& editor = dynamic_cast<TTestEditor&>(*made);
  EXPECT_EQ(editor.Component, view);
  EXPECT_FALSE(editor.HasEditor());
  EXPECT_FALSE(editor.Edit());

  editor.GetMenuItems();
  ASSERT_EQ(menu.Count(), 2);
  EXPECT_EQ(menu.Items(0)->Caption(), "Visible");
  EXPECT_EQ(menu.Items(0)->Tag(), 52);
  EXPECT_TRUE(menu.Items(0)->Checked());
  EXPECT_FALSE(menu.Items(1)->Checked());

  menu.Items(0)->Click();
  EXPECT_FALSE(menu.Items(0)->Checked());
  EXPECT_FALSE(report.Modified);
  menu.Items(1)->Click();
  EXPECT_TRUE(report.Modified);
  EXPECT_EQ(editor.Calls, (std::vector<std::pair<int, bool>>{{52, false}, {53, true}}));

  made.reset();
  EXPECT_EQ(menu.Count(), 0);
}

}  // namespace
