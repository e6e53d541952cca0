// The report wizard's window built in code, and the four wizards. The window only mirrors the
// model: every click reads the lists' highlights into it, runs one step and shows it again.
// The previews paint through the platform canvas, so they show memos as the report draws them.
#include "report/designer/gui/vdxStdWizardForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtti/Published.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxPageEditorForm.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QPushButton* NewButton(QWidget* parent, const char* name, int text) {
  return Named(new QPushButton(ResText(text), parent), name);
}

QPushButton* NewArrowButton(QWidget* parent, const char* name, QStyle::StandardPixmap arrow) {
  auto* button = Named(new QPushButton(parent), name);
  button->setIcon(QApplication::style()->standardIcon(arrow));
  return button;
}

QListWidget* NewList(QWidget* parent, const char* name, bool multiSelect) {
  auto* list = Named(new QListWidget(parent), name);
  if (multiSelect) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

QLabel* StepLabel(QWidget* parent, int text) {
  auto* label = new QLabel(ResText(text), parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// A list box under its caption.
QVBoxLayout* Captioned(int caption, QWidget* list) {
  auto* column = new QVBoxLayout;
  column->addWidget(new QLabel(ResText(caption), list->parentWidget()));
  column->addWidget(list, 1);
  return column;
}

QVBoxLayout* ButtonColumn(std::initializer_list<QPushButton*> buttons) {
  auto* column = new QVBoxLayout;
  column->addStretch();
  for (QPushButton* button : buttons) column->addWidget(button);
  column->addStretch();
  return column;
}

// A preview painted as the wizard shows it; the report may change between paints.
class TvdxWizardPreview : public QWidget {
public:
  TvdxWizardPreview(QWidget* parent, const char* name, std::function<TvdxReport*()> preview)
      : QWidget(parent), FPreview(std::move(preview)) {
    setObjectName(name);
    setMinimumSize(460, 230);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    TQtCanvas canvas(this);
    PaintWizardPreview(canvas, width(), height(), *FPreview());
  }

private:
  std::function<TvdxReport*()> FPreview;
};

// Shows a model list in a list box: its entries, highlights and current row.
void ShowList(QListWidget* box, const TvdxWizardList& list) {
  const QSignalBlocker block(box);
  box->clear();
  for (int i = 0; i < list.Count(); ++i) {
    box->addItem(AnsiToQString(list.Items[size_t(i)]));
    box->item(i)->setSelected(list.Highlighted[size_t(i)]);
  }
  box->setCurrentRow(list.ItemIndex, QItemSelectionModel::NoUpdate);
}

// Takes a list box's highlights and current row into the model list.
void ReadList(const QListWidget* box, TvdxWizardList& list) {
  for (int i = 0; i < list.Count() && i < box->count(); ++i)
    list.Highlighted[size_t(i)] = box->item(i)->isSelected();
  list.ItemIndex = box->currentRow();
}

TvdxDesignerForm* DesignerWindow(TvdxCustomDesigner* designer) {
  return dynamic_cast<TvdxDesignerForm*>(designer);
}

template <class T>
TvdxCustomWizard* MakeWizard(TComponent* owner) {
  return new T(owner);
}

}  // namespace

TvdxStdWizardForm::TvdxStdWizardForm(TvdxCustomDesigner* designer, bool dotMatrixMode)
    : FDesigner(designer),
      FModel(designer->Report, dotMatrixMode, ExtractFilePath(ApplicationExeName())),
      FWindow(std::make_unique<QDialog>(DialogOwner(dynamic_cast<QWidget*>(designer)))) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxStdWizardForm");
  w->setWindowTitle(ResText(5600));
  Pages = Named(new QTabWidget(w), "Pages");
  CreateDataTab();
  CreateFieldsTab();
  CreateGroupsTab();
  CreateLayoutTab();
  CreateStyleTab();
  if (dotMatrixMode) Pages->removeTab(Pages->indexOf(StyleTab));
  CreateButtons();
  Connect();
  AddHelpAndDirection(w, "TvdxStdWizardForm");
}

TvdxStdWizardForm::~TvdxStdWizardForm() = default;

void TvdxStdWizardForm::CreateDataTab() {
  DataTab = Named(new QWidget, "DataTab");
  Pages->addTab(DataTab, ResText(5601));
  DatasetsCB = Named(new QComboBox(DataTab), "DatasetsCB");
  NewTableB = NewButton(DataTab, "NewTableB", 5630);
  NewQueryB = NewButton(DataTab, "NewQueryB", 5631);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(NewTableB);
  buttons->addWidget(NewQueryB);
  buttons->addStretch();
  auto* column = new QVBoxLayout(DataTab);
  column->addWidget(Named(StepLabel(DataTab, 5606), "Step1L"));
  column->addWidget(DatasetsCB);
  column->addLayout(buttons);
  column->addStretch();
}

void TvdxStdWizardForm::CreateFieldsTab() {
  FieldsTab = Named(new QWidget, "FieldsTab");
  Pages->addTab(FieldsTab, ResText(5602));
  FieldsLB = NewList(FieldsTab, "FieldsLB", true);
  SelectedFieldsLB = NewList(FieldsTab, "SelectedFieldsLB", true);
  AddFieldB = NewButton(FieldsTab, "AddFieldB", 5611);
  AddAllFieldsB = NewButton(FieldsTab, "AddAllFieldsB", 5612);
  RemoveFieldB = NewButton(FieldsTab, "RemoveFieldB", 5613);
  RemoveAllFieldsB = NewButton(FieldsTab, "RemoveAllFieldsB", 5614);
  FieldUpB = NewArrowButton(FieldsTab, "FieldUpB", QStyle::SP_ArrowUp);
  FieldDownB = NewArrowButton(FieldsTab, "FieldDownB", QStyle::SP_ArrowDown);
  auto* row = new QHBoxLayout;
  row->addLayout(Captioned(5618, FieldsLB), 1);
  row->addLayout(ButtonColumn({AddFieldB, AddAllFieldsB, RemoveFieldB, RemoveAllFieldsB}));
  row->addLayout(Captioned(5617, SelectedFieldsLB), 1);
  row->addLayout(ButtonColumn({FieldUpB, FieldDownB}));
  auto* column = new QVBoxLayout(FieldsTab);
  column->addWidget(StepLabel(FieldsTab, 5607));
  column->addLayout(row, 1);
}

void TvdxStdWizardForm::CreateGroupsTab() {
  GroupsTab = Named(new QWidget, "GroupsTab");
  Pages->addTab(GroupsTab, ResText(5603));
  AvailableFieldsLB = NewList(GroupsTab, "AvailableFieldsLB", false);
  GroupsLB = NewList(GroupsTab, "GroupsLB", false);
  AddGroupB = NewButton(GroupsTab, "AddGroupB", 5615);
  RemoveGroupB = NewButton(GroupsTab, "RemoveGroupB", 5616);
  GroupUpB = NewArrowButton(GroupsTab, "GroupUpB", QStyle::SP_ArrowUp);
  GroupDownB = NewArrowButton(GroupsTab, "GroupDownB", QStyle::SP_ArrowDown);
  auto* row = new QHBoxLayout;
  row->addLayout(Captioned(5618, AvailableFieldsLB), 1);
  row->addLayout(ButtonColumn({AddGroupB, RemoveGroupB}));
  row->addLayout(Captioned(5619, GroupsLB), 1);
  row->addLayout(ButtonColumn({GroupUpB, GroupDownB}));
  auto* column = new QVBoxLayout(GroupsTab);
  column->addWidget(StepLabel(GroupsTab, 5608));
  column->addLayout(row, 1);
}

void TvdxStdWizardForm::CreateLayoutTab() {
  LayoutTab = Named(new QWidget, "LayoutTab");
  Pages->addTab(LayoutTab, ResText(5604));
  auto* orientation = new QGroupBox(ResText(5620), LayoutTab);
  PortraitRB = Named(new QRadioButton(ResText(5622), orientation), "PortraitRB");
  PortraitRB->setChecked(true);
  LandscapeRB = Named(new QRadioButton(ResText(5623), orientation), "LandscapeRB");
  PortraitImg = Named(new QLabel(orientation), "PortraitImg");
  PortraitImg->setPixmap(SheetPicture(false));
  LandscapeImg = Named(new QLabel(orientation), "LandscapeImg");
  LandscapeImg->setPixmap(SheetPicture(true));
  LandscapeImg->hide();
  auto* orientationBox = new QGridLayout(orientation);
  orientationBox->addWidget(PortraitRB, 0, 0);
  orientationBox->addWidget(LandscapeRB, 1, 0);
  orientationBox->addWidget(PortraitImg, 0, 1, 2, 1, Qt::AlignCenter);
  orientationBox->addWidget(LandscapeImg, 0, 1, 2, 1, Qt::AlignCenter);
  auto* layout = new QGroupBox(ResText(5621), LayoutTab);
  TabularRB = Named(new QRadioButton(ResText(5624), layout), "TabularRB");
  TabularRB->setChecked(true);
  ColumnarRB = Named(new QRadioButton(ResText(5625), layout), "ColumnarRB");
  auto* layoutBox = new QVBoxLayout(layout);
  layoutBox->addWidget(TabularRB);
  layoutBox->addWidget(ColumnarRB);
  FitWidthCB = Named(new QCheckBox(ResText(5626), LayoutTab), "FitWidthCB");
  FitWidthCB->setChecked(true);
  LayoutPB =
      new TvdxWizardPreview(LayoutTab, "LayoutPB", [this] { return FModel.LayoutPreview(); });
  auto* choices = new QVBoxLayout;
  choices->addWidget(orientation);
  choices->addWidget(layout);
  choices->addWidget(FitWidthCB);
  choices->addStretch();
  auto* row = new QHBoxLayout;
  row->addLayout(choices);
  row->addWidget(LayoutPB, 1);
  auto* column = new QVBoxLayout(LayoutTab);
  column->addWidget(StepLabel(LayoutTab, 5609));
  column->addLayout(row, 1);
}

void TvdxStdWizardForm::CreateStyleTab() {
  StyleTab = Named(new QWidget, "StyleTab");
  Pages->addTab(StyleTab, ResText(5605));
  StyleLB = NewList(StyleTab, "StyleLB", false);
  StylePB = new TvdxWizardPreview(StyleTab, "StylePB", [this] { return FModel.StylePreview(); });
  auto* row = new QHBoxLayout;
  row->addWidget(StyleLB);
  row->addWidget(StylePB, 1);
  auto* column = new QVBoxLayout(StyleTab);
  column->addWidget(StepLabel(StyleTab, 5610));
  column->addLayout(row, 1);
}

void TvdxStdWizardForm::CreateButtons() {
  QDialog* w = FWindow.get();
  BackB = NewButton(w, "BackB", 5627);
  NextB = NewButton(w, "NextB", 5628);
  FinishB = NewButton(w, "FinishB", 5629);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BackB);
  buttons->addWidget(NextB);
  buttons->addWidget(FinishB);
  auto* column = new QVBoxLayout(w);
  column->addWidget(Pages, 1);
  column->addLayout(buttons);
}

