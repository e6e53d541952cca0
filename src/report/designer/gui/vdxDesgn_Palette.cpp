// The designer window's object palette (the tools, the band button and the registry's objects
// and categories), the band and category menus, the Extra Tools buttons of the wizards, and the
// making of objects and bands the workspace's insertion or the band menu asks for. Which buttons
// a page shows and where a band goes are the rules of report/designer/vdxDesgnEditors.h. The
// keyboard's way round the panes and along the palette lives here too.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerFormatBars.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxReportTree.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/vdxDesgnEditors.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/designer/vdxNewItem.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr int ToolTag = 1000;

// The palette's shown and enabled buttons, top to bottom.
std::vector<QToolButton*> PaletteButtons(QToolBar* palette) {
  std::vector<QToolButton*> buttons;
  if (!palette) return buttons;
  for (QAction* action : palette->actions())
    if (auto* button = qobject_cast<QToolButton*>(palette->widgetForAction(action));
        button && action->isVisible() && button->isEnabled())
      buttons.push_back(button);
  return buttons;
}

// The arrow keys step along the palette's buttons and Enter presses one, as Space does.
class TPaletteKeys : public QObject {
public:
  explicit TPaletteKeys(QToolBar* palette) : QObject(palette), FPalette(palette) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      button->click();
      return true;
    }
    const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                     : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                 : 0;
    if (step == 0) return false;
    const std::vector<QToolButton*> buttons = PaletteButtons(FPalette);
    const auto at = std::find(buttons.begin(), buttons.end(), button);
    if (at == buttons.end()) return false;
    const int count = int(buttons.size());
    buttons[size_t(((at - buttons.begin()) + step + count) % count)]->setFocus(Qt::TabFocusReason);
    return true;
  }

private:
  QToolBar* FPalette;
};

struct TToolButton {
  const char* Name;
  int Image;
  const char* Hint;
};

// Top to bottom; the band button follows them.
constexpr TToolButton ToolButtons[] = {{"ObjectSelectB", 0, "2372"},
                                       {"HandToolB", 27, "2373"},
                                       {"ZoomToolB", 28, "2374"},
                                       {"TextToolB", 29, "2375"},
                                       {"FormatToolB", 30, "2376"}};

struct TBandItem {
  const char* Name;
  const char* Caption;
  int Tag;
};

constexpr TBandItem BandItems[] = {
    {"ReportTitleMI", "2429", 0},   {"ReportSummaryMI", "2430", 1}, {"PageHeaderMI", "2431", 2},
    {"PageFooterMI", "2432", 3},    {"HeaderMI", "2433", 4},        {"FooterMI", "2434", 5},
    {"MasterDataMI", "2435", 6},    {"DetailDataMI", "2436", 7},    {"SubdetailDataMI", "2437", 8},
    {"Data4levelMI", "2438", 9},    {"Data5levelMI", "2439", 10},   {"Data6levelMI", "2440", 11},
    {"GroupHeaderMI", "2441", 12},  {"GroupFooterMI", "2442", 13},  {"ChildMI", "2443", 14},
    {"ColumnHeaderMI", "2444", 15}, {"ColumnFooterMI", "2445", 16}, {"OverlayMI", "2446", 17},
};

constexpr TBandItem VerticalBandItems[] = {
    {"HeaderMI1", "2448", 104},        {"FooterMI1", "2449", 105},
    {"MasterDataMI1", "2450", 106},    {"DetailDataMI1", "2451", 107},
    {"SubdetailDataMI1", "2452", 108}, {"GroupHeaderMI1", "2453", 112},
    {"GroupFooterMI1", "2454", 113},   {"ChildMI1", "2455", 114},
};

QString Text(const char* name) { return AnsiToQString(GlobalResources().Get(name)); }

QIcon ObjectIcon(int image) {
  if (image < 0) return {};
  return QIcon(ImageListPixmap(GlobalResources().ObjectImages(), image));
}

// The hint of a palette entry: its key's text, else an object's own kind caption.
QString EntryHint(const TvdxObjectItem& item) {
  if (!item.ButtonHint.empty()) return Text(item.ButtonHint.c_str());
  if (!item.ClassRef) return {};
  const std::unique_ptr<TvdxComponent> probe(
      TvdxComponent::CreateInDesigner(item.ClassRef, nullptr, item.Flags));
  return AnsiToQString(probe->GetObjectCaption());
}

