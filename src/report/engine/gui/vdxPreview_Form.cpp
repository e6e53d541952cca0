// The preview window built in code. Its keys are seen before the focused control (the window's
// key preview) through an event filter, the wheel always reaches the preview control, and a
// modal window runs its own event loop, since the window is a top-level widget, not a dialog.
#include "report/engine/gui/vdxPreview_Form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <memory>
#include <string>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/engine/gui/vdxDock.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr int ClientWidth = 803;
constexpr int ClientHeight = 584;
constexpr int ButtonHeight = 23;
constexpr int FirstPanelWidth = 200;
// The zoom box's two fitting modes follow its six percentages.
constexpr int PageWidthItem = 6;
constexpr int WholePageItem = 7;

QIcon PreviewImage(int index) {
  return QIcon(ImageListPixmap(GlobalResources().PreviewButtonImages(), index));
}

bool HasDrillDownGroup(const TvdxReport* report) {
  if (!report) return false;
  for (TvdxComponent* object : report->AllObjects())
    if (auto* header = dynamic_cast<TvdxGroupHeader*>(object); header && header->DrillDown)
      return true;
  return false;
}

}  // namespace

TvdxPreviewForm::TvdxPreviewForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("vdxPreviewForm");
  setWindowTitle(ResText(100));
  CreateToolBar();
  FPreview = new TvdxPreview(this);
  FPreview->setObjectName("PreviewControl");
  FPreview->SetBorderStyle(false);
  CreateStatusBar();
  CreateMenus();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar);
  layout->addWidget(FPreview, 1);
  layout->addWidget(StatusBar);
  resize(ClientWidth, ClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  FPreview->PreviewForm = this;
  FPreview->OnPageChanged = [this](TvdxPreview*, int pageNo) { UpdatePageStatus(pageNo); };
  FPreview->OnDblClick() = [this] {
    if (FullScreenOn) FullScreenBtnClick();
  };
  qApp->installEventFilter(this);
  // The program brought back while the window is minimized brings the window back first.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                   [this](Qt::ApplicationState state) {
                     if (state != Qt::ApplicationActive || !isMinimized()) return;
                     showNormal();
                     activateWindow();
                   });
}

// The children go while the window is still whole: a box losing its focus as it goes may signal
// a handler of the window.
TvdxPreviewForm::~TvdxPreviewForm() {
  qApp->removeEventFilter(this);
  if (TvdxReport* report = FPreview->Report; report && report->PreviewForm() == this)
    report->SetPreviewForm(nullptr);
  qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
}

QToolButton* TvdxPreviewForm::NewButton(const char* name, int image, int caption, int hint) {
  auto* button = new QToolButton(ToolBar);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setMinimumHeight(ButtonHeight);
  if (image >= 0) button->setIcon(PreviewImage(image));
  if (caption > 0) button->setText(ResText(caption));
  if (hint > 0) button->setToolTip(ResText(hint));
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  AddToToolBar(button);
  return button;
}

// Each widget keeps its own height in the middle of the bar, which is as tall as the tallest (a
// button with its caption under the picture).
void TvdxPreviewForm::AddToToolBar(QWidget* widget) {
  ToolBar->layout()->addWidget(widget);
  ToolBar->layout()->setAlignment(widget, Qt::AlignVCenter);
}

QWidget* TvdxPreviewForm::NewSeparator(const char* name) {
  auto* line = new QFrame(ToolBar);
  line->setObjectName(name);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setFixedHeight(ButtonHeight);
  AddToToolBar(line);
  return line;
}

