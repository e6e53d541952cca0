// The report tree window. Nodes are rebuilt whole whenever the designer's objects may have
// changed: the report is small next to the cost of keeping two trees in step.
#include "report/designer/gui/vdxReportTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr int ReportImage = 34;
constexpr int ReportPageImage = 35;
constexpr int DialogPageImage = 36;
constexpr int DataPageImage = 37;
constexpr int BandImage = 40;

// The registry's image of the object's exact class; -1 when none is registered.
int RegistryImage(const TvdxComponent* object) {
  const TvdxObjectCollection& registry = ObjectRegistry();
  for (int i = 0; i < registry.Count(); ++i)
    if (registry.GetItems(i).ClassRef == object->ClassType())
      return registry.GetItems(i).ImageIndex;
  return -1;
}

int NodeImage(const TvdxComponent* object) {
  if (dynamic_cast<const TvdxReport*>(object)) return ReportImage;
  if (dynamic_cast<const TvdxDataPage*>(object)) return DataPageImage;
  if (dynamic_cast<const TvdxDialogPage*>(object)) return DialogPageImage;
  if (dynamic_cast<const TvdxReportPage*>(object)) return ReportPageImage;
  if (dynamic_cast<const TvdxBand*>(object)) return BandImage;
  return RegistryImage(object);
}

TvdxPage* PageOf(TvdxComponent* object) {
  for (TvdxComponent* at = object; at; at = at->Parent())
    if (auto* page = dynamic_cast<TvdxPage*>(at)) return page;
  return nullptr;
}

}  // namespace

TvdxReportTreeForm::TvdxReportTreeForm(TvdxDesignerForm* designer)
    : QWidget(designer, Qt::Tool), FDesigner(designer) {
  setObjectName("vdxReportTreeForm");
  setWindowTitle(AnsiToQString(GlobalResources().Get("2200")));
  resize(160, 200);
  if (QApplication::layoutDirection() == Qt::RightToLeft) setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Tree = new QTreeWidget(this);
  Tree->setObjectName("Tree");
  Tree->setHeaderHidden(true);
  // Names are shown whole: the column is as wide as the widest, and a window narrower than
  // that scrolls sideways instead of cutting them short. A narrow step per level keeps the
  // names of deep nodes within the window's usual width.
  Tree->setIndentation(14);
  Tree->header()->setStretchLastSection(false);
  Tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Tree->setFrameShape(QFrame::Box);
  Tree->setLineWidth(1);
  Tree->setIconSize(QSize(16, 16));
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every row is one icon and one line of text; measuring each row again on every rebuild
  // would cost more than the rebuild itself.
  Tree->setUniformRowHeights(true);
  Tree->installEventFilter(this);
  layout->addWidget(Tree);
  connect(Tree, &QTreeWidget::currentItemChanged, this, [this] {
    if (!FUpdating) TreeChanged();
  });
}

void TvdxReportTreeForm::UpdateTree() {
  FUpdating = true;
  Tree->setUpdatesEnabled(false);
  Tree->clear();
  FComponents.clear();
  FNodes.clear();
  // Built apart and added whole: a node added under a node already in the tree makes the view
  // update itself once per node.
  if (FDesigner->Report) {
    AddNode(FDesigner->Report, nullptr);
    Tree->addTopLevelItem(FNodes.front());
  }
  Tree->expandAll();
  Tree->setUpdatesEnabled(true);
  FUpdating = false;
  UpdateSelection();
}

QTreeWidgetItem* TvdxReportTreeForm::MakeNode(TvdxComponent* object, QTreeWidgetItem* parent) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
  const bool isReport = object == FDesigner->Report;
  node->setText(0, AnsiToQString(isReport ? std::string("Report") : object->Name()));
  if (const int image = NodeImage(object); image >= 0) node->setIcon(0, ImageIcon(image));
  FComponents.push_back(object);
  FNodes.push_back(node);
  return node;
}

const QIcon& TvdxReportTreeForm::ImageIcon(int image) {
  auto [at, added] = FIcons.try_emplace(image);
  if (added) at->second = QIcon(ImageListPixmap(GlobalResources().ObjectImages(), image));
  return at->second;
}

void TvdxReportTreeForm::AddNode(TvdxComponent* object, QTreeWidgetItem* parent) {
  if (dynamic_cast<TvdxDataPage*>(object)) {
    if (!IsRestricted(drDontEditInternalDatasets)) AddDataPage(object, parent);
    return;
  }
  QTreeWidgetItem* node = MakeNode(object, parent);
  for (TvdxComponent* child : object->Objects()) AddNode(child, node);
}

void TvdxReportTreeForm::AddDataPage(TvdxComponent* page, QTreeWidgetItem* parent) {
  QTreeWidgetItem* node = MakeNode(page, parent);
  for (TvdxComponent* child : page->Objects())
    if (dynamic_cast<TvdxDialogComponent*>(child)) MakeNode(child, node);
}

QTreeWidgetItem* TvdxReportTreeForm::NodeOf(const TvdxComponent* object) const {
  const auto at = std::find(FComponents.begin(), FComponents.end(), object);
  return at == FComponents.end() ? nullptr : FNodes[size_t(at - FComponents.begin())];
}

void TvdxReportTreeForm::UpdateSelection() {
  if (FDesigner->SelectionList.empty()) return;
  QTreeWidgetItem* node = NodeOf(FDesigner->SelectionList.front());
  if (!node) return;
  FUpdating = true;
  Tree->setCurrentItem(node);
  Tree->scrollToItem(node, QAbstractItemView::PositionAtTop);
  FUpdating = false;
}

void TvdxReportTreeForm::SetToolsColor(TColor color) {
  QPalette palette = Tree->palette();
  palette.setColor(QPalette::Base, QColorOf(color));
  Tree->setPalette(palette);
  UpdateTree();
}

void TvdxReportTreeForm::TreeChanged() {
  FDesigner->SelectionList.clear();
  QTreeWidgetItem* node = Tree->currentItem();
  const auto at = std::find(FNodes.begin(), FNodes.end(), node);
  if (!node || at == FNodes.end()) return;
  // After the tree's own signal: the selection rebuilds the tree, which must not happen while
  // the tree is still handling the click.
  QMetaObject::invokeMethod(
      this, [this, object = FComponents[size_t(at - FNodes.begin())]] { SelectObject(object); },
      Qt::QueuedConnection);
}

void TvdxReportTreeForm::SelectObject(TvdxComponent* object) {
  // The tree may have been rebuilt without the object meanwhile.
  if (!NodeOf(object)) return;
  // A node of another page shows that page first, which lists its objects for the selection.
  TvdxPage* page = PageOf(object);
  if (page && page != FDesigner->Page) FDesigner->SetPage(page);
  FDesigner->SelectionList.assign(1, object);
  FDesigner->SelectionChanged(this);
  FDesigner->RepaintWorkspace();
  // Showing another page rebuilt the nodes with the page selected.
  UpdateSelection();
}

void TvdxReportTreeForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateTree();
}

bool TvdxReportTreeForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Tree && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    FDesigner->Workspace->KeyDown(Qt::Key_Delete, static_cast<QKeyEvent*>(event)->modifiers());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace report