// The registry's kind bit of the page; 0 for the code page.
int PageKind(const TvdxPage* page) {
  if (!page) return 0;
  if (dynamic_cast<const TvdxDataPage*>(page)) return ObjectKindDataSet;
  if (dynamic_cast<const TvdxDialogPage*>(page)) return ObjectKindDialog;
  if (dynamic_cast<const TvdxDMPPage*>(page)) return ObjectKindDotMatrix;
  return ObjectKindReport;
}

QToolButton* ToolButton(const TvdxDesignerForm& form, const char* name) {
  return form.ObjectsTB1 ? form.ObjectsTB1->findChild<QToolButton*>(name) : nullptr;
}

// A band of the tag's class on the form's page, placed and sized for the units, the only
// selection; the caller records the change.
TvdxBand* MakeBand(TvdxDesignerForm& form, int tag) {
  TDesignerWorkspace& workspace = *form.Workspace;
  const double top = NewBandTop(*form.Page, workspace.FreeBandsPlacement,
                                workspace.BandCaptionHeight, workspace.GridY);
  auto* band =
      static_cast<TvdxBand*>(TvdxComponent::CreateInDesigner(BandClassOfTag(tag), form.Page, 0));
  band->CreateUniqueName();
  band->Vertical = BandTagVertical(tag);
  const double size = NewBandSize(form.Units());
  TvdxBand* grouped =
      ClassCast<TvdxGroupHeader>(band)
          ? GroupedDataBand(*form.Page,
                            form.SelectionList.empty() ? nullptr : form.SelectionList.front())
          : nullptr;
  if (band->Vertical) {
    band->SetLeft(size);
    band->SetWidth(size);
  } else if (grouped) {
    // A group header prints before the data it groups. Stacked, of two bands at one Top the one
    // added later goes first; placed freely, the grouped band and those under it make room.
    const double groupedTop = grouped->Top();
    if (workspace.FreeBandsPlacement)
      for (TvdxComponent* object : form.Page->Objects())
        if (auto* other = ClassCast<TvdxBand>(object);
            other && other != band && !other->Vertical && other->Top() >= groupedTop)
          other->SetTop(other->Top() + size + workspace.BandCaptionHeight);
    band->SetTop(groupedTop);
    band->SetHeight(size);
  } else {
    band->SetTop(top);
    band->SetHeight(size);
  }
  form.Objects.push_back(band);
  form.SelectionList.assign(1, band);
  return band;
}

bool IsDialogObject(const TvdxComponent* object) {
  return ClassCast<const TvdxDialogControl>(object) || ClassCast<const TvdxDialogComponent>(object);
}

}  // namespace

TvdxReportTreeForm* TvdxDesignerForm::ReportTreeForm() const {
  return static_cast<TvdxReportTreeForm*>(ReportTree);
}

