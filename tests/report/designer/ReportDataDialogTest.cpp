// The report data dialog without its window: which datasets it offers and in what order, the
// ticks it opens with, the dataset list OK writes in row order, and connection mode over both
// stores with at most one connection ticked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report/designer/UserDataSets.h"
#include "report/designer/vdxEditReportData.h"
#include "report/model/vdxOptions.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

std::vector<std::string> RowTexts(const TvdxReportDataModel& model) {
  std::vector<std::string> texts;
  for (const auto& row : model.Rows) texts.push_back(row.Text + (row.Checked ? " [x]" : ""));
  return texts;
}

TEST(ReportDataDialogTest, OffersDatasetsByUserNameAndWritesTheTickedOnesInRowOrder) {
  TvdxReport report(nullptr);
  TvdxReport other(nullptr);
  AddUserDataSet(report, "Stock", "stock", {});
  AddUserDataSet(report, "Orders", "Orders", {});
  NewUserDataSet(&report, "Customers", "Customers");
  NewUserDataSet(&other, "Foreign", "Another report's");
  TComponent host(nullptr);
  NewUserDataSet(&host, "Amounts", "Amounts");

  TvdxReportDataModel model(report, false);
  ASSERT_FALSE(model.ConnectionMode());
  model.Show();
  EXPECT_EQ(RowTexts(model),
            (std::vector<std::string>{"Amounts", "Customers", "Orders [x]", "stock [x]"}))
      << "sorted ignoring case; another report's dataset left out";

  // Ticked in the list's order, whatever the report's list held before.
  model.SetChecked(0, true);
  model.SetChecked(3, false);
  model.Apply();
  EXPECT_EQ(DataSetAliases(report), (std::vector<std::string>{"Amounts", "Orders"}));

  for (int i = 0; i < int(model.Rows.size()); ++i) model.SetChecked(i, false);
  model.Apply();
  EXPECT_EQ(report.DataSets()->Count(), 0) << "nothing ticked: an empty list";
}

TEST(ReportDataDialogTest, TheEnabledListWhenItHasDatasetsAndOwnersWhileAHostDesigns) {
  TvdxReport report(nullptr);
  TComponent frame(nullptr);
  frame.SetName("Frame1");
  frame.SetInline(true);
  TvdxDataSet* framed = NewUserDataSet(&frame, "Sales", "Sales");
  TComponent plain(nullptr);
  plain.SetName("Plain1");
  NewUserDataSet(&plain, "Costs", "Costs");
  {
    TvdxReportDataModel model(report, false);
    model.Show();
    EXPECT_EQ(RowTexts(model), (std::vector<std::string>{"Costs", "Sales"}));
  }
  report.SetDesigning(true, false);
  {
    TvdxReportDataModel model(report, false);
    model.Show();
    EXPECT_EQ(RowTexts(model), (std::vector<std::string>{"Costs", "Sales  (Frame1.Sales)"}))
        << "only a frame's, form's or data module's dataset names its owner";
  }
  report.EnabledDataSets()->Add(framed);
  TvdxReportDataModel model(report, false);
  model.Show();
  EXPECT_EQ(RowTexts(model), (std::vector<std::string>{"Sales  (Frame1.Sales)"}));
}

struct TConnectionStores {
  TScratchFolder Folder;
  std::string Machine = Folder.Path + "machine.ini";
  std::string User = Folder.Path + "user.ini";
  TConnectionStores(const char* machine, const char* user) {
    std::ofstream(Machine) << "[Software\\Vendarolixco\\Connections]\n" << machine;
    std::ofstream(User) << "[Software\\Vendarolixco\\Connections]\n" << user;
  }
};

TEST(ReportDataDialogTest, ConnectionsOfBothStoresWithOneTickedAtMost) {
  TConnectionStores stores("Sales=one\nStock=two\n", "sales=three\n");
  TvdxReport report(nullptr);
  report.ReportOptions()->SetConnectionName("SALES");
  TvdxReportDataModel model(report, stores.Machine, stores.User);
  ASSERT_TRUE(model.ConnectionMode());
  model.Show();
  EXPECT_EQ(RowTexts(model), (std::vector<std::string>{"Sales [x]", "Stock", "sales [x]"}))
      << "a name in both stores listed twice, the name matched ignoring case";

  model.SetChecked(1, true);
  EXPECT_EQ(RowTexts(model), (std::vector<std::string>{"Sales", "Stock [x]", "sales"}));
  model.Apply();
  EXPECT_EQ(report.ReportOptions()->ConnectionName(), "Stock");

  model.SetChecked(1, false);
  model.Apply();
  EXPECT_EQ(report.ReportOptions()->ConnectionName(), "") << "nothing ticked clears the name";

  // Stores that cannot be read list nothing.
  std::filesystem::remove(stores.Machine);
  std::filesystem::remove(stores.User);
  model.Show();
  EXPECT_TRUE(model.Rows.empty());
}

}  // namespace
