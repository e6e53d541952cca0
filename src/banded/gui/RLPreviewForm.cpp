// The preview window built in code on Qt widgets at the pixel positions the library's window
// always had: the toolbar, the page and zoom boxes, the views in a splitter, the keyboard, and
// opening and closing the window. The print, save and find actions live in
// RLPreviewForm_Actions.cpp. The window never changes the pages it shows.
#include "banded/gui/RLPreviewForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLPrinters.h"
#include "banded/gui/RLFeedBack.h"
#include "banded/gui/RLPreview.h"
#include "banded/gui/RLPreviewForm_Glyphs.h"
#include "banded/gui/RLSaveDialog.h"
#include "banded/gui/RLWidgets.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"

namespace banded {

namespace rlpreviewform_detail {

constexpr int ToolbarHeight = 23;
constexpr int ButtonTop = 1;
constexpr int ButtonHeight = 22;
constexpr int SplitterWidth = 3;
constexpr int ToolAreaWidth = 750;
constexpr int MoreButtonWidth = 16;
constexpr int RepeatInterval = 100;
constexpr int RepeatDelay = 500;
// The name the library's about button shows, as the page store's own documents name it.
constexpr const char* AboutHint = "LumaroReport(Open Source) 4.0";

class TRLPreviewWindow : public QWidget {
public:
  explicit TRLPreviewWindow(TRLPreviewForm& form) : QWidget(nullptr, Qt::Window), FForm(form) {}

protected:
  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    RunEventHandler([this] { FForm.WindowClosed(); });
  }

private:
  TRLPreviewForm& FForm;
};

// The window sees every key before the control that has the focus does (and may consume it).
class TRLPreviewKeyFilter : public QObject {
public:
  TRLPreviewKeyFilter(TRLPreviewForm& form, QObject* parent) : QObject(parent), FForm(form) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != FForm.Window()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
    // A key whose action fails is still consumed.
    bool handled = true;
    RunEventHandler([&] { handled = FForm.KeyDown(key->key(), ctrl, keypad); });
    return handled;
  }

private:
  TRLPreviewForm& FForm;
};

bool IsAnsiLetterOrDigit(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  if (b >= '0' && b <= '9') return true;
  // Letters are the characters with a case, and the few that have none.
  return AnsiUpperChar(c) != AnsiLowerChar(c) || b == 0x83 || b == 0xAA || b == 0xB5 || b == 0xBA ||
         b == 0xDF;
}

// caption with "&" before its first letter or digit whose upper-case form is not yet taken.
std::string WithAccelerator(std::string_view caption, std::string& taken) {
  std::string result(caption);
  for (size_t i = 0; i < result.size(); ++i) {
    const char upper = AnsiUpperChar(result[i]);
    if (!IsAnsiLetterOrDigit(result[i]) || taken.find(upper) != std::string::npos) continue;
    taken += upper;
    result.insert(i, 1, '&');
    break;
  }
  return result;
}

// The keys that move through the pages or scroll the active view, without and with Ctrl.
struct TRLMoveKey {
  int Key;
  void (TRLPreview::*Plain)();
  void (TRLPreview::*WithCtrl)();
};
constexpr TRLMoveKey MoveKeys[] = {
    {Qt::Key_PageUp, &TRLPreview::GoPrior, &TRLPreview::ScrollTop},
    {Qt::Key_PageDown, &TRLPreview::GoNext, &TRLPreview::ScrollBottom},
    {Qt::Key_End, &TRLPreview::ScrollRightEnd, &TRLPreview::GoLast},
    {Qt::Key_Home, &TRLPreview::ScrollLeftEnd, &TRLPreview::GoFirst},
    {Qt::Key_Left, &TRLPreview::ScrollLineLeft, &TRLPreview::ScrollPageLeft},
    {Qt::Key_Up, &TRLPreview::ScrollLineUp, &TRLPreview::ScrollPageUp},
    {Qt::Key_Right, &TRLPreview::ScrollLineRight, &TRLPreview::ScrollPageRight},
    {Qt::Key_Down, &TRLPreview::ScrollLineDown, &TRLPreview::ScrollPageDown},
};