void TvdxDesignerForm::CreatePalette() {
  if (ObjectsTB1) return;
  ObjectsTB1 = new QToolBar(DockTop);
  ObjectsTB1->setObjectName("ObjectsTB1");
  ObjectsTB1->setOrientation(Qt::Vertical);
  ObjectsTB1->setIconSize(QSize(16, 16));
  DockTop->addToolBar(Qt::LeftToolBarArea, ObjectsTB1);
  auto* group = new QButtonGroup(ObjectsTB1);
  group->setExclusive(true);
  const auto addButton = [this, group](const QString& name, const QIcon& icon, int tag, int kinds,
                                       bool tool) {
    auto* button = new QToolButton(ObjectsTB1);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setCheckable(true);
    button->setProperty("tag", tag);
    group->addButton(button);
    QAction* action = ObjectsTB1->addWidget(button);
    action->setProperty("kinds", kinds);
    action->setProperty("tool", tool);
    return button;
  };
  for (const TToolButton& tool : ToolButtons) {
    QToolButton* button = addButton(tool.Name, ObjectIcon(tool.Image), ToolTag, 0, true);
    connect(button, &QToolButton::clicked, this,
            [this] { RunEventHandler([this] { SelectToolBClick(); }); });
  }
  ToolButton(*this, "ObjectSelectB")->setChecked(true);
  QToolButton* band = addButton("ObjectBandB", ObjectIcon(1), ToolTag, 0, true);
  band->setEnabled(!EditsPreviewPage);
  connect(band, &QToolButton::clicked, this, [this, band] {
    RunEventHandler([this, band] {
      SelectToolBClick();
      BandsPopup->popup(band->mapToGlobal(QPoint(band->width(), 0)));
    });
  });
  const TvdxObjectCollection& registry = ObjectRegistry();
  for (const int index : PaletteEntries(registry)) {
    const TvdxObjectItem& item = registry.GetItems(index);
    QToolButton* button = addButton("ObjectB" + QString::number(index), ObjectIcon(item.ImageIndex),
                                    index, PaletteEntryKinds(registry, index), false);
    connect(button, &QToolButton::clicked, this, [this, index, button] {
      RunEventHandler([this, index, button] { ObjectsButtonClick(index, button); });
    });
  }

  auto* keys = new TPaletteKeys(ObjectsTB1);
  for (QToolButton* button : ObjectsTB1->findChildren<QToolButton*>()) {
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(keys);
  }

  BandsPopup = new QMenu(this);
  BandsPopup->setObjectName("BandsPopup");
  connect(BandsPopup, &QMenu::aboutToShow, this,
          [this] { RunEventHandler([this] { BandsPopupPopup(); }); });
  const auto addBandItem = [this](QMenu* menu, const TBandItem& item) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(item.Name);
    action->setProperty("tag", item.Tag);
    connect(action, &QAction::triggered, this,
            [this, tag = item.Tag] { RunEventHandler([this, tag] { InsertBandClick(tag); }); });
  };
  for (const TBandItem& item : BandItems) addBandItem(BandsPopup, item);
  BandsPopup->addSeparator();
  QMenu* vertical = BandsPopup->addMenu(QString());
  vertical->setObjectName("VerticalbandsMI");
  for (const TBandItem& item : VerticalBandItems) addBandItem(vertical, item);
  ObjectsPopup = new QMenu(this);
  ObjectsPopup->setObjectName("ObjectsPopup");

  auto* extra = DockTop->findChild<QToolBar*>("ExtraToolsTB");
  const TvdxWizardCollection& wizards = WizardRegistry();
  for (int i = 0; i < wizards.Count(); ++i) {
    const TvdxWizardItem& item = wizards.GetItems(i);
    if (!item.OnToolbar) continue;
    QAction* action = extra->addAction(
        QIcon(ImageListPixmap(GlobalResources().MainButtonImages(), item.ImageIndex)),
        AnsiToQString(WizardDescription(item)));
    action->setProperty("tag", i);
    extra->widgetForAction(action)->setFixedSize(22, 22);
    connect(action, &QAction::triggered, this,
            [this, i] { RunEventHandler([this, i] { RunWizard(i); }); });
  }
  const bool hasTools = !extra->actions().isEmpty();
  extra->setMinimumSize(27, 27);
  extra->setVisible(hasTools);
  FindAction("ExtraTBCmd")->setVisible(hasTools);
  LocalizePalette();
}

void TvdxDesignerForm::LocalizePalette() {
  if (!ObjectsTB1) return;
  for (const TToolButton& tool : ToolButtons)
    ToolButton(*this, tool.Name)->setToolTip(Text(tool.Hint));
  ToolButton(*this, "ObjectBandB")->setToolTip(Text("2377"));
  const TvdxObjectCollection& registry = ObjectRegistry();
  for (const int index : PaletteEntries(registry))
    ObjectsTB1->findChild<QToolButton*>("ObjectB" + QString::number(index))
        ->setToolTip(EntryHint(registry.GetItems(index)));
  for (const TBandItem& item : BandItems)
    BandsPopup->findChild<QAction*>(item.Name)->setText(Text(item.Caption));
  auto* vertical = BandsPopup->findChild<QMenu*>("VerticalbandsMI");
  vertical->setTitle(Text("2447"));
  for (const TBandItem& item : VerticalBandItems)
    vertical->findChild<QAction*>(item.Name)->setText(Text(item.Caption));
}

void TvdxDesignerForm::SelectToolBClick() {
  uint8_t tool = ToolSelect;
  const std::pair<const char*, uint8_t> tools[] = {{"HandToolB", ToolHand},
                                                   {"ZoomToolB", ToolZoom},
                                                   {"TextToolB", ToolText},
                                                   {"FormatToolB", ToolFormatPainter}};
  for (const auto& [name, value] : tools)
    if (QToolButton* button = ToolButton(*this, name); button && button->isChecked()) tool = value;
  Workspace->SetTool(tool);
  Workspace->SetInsertion(nullptr, 0, 0, 0);
}