void TvdxPreviewForm::CreateToolBar() {
  ToolBar = new QWidget(this);
  ToolBar->setObjectName("ToolBar");
  auto* row = new QHBoxLayout(ToolBar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  auto connect = [this](QToolButton* button, void (TvdxPreviewForm::*handler)()) {
    QObject::connect(button, &QToolButton::clicked, this,
                     [this, handler] { RunEventHandler([this, handler] { (this->*handler)(); }); });
  };
  auto run = [this](QToolButton* button, auto action) {
    QObject::connect(button, &QToolButton::clicked, this, [action] { RunEventHandler(action); });
  };
  PrintB = NewButton("PrintB", 2, 101, 102);
  run(PrintB, [this] {
    FPreview->PrintReport();
    setEnabled(true);
  });
  OpenB = NewButton("OpenB", 0, 103, 104);
  run(OpenB, [this] {
    FPreview->OpenWithDialog();
    if (TvdxReport* report = FPreview->Report; report && !report->ReportOptions()->Name.empty())
      setWindowTitle(AnsiToQString(report->ReportOptions()->Name));
  });
  SaveB = NewButton("SaveB", 1, 105, 106);
  run(SaveB, [this] { FPreview->SaveWithDialog(); });
  ExportB = NewButton("ExportB", 3, 107, 108);
  ExportB->setPopupMode(QToolButton::InstantPopup);
  PdfB = NewButton("PdfB", 24, 0, 151);
  run(PdfB, [this] {
    if (PdfFilter) FPreview->Export(PdfFilter);
  });
  EmailB = NewButton("EmailB", 23, 0, 152);
  run(EmailB, [this] {
    if (EmailFilter) FPreview->Export(EmailFilter);
  });
  PdfB->setVisible(false);
  EmailB->setVisible(false);
  FindB = NewButton("FindB", 4, 109, 110);
  run(FindB, [this] { FPreview->FindWithDialog(); });
  Sep1 = NewSeparator("Sep1");
  ZoomPlusB = NewButton("ZoomPlusB", 15, 124, 125);
  run(ZoomPlusB, [this] { FPreview->SetZoomFactor(FPreview->ZoomFactor + 0.25); });
  CreateZoomBox();
  ZoomMinusB = NewButton("ZoomMinusB", 16, 126, 127);
  run(ZoomMinusB, [this] { FPreview->SetZoomFactor(FPreview->ZoomFactor - 0.25); });
  FullScreenBtn = NewButton("FullScreenBtn", 22, 0, 150);
  connect(FullScreenBtn, &TvdxPreviewForm::FullScreenBtnClick);
  Sep2 = NewSeparator("Sep2");
  OutlineB = NewButton("OutlineB", 12, 128, 129);
  OutlineB->setCheckable(true);
  connect(OutlineB, &TvdxPreviewForm::OutlineBClick);
  ThumbB = NewButton("ThumbB", 5, 130, 131);
  ThumbB->setCheckable(true);
  connect(ThumbB, &TvdxPreviewForm::ThumbBClick);
  PageSettingsB = NewButton("PageSettingsB", 7, 120, 121);
  run(PageSettingsB, [this] { FPreview->PageSettings(); });
  DesignerB = NewButton("DesignerB", 21, 132, 133);
  run(DesignerB, [this] { FPreview->EditPage(); });
  DesignerB->installEventFilter(this);
  Sep5 = NewSeparator("Sep5");
  FirstB = NewButton("FirstB", 8, 134, 135);
  run(FirstB, [this] { FPreview->GoFirst(); });
  PriorB = NewButton("PriorB", 9, 136, 137);
  run(PriorB, [this] { FPreview->GoPrior(); });
  CreatePageBox();
  NextB = NewButton("NextB", 10, 138, 139);
  run(NextB, [this] { FPreview->GoNext(); });
  LastB = NewButton("LastB", 11, 140, 141);
  run(LastB, [this] { FPreview->GoLast(); });
  row->addSpacing(35);
  CancelB = NewButton("CancelB", -1, 0, 0);
  CancelB->setText(ResText("clClose"));
  CancelB->setToolButtonStyle(Qt::ToolButtonTextOnly);
  CancelB->setMinimumWidth(68);
  connect(CancelB, &TvdxPreviewForm::CancelBClick);
  row->addStretch();
}

void TvdxPreviewForm::CreateZoomBox() {
  Sep3 = new TvdxTBPanel(ToolBar);
  Sep3->setObjectName("Sep3");
  Sep3->setFixedSize(56, ButtonHeight);
  ZoomCB = new TvdxComboBox(Sep3);
  ZoomCB->setObjectName("ZoomCB");
  ZoomCB->setEditable(true);
  ZoomCB->setInsertPolicy(QComboBox::NoInsert);
  ZoomCB->SetListWidth(100);
  ZoomCB->setToolTip(ResText(119));
  for (const char* item : {"25%", "50%", "75%", "100%", "150%", "200%"}) ZoomCB->addItem(item);
  ZoomCB->addItem(ResText("zmPageWidth"));
  ZoomCB->addItem(ResText("zmWholePage"));
  ZoomCB->setEditText("100%");
  ZoomCB->setGeometry(0, 0, 56, ButtonHeight);
  QObject::connect(ZoomCB, &QComboBox::activated, this,
                   [this] { RunEventHandler([this] { ZoomCBClick(); }); });
  AddToToolBar(Sep3);
}

void TvdxPreviewForm::CreatePageBox() {
  Sep4 = new TvdxTBPanel(ToolBar);
  Sep4->setObjectName("Sep4");
  Sep4->setFixedSize(47, ButtonHeight);
  PageE = new QLineEdit("1", Sep4);
  PageE->setObjectName("PageE");
  PageE->setFrame(false);
  PageE->setToolTip(ResText(142));
  PageE->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), PageE));
  PageE->setGeometry(2, 3, 43, ButtonHeight - 6);
  AddToToolBar(Sep4);
}

