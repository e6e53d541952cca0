// The report tree window: the report's objects depth first (report, pages, bands, views) in a
// read-only tree with the object images; picking a node selects its object in the designer,
// switching pages when it lies on another one. It owns no objects and keeps no state of its own
// beyond the nodes of the last rebuild and the icons it made for them.
#pragma once

#include <QIcon>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/graphics/Colors.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class TvdxComponent;
class TvdxDesignerForm;

class TvdxReportTreeForm : public QWidget {
public:
  // A hidden tool window of designer, which it takes the report from.
  explicit TvdxReportTreeForm(TvdxDesignerForm* designer);

  // Rebuilds every node from the report, fully expanded, and shows the selection.
  void UpdateTree();
  // The node of the designer's first selected object becomes the selected and top node.
  void UpdateSelection();
  void SetToolsColor(TColor color);
  // The node of object; null when the tree does not list it.
  QTreeWidgetItem* NodeOf(const TvdxComponent* object) const;

  QTreeWidget* Tree = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void AddNode(TvdxComponent* object, QTreeWidgetItem* parent);
  void AddDataPage(TvdxComponent* page, QTreeWidgetItem* parent);
  // A node under parent; the report's node has none and joins the tree when it is complete.
  QTreeWidgetItem* MakeNode(TvdxComponent* object, QTreeWidgetItem* parent);
  // The object image's icon, made once per image.
  const QIcon& ImageIcon(int image);
  // The user picked a node.
  void TreeChanged();
  // object becomes the designer's only selection, on its page.
  void SelectObject(TvdxComponent* object);

  TvdxDesignerForm* const FDesigner;
  // Parallel: a component's node is at its index in the first list.
  std::vector<TvdxComponent*> FComponents;
  std::vector<QTreeWidgetItem*> FNodes;
  bool FUpdating = false;
  std::map<int, QIcon> FIcons;
};

}  // namespace report