void TvdxStdWizardForm::Connect() {
  QDialog* w = FWindow.get();
  QObject::connect(DatasetsCB, &QComboBox::currentIndexChanged, w, [this](int index) {
    if (FShowing) return;
    FModel.SelectDataset(index);
    ShowModel();
  });
  const std::pair<QPushButton*, void (TvdxStdWizardModel::*)()> fieldMoves[] = {
      {AddFieldB, &TvdxStdWizardModel::AddFields},
      {AddAllFieldsB, &TvdxStdWizardModel::AddAllFields},
      {RemoveFieldB, &TvdxStdWizardModel::RemoveFields},
      {RemoveAllFieldsB, &TvdxStdWizardModel::RemoveAllFields},
      {FieldUpB, &TvdxStdWizardModel::FieldUp},
      {FieldDownB, &TvdxStdWizardModel::FieldDown}};
  for (const auto& entry : fieldMoves)
    QObject::connect(entry.first, &QPushButton::clicked, w,
                     [this, move = entry.second] { MoveFields(move); });
  const std::pair<QPushButton*, void (TvdxStdWizardModel::*)()> groupMoves[] = {
      {AddGroupB, &TvdxStdWizardModel::AddGroup},
      {RemoveGroupB, &TvdxStdWizardModel::RemoveGroup},
      {GroupUpB, &TvdxStdWizardModel::GroupUp},
      {GroupDownB, &TvdxStdWizardModel::GroupDown}};
  for (const auto& entry : groupMoves)
    QObject::connect(entry.first, &QPushButton::clicked, w,
                     [this, move = entry.second] { MoveGroups(move); });
  QObject::connect(Pages, &QTabWidget::currentChanged, w, [this](int index) {
    if (FShowing) return;
    FModel.SetPageIndex(index);
    ShowModel();
  });
  QObject::connect(NextB, &QPushButton::clicked, w, [this] { FModel.Next(), ShowModel(); });
  QObject::connect(BackB, &QPushButton::clicked, w, [this] { FModel.Back(), ShowModel(); });
  QObject::connect(LandscapeRB, &QRadioButton::toggled, w, [this](bool landscape) {
    FModel.SetLandscape(landscape);
    LandscapeImg->setVisible(landscape);
    PortraitImg->setVisible(!landscape);
  });
  QObject::connect(ColumnarRB, &QRadioButton::toggled, w, [this](bool columnar) {
    FModel.SetColumnar(columnar);
    LayoutPB->update();
  });
  QObject::connect(FitWidthCB, &QCheckBox::toggled, w, [this](bool fit) { FModel.FitWidth = fit; });
  QObject::connect(StyleLB, &QListWidget::currentRowChanged, w, [this](int row) {
    if (FShowing) return;
    FModel.SelectStyle(row);
    StylePB->update();
  });
  QObject::connect(FinishB, &QPushButton::clicked, w, [this] {
    RunEventHandler([this] {
      if (Finish()) FWindow->done(1);
    });
  });
}

