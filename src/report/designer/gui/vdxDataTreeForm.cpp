// The data tree window over the node lists of vdxDataTree. Each tree widget is rebuilt from its
// list; an item carries its node's index, so selection and expansion go back to the model.
#include "report/designer/gui/vdxDataTreeForm.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gui/QtBridge.h"
#include "platform/rtti/ClassInfo.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

QString TreeText(const char* name) { return AnsiToQString(GlobalResources().Get(name)); }

QTreeWidget* MakeTree(QWidget* parent, const char* name) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  // Names are shown whole: the column is as wide as the widest, and a window narrower than
  // that scrolls sideways instead of cutting them short. A narrow step per level keeps the
  // names of deep nodes within the window's usual width.
  tree->setIndentation(14);
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree->setRootIsDecorated(false);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setDragEnabled(true);
  tree->setDragDropMode(QAbstractItemView::DragOnly);
  tree->setFrameShape(QFrame::Box);
  tree->setLineWidth(1);
  return tree;
}

int NodeIndex(const QTreeWidgetItem* item) {
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// The pixels a tab gives its caption beside the text, half on each side, and the captions' size
// below the window font's: less than the styles' usual room, so that the four captions stand side
// by side, whole, in a panel narrow enough to leave the page more than half of a 1024-pixel
// screen beside the inspector.
constexpr int TabTextSpace = 2;
constexpr qreal TabFontReduction = 1;

class TCompactTabStyle : public QProxyStyle {
public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return TabTextSpace;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

TvdxDataTreeForm::TvdxDataTreeForm(QWidget* parent, bool ownedByDesigner)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      FContentParent(this),
      FOwnedByDesigner(ownedByDesigner) {
  setObjectName("vdxDataTreeForm");
  setWindowTitle(TreeText("2100"));
  Tabs = new QTabBar(this);
  Tabs->setObjectName("Tabs");
  auto* tabStyle = new TCompactTabStyle;
  tabStyle->setParent(Tabs);
  Tabs->setStyle(tabStyle);
  QFont tabFont = Tabs->font();
  if (tabFont.pointSizeF() > TabFontReduction)
    tabFont.setPointSizeF(tabFont.pointSizeF() - TabFontReduction);
  Tabs->setFont(tabFont);
  for (const char* tab : {"2101", "2102", "2103", "2106"}) Tabs->addTab(TreeText(tab));
  // As wide as its tabs, so that every caption shows whole where the window docks at its own
  // width.
  resize(std::max(160, Tabs->sizeHint().width()), 200);
  DataPn = MakePanel("DataPn", dtData);
  VariablesPn = MakePanel("VariablesPn", dtVariables);
  FunctionsPn = MakePanel("FunctionsPn", dtFunctions);
  ClassesPn = MakePanel("ClassesPn", dtClasses);

  CBPanel = new QWidget(DataPn);
  CBPanel->setObjectName("CBPanel");
  auto* boxes = new QVBoxLayout(CBPanel);
  boxes->setContentsMargins(2, 2, 2, 2);
  InsFieldCB = new QCheckBox(TreeText("2104"), CBPanel);
  InsFieldCB->setObjectName("InsFieldCB");
  InsFieldCB->setChecked(true);
  InsCaptionCB = new QCheckBox(TreeText("2105"), CBPanel);
  InsCaptionCB->setObjectName("InsCaptionCB");
  SortCB = new QCheckBox(TreeText("6004"), CBPanel);
  SortCB->setObjectName("SortCB");
  for (QCheckBox* box : {InsFieldCB, InsCaptionCB, SortCB}) boxes->addWidget(box);
  DataPn->layout()->addWidget(CBPanel);
  CBPanel->hide();
  connect(SortCB, &QCheckBox::clicked, this, [this](bool checked) {
    FModel.SortByName = checked;
    FModel.FillDataTree();
    ShowNodes(dtData);
  });
  NoDataPn = new QWidget(DataPn);
  NoDataPn->setObjectName("NoDataPn");
  auto* noData = new QVBoxLayout(NoDataPn);
  NoDataL = new QLabel(NoDataPn);
  NoDataL->setObjectName("NoDataL");
  NoDataL->setAlignment(Qt::AlignCenter);
  NoDataL->setWordWrap(true);
  noData->addWidget(NoDataL);
  NoDataPn->hide();
  NoDataL->installEventFilter(this);

  auto* splitter = new QSplitter(Qt::Vertical, FunctionsPn);
  splitter->setObjectName("Splitter1");
  splitter->addWidget(Trees[dtFunctions]);
  auto* hint = new QWidget(splitter);
  hint->setObjectName("HintPanel");
  auto* hintColumn = new QVBoxLayout(hint);
  FunctionNameL = new QLabel(hint);
  FunctionNameL->setObjectName("FunctionNameL");
  FunctionNameL->setWordWrap(true);
  QFont bold = FunctionNameL->font();
  bold.setBold(true);
  FunctionNameL->setFont(bold);
  FunctionNameL->setAutoFillBackground(true);
  FunctionNameL->setBackgroundRole(QPalette::ToolTipBase);
  FunctionDescL = new QLabel(hint);
  FunctionDescL->setObjectName("FunctionDescL");
  FunctionDescL->setWordWrap(true);
  hintColumn->addWidget(FunctionNameL);
  hintColumn->addWidget(FunctionDescL, 1);
  splitter->addWidget(hint);
  FunctionsPn->layout()->addWidget(splitter);

  connect(Tabs, &QTabBar::currentChanged, this, [this](int index) { ShowTab(index); });
  ShowTab(dtData);
}

TvdxDataTreeForm::~TvdxDataTreeForm() {
  if (FOwnedByDesigner) SavedCollapsedDatasets() = FModel.CollapsedDatasets();
}

QWidget* TvdxDataTreeForm::MakePanel(const char* name, int tab) {
  auto* panel = new QWidget(this);
  panel->setObjectName(name);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  static const char* const treeNames[] = {"DataTree", "VariablesTree", "FunctionsTree",
                                          "ClassesTree"};
  QTreeWidget* tree = MakeTree(panel, treeNames[tab]);
  Trees[tab] = tree;
  // Dialogs take the trees away from this window (MoveContentTo): a drag finds it so.
  tree->setProperty("vdxDataTreeForm", QVariant::fromValue(static_cast<QObject*>(this)));
  if (tab != dtFunctions) column->addWidget(tree, 1);
  connect(tree, &QTreeWidget::currentItemChanged, this, [this, tab] { NodeSelected(tab); });
  connect(tree, &QTreeWidget::itemExpanded, this,
          [this, tab](QTreeWidgetItem* item) { NodeExpanded(tab, item, true); });
  connect(tree, &QTreeWidget::itemCollapsed, this,
          [this, tab](QTreeWidgetItem* item) { NodeExpanded(tab, item, false); });
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (OnDblClick) OnDblClick();
  });
  return panel;
}

