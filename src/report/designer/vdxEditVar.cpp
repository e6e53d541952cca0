// The variables dialog's actions on its working copy. The tree is rebuilt from the collection
// after every action, so the collection is the only state.
#include "report/designer/vdxEditVar.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr size_t MaxNameLength = 255;

bool IsCategoryItem(const std::string& name) { return !name.empty() && name[0] == ' '; }

std::vector<TvdxVarNode> VariableNodes(const TvdxVariables& vars, const std::string& category) {
  TStringList names;
  vars.GetVariablesList(category, names);
  std::vector<TvdxVarNode> nodes;
  for (int i = 0; i < names.Count(); ++i) {
    const std::string name(names.Get(i));
    nodes.push_back(TvdxVarNode{name, name, {}});
  }
  return nodes;
}

// The first free name prefix + n, n from 1.
std::string FreeName(const TvdxVariables& vars, const std::string& prefix) {
  for (int n = 1;; ++n) {
    const std::string name = prefix + IntToStr(n);
    if (vars.IndexOf(name) < 0) return name;
  }
}

// The category holding item (its own name for a category), "" for the variables before the
// first category.
std::string CategoryOf(const TvdxVariables& vars, const std::string& item) {
  const int index = vars.IndexOf(item);
  for (int i = index; i >= 0; --i)
    if (IsCategoryItem(vars.Items(i)->Name)) return vars.Items(i)->Name.substr(1);
  return {};
}

int FirstHeader(const TvdxVariables& vars) {
  for (int i = 0; i < vars.Count(); ++i)
    if (IsCategoryItem(vars.Items(i)->Name)) return i;
  return vars.Count();
}

}  // namespace

void ReadNamedFile(const std::string& fileName, const std::function<void()>& read) {
  try {
    read();
  } catch (const Exception& e) {
    if (e.Message().find(fileName) != std::string::npos) throw;
    throw Exception(fileName + ": " + e.Message());
  }
}

void TvdxVarEditorModel::Show(const TvdxVariables& source) { FVars.Assign(&source); }

TvdxVarNode TvdxVarEditorModel::Tree() const {
  TvdxVarNode root{"", "", VariableNodes(FVars, "")};
  TStringList categories;
  FVars.GetCategoriesList(categories);
  for (int i = 0; i < categories.Count(); ++i) {
    const std::string category(categories.Get(i));
    root.Children.push_back(TvdxVarNode{" " + category, category, VariableNodes(FVars, category)});
  }
  root.Text = GlobalResources().Get(root.Children.empty() ? "vaNoVar" : "vaVar");
  return root;
}

std::string TvdxVarEditorModel::NewCategory() {
  const std::string name = FreeName(FVars, " New Category");
  FVars.Add()->Name = name;
  return name;
}

std::string TvdxVarEditorModel::NewVariable(const std::string& selected) {
  if (Tree().Children.empty()) return {};
  std::string category;
  if (FVars.IndexOf(selected) >= 0) {
    category = CategoryOf(FVars, selected);
  } else {
    TStringList categories;
    FVars.GetCategoriesList(categories);
    if (categories.Count() > 0) category = categories.Get(categories.Count() - 1);
  }
  const std::string name = FreeName(FVars, "New Variable");
  if (category.empty()) {
    TvdxVariable* item = FVars.Insert(FirstHeader(FVars));
    item->Name = name;
    item->Value = std::string();
  } else {
    FVars.AddVariable(category, name, std::string());
  }
  return name;
}

void TvdxVarEditorModel::Rename(const std::string& item, const std::string& text) {
  const int index = FVars.IndexOf(item);
  if (index < 0) return;
  const std::string name = IsCategoryItem(item) ? " " + text : text;
  const int other = FVars.IndexOf(name);
  // A change of case only finds the item itself.
  if (other >= 0 && other != index) throw Exception(GlobalResources().Get("vaDupName"));
  FVars.Items(index)->Name = name;
}

void TvdxVarEditorModel::Delete(const std::string& item) {
  if (IsCategoryItem(item)) {
    FVars.DeleteCategory(item.substr(1));
    return;
  }
  const int index = FVars.IndexOf(item);
  if (index >= 0) FVars.Delete(index);
}

std::string TvdxVarEditorModel::Expression(const std::string& item) const {
  const int index = FVars.IndexOf(item);
  if (index < 0 || IsCategoryItem(item)) return {};
  const Variant& value = FVars.Items(index)->Value;
  return VarIsNull(value) ? std::string() : VarToStr(value);
}

void TvdxVarEditorModel::SetExpression(const std::string& item, const std::string& text) {
  const int index = FVars.IndexOf(item);
  if (index >= 0 && !IsCategoryItem(item)) FVars.Items(index)->Value = text;
}

std::vector<std::string> TvdxVarEditorModel::ListLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < FVars.Count(); ++i) {
    const std::string& name = FVars.Items(i)->Name;
    lines.push_back(IsCategoryItem(name) ? name.substr(1) : " " + name);
  }
  return lines;
}

void TvdxVarEditorModel::SetListLines(const std::vector<std::string>& lines) {
  TvdxVariables rebuilt;
  for (const std::string& line : lines) {
    if (Trim(line).empty()) continue;
    const bool variable = line[0] == ' ';
    const std::string name = (variable ? line.substr(1) : line).substr(0, MaxNameLength);
    const std::string itemName = variable ? name : " " + name;
    TvdxVariable* item = rebuilt.Add();
    item->Name = itemName;
    const int old = FVars.IndexOf(itemName);
    item->Value = old >= 0 ? FVars.Items(old)->Value : Variant(std::string());
  }
  FVars.Assign(&rebuilt);
}

void TvdxVarEditorModel::Load(const std::string& fileName) {
  TvdxVariables loaded;
  ReadNamedFile(fileName, [&] { loaded.LoadFromFile(fileName); });
  FVars.Assign(&loaded);
}

void TvdxVarEditorModel::Save(const std::string& fileName) { FVars.SaveToFile(fileName); }

}  // namespace report