int TvdxStdWizardForm::ShowModal() {
  ShowModel();
  return FWindow->exec() == 1 ? 1 : 2;
}

bool TvdxStdWizardForm::Finish() {
  TvdxDesignerForm* window = DesignerWindow(FDesigner);
  if (window && !window->CheckModified()) return false;
  FDesigner->ReplaceReport([&] {
    FModel.Finish([window] {
      if (window) window->ApplyNewReportDefaults();
    });
  });
  return true;
}

void TvdxStdWizardForm::MoveFields(void (TvdxStdWizardModel::*move)()) {
  ReadList(FieldsLB, FModel.FieldsLB);
  ReadList(SelectedFieldsLB, FModel.SelectedFieldsLB);
  (FModel.*move)();
  ShowModel();
}

void TvdxStdWizardForm::MoveGroups(void (TvdxStdWizardModel::*move)()) {
  ReadList(AvailableFieldsLB, FModel.AvailableFieldsLB);
  ReadList(GroupsLB, FModel.GroupsLB);
  (FModel.*move)();
  ShowModel();
}

void TvdxStdWizardForm::ShowModel() {
  FShowing = true;
  if (DatasetsCB->count() != int(FModel.Datasets().size())) {
    DatasetsCB->clear();
    for (const std::string& name : FModel.Datasets()) DatasetsCB->addItem(AnsiToQString(name));
  }
  DatasetsCB->setCurrentIndex(FModel.DatasetIndex());
  ShowList(FieldsLB, FModel.FieldsLB);
  ShowList(SelectedFieldsLB, FModel.SelectedFieldsLB);
  ShowList(AvailableFieldsLB, FModel.AvailableFieldsLB);
  ShowList(GroupsLB, FModel.GroupsLB);
  if (StyleLB->count() != FModel.StyleSheet.Count()) {
    StyleLB->clear();
    for (int i = 0; i < FModel.StyleSheet.Count(); ++i)
      StyleLB->addItem(AnsiToQString(FModel.StyleSheet.Items(i)->Name));
  }
  StyleLB->setCurrentRow(FModel.StyleIndex());
  Pages->setCurrentIndex(FModel.PageIndex());
  BackB->setEnabled(FModel.CanGoBack());
  NextB->setEnabled(FModel.CanGoNext());
  FShowing = false;
  LayoutPB->update();
  StylePB->update();
}

