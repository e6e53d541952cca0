// Collections: items made through the item class, positions and IDs, deletion from either
// side, item-by-item assignment and the update notifications.
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace {

TTestItem* AddItem(TCollection& items, const char* caption, int value) {
  auto* item = static_cast<TTestItem*>(items.Add());
  item->Caption = caption;
  item->Value = value;
  return item;
}

}  // namespace

TEST(Collection, ItemsAreMadeByTheItemClassAndKeepTheirIds) {
  TTestItems items;
  TTestItem* a = AddItem(items, "a", 1);
  TTestItem* b = AddItem(items, "b", 2);
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(a->ClassType(), TTestItem::StaticClass());
  EXPECT_EQ(a->Collection(), &items);
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(b->ID(), 1);
  auto* c = static_cast<TTestItem*>(items.Insert(0));
  EXPECT_EQ(items.Items(0), c);
  EXPECT_EQ(b->Index(), 2);
  items.Delete(1);  // a
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(items.FindItemID(0), nullptr);
  EXPECT_EQ(items.FindItemID(1), b);
  EXPECT_EQ(AddItem(items, "d", 4)->ID(), 3);
  delete b;
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Items(0), c);
  EXPECT_THROW(items.Items(2), EListError);
  EXPECT_THROW(items.Delete(-1), EListError);
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
}

TEST(Collection, MovingAnItemReportsAChangeOfAllItems) {
  TTestItems items;
  TTestItem* a = AddItem(items, "a", 1);
  AddItem(items, "b", 2);
  AddItem(items, "c", 3);
  items.Updates.clear();
  a->SetIndex(5);
  EXPECT_EQ(a->Index(), 2);
  EXPECT_EQ(items.Updates, (std::vector<TCollectionItem*>{nullptr}));
  TTestItems other;
  a->SetCollection(&other);
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(other.Items(0), a);
  EXPECT_EQ(a->Index(), 0);
}

TEST(Collection, UpdatesAreHeldBetweenBeginAndEndUpdate) {
  TTestItems items;
  AddItem(items, "a", 1);
  EXPECT_EQ(items.Updates.size(), 1u);
  EXPECT_EQ(items.Notices, (std::vector<TCollectionNotification>{cnAdded}));
  items.BeginUpdate();
  AddItem(items, "b", 2);
  items.Delete(0);
  EXPECT_EQ(items.Updates.size(), 1u);
  items.EndUpdate();
  EXPECT_EQ(items.Updates.size(), 2u);
  EXPECT_EQ(items.Notices,
            (std::vector<TCollectionNotification>{cnAdded, cnAdded, cnDeleting, cnExtracting}));
  items.Updates.clear();
  items.Clear();
  EXPECT_EQ(items.Updates, (std::vector<TCollectionItem*>{nullptr}));
}

TEST(Collection, AssignCopiesItemByItem) {
  TTestItems source, dest;
  AddItem(source, "x", 10);
  AddItem(source, "y", 20);
  AddItem(dest, "old", 0);
  dest.Updates.clear();
  dest.Assign(&source);
  ASSERT_EQ(dest.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(dest.Items(1))->Caption, "y");
  EXPECT_EQ(static_cast<TTestItem*>(dest.Items(1))->Value, 20);
  EXPECT_NE(dest.Items(1), source.Items(1));
  EXPECT_EQ(dest.Updates.size(), 1u);
  dest.Assign(&dest);
  EXPECT_EQ(dest.Count(), 2);
  TTestFont font;
  EXPECT_THROW(dest.Assign(&font), EConvertError);
}

TEST(Collection, ItemClassMustMakeItems) {
  EXPECT_THROW(TCollection(TTestView::StaticClass()), EAbstractError);
  EXPECT_THROW(TCollection(nullptr), EAbstractError);
}
