// The data tree's node lists. Nodes carry what an insertion or expansion needs (the dataset, the
// catalogue item) so the window never goes back to the report to interpret a click.
#include "report/designer/vdxDataTree.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxVariables.h"
#include "script/qs_catalogue.h"
#include "script/qs_script.h"

namespace report {

namespace {

constexpr int ImgDataRoot = 53, ImgDataset = 72, ImgField = 54, ImgFolder = 66, ImgVariable = 80,
              ImgFunction = 52, ImgClass = 78, ImgProperty = 73, ImgEvent = 79, ImgMember = 74;

int AddNode(TvdxDataTreeNodes& nodes, int parent, std::string text, int image) {
  TvdxDataTreeNode node;
  node.Text = std::move(text);
  node.ImageIndex = image;
  node.Parent = parent;
  node.Level = parent < 0 ? 0 : nodes[size_t(parent)].Level + 1;
  nodes.push_back(std::move(node));
  return int(nodes.size()) - 1;
}

void ExpandAll(TvdxDataTreeNodes& nodes) {
  for (int i = 0; i < int(nodes.size()); ++i) nodes[size_t(i)].Expanded = HasChildren(nodes, i);
}

std::vector<std::string> ListOf(const TStrings& list, bool sorted) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Get(i));
  if (sorted)
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
      return AnsiCompareText(a, b) < 0;
    });
  return lines;
}

// The fields a dataset gives before it raises, if it does: the list is filled in place.
void ListFields(TvdxDataSet& dataSet, TStringList& fields) {
  try {
    dataSet.GetFieldList(fields);
  } catch (const Exception&) {
    // The tree shows the fields listed before the failure; it cannot report a table's fault.
  }
}

void AddFunctionItems(TvdxDataTreeNodes& nodes, int parent, const TqsXMLItem& item) {
  for (int i = 0; i < item.Count(); ++i) {
    const TqsXMLItem& child = item.Items(i);
    const std::string text = child.Prop("text");
    if (child.Count() > 0) {
      const std::string name = GlobalResources().Get(text);
      if (SameText(name, "hidden")) continue;
      AddFunctionItems(nodes, AddNode(nodes, parent, name, ImgFolder), child);
    } else {
      const size_t blank = text.find(' ');
      const std::string name = blank == std::string::npos ? std::string() : text.substr(blank + 1);
      if (SameText(name, "hidden")) continue;
      nodes[size_t(AddNode(nodes, parent, name, ImgFunction))].Item = &child;
    }
  }
}

int MemberImage(const std::string& text) {
  if (text.rfind("property", 0) == 0) return ImgProperty;
  if (text.rfind("event", 0) == 0) return ImgEvent;
  return ImgMember;
}

std::string FunctionInsertText(const std::string& text) {
  int n = text.find('(') == std::string::npos ? 0 : 1;
  n += int(std::count_if(text.begin(), text.end(), [](char c) { return c == ',' || c == ';'; }));
  if (n == 0) return text.substr(0, text.find(':'));
  return text.substr(0, text.find('(') + 1) + std::string(size_t(n - 1), ',') + ")";
}

}  // namespace

bool HasChildren(const TvdxDataTreeNodes& nodes, int index) {
  return index + 1 < int(nodes.size()) && nodes[size_t(index) + 1].Parent == index;
}

std::string& SavedCollapsedDatasets() {
  static std::string text;
  return text;
}

void TvdxDataTree::Refresh() {
  FillDataTree();
  FillVariablesTree();
  FFirstRefresh = false;
}

std::string TvdxDataTree::CollapsedDatasets() const {
  std::string text;
  for (const TvdxDataTreeNode& node : Data)
    if (node.Level == 1 && !node.Expanded) text += node.Text + ",";
  return text;
}