QFrame* Separator(QWidget* parent, int left) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameShape(QFrame::VLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(left, ButtonTop, 2, ButtonHeight);
  return bevel;
}

// The strip the toolbar's controls sit on at their fixed places: it asks for the width they take
// and may get less in a narrow window, and then tells onResize to choose what still shows.
class TRLToolArea : public QWidget {
public:
  TRLToolArea(QWidget* parent, std::function<void()> onResize)
      : QWidget(parent), FOnResize(std::move(onResize)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(ToolAreaWidth);
  }
  QSize sizeHint() const override { return QSize(ToolAreaWidth, ButtonHeight); }
  QSize minimumSizeHint() const override { return QSize(0, ButtonHeight); }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    FOnResize();
  }

private:
  std::function<void()> FOnResize;
};

// The zoom as the box shows it: the shortest number in the user's format, then "%".
QString ZoomText(double zoom) { return AnsiToQString(FloatToStr(zoom) + "%"); }

}  // namespace rlpreviewform_detail

// ---------------------------------------------------------------------------------------------
// Construction

TRLPreviewForm::TRLPreviewForm() : TComponent(nullptr) {
  using namespace rlpreviewform_detail;
  if (!RLDisplayAvailable()) throw Exception(rlwindowstext::NoDisplay);
  FWindow = std::make_unique<TRLPreviewWindow>(*this);
  FWindow->setObjectName("RLPreviewForm");
  FWindow->setWindowTitle(AnsiToQString(RLMessages().MsgPreview));
  rlwidgets::SetWindowFont(FWindow.get());
  FWindow->resize(815, 375);
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateToolbar();
  PanelContainer = new QFrame(FWindow.get());
  PanelContainer->setObjectName("PanelContainer");
  PanelContainer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* containerLayout = new QVBoxLayout(PanelContainer);
  containerLayout->setContentsMargins(1, 1, 1, 1);
  FSplitter = new QSplitter(Qt::Vertical, PanelContainer);
  FSplitter->setHandleWidth(SplitterWidth);
  FSplitter->setChildrenCollapsible(false);
  containerLayout->addWidget(FSplitter);
  layout->addWidget(PanelTools);
  layout->addWidget(PanelContainer, 1);
  AddView();
  FRepeatTimer = new QTimer(FWindow.get());
  FRepeatTimer->setObjectName("RepeatTimer");
  FRepeatTimer->setInterval(RepeatInterval);
  QObject::connect(FRepeatTimer, &QTimer::timeout, FWindow.get(),
                   [this] { RunEventHandler([this] { RepeatTick(); }); });
  FKeyFilter = new TRLPreviewKeyFilter(*this, FWindow.get());
  qApp->installEventFilter(FKeyFilter);
  EnableButtons();
  RefreshPageCount();
  RefreshPageNo();
  RefreshZoom();
}

TRLPreviewForm::~TRLPreviewForm() {
  FFindDialog.reset();
  qApp->removeEventFilter(FKeyFilter);
  // The views free their widgets while the splitter that holds them still exists; the others
  // are resized meanwhile and must not report to a window that is going.
  for (const std::unique_ptr<TRLPreview>& view : FViews) {
    view->OnChangeView = nullptr;
    view->OnEnter = nullptr;
  }
  FViews.clear();
  FWindow.reset();
}

QWidget* TRLPreviewForm::Window() const { return FWindow.get(); }

TRLPreview& TRLPreviewForm::Views(int index) const {
  if (index < 0 || index >= ViewCount()) throw EListError(Format(rtltext::ListIndexError, {index}));
  return *FViews[index];
}

QToolButton* TRLPreviewForm::NewButton(const char* name, int left, int width,
                                       std::string_view hint) {
  using namespace rlpreviewform_detail;
  auto* button = new QToolButton(PanelTools->findChild<QWidget*>("ToolArea"));
  button->setObjectName(name);
  button->setGeometry(left, ButtonTop, width, ButtonHeight);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolTip(AnsiToQString(hint));
  return button;
}

