// The data tree's four trees as plain node lists: the report's datasets with their fields, the
// variables with the system variables, the script functions by category and the script classes
// whose members come on first expansion. What an item becomes when inserted (GetInsertText) is
// decided here; the window in gui/ only shows the lists and reports clicks, drags and expansion.
#pragma once

#include <string>
#include <vector>

#include "script/qs_xml.h"

namespace report {

class TvdxReport;
class TvdxDataSet;

// One node of a tree; a tree is its nodes in display order (a parent before its children).
struct TvdxDataTreeNode {
  std::string Text;
  int ImageIndex = 0;
  int Level = 0;
  // The node's parent in the same list, -1 for a top node.
  int Parent = -1;
  bool Expanded = false;
  // Dataset nodes and field leaves of the data tree.
  TvdxDataSet* DataSet = nullptr;
  // A function leaf's catalogue item; a class node's item until its members are added.
  const TqsXMLItem* Item = nullptr;
};
using TvdxDataTreeNodes = std::vector<TvdxDataTreeNode>;

// Whether nodes[index] has children (the node after it is one level deeper).
bool HasChildren(const TvdxDataTreeNodes& nodes, int index);

enum TvdxDataTreeTab { dtData, dtVariables, dtFunctions, dtClasses };

// The tab shown and the absolute index of its tree's top node.
struct TvdxDataTreeViewState {
  int Tab = 0;
  int TopIndex = 0;
};

// The text of every collapsed dataset node of the last data tree a designer owned, each followed
// by ","; it lives until the program ends so that a reopened designer shows its datasets as
// they were.
std::string& SavedCollapsedDatasets();

class TvdxDataTree {
public:
  explicit TvdxDataTree(TvdxReport* report = nullptr) : Report(report) {}

  // The report whose data and script are shown; set before Refresh.
  TvdxReport* Report = nullptr;
  // "Sort by Name": datasets and fields by name, else in report and field order.
  bool SortByName = false;

  TvdxDataTreeNodes Data, Variables, Functions, Classes;
  // Set when the report has no dataset: the data tab shows NoDataText instead of the tree.
  bool NoData = false;
  std::string NoDataText;

  // Rebuilds the data and variables trees; the first refresh takes the collapsed state from
  // SavedCollapsedDatasets, later ones from the tree being replaced.
  void Refresh();
  // The data tree alone (also when "Sort by Name" is clicked). A dataset raising while its fields
  // are listed keeps the fields listed so far.
  void FillDataTree();
  void FillVariablesTree();
  // The text of each collapsed dataset node followed by ",".
  std::string CollapsedDatasets() const;

  int ActiveTab() const { return FActiveTab; }
  bool IsDataTab() const { return FActiveTab == dtData; }
  // An index outside the four tabs is ignored. The first tab shown builds the script catalogue,
  // the functions and classes tabs their trees while they are empty.
  void ShowTab(int index);
  TvdxDataTreeNodes& Tree(int tab);
  const TvdxDataTreeNodes& Tree(int tab) const;

  // The selected node of each tab, -1 for none.
  int Selected[4] = {-1, -1, -1, -1};
  // Expanding a class node the first time replaces its placeholder by its members, once.
  void Expand(int tab, int index);
  void Collapse(int tab, int index) { Tree(tab)[size_t(index)].Expanded = false; }

  // On the data tab, the first node of the dataset becomes the selected node; null, or a dataset
  // the tree does not show, leaves none selected. Other tabs keep their selection.
  void SelectDataset(const TvdxDataSet* dataset);

  // What the selected node of the active tab becomes when inserted; "" when nothing applies.
  std::string GetInsertText() const;
  // The selected function's declaration and the text of its description resource; "" for
  // any other node.
  std::string FunctionName() const;
  std::string FunctionDescription() const;

  TvdxDataTreeViewState SaveViewState(int topIndex) const { return {FActiveTab, topIndex}; }

private:
  void DescribeScript();
  void FillFunctionsTree();
  void FillClassesTree();

  int FActiveTab = dtData;
  bool FFirstRefresh = true;
  TqsXMLDocument FDescription;
};

}  // namespace report