void TvdxDataTree::FillDataTree() {
  // Matched on whole names: a plain search would let a collapsed "XOrders" collapse "Orders".
  const std::string collapsed =
      "," + (FFirstRefresh ? SavedCollapsedDatasets() : CollapsedDatasets());
  Data.clear();
  Selected[dtData] = -1;
  TStringList datasets;
  if (Report) Report->GetDatasetList(datasets);
  NoData = datasets.Count() == 0;
  if (NoData) {
    NoDataText =
        GlobalResources().Get("dtNoData") + "\r\n\r\n" + GlobalResources().Get("dtNoData1");
    return;
  }
  std::vector<TvdxDataSet*> ordered;
  for (int i = 0; i < datasets.Count(); ++i)
    ordered.push_back(static_cast<TvdxDataSet*>(datasets.Objects(i)));
  if (SortByName)
    std::stable_sort(ordered.begin(), ordered.end(), [&](TvdxDataSet* a, TvdxDataSet* b) {
      return AnsiCompareText(Report->GetAlias(a), Report->GetAlias(b)) < 0;
    });
  const int root = AddNode(Data, -1, GlobalResources().Get("dtData"), ImgDataRoot);
  Data[size_t(root)].Expanded = true;
  for (TvdxDataSet* dataSet : ordered) {
    const std::string alias = Report->GetAlias(dataSet);
    const int node = AddNode(Data, root, alias, ImgDataset);
    Data[size_t(node)].DataSet = dataSet;
    TStringList fields;
    ListFields(*dataSet, fields);
    for (const std::string& field : ListOf(fields, SortByName))
      Data[size_t(AddNode(Data, node, field, ImgField))].DataSet = dataSet;
    Data[size_t(node)].Expanded = collapsed.find("," + alias + ",") == std::string::npos;
  }
}

