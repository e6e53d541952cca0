// The data tree window: a tab bar over four read-only trees of vdxDataTree's node lists, the
// hint panel of the functions, the no-data label and the three check boxes. It offers its current
// item to whatever a drag from it reaches (the workspace, the code editor) through
// TvdxDataTreeSource; what an item becomes is the model's business.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "report/designer/vdxDataTree.h"
#include "report/designer/vdxDesgnWorkspace1.h"

class QCheckBox;
class QLabel;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class TvdxComponent;

class TvdxDataTreeForm : public QWidget, public TvdxDataTreeSource {
public:
  // A hidden tool window; ownedByDesigner makes its collapsed datasets outlive it for the next
  // designer.
  explicit TvdxDataTreeForm(QWidget* parent, bool ownedByDesigner = true);
  ~TvdxDataTreeForm() override;

  void SetReport(TvdxReport* report) { FModel.Report = report; }
  TvdxDataTree& Model() { return FModel; }
  // Rebuilds the data and variables trees from the report.
  void Refresh();
  std::string GetInsertText() const { return FModel.GetInsertText(); }
  bool IsDataTab() const { return FModel.IsDataTab(); }
  int ActiveTab() const { return FModel.ActiveTab(); }
  void ShowTab(int index);
  TvdxDataTreeViewState SaveViewState() const;
  // Shows the saved tab and brings the node at the saved index to the top when there is one.
  void RestoreViewState(const TvdxDataTreeViewState& state);
  // On the data tab the tree shows the dataset when it is the only selected object, else no
  // selected node.
  void SelectCurrentDataset(const std::vector<TvdxComponent*>& selection);
  // Makes panel the parent of the tab bar and the four tab panels (dialogs embed the tree so).
  void MoveContentTo(QWidget* panel);
  void SetTreeColor(const QColor& color);

  // Raised by a double click in a tree or on the no-data label.
  std::function<void()> OnDblClick;

  // What a drag from the tree offers.
  bool OnDataTab() const override { return IsDataTab(); }
  std::string ItemText() const override { return GetInsertText(); }
  bool CreateField() const override;
  bool CreateCaption() const override;

  QTabBar* Tabs = nullptr;
  QWidget* DataPn = nullptr;
  QWidget* VariablesPn = nullptr;
  QWidget* FunctionsPn = nullptr;
  QWidget* ClassesPn = nullptr;
  QTreeWidget* Trees[4] = {};
  QWidget* CBPanel = nullptr;
  QCheckBox* InsFieldCB = nullptr;
  QCheckBox* InsCaptionCB = nullptr;
  QCheckBox* SortCB = nullptr;
  QWidget* NoDataPn = nullptr;
  QLabel* NoDataL = nullptr;
  QLabel* FunctionNameL = nullptr;
  QLabel* FunctionDescL = nullptr;

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* MakePanel(const char* name, int tab);
  void ArrangeContent();
  // The tree widget of tab shows its node list again.
  void ShowNodes(int tab);
  void NodeSelected(int tab);
  void NodeExpanded(int tab, QTreeWidgetItem* item, bool expanded);

  TvdxDataTree FModel;
  QWidget* FContentParent = nullptr;
  bool FOwnedByDesigner;
  bool FFilling = false;
};

// The data tree a drag started in: the window of source (the tree widget the drag left), or null
// when the drag came from anywhere else.
TvdxDataTreeForm* DataTreeOfDrag(const QObject* source);

}  // namespace report
