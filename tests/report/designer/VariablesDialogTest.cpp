// The variables dialog's working copy: the tree it shows, new categories and variables, renames
// with duplicates refused, deletions, list editing, dictionary files, and the variables that
// stand before the first category, which stay editable.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "report/designer/vdxEditVar.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

// The tree as text: "root[cat[var,var],var]".
std::string Shape(const TvdxVarNode& node) {
  std::string text = node.Text;
  if (node.Children.empty()) return text;
  text += "[";
  for (size_t i = 0; i < node.Children.size(); ++i)
    text += (i ? "," : "") + Shape(node.Children[i]);
  return text + "]";
}

std::unique_ptr<TvdxVariables> Items(
    std::initializer_list<std::pair<const char*, const char*>> items) {
  auto vars = std::make_unique<TvdxVariables>();
  for (const auto& [name, value] : items) {
    TvdxVariable* item = vars->Add();
    item->Name = name;
    if (value) item->Value = std::string(value);
  }
  return vars;
}

TEST(VariablesDialogTest, NewCategoriesAndVariablesGoToTheEndsOfTheirCategories) {
  TvdxVarEditorModel model;
  model.Show(TvdxVariables());
  EXPECT_EQ(Shape(model.Tree()), "(no variables defined)");
  EXPECT_EQ(model.NewVariable(""), "") << "no category yet";
  EXPECT_EQ(model.Variables().Count(), 0);

  EXPECT_EQ(model.NewCategory(), " New Category1");
  EXPECT_EQ(model.NewCategory(), " New Category2");
  EXPECT_EQ(model.NewVariable(""), "New Variable1") << "the last category";
  EXPECT_EQ(model.NewVariable(" New Category1"), "New Variable2");
  EXPECT_EQ(model.NewVariable("New Variable2"), "New Variable3") << "the variable's category";
  EXPECT_EQ(Shape(model.Tree()),
            "Variables[New Category1[New Variable2,New Variable3],New Category2[New Variable1]]");
  EXPECT_EQ(model.Expression("New Variable1"), "");
  EXPECT_TRUE(VarIsStr(model.Variables().Items(4)->Value)) << "an empty text, not Null";
}

TEST(VariablesDialogTest, RenamesRefuseAnotherItemsNameAndDeleteRemovesWholeCategories) {
  TvdxVarEditorModel model;
  model.Show(*Items(
      {{" Totals", nullptr}, {"Sum", "1"}, {"Count", "2"}, {" Other", nullptr}, {"Extra", "3"}}));
  model.Rename(" Totals", "Sum");
  EXPECT_EQ(model.Variables().Items(0)->Name, " Sum") << "a category may take a variable's name";
  try {
    model.Rename("Count", "extra");
    ADD_FAILURE() << "a duplicate was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Duplicate name");
  }
  EXPECT_EQ(model.Variables().Items(2)->Name, "Count");
  model.Rename("Count", "COUNT");
  EXPECT_EQ(model.Variables().Items(2)->Name, "COUNT") << "a change of case only";

  model.SetExpression("COUNT", "[a] + 1");
  EXPECT_EQ(model.Expression("COUNT"), "[a] + 1");
  model.Delete(" Sum");
  EXPECT_EQ(Shape(model.Tree()), "Variables[Other[Extra]]");
  model.Delete("Extra");
  EXPECT_EQ(Shape(model.Tree()), "Variables[Other]");
}

TEST(VariablesDialogTest, VariablesBeforeTheFirstCategoryStayEditable) {
  TvdxVarEditorModel model;
  model.Show(*Items({{"Rate", "0.2"}, {"Tax", "1"}}));
  EXPECT_EQ(Shape(model.Tree()), "Variables[Rate,Tax]");
  EXPECT_EQ(model.NewVariable(""), "New Variable1");
  model.Rename("Tax", "Fee");
  model.SetExpression("Rate", "0.25");
  model.Delete("New Variable1");
  EXPECT_EQ(model.NewVariable("Rate"), "New Variable1");
  EXPECT_EQ(Shape(model.Tree()), "Variables[Rate,Fee,New Variable1]");
  EXPECT_EQ(model.Expression("Rate"), "0.25");

  // With a category, they stay listed first and new ones join them only when one of theirs is
  // selected.
  model.NewCategory();
  EXPECT_EQ(model.NewVariable(""), "New Variable2");
  EXPECT_EQ(model.NewVariable("Fee"), "New Variable3");
  EXPECT_EQ(Shape(model.Tree()),
            "Variables[Rate,Fee,New Variable1,New Variable3,New Category1[New Variable2]]");
}

TEST(VariablesDialogTest, ListLinesRebuildTheItemsKeepingKnownValues) {
  TvdxVarEditorModel model;
  model.Show(*Items({{" Old", nullptr}, {"A", "1"}, {"B", "2"}}));
  EXPECT_EQ(model.ListLines(), (std::vector<std::string>{"Old", " A", " B"}));
  const std::string longName(300, 'n');
  model.SetListLines({"First", " A", " C", "   ", "", "Second", " " + longName, "A"});
  EXPECT_EQ(Shape(model.Tree()), "Variables[First[A,C],Second[" + longName.substr(0, 255) + "],A]")
      << "an unindented A is a category";
  EXPECT_EQ(model.Expression("A"), "1") << "kept";
  EXPECT_EQ(model.Expression("C"), "");
  EXPECT_EQ(model.Variables().IndexOf("B"), -1);
  EXPECT_EQ(model.Variables().Items(1)->Name, "A");
}

TEST(VariablesDialogTest, DictionaryFilesRoundTripAndABadOneKeepsTheWorkingCopy) {
  TScratchFolder folder;
  TvdxVarEditorModel model;
  model.Show(*Items({{" Totals", nullptr}, {"Sum", "[a] + [b]"}}));
  model.Save(folder.Path + "vars.vy3");
  TvdxVarEditorModel loaded;
  loaded.Show(*Items({{"Gone", "1"}}));
  loaded.Load(folder.Path + "vars.vy3");
  EXPECT_EQ(Shape(loaded.Tree()), "Variables[Totals[Sum]]");
  EXPECT_EQ(loaded.Expression("Sum"), "[a] + [b]");

  std::ofstream(folder.Path + "bad.vy3") << "<variables><item Name=";
  for (const std::string name : {"bad.vy3", "missing.vy3"}) {
    try {
      loaded.Load(folder.Path + name);
      ADD_FAILURE() << name << " was read";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(folder.Path + name), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Shape(loaded.Tree()), "Variables[Totals[Sum]]") << name;
  }

  // The report gets the copy only when asked.
  const auto report = Items({{"Kept", "1"}});
  loaded.SetExpression("Sum", "2");
  EXPECT_EQ(report->Count(), 1);
  loaded.ApplyTo(*report);
  EXPECT_EQ(report->Count(), 2);
  EXPECT_EQ(VarToStr(report->Items(1)->Value), "2");
}

}  // namespace