void TvdxPreviewForm::CreateStatusBar() {
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(StatusBar);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    StatusPanels[i]->setFrameShape(QFrame::Panel);
    StatusPanels[i]->setFrameShadow(QFrame::Sunken);
  }
  StatusBar->addWidget(StatusPanels[0]);
  StatusPanels[0]->setFixedWidth(FirstPanelWidth);
  // The other two share what the first leaves, half each.
  StatusBar->addWidget(StatusPanels[1], 1);
  StatusBar->addWidget(StatusPanels[2], 1);
  if (QGuiApplication::primaryScreen() &&
      QGuiApplication::primaryScreen()->logicalDotsPerInch() > 96)
    StatusBar->setFixedHeight(24);
}

void TvdxPreviewForm::CreateMenus() {
  ExportPopup = new QMenu(this);
  ExportPopup->setObjectName("ExportPopup");
  ExportB->setMenu(ExportPopup);
  HiddenMenu = new QMenu(this);
  HiddenMenu->setObjectName("HiddenMenu");
  Showtemplate1 = HiddenMenu->addAction("Show template");
  Showtemplate1->setObjectName("Showtemplate1");
  QObject::connect(Showtemplate1, &QAction::triggered, this,
                   [this] { RunEventHandler([this] { FPreview->ShowTemplate(); }); });
  RightMenu = new QMenu(this);
  RightMenu->setObjectName("RightMenu");
  CollapseMI = RightMenu->addAction(PreviewImage(13), ResText(601));
  CollapseMI->setObjectName("CollapseMI");
  QObject::connect(CollapseMI, &QAction::triggered, this,
                   [this] { RunEventHandler([this] { CollapseAllClick(); }); });
  ExpandMI = RightMenu->addAction(PreviewImage(14), ResText(600));
  ExpandMI->setObjectName("ExpandMI");
  QObject::connect(ExpandMI, &QAction::triggered, this,
                   [this] { RunEventHandler([this] { ExpandAllClick(); }); });
  N1 = RightMenu->addSeparator();
  N1->setObjectName("N1");
}

TvdxCustomPreview* TvdxPreviewForm::PreviewControl() { return FPreview; }

void TvdxPreviewForm::ApplyReportOptions() {
  FPreview->AttachReport();
  TvdxReport* report = FPreview->Report;
  const TvdxPreviewOptions& options = *report->PreviewOptions();
  if (options.Maximized) MaximizeWithNormalBounds(this, normalGeometry());
  FPreview->SetZoomFactor(options.Zoom);
  FPreview->SetZoomKind(options.ZoomMode);
  DesignerB->setEnabled(options.AllowEdit);
  FPreview->Workspace->RightToLeft = options.RTLPreview;
  ShowButtons();
  FillExportMenu();
  if (!report->ReportOptions()->Name.empty())
    setWindowTitle(AnsiToQString(report->ReportOptions()->Name));
  BuildRightMenu();
  UpdateControls();
}

