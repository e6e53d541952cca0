// The variables dialog (Report > Variables...) over TvdxVarEditorModel: the tree of categories
// and variables, the expression of the selected variable, the embedded data tree, list editing
// and dictionary files. The report's variables change only on OK.
#pragma once

#include <memory>
#include <string>

#include "report/designer/vdxEditVar.h"

class QDialog;
class QLabel;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace report {

class TvdxDataTreeForm;
class TvdxExprMemo;
class TvdxReport;

class TvdxVarEditorForm {
public:
  // owner is the designer window.
  TvdxVarEditorForm(QWidget* owner, TvdxReport* report);
  ~TvdxVarEditorForm();
  TvdxVarEditorForm(const TvdxVarEditorForm&) = delete;
  TvdxVarEditorForm& operator=(const TvdxVarEditorForm&) = delete;

  // 1 when OK replaced the report's variables, else 2.
  int ShowModal();
  QDialog* Window() const { return FWindow.get(); }
  const TvdxVarEditorModel& Model() const { return FModel; }

  // The toolbar's actions.
  void NewCategory();
  void NewVariable();
  void EditNode();
  void DeleteNode();
  void EditList();
  void Load();
  void Save();
  // The node of that item ("" the root), null when none.
  QTreeWidgetItem* NodeOf(const std::string& item) const;

  QToolBar* ToolBar = nullptr;
  QTreeWidget* VarTree = nullptr;
  QLabel* ExprPanel = nullptr;
  TvdxExprMemo* ExprMemo = nullptr;
  QWidget* Panel = nullptr;
  QSplitter* Split1 = nullptr;
  QSplitter* Split2 = nullptr;
  TvdxDataTreeForm* DataTree = nullptr;

private:
  void CreateToolBar();
  void FormShow();
  void FormHide(int result);
  // Rebuilds the tree with the rebuilding flag set and selects selected's node.
  void BuildTree(const std::string& selected);
  void SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  // A pending expression of the selected variable goes into the working copy.
  void StoreExpression();
  void NodeEdited(QTreeWidgetItem* node);
  bool TreeKey(int key);
  std::string SelectedItem() const;

  std::unique_ptr<QDialog> FWindow;
  TvdxReport* FReport;
  TvdxVarEditorModel FModel;
  bool FRebuilding = false;
};

}  // namespace report
