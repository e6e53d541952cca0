// The variables dialog built in code. The tree is rebuilt from the model after every action; the
// tree's change events are muted meanwhile, so a rebuild never stores an expression.
#include "report/designer/gui/vdxVarEditorForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/gui/vdxEditExpr.h"
#include "report/designer/gui/vdxEditStrings.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxDock.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr const char* VarSection = "Form4.TvdxVarEditorForm";
constexpr int CategoryImage = 66;
constexpr int VariableImage = 80;

TvdxDataTreeViewState VarTreeState;

// Answers the event for the tree's keys; key handles them.
class TvdxTreeKeys : public QObject {
public:
  TvdxTreeKeys(QObject* parent, std::function<bool(int)> key)
      : QObject(parent), FKey(std::move(key)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() == Qt::NoModifier && FKey(key->key())) return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<bool(int)> FKey;
};

std::string ItemOf(const QTreeWidgetItem* node) {
  return node ? QStringToAnsi(node->data(0, Qt::UserRole).toString()) : std::string();
}

QTreeWidgetItem* NewNode(const TvdxVarNode& node) {
  auto* item = new QTreeWidgetItem({AnsiToQString(node.Text)});
  item->setData(0, Qt::UserRole, AnsiToQString(node.Item));
  const int image = node.IsVariable() ? VariableImage : CategoryImage;
  item->setIcon(0, QIcon(ImageListPixmap(GlobalResources().MainButtonImages(), image)));
  if (!node.Item.empty()) item->setFlags(item->flags() | Qt::ItemIsEditable);
  for (const TvdxVarNode& child : node.Children) item->addChild(NewNode(child));
  return item;
}

}  // namespace

TvdxVarEditorForm::TvdxVarEditorForm(QWidget* owner, TvdxReport* report)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FReport(report) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxVarEditorForm");
  w->setWindowTitle(ResText(2900));
  w->setSizeGripEnabled(true);
  FModel.Show(*report->Variables());
  CreateToolBar();

  VarTree = new QTreeWidget(w);
  VarTree->setObjectName("VarTree");
  VarTree->setHeaderHidden(true);
  VarTree->setFrameShape(QFrame::Box);
  VarTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* exprArea = new QWidget(w);
  ExprPanel = new QLabel(" " + ResText(2908), exprArea);
  ExprPanel->setObjectName("ExprPanel");
  ExprMemo = new TvdxExprMemo(exprArea);
  ExprMemo->setObjectName("ExprMemo");
  auto* exprColumn = new QVBoxLayout(exprArea);
  exprColumn->setContentsMargins(0, 0, 0, 0);
  exprColumn->addWidget(ExprPanel);
  exprColumn->addWidget(ExprMemo, 1);
  Split1 = new QSplitter(Qt::Vertical, w);
  Split1->setObjectName("Split1");
  Split1->addWidget(VarTree);
  Split1->addWidget(exprArea);
  Panel = new QWidget(w);
  Panel->setObjectName("Panel");
  Split2 = new QSplitter(Qt::Horizontal, w);
  Split2->setObjectName("Split2");
  Split2->addWidget(Split1);
  Split2->addWidget(Panel);
  auto* column = new QVBoxLayout(w);
  column->addWidget(ToolBar);
  column->addWidget(Split2, 1);
  w->resize(700, 450);
  DataTree = EmbedDataTree(w, report, Panel, ExprMemo, VarTreeState);

  for (QWidget* keyed : std::initializer_list<QWidget*>{VarTree, ExprMemo})
    keyed->installEventFilter(new TvdxCloseKeys(w));
  VarTree->installEventFilter(new TvdxTreeKeys(w, [this](int key) { return TreeKey(key); }));
  QObject::connect(VarTree, &QTreeWidget::currentItemChanged, w,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                     SelectionChanged(current, previous);
                   });
  QObject::connect(VarTree, &QTreeWidget::itemChanged, w, [this](QTreeWidgetItem* node) {
    RunEventHandler([this, node] { NodeEdited(node); });
  });
  AddHelpAndDirection(w, "TvdxVarEditorForm");
}

TvdxVarEditorForm::~TvdxVarEditorForm() = default;

void TvdxVarEditorForm::CreateToolBar() {
  ToolBar = NewEditorToolBar(*FWindow, {{"NewCategoryB", 2901, [this] { NewCategory(); }},
                                        {"NewVarB", 2902, [this] { NewVariable(); }},
                                        {"EditB", 2903, [this] { EditNode(); }},
                                        {"DeleteB", 2904, [this] { DeleteNode(); }},
                                        {"EditListB", 2905, [this] { EditList(); }},
                                        {"LoadB", 2906, [this] { Load(); }},
                                        {"SaveB", 2907, [this] { Save(); }}});
}

int TvdxVarEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxVarEditorForm::FormShow() {
  int exprHeight = 76, panelWidth = 400;
  try {
    const std::unique_ptr<TIniFile> store = FReport->GetIniFile();
    RestoreFormState(*store, FWindow.get());
    exprHeight = store->ReadInteger(VarSection, "Split1Pos", exprHeight);
    panelWidth = store->ReadInteger(VarSection, "Split2Pos", panelWidth);
  } catch (const std::exception&) {
    // Without a settings store the dialog opens at its own sizes.
  }
  Split1->setSizes({std::max(1, FWindow->height() - exprHeight), exprHeight});
  Split2->setSizes({std::max(1, FWindow->width() - panelWidth), panelWidth});
  BuildTree("");
  VarTree->setFocus();
}