void TvdxPreviewForm::ShowButtons() {
  const TvdxPreviewButtons buttons = FPreview->Report->PreviewOptions()->Buttons;
  const bool zoom = buttons.Contains(pbZoom);
  PrintB->setVisible(buttons.Contains(pbPrint));
  OpenB->setVisible(buttons.Contains(pbLoad));
  SaveB->setVisible(buttons.Contains(pbSave));
  FindB->setVisible(buttons.Contains(pbFind));
  Sep1->setVisible(zoom);
  ZoomPlusB->setVisible(zoom);
  Sep3->setVisible(zoom);
  ZoomMinusB->setVisible(zoom);
  FullScreenBtn->setVisible(zoom && !buttons.Contains(pbNoFullScreen));
  OutlineB->setVisible(buttons.Contains(pbOutline));
  ThumbB->setVisible(buttons.Contains(pbOutline));
  PageSettingsB->setVisible(buttons.Contains(pbPageSetup));
  // Editing a page needs the designer, which a program without one does not have.
  DesignerB->setVisible(buttons.Contains(pbEdit) && DesignerClass);
  Sep2->setVisible(!PageSettingsB->isHidden() || !DesignerB->isHidden());
  const bool navigator = buttons.Contains(pbNavigator);
  for (QWidget* widget :
       {static_cast<QWidget*>(Sep5), static_cast<QWidget*>(FirstB), static_cast<QWidget*>(PriorB),
        static_cast<QWidget*>(Sep4), static_cast<QWidget*>(NextB), static_cast<QWidget*>(LastB)})
    widget->setVisible(navigator);
  CancelB->setVisible(!buttons.Contains(pbNoClose));
  const Qt::ToolButtonStyle style = FPreview->Report->PreviewOptions()->ShowCaptions
                                        ? Qt::ToolButtonTextUnderIcon
                                        : Qt::ToolButtonIconOnly;
  for (QToolButton* button : ToolBar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    if (button != CancelB)
      button->setToolButtonStyle(button->text().isEmpty() ? Qt::ToolButtonIconOnly : style);
}

void TvdxPreviewForm::FillExportMenu() {
  ExportPopup->clear();
  PdfFilter = nullptr;
  EmailFilter = nullptr;
  TvdxExportFilterCollection& filters = ExportFilterRegistry();
  for (int i = 0; i < filters.Count(); ++i) {
    TvdxCustomExportFilter* filter = filters.GetItems(i);
    QAction* item = ExportPopup->addAction(AnsiToQString(filter->GetExportCaption() + "..."));
    QObject::connect(item, &QAction::triggered, this,
                     [this, i] { RunEventHandler([this, i] { ExportMenuClick(i); }); });
    const std::string& name = filter->ClassType()->ClassName();
    if (name == "TvdxPDFExport") PdfFilter = filter;
    if (name == "TvdxMailExport") EmailFilter = filter;
  }
  const TvdxPreviewButtons buttons = FPreview->Report->PreviewOptions()->Buttons;
  ExportB->setVisible(buttons.Contains(pbExport) && filters.Count() > 0);
  const bool quick = buttons.Contains(pbExportQuick);
  PdfB->setVisible(quick && PdfFilter);
  EmailB->setVisible(quick && !buttons.Contains(pbNoEmail) && EmailFilter);
}

void TvdxPreviewForm::ExportMenuClick(int index) {
  TvdxExportFilterCollection& filters = ExportFilterRegistry();
  if (index < filters.Count()) FPreview->Export(filters.GetItems(index));
  setEnabled(true);
}

// The menu repeats the visible buttons of the tool bar's first two groups under their hints.
void TvdxPreviewForm::BuildRightMenu() {
  const QList<QAction*> actions = RightMenu->actions();
  for (int i = actions.indexOf(N1) + 1; i < actions.size(); ++i) delete actions[i];
  FMenuItems.clear();
  int separators = 0;
  for (int i = 0; i < ToolBar->layout()->count(); ++i) {
    QWidget* widget = ToolBar->layout()->itemAt(i)->widget();
    if (widget == Sep1 || widget == Sep2 || widget == Sep5) {
      if (++separators == 2) break;
      RightMenu->addSeparator();
      continue;
    }
    auto* button = qobject_cast<QToolButton*>(widget);
    if (!button || button->isHidden() || button->toolTip().isEmpty() || button->isCheckable())
      continue;
    QAction* item = RightMenu->addAction(button->icon(), button->toolTip());
    item->setObjectName(button->objectName() + "MI");
    if (QMenu* menu = button->menu()) {
      auto* sub = new QMenu(RightMenu);
      for (QAction* entry : menu->actions()) sub->addAction(entry);
      item->setMenu(sub);
    } else {
      QObject::connect(item, &QAction::triggered, button, &QToolButton::click);
    }
    FMenuItems.emplace_back(button, item);
  }
}

void TvdxPreviewForm::SwitchButton(QToolButton* button, bool enabled) {
  button->setEnabled(enabled);
  button->setDown(false);
  for (const auto& [owner, item] : FMenuItems)
    if (owner == button) item->setEnabled(enabled);
}

void TvdxPreviewForm::UpdateControls() {
  const bool running = FPreview->ReportRunning;
  const bool store = !running && FPreview->PageCount() > 0;
  for (QToolButton* button : {PrintB, OpenB, SaveB, ExportB, PdfB, EmailB, FindB, PageSettingsB})
    SwitchButton(button, store);
  TvdxReport* report = FPreview->Report;
  SwitchButton(DesignerB, !running && report && report->PreviewOptions()->AllowEdit);
  const bool drillDown = !running && HasDrillDownGroup(report);
  for (QAction* item : {ExpandMI, CollapseMI, N1}) item->setVisible(drillDown);
}

void TvdxPreviewForm::SetCancelCaption(const std::string& caption) {
  CancelB->setText(AnsiToQString(caption));
}

void TvdxPreviewForm::ShowPanelButtons(bool outlineVisible, bool thumbnailVisible) {
  OutlineB->setChecked(outlineVisible);
  ThumbB->setChecked(thumbnailVisible);
}

void TvdxPreviewForm::UpdateZoomText() {
  ZoomCB->setEditText(QString("%1%").arg(std::lround(FPreview->ZoomFactor * 100)));
}

void TvdxPreviewForm::PostZoomText() {
  QMetaObject::invokeMethod(
      this, [this] { RunEventHandler([this] { UpdateZoomText(); }); }, Qt::QueuedConnection);
}

void TvdxPreviewForm::UpdatePageStatus(int pageNo) {
  const TvdxReport* report = FPreview->Report;
  const TvdxCustomEngine* engine = report ? report->Engine() : nullptr;
  const int count = FPreview->PageCount();
  std::string status;
  if (engine && engine->Running && !engine->FinalPass) {
    // The table's text ends with the blank that comes before the number.
    status = GlobalResources().Get("clFirstPass");
    if (status.empty() || status.back() != ' ') status += ' ';
    status += IntToStr(count);
  } else {
    status = Format(GlobalResources().Get("clPageOf"), {pageNo, count});
  }
  StatusPanels[0]->setText(AnsiToQString(status));
  PageE->setText(QString::number(pageNo));
}

void TvdxPreviewForm::ShowStatusText(const std::string& text, bool altPanel) {
  QLabel* panel = StatusPanels[altPanel ? 2 : 1];
  if (!(altPanel && text.empty() && panel->text().isEmpty())) panel->setText(AnsiToQString(text));
  UiService().ProcessMessages();
}

void TvdxPreviewForm::ZoomCBClick() {
  FPreview->setFocus();
  const int item = ZoomCB->findText(ZoomCB->currentText(), Qt::MatchExactly);
  if (item == PageWidthItem) {
    FPreview->SetZoomKind(zmPageWidth);
  } else if (item == WholePageItem) {
    FPreview->SetZoomKind(zmWholePage);
  } else {
    QString number = ZoomCB->currentText();
    number.replace('%', ' ').remove(' ');
    if (!number.isEmpty()) FPreview->SetZoomFactor(StrToFloatLoose(QStringToAnsi(number)) / 100);
  }
  PostZoomText();
}

// An empty box has no page to go to.
void TvdxPreviewForm::PageEEnter() {
  if (PageE->text().isEmpty()) return;
  FPreview->GoToPage(StrToInt(QStringToAnsi(PageE->text())));
  FPreview->setFocus();
}

void TvdxPreviewForm::OutlineBClick() {
  if (OutlineB->isChecked()) ThumbB->setChecked(false);
  FPreview->SetOutlineVisible(OutlineB->isChecked());
}

void TvdxPreviewForm::ThumbBClick() {
  if (ThumbB->isChecked()) OutlineB->setChecked(false);
  FPreview->SetThumbnailVisible(ThumbB->isChecked());
}

void TvdxPreviewForm::FullScreenBtnClick() {
  FullScreenOn = !FullScreenOn;
  if (FullScreenOn) {
    FFlagsBeforeFullScreen = windowFlags();
    FSavedWindowState = windowState();
    ToolBar->hide();
    StatusBar->hide();
    setWindowFlags(FFlagsBeforeFullScreen | Qt::FramelessWindowHint);
    showMaximized();
    return;
  }
  setWindowFlags(FFlagsBeforeFullScreen);
  setWindowState(FSavedWindowState);
  ToolBar->show();
  StatusBar->show();
  show();
}

void TvdxPreviewForm::CancelBClick() {
  if (FPreview->ReportRunning)
    FPreview->CancelReport();
  else
    close();
}

void TvdxPreviewForm::SetDrillDown(bool expand) {
  TvdxReport* report = FPreview->Report;
  if (!report) return;
  FPreview->LockView();
  for (TvdxComponent* object : report->AllObjects())
    if (auto* header = dynamic_cast<TvdxGroupHeader*>(object); header && header->DrillDown)
      header->ExpandDrillDown = expand;
  report->DrillState()->Clear();
  FPreview->RebuildReport();
  if (!expand) FPreview->GoToPage(1);
}

void TvdxPreviewForm::CollapseAllClick() { SetDrillDown(false); }
void TvdxPreviewForm::ExpandAllClick() { SetDrillDown(true); }

void TvdxPreviewForm::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  // Over another modal window (the designer's), the window manager must know whose it is: it
  // hands the focus of a window group to that group's modal window, and of two unrelated ones it
  // would pick the designer, deaf behind the preview, once both come back from being minimised.
  if (QWidget* owner = DialogOwner(nullptr); owner && owner != this) {
    winId();
    windowHandle()->setTransientParent(owner->windowHandle());
  }
  show();
  FPreview->setFocus();
  if (FClosed) return;
  QEventLoop loop;
  FModalLoop = &loop;
  loop.exec();
  FModalLoop = nullptr;
}