std::string TvdxReportWizard::GetDescription() const { return GlobalResources().Get(FDescription); }

bool TvdxReportWizard::Execute() {
  if (!Designer) return false;
  if (!FEmpty) return TvdxStdWizardForm(Designer, FDotMatrix).ShowModal() == 1;
  if (TvdxDesignerForm* window = DesignerWindow(Designer); window && !window->CheckModified())
    return false;
  Designer->ReplaceReport([this] { MakeWizardEmptyReport(*Report, FDotMatrix); });
  return true;
}

TClass TvdxStdWizard::StaticClass() {
  return DefineClass<TvdxStdWizard, TvdxCustomWizard>("TvdxStdWizard",
                                                      [](TClassBuilder<TvdxStdWizard>&) {});
}

TClass TvdxStdEmptyWizard::StaticClass() {
  return DefineClass<TvdxStdEmptyWizard, TvdxCustomWizard>(
      "TvdxStdEmptyWizard", [](TClassBuilder<TvdxStdEmptyWizard>&) {});
}

TClass TvdxDotMatrixWizard::StaticClass() {
  return DefineClass<TvdxDotMatrixWizard, TvdxCustomWizard>(
      "TvdxDotMatrixWizard", [](TClassBuilder<TvdxDotMatrixWizard>&) {});
}

TClass TvdxDMPEmptyWizard::StaticClass() {
  return DefineClass<TvdxDMPEmptyWizard, TvdxCustomWizard>(
      "TvdxDMPEmptyWizard", [](TClassBuilder<TvdxDMPEmptyWizard>&) {});
}

void RegisterStdWizards() {
  WizardRegistry().Register(&MakeWizard<TvdxStdWizard>, 1);
  WizardRegistry().Register(&MakeWizard<TvdxStdEmptyWizard>, 0);
  WizardRegistry().Register(&MakeWizard<TvdxDotMatrixWizard>, 1);
  WizardRegistry().Register(&MakeWizard<TvdxDMPEmptyWizard>, 0);
}

void UnregisterStdWizards() {
  WizardRegistry().Unregister(&MakeWizard<TvdxStdWizard>);
  WizardRegistry().Unregister(&MakeWizard<TvdxStdEmptyWizard>);
  WizardRegistry().Unregister(&MakeWizard<TvdxDotMatrixWizard>);
  WizardRegistry().Unregister(&MakeWizard<TvdxDMPEmptyWizard>);
}

}  // namespace report
