// A detail dataset following its master through a data source and a master link: rows by the
// master's key, closing and disabling, pending detail edits, and the links that are refused.
#include <gtest/gtest.h>

#include "TestDataSet.h"

namespace {

class MasterDetailTest : public ::testing::Test {
protected:
  MasterDetailTest() {
    source.SetDataSet(&customers);
    orders.DetailFields = {"CustId"};
    orders.SetMasterFields("Id");
    orders.SetMasterSource(&source);
  }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (orders.First(); !orders.Eof(); orders.Next())
      items.push_back(orders.FieldByName("Item").AsString());
    return items;
  }

  TTestDataSet customers{
      nullptr,
      {{"Id", ftInteger}, {"Name", ftString, 20}},
      {{Variant(1), Variant("Ana")}, {Variant(2), Variant("Bia")}, {Variant(3), Variant("Caio")}}};
  TTestDataSet orders{nullptr,
                      {{"CustId", ftInteger}, {"Item", ftString, 20}},
                      {{Variant(1), Variant("pão")},
                       {Variant(2), Variant("leite")},
                       {Variant(1), Variant("café")},
                       {Variant(2), Variant("queijo")}}};
  TDataSource source{nullptr};
};

TEST_F(MasterDetailTest, DetailShowsTheRowsOfTheMastersRow) {
  orders.Open();
  EXPECT_EQ(Items().size(), 4u);  // no master open: no range
  customers.Open();
  EXPECT_EQ(Items(), (std::vector<std::string>{"pão", "café"}));
  customers.Next();
  EXPECT_EQ(orders.FieldByName("Item").AsString(), "leite");
  EXPECT_EQ(Items(), (std::vector<std::string>{"leite", "queijo"}));
  customers.Next();
  EXPECT_TRUE(orders.IsEmpty());
  customers.Close();
  EXPECT_EQ(Items().size(), 4u);
}

TEST_F(MasterDetailTest, DetailWaitsWhileTheMastersControlsAreDisabled) {
  customers.Open();
  orders.Open();
  customers.DisableControls();
  customers.Next();
  EXPECT_EQ(orders.FieldByName("Item").AsString(), "pão");
  customers.EnableControls();
  EXPECT_EQ(orders.FieldByName("Item").AsString(), "leite");
  source.SetEnabled(false);
  EXPECT_EQ(Items().size(), 4u);
}

TEST_F(MasterDetailTest, MasterScrollPostsThePendingDetailEdit) {
  customers.Open();
  orders.Open();
  orders.Edit();
  orders.FieldByName("Item").SetAsString("pão de queijo");
  customers.Next();
  EXPECT_EQ(orders.State(), dsBrowse);
  EXPECT_EQ(orders.Column(1),
            (std::vector<std::string>{"pão de queijo", "leite", "café", "queijo"}));
}

TEST_F(MasterDetailTest, RefusedLinksAndMissingMasterFields) {
  TDataSource ordersSource(nullptr);
  ordersSource.SetDataSet(&orders);
  ExpectRaises<EDatabaseError>([&] { customers.SetMasterSource(&ordersSource); },
                               "Circular datalinks are not allowed");
  ExpectRaises<EDatabaseError>([&] { orders.SetMasterSource(&ordersSource); },
                               "Circular datalinks are not allowed");
  TDataSource detached(nullptr);
  customers.SetMasterSource(&detached);
  ExpectRaises<EDatabaseError>([&] { detached.SetDataSet(&orders); },
                               "Circular datalinks are not allowed");
  customers.SetMasterSource(nullptr);

  orders.SetMasterFields("Nope");
  ExpectRaises<EDatabaseError>([&] { customers.Open(); }, "Field 'Nope' not found");
}

TEST_F(MasterDetailTest, SourceFreedBeforeItsLinks) {
  auto* owned = new TDataSource(nullptr);
  owned->SetDataSet(&customers);
  orders.SetMasterSource(owned);
  customers.Open();
  orders.Open();
  EXPECT_EQ(Items().size(), 2u);
  delete owned;
  EXPECT_EQ(orders.DataSource(), nullptr);
  EXPECT_EQ(Items().size(), 4u);
}

}  // namespace