QToolButton* TRLPreviewForm::NewButton(const char* name, int left, int width, std::string_view hint,
                                       TRLPreviewGlyph glyph) {
  QToolButton* button = NewButton(name, left, width, hint);
  button->setIcon(RLPreviewGlyph(glyph));
  return button;
}

void TRLPreviewForm::CreateToolbar() {
  using namespace rlpreviewform_detail;
  PanelTools = new QFrame(FWindow.get());
  PanelTools->setObjectName("PanelTools");
  PanelTools->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PanelTools->setLineWidth(1);
  PanelTools->setFixedHeight(ToolbarHeight);
  auto* toolsLayout = new QHBoxLayout(PanelTools);
  toolsLayout->setContentsMargins(0, 0, 0, 0);
  // The buttons sit at fixed places; only the about button follows the window's right edge.
  auto* area = new TRLToolArea(PanelTools, [this] { FitToolbar(); });
  area->setObjectName("ToolArea");
  toolsLayout->addWidget(area);
  toolsLayout->addStretch(1);
  CreateFileButtons();
  for (int left : {156, 189, 427, 626, 658, 689, 125}) Separator(area, left);
  CreateNavigation();
  CreateZoom();
  CreateViewButtons();
  SetUpAccelerators();
  CreateMoreButton(area);
  SpeedButtonAbout = new QToolButton(PanelTools);
  SpeedButtonAbout->setObjectName("SpeedButtonAbout");
  SpeedButtonAbout->setFixedSize(22, ButtonHeight);
  SpeedButtonAbout->setAutoRaise(true);
  SpeedButtonAbout->setIcon(RLPreviewGlyph(TRLPreviewGlyph::About));
  SpeedButtonAbout->setToolTip(AboutHint);
  SpeedButtonAbout->setEnabled(false);
  toolsLayout->addWidget(SpeedButtonAbout);
  ConnectButtons();
}

void TRLPreviewForm::CreateFileButtons() {
  const TRLMessageTable& m = RLMessages();
  SpeedButtonPrint = NewButton("SpeedButtonPrint", 1, 50, m.MsgPrint);
  SpeedButtonSave = NewButton("SpeedButtonSave", 50, 25, m.MsgSaveToDisk, TRLPreviewGlyph::Save);
  SpeedButtonSend = NewButton("SpeedButtonSend", 70, 50, m.MsgSendTo);
  SpeedButtonSetup =
      NewButton("SpeedButtonSetup", 130, 22, m.MsgPrinterSetup, TRLPreviewGlyph::PrinterSetup);
  SpeedButtonSearch = NewButton("SpeedButtonSearch", 162, 25, m.MsgFind, TRLPreviewGlyph::Search);
}

void TRLPreviewForm::ConnectButtons() {
  auto connect = [this](QToolButton* button, void (TRLPreviewForm::*handler)()) {
    QObject::connect(button, &QToolButton::clicked, FWindow.get(),
                     [this, handler] { RunEventHandler([this, handler] { (this->*handler)(); }); });
  };
  connect(SpeedButtonPrint, &TRLPreviewForm::PrintClick);
  connect(SpeedButtonSave, &TRLPreviewForm::SaveClick);
  connect(SpeedButtonSend, &TRLPreviewForm::SendClick);
  connect(SpeedButtonSetup, &TRLPreviewForm::SetupClick);
  connect(SpeedButtonSearch, &TRLPreviewForm::SearchClick);
  connect(SpeedButtonViews, &TRLPreviewForm::ViewsClick);
  connect(SpeedPageSetup, &TRLPreviewForm::PageSetupClick);
  connect(SpeedButtonEdit, &TRLPreviewForm::EditClick);
  connect(SpeedButtonClose, &TRLPreviewForm::Close);
  connect(SpeedButtonFirst, &TRLPreviewForm::FirstClick);
  connect(SpeedButtonLast, &TRLPreviewForm::LastClick);
  connect(SpeedButtonZoomDown, &TRLPreviewForm::ZoomDownClick);
  connect(SpeedButtonZoomUp, &TRLPreviewForm::ZoomUpClick);
  QObject::connect(SpeedButtonPrior, &QToolButton::pressed, FWindow.get(),
                   [this] { RunEventHandler([this] { StepPrior(); }); });
  QObject::connect(SpeedButtonNext, &QToolButton::pressed, FWindow.get(),
                   [this] { RunEventHandler([this] { StepNext(); }); });
  for (QToolButton* button : {SpeedButtonPrior, SpeedButtonNext})
    QObject::connect(button, &QToolButton::released, FWindow.get(), [this, button] {
      (button == SpeedButtonPrior ? FPriorHeld : FNextHeld) = false;
      if (!FPriorHeld && !FNextHeld) FRepeatTimer->stop();
    });
}