void TvdxPreviewForm::ShowModeless() {
  FreeOnClose = true;
  show();
  FPreview->setFocus();
}

void TvdxPreviewForm::Close() { close(); }

// FormCloseQuery refuses while a run feeds the preview; FormClose tells the report.
void TvdxPreviewForm::closeEvent(QCloseEvent* event) {
  if (FPreview->ReportRunning) {
    event->ignore();
    return;
  }
  event->accept();
  FClosed = true;
  RunEventHandler([this] {
    if (TvdxReport* report = FPreview->Report; report && report->OnClosePreview)
      report->OnClosePreview(this);
  });
  if (FModalLoop) FModalLoop->quit();
  if (FreeOnClose) deleteLater();
}

void TvdxPreviewForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && FModalLoop) FollowModalWindowState(*this);
}

void TvdxPreviewForm::contextMenuEvent(QContextMenuEvent* event) {
  RightMenu->popup(event->globalPos());
}

bool TvdxPreviewForm::KeyDown(int key, QObject* target) {
  switch (key) {
    case Qt::Key_Escape:
      // Full screen hides the Close button: Escape first brings the window back, as the person
      // who just pressed F11 expects, and closes it only then.
      if (FullScreenOn)
        FullScreenBtnClick();
      else
        CancelBClick();
      return true;
    case Qt::Key_F11:
      FullScreenBtnClick();
      return true;
    case Qt::Key_F1:
      GlobalResources().Help("TvdxPreviewForm");
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (target == ZoomCB || target == ZoomCB->lineEdit()) {
        ZoomCBClick();
        return true;
      }
      if (target == PageE) {
        PageEEnter();
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TvdxPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  if (event->type() == QEvent::KeyPress) {
    bool handled = false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    RunEventHandler([&] { handled = KeyDown(key, watched); });
    return handled;
  }
  if (event->type() == QEvent::Wheel && FPreview->isAncestorOf(widget)) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    const bool zoom = wheel->modifiers().testFlag(Qt::ControlModifier);
    RunEventHandler([&] { FPreview->WheelScroll(delta, false, zoom); });
    return true;
  }
  if (watched == DesignerB && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    HiddenMenu->popup(DesignerB->mapToGlobal(QPoint(0, DesignerB->height())));
    return true;
  }
  return false;
}

namespace {

std::unique_ptr<TvdxCustomPreviewWindow> MakePreviewForm(TvdxReport*) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  return std::make_unique<TvdxPreviewForm>();
}

}  // namespace

void RegisterPreviewForm() { SetPreviewFormFactory(MakePreviewForm); }

void UnregisterPreviewForm() { SetPreviewFormFactory(nullptr); }

}  // namespace report