void TvdxDataTreeForm::Refresh() {
  FModel.Refresh();
  ShowNodes(dtData);
  ShowNodes(dtVariables);
  NoDataL->setText(AnsiToQString(FModel.NoDataText));
  NoDataPn->setVisible(FModel.NoData);
  Trees[dtData]->setVisible(!FModel.NoData);
}

void TvdxDataTreeForm::ShowNodes(int tab) {
  QTreeWidget* tree = Trees[tab];
  const TvdxDataTreeNodes& nodes = FModel.Tree(tab);
  FFilling = true;
  tree->setUpdatesEnabled(false);
  tree->clear();
  std::vector<QTreeWidgetItem*> items;
  const TImageList& images = GlobalResources().MainButtonImages();
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TvdxDataTreeNode& node = nodes[i];
    auto* item = node.Parent < 0 ? new QTreeWidgetItem(tree)
                                 : new QTreeWidgetItem(items[size_t(node.Parent)]);
    item->setText(0, AnsiToQString(node.Text));
    item->setData(0, Qt::UserRole, int(i));
    item->setIcon(0, QIcon(ImageListPixmap(images, node.ImageIndex)));
    const bool bold = tab == dtClasses ? node.Level == 0 : HasChildren(nodes, int(i));
    if (bold) {
      QFont font = tree->font();
      font.setBold(true);
      item->setFont(0, font);
    }
    items.push_back(item);
  }
  for (size_t i = 0; i < nodes.size(); ++i) items[i]->setExpanded(nodes[i].Expanded);
  const int selected = FModel.Selected[tab];
  if (selected >= 0 && selected < int(items.size())) tree->setCurrentItem(items[size_t(selected)]);
  tree->setUpdatesEnabled(true);
  FFilling = false;
}

void TvdxDataTreeForm::NodeSelected(int tab) {
  if (FFilling) return;
  FModel.Selected[tab] = NodeIndex(Trees[tab]->currentItem());
  if (tab == dtFunctions) {
    FunctionNameL->setText(AnsiToQString(FModel.FunctionName()));
    FunctionDescL->setText(AnsiToQString(FModel.FunctionDescription()));
  }
}