void TRLPreviewForm::CreateNavigation() {
  const TRLMessageTable& m = RLMessages();
  SpeedButtonFirst = NewButton("SpeedButtonFirst", 195, 22, m.MsgFirstPage, TRLPreviewGlyph::First);
  SpeedButtonPrior = NewButton("SpeedButtonPrior", 217, 22, m.MsgPriorPage, TRLPreviewGlyph::Prior);
  SpeedButtonNext = NewButton("SpeedButtonNext", 378, 22, m.MsgNextPage, TRLPreviewGlyph::Next);
  SpeedButtonLast = NewButton("SpeedButtonLast", 400, 22, m.MsgLastPage, TRLPreviewGlyph::Last);
  CreatePagePanel(SpeedButtonFirst->parentWidget());
}

void TRLPreviewForm::CreatePagePanel(QWidget* area) {
  using namespace rlpreviewform_detail;
  const TRLMessageTable& m = RLMessages();
  auto* panel = new QWidget(area);
  panel->setObjectName("PanelPages");
  panel->setGeometry(242, ButtonTop, 134, ButtonHeight);
  LabelPage = new QLabel(AnsiToQString(m.MsgPage), panel);
  LabelPage->setObjectName("LabelPage");
  LabelPage->setGeometry(0, 4, 38, 13);
  EditPageNo = new QLineEdit(panel);
  EditPageNo->setObjectName("EditPageNo");
  EditPageNo->setGeometry(40, 0, 37, ButtonHeight - 1);
  LabelOf = new QLabel(AnsiToQString(m.MsgOf), panel);
  LabelOf->setObjectName("LabelOf");
  LabelOf->setGeometry(80, 4, 14, 13);
  PanelPageCount = new QLabel(panel);
  PanelPageCount->setObjectName("PanelPageCount");
  PanelPageCount->setGeometry(96, 0, 37, ButtonHeight - 1);
  PanelPageCount->setAlignment(Qt::AlignCenter);
  PanelPageCount->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QObject::connect(EditPageNo, &QLineEdit::textEdited, FWindow.get(),
                   [this] { RunEventHandler([this] { EditPageNoChange(); }); });
}