void TvdxDesignerForm::UpdateObjectsToolbar() {
  if (!ObjectsTB1) return;
  ToolButton(*this, "ObjectSelectB")->setChecked(true);
  SelectToolBClick();
  const int kind = PageKind(Page);
  for (QAction* action : ObjectsTB1->actions())
    action->setVisible(PaletteButtonShown(kind, action->property("kinds").toInt(),
                                          action->property("tool").toBool()));
  const bool reportPage = dynamic_cast<TvdxReportPage*>(Page) != nullptr;
  for (const char* name : {"HandToolB", "ZoomToolB", "TextToolB"})
    ToolButton(*this, name)->setEnabled(reportPage);
}

void TvdxDesignerForm::SetInsertion(TClass objectClass, int flags) {
  double width = 0, height = 0;
  if (objectClass && Page) {
    const std::unique_ptr<TvdxComponent> probe(
        TvdxComponent::CreateInDesigner(objectClass, Page, flags));
    width = probe->Width();
    height = probe->Height();
  }
  if (width == 0 && height == 0) {
    const auto [unitsWidth, unitsHeight] = GetDefaultObjectSize();
    width = FromDisplayUnits(true, unitsWidth) * PixelsPerMillimetre;
    height = FromDisplayUnits(false, unitsHeight) * PixelsPerMillimetre;
  }
  Workspace->SetInsertion(objectClass, flags, width, height);
}

void TvdxDesignerForm::ObjectsButtonClick(int index, QWidget* button) {
  SelectToolBClick();
  if (!Page) return;
  const TvdxObjectCollection& registry = ObjectRegistry();
  const TvdxObjectItem& item = registry.GetItems(index);
  if (item.ClassRef) {
    SetInsertion(item.ClassRef, item.Flags);
    // The page takes the keys, where Enter inserts the object as a click does.
    Workspace->setFocus(Qt::OtherFocusReason);
    return;
  }
  ObjectsPopup->clear();
  const bool dotMatrix = dynamic_cast<TvdxDMPPage*>(Page) != nullptr;
  for (const int entry : CategoryEntries(registry, item.CategoryName, dotMatrix)) {
    const TvdxObjectItem& object = registry.GetItems(entry);
    QAction* action = ObjectsPopup->addAction(ObjectIcon(object.ImageIndex), EntryHint(object));
    action->setProperty("tag", entry);
    connect(action, &QAction::triggered, this, [this, entry] {
      RunEventHandler([this, entry] { ObjectsButtonClick(entry, nullptr); });
    });
  }
  if (button) ObjectsPopup->popup(button->mapToGlobal(QPoint(button->width(), 0)));
}

void TvdxDesignerForm::InsertObject() {
  if (IsRestricted(drDontInsertObject) || Workspace->InsertTop < 0) {
    SetInsertion(nullptr, 0);
    UpdateObjectsToolbar();
    return;
  }
  if (!Page || !Workspace->InsertClass ||
      (Workspace->InsertWidth == 0 && Workspace->InsertHeight == 0))
    return;
  TvdxComponent* object =
      TvdxComponent::CreateInDesigner(Workspace->InsertClass, Page, Workspace->InsertFlags);
  // Drawn from a band's top edge, the press lands in its caption strip: the object starts at the
  // band's top and belongs to the band, as a dropped field does, rather than to the page over it.
  const double top =
      TopOffCaptionStrip(Objects, Workspace->InsertTop, Workspace->BandCaptionHeight);
  object->SetBounds(Workspace->InsertLeft, top, Workspace->InsertWidth, Workspace->InsertHeight);
  object->CreateUniqueName();
  // A line keeps the insertion armed for the next line.
  if (!ClassCast<TvdxCustomLineView>(object)) {
    SetInsertion(nullptr, 0);
    QToolButton* text = ToolButton(*this, "TextToolB");
    if (!text || !text->isChecked()) UpdateObjectsToolbar();
  }
  if (auto* memo = ClassCast<TvdxCustomMemoView>(object)) {
    FFormatBars->SampleFormat().ApplyTo(*memo);
    if (dynamic_cast<TvdxDataPage*>(Page)) memo->Wysiwyg = false;
  }
  Objects.push_back(object);
  SelectionList.assign(1, object);
  if (TvdxDesigner* component = DesignerComponent(); component && component->OnInsertObject)
    component->OnInsertObject(object);
  if (auto* subreport = ClassCast<TvdxSubreport>(object)) {
    const int pages = Report->GetPagesCount();
    NewPage();
    if (Report->GetPagesCount() > pages) {
      subreport->SetPage(dynamic_cast<TvdxPage*>(Report->GetPages(Report->GetPagesCount() - 1)));
      ReloadPages(Report->GetPagesCount() - 1);
      SetModified(true);
    }
  } else {
    Workspace->AdjustBands(true);
    SetModified(true);
    Workspace->NotifySelectionChanged();
    if (Settings.EditAfterInsert && !IsDialogObject(object)) EditSelectedObject();
  }
  Workspace->raise();
}