void TvdxDataTreeForm::NodeExpanded(int tab, QTreeWidgetItem* item, bool expanded) {
  if (FFilling) return;
  const int index = NodeIndex(item);
  if (!expanded) {
    FModel.Collapse(tab, index);
    return;
  }
  const size_t before = FModel.Tree(tab).size();
  const bool lazy = FModel.Tree(tab)[size_t(index)].Item != nullptr;
  FModel.Expand(tab, index);
  if (lazy || FModel.Tree(tab).size() != before) ShowNodes(tab);
}

void TvdxDataTreeForm::ShowTab(int index) {
  if (index < dtData || index > dtClasses) return;
  FModel.ShowTab(index);
  if (Tabs->currentIndex() != index) Tabs->setCurrentIndex(index);
  QWidget* panels[] = {DataPn, VariablesPn, FunctionsPn, ClassesPn};
  for (int i = 0; i < 4; ++i) panels[i]->setVisible(i == index);
  if ((index == dtFunctions || index == dtClasses) && Trees[index]->topLevelItemCount() == 0)
    ShowNodes(index);
  ArrangeContent();
}

TvdxDataTreeViewState TvdxDataTreeForm::SaveViewState() const {
  QTreeWidget* tree = Trees[FModel.ActiveTab()];
  return FModel.SaveViewState(NodeIndex(tree->itemAt(0, 0)) < 0 ? 0
                                                                : NodeIndex(tree->itemAt(0, 0)));
}

void TvdxDataTreeForm::RestoreViewState(const TvdxDataTreeViewState& state) {
  ShowTab(state.Tab);
  QTreeWidget* tree = Trees[FModel.ActiveTab()];
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (NodeIndex(*it) == state.TopIndex) {
      tree->scrollToItem(*it, QAbstractItemView::PositionAtTop);
      return;
    }
}

void TvdxDataTreeForm::SelectCurrentDataset(const std::vector<TvdxComponent*>& selection) {
  if (!IsDataTab()) return;
  FModel.SelectDataset(selection.size() == 1 ? ClassCast<TvdxDataSet>(selection.front()) : nullptr);
  QTreeWidget* tree = Trees[dtData];
  QTreeWidgetItem* chosen = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it && !chosen; ++it)
    if (NodeIndex(*it) == FModel.Selected[dtData]) chosen = *it;
  FFilling = true;
  tree->setCurrentItem(chosen);
  if (!chosen) tree->clearSelection();
  FFilling = false;
}

void TvdxDataTreeForm::MoveContentTo(QWidget* panel) {
  FContentParent = panel;
  for (QWidget* widget : {static_cast<QWidget*>(Tabs), DataPn, VariablesPn, FunctionsPn, ClassesPn})
    widget->setParent(panel);
  panel->installEventFilter(this);
  ShowTab(FModel.ActiveTab());
  Tabs->show();
}

void TvdxDataTreeForm::SetTreeColor(const QColor& color) {
  for (QTreeWidget* tree : Trees) {
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, color);
    tree->setPalette(palette);
  }
}

bool TvdxDataTreeForm::CreateField() const { return InsFieldCB->isChecked(); }
bool TvdxDataTreeForm::CreateCaption() const { return InsCaptionCB->isChecked(); }

void TvdxDataTreeForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeContent();
}

void TvdxDataTreeForm::ArrangeContent() {
  const int width = FContentParent->width();
  const int tabHeight = logicalDpiY() > 96 ? 26 : 22;
  Tabs->setGeometry(0, 0, width, tabHeight);
  for (QWidget* panel : {DataPn, VariablesPn, FunctionsPn, ClassesPn})
    panel->setGeometry(0, tabHeight - 2, width, FContentParent->height() - tabHeight + 2);
  NoDataPn->setGeometry(10, 20, DataPn->width() - 20, 140);
}

bool TvdxDataTreeForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NoDataL && event->type() == QEvent::MouseButtonDblClick && OnDblClick)
    OnDblClick();
  if (watched == FContentParent && event->type() == QEvent::Resize) ArrangeContent();
  return QWidget::eventFilter(watched, event);
}

TvdxDataTreeForm* DataTreeOfDrag(const QObject* source) {
  if (!source) return nullptr;
  return dynamic_cast<TvdxDataTreeForm*>(source->property("vdxDataTreeForm").value<QObject*>());
}

}  // namespace report