void TRLPreviewForm::CreateZoom() {
  using namespace rlpreviewform_detail;
  const TRLMessageTable& m = RLMessages();
  SpeedButtonZoomDown =
      NewButton("SpeedButtonZoomDown", 433, 22, m.MsgZoomOut, TRLPreviewGlyph::ZoomOut);
  SpeedButtonZoomUp = NewButton("SpeedButtonZoomUp", 455, 22, m.MsgZoomIn, TRLPreviewGlyph::ZoomIn);
  auto* panel = new QWidget(SpeedButtonZoomUp->parentWidget());
  panel->setObjectName("PanelZoom");
  panel->setGeometry(478, ButtonTop, 145, ButtonHeight);
  ComboBoxZoom = new QComboBox(panel);
  ComboBoxZoom->setObjectName("ComboBoxZoom");
  ComboBoxZoom->setGeometry(0, 0, 145, ButtonHeight - 1);
  ComboBoxZoom->setEditable(true);
  ComboBoxZoom->setInsertPolicy(QComboBox::NoInsert);
  // Typed zooms are read as they stand; completing them to an item would change them.
  ComboBoxZoom->setCompleter(nullptr);
  for (const char* item : {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%"})
    ComboBoxZoom->addItem(item);
  for (const std::string* item : {&m.MsgPageWidth, &m.MsgEntirePage, &m.MsgMultiplePages})
    ComboBoxZoom->addItem(AnsiToQString(*item));
  ComboBoxZoom->setMaxVisibleItems(11);
  QObject::connect(ComboBoxZoom, &QComboBox::editTextChanged, FWindow.get(),
                   [this] { RunEventHandler([this] { ComboBoxZoomChange(); }); });
}

void TRLPreviewForm::CreateViewButtons() {
  const TRLMessageTable& m = RLMessages();
  SpeedButtonViews =
      NewButton("SpeedButtonViews", 632, 22, m.MsgDivideScreen, TRLPreviewGlyph::DivideScreen);
  SpeedPageSetup = NewButton("SpeedPageSetup", 632, 40, "", TRLPreviewGlyph::PageSetup);
  SpeedPageSetup->setFixedHeight(30);
  SpeedPageSetup->setVisible(false);
  SpeedButtonEdit = NewButton("SpeedButtonEdit", 663, 22, m.MsgEdit, TRLPreviewGlyph::Edit);
  SpeedButtonEdit->setCheckable(true);
  SpeedButtonClose = NewButton("SpeedButtonClose", 695, 49, m.MsgClose);
}

void TRLPreviewForm::CreateMoreButton(QWidget* area) {
  using namespace rlpreviewform_detail;
  SpeedButtonMore = new QToolButton(area);
  SpeedButtonMore->setObjectName("SpeedButtonMore");
  SpeedButtonMore->setAutoRaise(true);
  SpeedButtonMore->setFocusPolicy(Qt::NoFocus);
  SpeedButtonMore->setArrowType(Qt::RightArrow);
  SpeedButtonMore->setPopupMode(QToolButton::InstantPopup);
  SpeedButtonMore->setMenu(new QMenu(SpeedButtonMore));
  SpeedButtonMore->hide();
  QObject::connect(SpeedButtonMore->menu(), &QMenu::aboutToShow, FWindow.get(),
                   [this] { FillMoreMenu(); });
}

// A window narrower than the toolbar hides the controls past its edge and shows the more
// button there, whose menu holds the hidden buttons' commands.
void TRLPreviewForm::FitToolbar() {
  using namespace rlpreviewform_detail;
  // The strip is resized while the toolbar is being built, before the more button exists.
  if (!SpeedButtonMore) return;
  QWidget* area = SpeedButtonMore->parentWidget();
  for (QWidget* control : FOverflowed) control->show();
  FOverflowed.clear();
  std::vector<QWidget*> controls;
  for (QWidget* control : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control != SpeedButtonMore && !control->isHidden()) controls.push_back(control);
  const bool fits = std::all_of(controls.begin(), controls.end(), [&](const QWidget* control) {
    return control->geometry().right() < area->width();
  });
  const int edge = fits ? area->width() : area->width() - MoreButtonWidth;
  for (QWidget* control : controls)
    if (control->geometry().right() >= edge) {
      control->hide();
      FOverflowed.push_back(control);
    }
  SpeedButtonMore->setGeometry(edge, ButtonTop, MoreButtonWidth, ButtonHeight);
  SpeedButtonMore->setVisible(!fits);
}

void TRLPreviewForm::FillMoreMenu() {
  QMenu* menu = SpeedButtonMore->menu();
  menu->clear();
  for (QWidget* control : FOverflowed) {
    auto* button = qobject_cast<QToolButton*>(control);
    if (!button) continue;
    QAction* item = menu->addAction(button->icon(),
                                    button->text().isEmpty() ? button->toolTip() : button->text());
    item->setEnabled(button->isEnabled());
    item->setCheckable(button->isCheckable());
    item->setChecked(button->isChecked());
    QObject::connect(item, &QAction::triggered, button, [button] { button->click(); });
  }
}

void TRLPreviewForm::SetUpAccelerators() {
  const TRLMessageTable& m = RLMessages();
  std::string taken;
  SpeedButtonPrint->setText(
      AnsiToQString(rlpreviewform_detail::WithAccelerator(m.MsgPrint, taken)));
  SpeedButtonClose->setText(
      AnsiToQString(rlpreviewform_detail::WithAccelerator(m.MsgClose, taken)));
  SpeedButtonSend->setText(AnsiToQString(rlpreviewform_detail::WithAccelerator(m.MsgSend, taken)));
}

void TRLPreviewForm::EnableButtons() {
  TRLPreviewSetup* setup = PreviewSetup();
  if (!setup) {
    SpeedButtonSend->setEnabled(false);
  } else {
    const TRLPreviewFormButtonsSet buttons = setup->EnabledButtons();
    SpeedButtonPrint->setEnabled(buttons.Contains(pbPrint));
    SpeedButtonSave->setEnabled(buttons.Contains(pbSave));
    SpeedButtonSend->setEnabled(buttons.Contains(pbSend) && bool(setup->OnSend));
    SpeedButtonEdit->setEnabled(!setup->EditOptions().Empty());
  }
}

// ---------------------------------------------------------------------------------------------
// Views

TRLPreview& TRLPreviewForm::AddView() {
  auto view = std::make_unique<TRLPreview>(FSplitter);
  view->OnChangeView = [this](TObject* sender) { ViewChange(sender); };
  view->OnEnter = [this](TObject* sender) { ViewEnter(sender); };
  FSplitter->addWidget(view->Widget());
  FViews.push_back(std::move(view));
  return *FViews.back();
}

void TRLPreviewForm::RemoveLastView() {
  // The remaining view is resized while the last one goes, so the active index must be valid
  // before the view is freed.
  std::unique_ptr<TRLPreview> removed = std::move(FViews.back());
  FViews.pop_back();
  if (FActiveView >= ViewCount()) SetActiveView(ViewCount() - 1);
  removed.reset();
}

void TRLPreviewForm::LayOutViews() {
  const int height = FSplitter->height();
  const int each = height / ViewCount();
  QList<int> sizes;
  for (int i = 0; i + 1 < ViewCount(); ++i) sizes.append(each);
  sizes.append(height - each * (ViewCount() - 1));
  FSplitter->setSizes(sizes);
}

void TRLPreviewForm::SetPages(TRLGraphicStorage* store) { ActiveView().SetPages(store); }

void TRLPreviewForm::SetActiveView(int index) {
  if (index < 0 || index >= ViewCount()) return;
  if (index != FActiveView && FActiveView < ViewCount()) Views(FActiveView).SetActive(false);
  FActiveView = index;
  ActiveView().SetActive(true);
  RefreshPageCount();
  RefreshPageNo();
  RefreshZoom();
}

void TRLPreviewForm::ViewEnter(TObject* sender) {
  for (int i = 0; i < ViewCount(); ++i)
    if (FViews[i].get() == sender) return SetActiveView(i);
}

void TRLPreviewForm::ViewChange(TObject* sender) {
  if (FActiveView >= ViewCount() || sender != FViews[FActiveView].get()) return;
  RefreshPageCount();
  RefreshPageNo();
  RefreshZoom();
}

void TRLPreviewForm::ViewsClick() {
  if (ViewCount() == 1)
    AddView().SetPages(Views(0).Pages());
  else
    RemoveLastView();
  LayOutViews();
}

void TRLPreviewForm::EditClick() { ActiveView().SetEditMode(SpeedButtonEdit->isChecked()); }

void TRLPreviewForm::PageSetupClick() {
  TRLPageSetupConfig dialog(FWindow.get());
  dialog.Execute();
}

// ---------------------------------------------------------------------------------------------
// Page and zoom boxes

void TRLPreviewForm::RefreshPageCount() {
  TRLGraphicStorage* store = ActiveView().Pages();
  const int count = store ? store->PageCount() : 0;
  std::string text = IntToStr(count);
  if (store && store->Busy()) text = count == 0 ? "..." : text + "...";
  PanelPageCount->setText(AnsiToQString(text));
}

void TRLPreviewForm::RefreshPageNo() {
  if (FPageNoChanging) return;
  EditPageNo->setText(AnsiToQString(IntToStr(ActiveView().PageIndex() + 1)));
}

void TRLPreviewForm::RefreshZoom() {
  if (FZoomChanging) return;
  const QSignalBlocker blocker(ComboBoxZoom);
  ComboBoxZoom->setEditText(rlpreviewform_detail::ZoomText(ActiveView().ZoomFactor()));
}

void TRLPreviewForm::ComboBoxZoomChange() {
  if (FZoomChanging) return;
  FZoomChanging = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FZoomChanging};
  const std::string text = QStringToAnsi(ComboBoxZoom->currentText());
  const int item = ComboBoxZoom->findText(ComboBoxZoom->currentText(), Qt::MatchExactly);
  double number = 0;
  if (item < 0) {
    std::string typed =
        StringReplace(StringReplace(text, "%", "", rfReplaceAll), ",", ".", rfReplaceAll);
    if (!TryStrToFloat(typed, number, InvariantFormatSettings())) number = 0;
  }
  TRLPreview& view = ActiveView();
  static constexpr double Presets[] = {500, 200, 150, 100, 75, 50, 25, 10};
  if (number >= 10)
    view.SetZoom(number);
  else if (item >= 0 && item < 8)
    view.SetZoom(Presets[item]);
  else if (item == 8)
    view.ZoomFitWidth();
  else if (item == 9)
    view.ZoomFitPage();
  else if (item == 10)
    view.ZoomFitMultiple();
}

void TRLPreviewForm::EditPageNoChange() {
  FPageNoChanging = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FPageNoChanging};
  int number = 0;
  if (TryStrToInt(QStringToAnsi(EditPageNo->text()), number) && number > 0)
    ActiveView().GoToPage(number - 1);
}