void TvdxDataTree::FillVariablesTree() {
  Variables.clear();
  Selected[dtVariables] = -1;
  const int root = AddNode(Variables, -1, GlobalResources().Get("dtVar"), ImgFolder);
  if (Report) {
    TStringList categories, names;
    Report->Variables()->GetCategoriesList(categories);
    if (categories.Count() == 0) {
      Report->Variables()->GetVariablesList("", names);
      for (int i = 0; i < names.Count(); ++i)
        AddNode(Variables, root, std::string(names.Get(i)), ImgVariable);
    }
    for (int c = 0; c < categories.Count(); ++c) {
      const int category = AddNode(Variables, root, std::string(categories.Get(c)), ImgFolder);
      Report->Variables()->GetVariablesList(categories.Get(c), names);
      for (int i = 0; i < names.Count(); ++i)
        AddNode(Variables, category, std::string(names.Get(i)), ImgVariable);
    }
  }
  const int system = AddNode(Variables, root, GlobalResources().Get("dtSysVar"), ImgFolder);
  for (const char* name :
       {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#", "CopyName#"})
    AddNode(Variables, system, name, ImgVariable);
  ExpandAll(Variables);
}

TvdxDataTreeNodes& TvdxDataTree::Tree(int tab) {
  TvdxDataTreeNodes* trees[] = {&Data, &Variables, &Functions, &Classes};
  return *trees[tab];
}

const TvdxDataTreeNodes& TvdxDataTree::Tree(int tab) const {
  return const_cast<TvdxDataTree*>(this)->Tree(tab);
}

void TvdxDataTree::ShowTab(int index) {
  if (index < dtData || index > dtClasses) return;
  FActiveTab = index;
  if (FDescription.Root().Count() == 0) DescribeScript();
  if (index == dtFunctions && Functions.empty()) FillFunctionsTree();
  if (index == dtClasses && Classes.empty()) FillClassesTree();
}

void TvdxDataTree::DescribeScript() {
  if (!Report || !Report->Script()) return;
  Report->Script()->AddRTTI();
  DescribeScriptItemsAsXML(*Report->Script(), FDescription.Root(), false);
}

void TvdxDataTree::FillFunctionsTree() {
  const int root = AddNode(Functions, -1, GlobalResources().Get("dtFunc"), ImgFolder);
  const int functions = FDescription.Root().Find("Functions");
  if (functions >= 0) AddFunctionItems(Functions, root, FDescription.Root().Items(functions));
  ExpandAll(Functions);
}

void TvdxDataTree::FillClassesTree() {
  const int root = AddNode(Classes, -1, GlobalResources().Get("2106"), ImgFolder);
  Classes[size_t(root)].Expanded = true;
  const int classes = FDescription.Root().Find("Classes");
  if (classes < 0) return;
  const TqsXMLItem& element = FDescription.Root().Items(classes);
  Classes[size_t(root)].Item = &element;
  for (int i = 0; i < element.Count(); ++i) {
    const int node = AddNode(Classes, root, element.Items(i).Prop("text"), ImgClass);
    Classes[size_t(node)].Item = &element.Items(i);
    AddNode(Classes, node, "more...", ImgMember);
  }
}

void TvdxDataTree::Expand(int tab, int index) {
  TvdxDataTreeNodes& nodes = Tree(tab);
  TvdxDataTreeNode& node = nodes[size_t(index)];
  node.Expanded = true;
  if (tab != dtClasses || node.Level != 1 || !node.Item) return;
  const TqsXMLItem* item = node.Item;
  node.Item = nullptr;
  auto first = nodes.begin() + index + 1;
  auto last = first;
  while (last != nodes.end() && last->Level > 1) ++last;
  const int removed = int(last - first);
  nodes.erase(first, last);
  TvdxDataTreeNodes members;
  for (int i = 0; i < item->Count(); ++i) {
    const std::string text = item->Items(i).Prop("text");
    TvdxDataTreeNode member;
    member.Text = text;
    member.ImageIndex = MemberImage(text);
    member.Level = 2;
    member.Parent = index;
    members.push_back(std::move(member));
  }
  const int shift = int(members.size()) - removed;
  for (auto it = nodes.begin() + index + 1; it != nodes.end(); ++it)
    if (it->Parent > index) it->Parent += shift;
  nodes.insert(nodes.begin() + index + 1, members.begin(), members.end());
  if (Selected[dtClasses] > index) Selected[dtClasses] += shift;
}

void TvdxDataTree::SelectDataset(const TvdxDataSet* dataset) {
  if (!IsDataTab()) return;
  Selected[dtData] = -1;
  if (!dataset) return;
  for (size_t i = 0; i < Data.size(); ++i)
    if (Data[i].DataSet == dataset) {
      Selected[dtData] = int(i);
      return;
    }
}

std::string TvdxDataTree::GetInsertText() const {
  const TvdxDataTreeNodes& nodes = Tree(FActiveTab);
  const int index = Selected[FActiveTab];
  if (index < 0 || index >= int(nodes.size()) || HasChildren(nodes, index)) return {};
  const TvdxDataTreeNode& node = nodes[size_t(index)];
  switch (FActiveTab) {
    case dtData:
      if (!node.DataSet || node.Level < 2) return {};
      return "<" + Report->GetAlias(node.DataSet) + ".\"" + node.Text + "\">";
    case dtVariables:
      return node.Level == 0 ? std::string() : "<" + node.Text + ">";
    case dtFunctions:
      return node.Item ? FunctionInsertText(node.Text) : std::string();
    default:
      return {};
  }
}

std::string TvdxDataTree::FunctionName() const {
  const int index = Selected[dtFunctions];
  if (FActiveTab != dtFunctions || index < 0 || !Functions[size_t(index)].Item) return {};
  return Functions[size_t(index)].Item->Prop("text");
}

std::string TvdxDataTree::FunctionDescription() const {
  const int index = Selected[dtFunctions];
  if (FActiveTab != dtFunctions || index < 0 || !Functions[size_t(index)].Item) return {};
  return GlobalResources().Get(Functions[size_t(index)].Item->Prop("description"));
}

}  // namespace report
