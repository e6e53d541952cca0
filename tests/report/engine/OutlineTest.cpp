#include "report/engine/vdxOutline.h"

#include <gtest/gtest.h>

#include "report/model/vdxXML.h"
#include "support/EngineDouble.h"

namespace {

// Only the current page index of the store matters to the outline.
struct OutlineTest : ::testing::Test {
  TTestPreviewPages Pages;
  TvdxXMLDocument Document;
  TvdxOutline Outline{&Pages, Document.RootItem()};

  void Add(const char* text, int page, int top) {
    Pages.CurrentPageIndex = page;
    Outline.AddItem(text, top);
  }
  std::string PageTop(const TvdxXMLItem& item) {
    return item.Prop("page") + "/" + item.Prop("top");
  }
};

TEST_F(OutlineTest, ItemsNestUnderTheCurrentOneAndLevelUpStopsAtTheRoot) {
  Outline.LevelRoot();
  Add("Chapter <1> & \"more\"", 2, 40);
  Add("Section", 3, 7);
  TvdxXMLItem& outline = Document.RootItem().FindItem("outline");
  ASSERT_EQ(outline.Count(), 1);
  ASSERT_EQ(outline.Items(0).Count(), 1);
  EXPECT_EQ(outline.Items(0).Items(0).Prop("text"), "Section");

  Outline.LevelUp();
  Outline.LevelUp();
  EXPECT_EQ(Outline.CurrentItem, &outline);
  Outline.LevelUp();
  EXPECT_EQ(Outline.CurrentItem, &outline);
  ASSERT_EQ(Outline.ItemCount(), 1);
  std::string text;
  int page = -1, top = -1;
  Outline.GetItem(0, text, page, top);
  EXPECT_EQ(text, "Chapter <1> & \"more\"");
  EXPECT_EQ(page, 2);
  EXPECT_EQ(top, 40);
  EXPECT_EQ(Outline.CurrentPosition(), &outline.Items(0));
  Outline.EnterItem(0);
  EXPECT_EQ(Outline.ItemCount(), 1);
  Outline.EnterItem(0);
  EXPECT_EQ(Outline.CurrentPosition(), nullptr);
}

TEST_F(OutlineTest, GetItemKeepsPageAndTopWithoutTheirAttributes) {
  Outline.LevelRoot();
  TvdxXMLItem& bare = Outline.CurrentItem->Add();
  bare.TagName = "item";
  bare.SetProp("text", "bare");
  std::string text;
  int page = 5, top = 6;
  Outline.GetItem(0, text, page, top);
  EXPECT_EQ(text, "bare");
  EXPECT_EQ(page, 5);
  EXPECT_EQ(top, 6);
}

TEST_F(OutlineTest, OffsetItemsMovesEveryFollowingSiblingWithItsSubItems) {
  Outline.LevelRoot();
  Add("kept", 0, 10);
  Outline.LevelUp();
  Add("first moved", 0, 500);
  Add("its child", 0, 520);
  Outline.LevelUp();
  Outline.LevelUp();
  Add("second moved", 0, 600);
  Outline.LevelRoot();
  TvdxXMLItem& outline = *Outline.CurrentItem;

  Outline.OffsetItems(nullptr, 40);
  EXPECT_EQ(PageTop(outline.Items(1)), "0/500");

  Outline.OffsetItems(&outline.Items(0), 40);
  EXPECT_EQ(PageTop(outline.Items(0)), "0/10");
  EXPECT_EQ(PageTop(outline.Items(1)), "1/40");
  EXPECT_EQ(PageTop(outline.Items(1).Items(0)), "1/60");
  EXPECT_EQ(PageTop(outline.Items(2)), "1/140");

  Outline.OffsetItems(&outline.Items(2), 0);  // nothing follows the last item
  EXPECT_EQ(PageTop(outline.Items(2)), "1/140");
}

TEST(DictionaryTest, UniqueAliasFillsTheFirstGapFromTheHighestProbeTaken) {
  struct Case {
    std::vector<int> taken;
    const char* alias;
  };
  const Case cases[] = {
      {{}, "m1"}, {{1, 2, 3, 4, 5, 6, 7}, "m8"}, {{1, 2, 3, 5}, "m4"}, {{2, 4}, "m5"}};
  for (const Case& c : cases) {
    TvdxDictionary dictionary;
    for (int n : c.taken) dictionary.AddObject("m" + std::to_string(n), "Page0.x", nullptr);
    EXPECT_EQ(dictionary.UniqueAlias("m"), c.alias) << c.taken.size();
  }
}

TEST(DictionaryTest, AliasesFindTheirSourcesWithoutRegardToCase) {
  TvdxDictionary dictionary;
  TObject memo, band;
  EXPECT_EQ(dictionary.AddUnique("m", "Page0.Memo1", &memo), "m1");
  EXPECT_EQ(dictionary.AddUnique("b", "Page0.Band1", &band), "b1");
  dictionary.AddObject("M1", "Page1.Other", &band);  // a taken alias keeps its first source
  EXPECT_EQ(dictionary.GetObject("M1"), &memo);
  EXPECT_EQ(dictionary.GetSourceName("b1"), "Page0.Band1");
  EXPECT_EQ(dictionary.GetObject("m9"), nullptr);
  EXPECT_EQ(dictionary.GetSourceName("m9"), "");
  dictionary.Clear();
  EXPECT_EQ(dictionary.GetObject("m1"), nullptr);
  EXPECT_EQ(dictionary.UniqueAlias("m"), "m1");
}

}  // namespace