void TRLPreviewForm::ZoomDownClick() {
  TRLPreview& view = ActiveView();
  view.SetZoom(std::max(10.0, view.ZoomFactor() - 10));
}

void TRLPreviewForm::ZoomUpClick() { ActiveView().SetZoom(ActiveView().ZoomFactor() + 10); }

void TRLPreviewForm::FirstClick() { ActiveView().GoFirst(); }

void TRLPreviewForm::LastClick() { ActiveView().GoLast(); }

// ---------------------------------------------------------------------------------------------
// Prior and Next repeat while held

void TRLPreviewForm::StepPrior() {
  FPriorHeld = true;
  FRepeatCount = 0;
  ActiveView().GoPrior();
  FRepeatTimer->start();
}

void TRLPreviewForm::StepNext() {
  FNextHeld = true;
  FRepeatCount = 0;
  ActiveView().GoNext();
  FRepeatTimer->start();
}

void TRLPreviewForm::RepeatTick() {
  FRepeatCount += rlpreviewform_detail::RepeatInterval;
  if (FRepeatCount <= rlpreviewform_detail::RepeatDelay || FPriorHeld == FNextHeld) return;
  if (FPriorHeld)
    ActiveView().GoPrior();
  else
    ActiveView().GoNext();
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void TRLPreviewForm::ClickIfEnabled(QToolButton* button) {
  // A shortcut does what a click does, so a disabled button ignores it too.
  if (button->isEnabled()) button->click();
}

bool TRLPreviewForm::KeyDown(int key, bool ctrl, bool keypad) {
  if (key == Qt::Key_Escape) {
    Close();
    return true;
  }
  for (const rlpreviewform_detail::TRLMoveKey& move : rlpreviewform_detail::MoveKeys) {
    if (move.Key != key) continue;
    (ActiveView().*(ctrl ? move.WithCtrl : move.Plain))();
    return true;
  }
  QToolButton* target = nullptr;
  switch (key) {
    case Qt::Key_F:
    case Qt::Key_F3:
      if (!ctrl) return false;
      target = SpeedButtonSearch;
      break;
    case Qt::Key_P:
      target = SpeedButtonPrint;
      break;
    case Qt::Key_S:
      target = SpeedButtonSave;
      break;
    case Qt::Key_Plus:
      target = keypad ? SpeedButtonZoomUp : nullptr;
      break;
    case Qt::Key_Minus:
      target = keypad ? SpeedButtonZoomDown : nullptr;
      break;
    default:
      break;
  }
  if (!target) return false;
  // Without Ctrl these keys are swallowed and do nothing.
  if (ctrl) ClickIfEnabled(target);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TRLPreviewForm::Close() { FWindow->close(); }

void TRLPreviewForm::WindowClosed() {
  const Qt::WindowStates state = FWindow->windowState();
  RLPreviewDefaults().WindowState = state.testFlag(Qt::WindowMinimized)   ? wsMinimized
                                    : state.testFlag(Qt::WindowMaximized) ? wsMaximized
                                                                          : wsNormal;
  for (const std::unique_ptr<TRLPreview>& view : FViews)
    if (view->Pages()) view->Pages()->StopWaiting();
  if (FModalLoop) FModalLoop->quit();
  if (FFreeOnClose && !FClosed)
    QMetaObject::invokeMethod(
        qApp, [this] { delete this; }, Qt::QueuedConnection);
  FClosed = true;
}

void TRLPreviewForm::ApplyZoomFactor(double zoom) {
  TRLPreview& view = ActiveView();
  if (zoom == -1)
    view.ZoomFitWidth();
  else if (zoom == -2)
    view.ZoomFitPage();
  else if (zoom == -3)
    view.ZoomFitMultiple();
  else if (zoom > 0)
    view.SetZoom(zoom);
  RefreshZoom();
}

void TRLPreviewForm::ApplyWindowOptions(const TRLPreviewWindowOptions& options) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (options.BorderIcons.Contains(biSystemMenu))
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (options.BorderIcons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
  if (options.BorderIcons.Contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
  if (options.FormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  FWindow->setWindowFlags(flags);
  if (!options.Caption.empty()) FWindow->setWindowTitle(AnsiToQString(options.Caption));
  FWindowState = options.WindowState;
  const bool centred = options.Position == poScreenCenter || options.Position == poDesktopCenter ||
                       options.Position == poMainFormCenter ||
                       options.Position == poOwnerFormCenter;
  if (centred) CentreOnScreen(FWindow.get());
}

void TRLPreviewForm::ShowInState() {
  switch (FWindowState) {
    case wsMaximized:
      MaximizeWithNormalBounds(FWindow.get(), FWindow->normalGeometry());
      FWindow->show();
      break;
    case wsMinimized:
      FWindow->showMinimized();
      break;
    case wsNormal:
      FWindow->showNormal();
      break;
  }
  FWindow->raise();
  FWindow->activateWindow();
}

void TRLPreviewForm::RunModalLoop() {
  if (FClosed) return;
  QEventLoop loop;
  FModalLoop = &loop;
  loop.exec();
  FModalLoop = nullptr;
}

TRLPreviewForm* PreviewPageStore(TRLGraphicStorage& store, bool modal,
                                 const TRLPreviewWindowOptions& options) {
  auto form = std::make_unique<TRLPreviewForm>();
  form->SetPages(&store);
  form->ApplyWindowOptions(options);
  if (modal) form->FWindow->setWindowModality(Qt::ApplicationModal);
  form->ShowInState();
  // The fit modes measure the view, which has its size only once the window is shown.
  form->ApplyZoomFactor(RLPreviewDefaults().ZoomFactor);
  if (modal) {
    form->RunModalLoop();
    return nullptr;
  }
  form->FFreeOnClose = true;
  return form.release();
}

}  // namespace banded
