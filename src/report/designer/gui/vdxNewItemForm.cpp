// The new item dialog built in code. Each list item carries its index: the wizard's place in the
// registry or the template's place in the sorted file list.
#include "report/designer/gui/vdxNewItemForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/vdxNewItem.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

QListWidget* NewIconList(const char* name, QWidget* parent, QDialog* dialog) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setViewMode(QListView::IconMode);
  list->setIconSize(QSize(32, 32));
  list->setMovement(QListView::Static);
  list->setResizeMode(QListView::Adjust);
  list->setWordWrap(true);
  // Cells wide enough for a caption of two or three words a line, high enough for three lines.
  const QFontMetrics metrics = list->fontMetrics();
  list->setGridSize(QSize(metrics.averageCharWidth() * 16, 32 + metrics.height() * 3 + 8));
  QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
  return list;
}

void AddIconItem(QListWidget* list, const std::string& caption, int image, int index) {
  auto* item = new QListWidgetItem(QIcon(ImageListPixmap(GlobalResources().WizardImages(), image)),
                                   AnsiToQString(caption), list);
  item->setData(Qt::UserRole, index);
}

// The index the selected item carries; -1 when nothing is selected.
int SelectedIndex(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
}

}  // namespace

TvdxNewItemForm::TvdxNewItemForm(TvdxDesignerForm& designer)
    : FDesigner(designer), FWindow(std::make_unique<QDialog>(DialogOwner(&designer))) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxNewItemForm");
  w->setWindowTitle(ResText(5300));
  Pages = new QTabWidget(w);
  Pages->setObjectName("Pages");
  ItemsTab = new QWidget;
  ItemsTab->setObjectName("ItemsTab");
  ItemsLV = NewIconList("ItemsLV", ItemsTab, w);
  (new QVBoxLayout(ItemsTab))->addWidget(ItemsLV);
  TemplateTab = new QWidget;
  TemplateTab->setObjectName("TemplateTab");
  TemplateLV = NewIconList("TemplateLV", TemplateTab, w);
  InheritCB = new QCheckBox(ResText(5303), TemplateTab);
  InheritCB->setObjectName("InheritCB");
  auto* templates = new QVBoxLayout(TemplateTab);
  templates->addWidget(TemplateLV, 1);
  templates->addWidget(InheritCB);
  Pages->addTab(ItemsTab, ResText(5301));
  Pages->addTab(TemplateTab, ResText(5302));
  NewOkCancel(w, w, OkB, CancelB);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(Pages, 1);
  layout->addLayout(buttons);
  w->resize(420, 320);
  AddHelpAndDirection(w, "TvdxNewItemForm");
}

TvdxNewItemForm::~TvdxNewItemForm() = default;

int TvdxNewItemForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxNewItemForm::FormShow() {
  ItemsLV->clear();
  const std::vector<TvdxNewItemEntry> wizards = NewItemWizards();
  for (size_t i = 0; i < wizards.size(); ++i)
    AddIconItem(ItemsLV, wizards[i].Caption, wizards[i].ImageIndex, int(i));
  // Sorted ignoring case, names that differ only in case both kept.
  FDesigner.GetTemplateList(FTemplates);
  FTemplates.Sort();
  TemplateLV->clear();
  for (int i = 0; i < FTemplates.Count(); ++i)
    AddIconItem(TemplateLV, ExtractFileName(FTemplates.Get(i)), TemplateImage, i);
}

void TvdxNewItemForm::FormHide(int result) {
  if (result != mrOk) return;
  if (Pages->currentWidget() == ItemsTab) {
    const int wizard = SelectedIndex(ItemsLV);
    if (wizard >= 0) FDesigner.RunWizard(wizard);
    return;
  }
  const int chosen = SelectedIndex(TemplateLV);
  if (chosen < 0 || !FDesigner.CheckModified()) return;
  LoadTemplate(FDesigner, std::string(FTemplates.Get(chosen)), InheritCB->isChecked());
}

}  // namespace report