void TvdxVarEditorForm::FormHide(int result) {
  VarTreeState = DataTree->SaveViewState();
  try {
    const std::unique_ptr<TIniFile> store = FReport->GetIniFile();
    SaveFormState(*store, FWindow.get());
    store->WriteInteger(VarSection, "Split1Pos", Split1->sizes().value(1));
    store->WriteInteger(VarSection, "Split2Pos", Split2->sizes().value(1));
  } catch (const std::exception&) {
    // The placement is only a convenience; the variables are what counts.
  }
  if (result != mrOk) return;
  StoreExpression();
  FModel.ApplyTo(*FReport->Variables());
}

void TvdxVarEditorForm::BuildTree(const std::string& selected) {
  FRebuilding = true;
  VarTree->clear();
  VarTree->addTopLevelItem(NewNode(FModel.Tree()));
  VarTree->expandAll();
  QTreeWidgetItem* node = NodeOf(selected);
  VarTree->setCurrentItem(node ? node : VarTree->topLevelItem(0));
  VarTree->scrollToItem(VarTree->currentItem());
  ExprMemo->setPlainText(AnsiToQString(FModel.Expression(selected)));
  ExprMemo->document()->setModified(false);
  FRebuilding = false;
}

QTreeWidgetItem* TvdxVarEditorForm::NodeOf(const std::string& item) const {
  const QList<QTreeWidgetItem*> found =
      VarTree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive);
  for (QTreeWidgetItem* node : found)
    if (ItemOf(node) == item) return node;
  return nullptr;
}

std::string TvdxVarEditorForm::SelectedItem() const { return ItemOf(VarTree->currentItem()); }

void TvdxVarEditorForm::StoreExpression() {
  if (!ExprMemo->document()->isModified()) return;
  FModel.SetExpression(SelectedItem(), QStringToAnsi(ExprMemo->toPlainText()));
  ExprMemo->document()->setModified(false);
}

void TvdxVarEditorForm::SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (FRebuilding) return;
  if (previous && ExprMemo->document()->isModified())
    FModel.SetExpression(ItemOf(previous), QStringToAnsi(ExprMemo->toPlainText()));
  ExprMemo->setPlainText(AnsiToQString(FModel.Expression(ItemOf(current))));
  ExprMemo->document()->setModified(false);
}

void TvdxVarEditorForm::NewCategory() {
  StoreExpression();
  BuildTree(FModel.NewCategory());
}

void TvdxVarEditorForm::NewVariable() {
  StoreExpression();
  const std::string name = FModel.NewVariable(SelectedItem());
  if (!name.empty()) BuildTree(name);
}

void TvdxVarEditorForm::EditNode() {
  QTreeWidgetItem* node = VarTree->currentItem();
  if (node && !ItemOf(node).empty()) VarTree->editItem(node);
}

void TvdxVarEditorForm::NodeEdited(QTreeWidgetItem* node) {
  if (FRebuilding) return;
  const std::string item = ItemOf(node);
  const std::string text = QStringToAnsi(node->text(0));
  std::string selected = item;
  try {
    FModel.Rename(item, text);
    selected = item[0] == ' ' ? " " + text : text;
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
  }
  // Deferred: the tree is still inside its editor's commit.
  QMetaObject::invokeMethod(
      FWindow.get(), [this, selected] { BuildTree(selected); }, Qt::QueuedConnection);
}

void TvdxVarEditorForm::DeleteNode() {
  const std::string item = SelectedItem();
  if (item.empty()) return;
  FModel.Delete(item);
  BuildTree("");
}

// While a name is edited, keys go to the editor, not to the tree.
bool TvdxVarEditorForm::TreeKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
      EditNode();
      return true;
    case Qt::Key_Insert:
      if (FModel.Tree().Children.empty())
        NewCategory();
      else
        NewVariable();
      return true;
    case Qt::Key_Delete:
      DeleteNode();
      return true;
    default:
      return false;
  }
}

void TvdxVarEditorForm::EditList() {
  StoreExpression();
  TvdxStringsEditorForm lines(FWindow.get());
  QStringList text;
  for (const std::string& line : FModel.ListLines()) text << AnsiToQString(line);
  lines.Memo->setPlainText(text.join('\n'));
  if (lines.ShowModal() != mrOk) return;
  std::vector<std::string> edited;
  for (const QString& line : lines.Memo->toPlainText().split('\n'))
    edited.push_back(QStringToAnsi(line));
  FModel.SetListLines(edited);
  BuildTree("");
}

void TvdxVarEditorForm::Load() {
  TFileDialogOptions options;
  options.Filter = GetResourceText(2909);
  options.DefaultExt = "vy3";
  if (!UiService().FileDialog(nullptr, options)) return;
  FModel.Load(options.FileName);
  BuildTree("");
}

void TvdxVarEditorForm::Save() {
  StoreExpression();
  BuildTree("");
  TFileDialogOptions options;
  options.Kind = TFileDialogKind::Save;
  options.Filter = GetResourceText(2910);
  options.DefaultExt = "vy3";
  if (!UiService().FileDialog(nullptr, options)) return;
  FModel.Save(options.FileName);
}

}  // namespace report