void TvdxDesignerForm::FocusNextPane(bool forward) {
  const auto firstShown = [](const std::vector<QToolButton*>& buttons) -> QWidget* {
    for (QToolButton* button : buttons)
      if (button->isChecked()) return button;
    return buttons.empty() ? nullptr : buttons.front();
  };
  QWidget* tree = nullptr;
  for (QTreeWidget* candidate : DataTreeForm()->Trees)
    if (candidate && candidate->isVisible()) tree = candidate;
  // Each pane: the widget that holds it, and the one that takes the focus in it.
  QWidget* page = Page ? static_cast<QWidget*>(ScrollBox) : CodeMemo;
  const std::pair<QWidget*, QWidget*> panes[] = {
      {page, Page ? static_cast<QWidget*>(Workspace) : CodeMemo},
      {ObjectsTB1, firstShown(PaletteButtons(ObjectsTB1))},
      {ObjectInspector, Inspector->Edit1},
      {DataTree, tree ? tree : DataTree},
      {ReportTree, ReportTreeForm()->Tree},
  };
  const int count = int(std::size(panes));
  const QWidget* focus = QApplication::focusWidget();
  int current = forward ? -1 : 0;
  for (int i = 0; i < count; ++i)
    if (focus && panes[i].first && (panes[i].first == focus || panes[i].first->isAncestorOf(focus)))
      current = i;
  for (int step = 1; step <= count; ++step) {
    QWidget* target = panes[((current + (forward ? step : -step)) % count + count) % count].second;
    // The inspector's keys work on a row: the first one is chosen when none is.
    if (target == Inspector->Edit1 && ObjectInspector->isVisible() &&
        Inspector->Model().ItemIndex() < 0)
      Inspector->Model().SetItemIndex(0);
    if (!target || !target->isVisible() || !target->isEnabled()) continue;
    target->window()->activateWindow();
    target->setFocus(Qt::TabFocusReason);
    return;
  }
}

void TvdxDesignerForm::BandsPopupPopup() {
  if (!Page) return;
  for (QAction* action : BandsPopup->actions())
    if (action->property("tag").isValid())
      action->setEnabled(BandMenuItemEnabled(action->property("tag").toInt(), *Page));
}

void TvdxDesignerForm::InsertBandClick(int tag) {
  if (!Page) return;
  MakeBand(*this, tag);
  FinishBandInsertion();
}

void TvdxDesignerForm::AddChildBandClick() {
  auto* parent = SelectionList.empty() ? nullptr : dynamic_cast<TvdxBand*>(SelectionList.front());
  if (!Page || !parent) return;
  TvdxChild* next = parent->Child();
  auto* child = static_cast<TvdxChild*>(MakeBand(*this, 14));
  parent->SetChild(child);
  child->SetChild(next);
  FinishBandInsertion();
}

void TvdxDesignerForm::FinishBandInsertion() {
  Workspace->AdjustBands(true);
  SetModified(true);
  SelectionChanged(nullptr);
  UpdateObjectsToolbar();
  Workspace->Repaint();
  if (Settings.EditAfterInsert) EditSelectedObject();
}

void TvdxDesignerForm::RunWizard(int index) {
  const std::unique_ptr<TvdxCustomWizard> wizard(
      WizardRegistry().GetItems(index).WizardClass(this));
  if (wizard->Execute()) SetModified(true);
}

}  // namespace report
