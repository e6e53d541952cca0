// The tab-order dialog's moves: entries exchanged with their listed neighbours in the child
// list (unlisted children keep their places), no move past either end, and the child order of
// the opening restored.
#include <gtest/gtest.h>

#include <string>

#include "report/designer/vdxEditTabOrder.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

std::string Names(const std::vector<TvdxComponent*>& objects) {
  std::string text;
  for (const TvdxComponent* object : objects) text += (text.empty() ? "" : ",") + object->Name();
  return text;
}

struct TContainer {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TContainer() {
    for (const char* name : {"Edit1", "Label1", "Edit2", "Edit3"}) {
      auto* child = new TvdxMemoView(Page);
      child->SetName(name);
    }
  }
  // Labels are not listed, as a dialog's labels have no window of their own.
  static bool Listed(TvdxComponent* child) { return child->Name().rfind("Label", 0) != 0; }
};

TEST(TabOrderDialogTest, MovesExchangeListedNeighboursAndRestorePutsTheOrderBack) {
  TContainer c;
  TvdxTabOrderModel model;
  model.Show(*c.Page, TContainer::Listed);
  EXPECT_EQ(Names(model.Entries()), "Edit1,Edit2,Edit3");

  const struct {
    bool Up;
    int Index;
    int Want;
    const char* Entries;
    const char* Children;
  } moves[] = {
      {true, 0, 0, "Edit1,Edit2,Edit3", "Edit1,Label1,Edit2,Edit3"},
      {false, 2, 2, "Edit1,Edit2,Edit3", "Edit1,Label1,Edit2,Edit3"},
      {false, 0, 1, "Edit2,Edit1,Edit3", "Edit2,Label1,Edit1,Edit3"},
      {false, 1, 2, "Edit2,Edit3,Edit1", "Edit2,Label1,Edit3,Edit1"},
      {true, 1, 0, "Edit3,Edit2,Edit1", "Edit3,Label1,Edit2,Edit1"},
      {true, 7, 7, "Edit3,Edit2,Edit1", "Edit3,Label1,Edit2,Edit1"},
  };
  for (const auto& m : moves) {
    EXPECT_EQ(m.Up ? model.MoveUp(m.Index) : model.MoveDown(m.Index), m.Want) << m.Children;
    EXPECT_EQ(Names(model.Entries()), m.Entries);
    EXPECT_EQ(Names(c.Page->Objects()), m.Children);
  }
  model.Restore();
  EXPECT_EQ(Names(c.Page->Objects()), "Edit1,Label1,Edit2,Edit3");
}

TEST(TabOrderDialogTest, AContainerWithoutListedChildrenListsNothing) {
  TContainer c;
  TvdxTabOrderModel model;
  model.Show(*c.Page, [](TvdxComponent*) { return false; });
  EXPECT_TRUE(model.Entries().empty());
  EXPECT_EQ(model.MoveDown(0), 0);
  EXPECT_EQ(model.MoveUp(0), 0);
  EXPECT_EQ(Names(c.Page->Objects()), "Edit1,Label1,Edit2,Edit3");
}

}  // namespace
