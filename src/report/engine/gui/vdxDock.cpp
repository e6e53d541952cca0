// Dock sites, their grip splitters, tool-bar panels and the layout store. The dock layout is our
// own: the docked controls' names with their sizes, one "name<TAB>size" line each, so that a
// layout finds its controls by name again however the windows were made.
#include "report/engine/gui/vdxDock.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/IniFiles.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr int SplitterThickness = 6;
constexpr int GripHalfReach = 20;
constexpr QRgb GripColor = 0xC0D0D0;
constexpr int DefaultExpandedSize = 100;

std::string NameOf(const QObject* object) { return QStringToAnsi(object->objectName()); }

// The window a control belongs to: its parent's window (a docked tool window's is the window of
// the site; a tool window of its own keeps its parent as owner).
const QWidget* OwnerWindow(const QWidget* control) {
  return control->parentWidget() ? control->parentWidget()->window() : nullptr;
}

QWidget* FindTopLevel(const QString& name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == name) return window;
  return nullptr;
}

// "Form.Child" names a widget of a top-level window; a name without a dot a widget of owner.
QWidget* FindWidgetByPath(const QWidget* owner, const std::string& path) {
  const size_t dot = path.find('.');
  if (dot == std::string::npos)
    return owner ? owner->findChild<QWidget*>(AnsiToQString(path)) : nullptr;
  QWidget* form = FindTopLevel(AnsiToQString(path.substr(0, dot)));
  return form ? form->findChild<QWidget*>(AnsiToQString(path.substr(dot + 1))) : nullptr;
}

TvdxDockSite* HostingSite(const QWidget* control) {
  for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget())
    if (auto* site = dynamic_cast<TvdxDockSite*>(parent)) return site;
  return nullptr;
}

bool IsWholeHex(std::string_view text) {
  return text.size() % 2 == 0 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

struct TLayoutEntry {
  std::string Name;
  int Size = 0;
};

// The lines of a layout; false for bytes that are no layout (a line without a tab and a whole
// number after it).
bool ParseLayout(std::string_view bytes, std::vector<TLayoutEntry>& entries) {
  while (!bytes.empty()) {
    const size_t end = std::min(bytes.find('\n'), bytes.size());
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0) return false;
    const std::string size(line.substr(tab + 1));
    char* stop = nullptr;
    const long value = std::strtol(size.c_str(), &stop, 10);
    if (size.empty() || *stop != '\0' || value < 0 || value > 100000) return false;
    entries.push_back({std::string(line.substr(0, tab)), int(value)});
  }
  return true;
}

// The keys of bounds are "Left", "Top", "Width" and "Height", each after prefix.
void WriteBounds(TCustomIniFile& ini, const std::string& section, const QRect& bounds,
                 const std::string& prefix = "") {
  ini.WriteInteger(section, prefix + "Left", bounds.x());
  ini.WriteInteger(section, prefix + "Top", bounds.y());
  ini.WriteInteger(section, prefix + "Width", bounds.width());
  ini.WriteInteger(section, prefix + "Height", bounds.height());
}

// The stored bounds, each value the widget's own where the store has none or no number.
QRect ReadBounds(const TCustomIniFile& ini, const std::string& section, const QWidget* widget,
                 const std::string& prefix = "") {
  return QRect(ini.ReadInteger(section, prefix + "Left", widget->x()),
               ini.ReadInteger(section, prefix + "Top", widget->y()),
               ini.ReadInteger(section, prefix + "Width", widget->width()),
               ini.ReadInteger(section, prefix + "Height", widget->height()));
}

// The bounds a window stored maximised comes back to when taken out of that state: those saved
// beside the flag, else (a store of before they were kept, which has only the maximised bounds)
// its own size centred on the screen.
QRect StoredNormalBounds(const TCustomIniFile& ini, const std::string& section, QWidget* form) {
  if (ini.ValueExists(section, "NormalLeft")) return ReadBounds(ini, section, form, "Normal");
  PlaceAtDefaultBounds(form);
  return form->geometry();
}

}  // namespace

// ---- TvdxTBPanel

TvdxTBPanel::TvdxTBPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(8, 8);
}

void TvdxTBPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
}

// ---- TvdxDockSite

TvdxDockSite::TvdxDockSite(QWidget* parent, Qt::Edge side)
    : QWidget(parent), FClients(new QSplitter(this)), FSide(side) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FClients);
  FClients->setOrientation(Vertical() ? Qt::Vertical : Qt::Horizontal);
  FClients->setChildrenCollapsible(false);
  SiteSplitter = new TDockSplitter(this);
  SiteSplitter->hide();
  resize(10, 10);
  SetSizeAcross(10);
}

TvdxDockSite::~TvdxDockSite() { delete SiteSplitter.data(); }

void TvdxDockSite::SetSide(Qt::Edge side) {
  FSide = side;
  FClients->setOrientation(Vertical() ? Qt::Vertical : Qt::Horizontal);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  SetSizeAcross(Vertical() ? width() : height());
}

void TvdxDockSite::SetAutoSize(bool value) {
  FAutoSize = value;
  if (FAutoSize && DockClientCount() == 0) SetSizeAcross(0);
}

int TvdxDockSite::SizeAcross() const { return Vertical() ? width() : height(); }

void TvdxDockSite::SetSizeAcross(int size) {
  if (Vertical())
    setFixedWidth(size);
  else
    setFixedHeight(size);
  PlaceSplitter();
}

int TvdxDockSite::DockClientCount() const { return FClients->count(); }

QWidget* TvdxDockSite::DockClient(int index) const { return FClients->widget(index); }

bool TvdxDockSite::SameOwner(const QWidget* other) const {
  if (!DesignerForm) return true;
  const QWidget* owner = other ? OwnerWindow(other) : nullptr;
  return owner && owner->objectName() == DesignerForm->objectName();
}

bool TvdxDockSite::DockOver(QWidget* control) {
  if (!SameOwner(control)) return false;
  DropSize = Vertical() ? control->width() : control->height();
  return true;
}

void TvdxDockSite::Dock(QWidget* control, int index) {
  if (TvdxDockSite* previous = HostingSite(control); previous && previous != this)
    previous->DoUnDock(control, this);
  FClients->insertWidget(index, control);
  control->show();
}

bool TvdxDockSite::DockDrop(QWidget* control) {
  if (!SameOwner(control)) return false;
  Dock(control, -1);
  if (SizeAcross() < DropSize) {
    if (Vertical())
      control->resize(DropSize, control->height());
    else
      control->resize(control->width(), DropSize);
    SetSizeAcross(DropSize);
  }
  SiteSplitter->show();
  PlaceSplitter();
  return true;
}

bool TvdxDockSite::DoUnDock(QWidget* control, QWidget* newTarget) {
  if (newTarget && !SameOwner(newTarget)) return false;
  if (FClients->indexOf(control) < 0) return true;
  // A tool window of its own keeps the site's window as its owner.
  control->setParent(newTarget ? newTarget : window(), newTarget ? Qt::Widget : Qt::Tool);
  if (DockClientCount() == 0) {
    SiteSplitter->hide();
    if (FAutoSize) SetSizeAcross(0);
  }
  return true;
}

QWidget* TvdxDockSite::ReloadDockedControl(const std::string& name) const {
  const QString wanted = AnsiToQString(name);
  if (!name.empty() && DesignerForm)
    for (QWidget* widget : DesignerForm->findChildren<QWidget*>())
      if (widget->objectName().contains(wanted)) return widget;
  return FindTopLevel(wanted);
}

std::string TvdxDockSite::SaveLayout() const {
  std::string layout;
  const QList<int> sizes = FClients->sizes();
  for (int i = 0; i < DockClientCount(); ++i)
    layout += NameOf(DockClient(i)) + "\t" + std::to_string(sizes[i]) + "\n";
  return layout;
}

void TvdxDockSite::LoadLayout(std::string_view bytes) {
  std::vector<TLayoutEntry> entries;
  if (!ParseLayout(bytes, entries)) return;
  QList<int> sizes;
  for (const TLayoutEntry& entry : entries) {
    QWidget* control = ReloadDockedControl(entry.Name);
    if (!control || control == this || control->isAncestorOf(this)) continue;
    Dock(control, int(sizes.size()));
    sizes.append(entry.Size);
  }
  if (sizes.isEmpty()) return;
  // Controls docked before and not in the layout follow the listed ones at their sizes.
  const QList<int> current = FClients->sizes();
  sizes.append(current.mid(sizes.size()));
  FClients->setSizes(sizes);
  SiteSplitter->show();
  PlaceSplitter();
}

bool TvdxDockSite::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::ParentChange:
      if (SiteSplitter && SiteSplitter->parentWidget() != parentWidget()) {
        // A new parent hides a widget; the splitter keeps showing while the site has controls.
        const bool shown = !SiteSplitter->isHidden();
        SiteSplitter->setParent(parentWidget());
        SiteSplitter->setVisible(shown && parentWidget());
      }
      PlaceSplitter();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      PlaceSplitter();
      break;
    default:
      break;
  }
  return handled;
}

void TvdxDockSite::PlaceSplitter() {
  if (!SiteSplitter) return;
  if (Vertical())
    SiteSplitter->setFixedWidth(SplitterThickness);
  else
    SiteSplitter->setFixedHeight(SplitterThickness);
  const bool after = FSide == Qt::LeftEdge || FSide == Qt::TopEdge;
  auto* box = parentWidget() ? qobject_cast<QBoxLayout*>(parentWidget()->layout()) : nullptr;
  if (box && box->indexOf(this) >= 0) {
    const int site = box->indexOf(this);
    if (box->indexOf(SiteSplitter) != (after ? site + 1 : site - 1)) {
      box->removeWidget(SiteSplitter);
      box->insertWidget(after ? box->indexOf(this) + 1 : box->indexOf(this), SiteSplitter);
    }
    return;
  }
  const QRect site = geometry();
  switch (FSide) {
    case Qt::TopEdge:
      SiteSplitter->setGeometry(site.left(), site.top() + site.height(), site.width(),
                                SplitterThickness);
      break;
    case Qt::BottomEdge:
      SiteSplitter->setGeometry(site.left(), site.top() - SplitterThickness, site.width(),
                                SplitterThickness);
      break;
    case Qt::LeftEdge:
      SiteSplitter->setGeometry(site.left() + site.width(), site.top(), SplitterThickness,
                                site.height());
      break;
    case Qt::RightEdge:
      SiteSplitter->setGeometry(site.left() - SplitterThickness, site.top(), SplitterThickness,
                                site.height());
      break;
  }
}

// ---- TDockSplitter

TDockSplitter::TDockSplitter(TvdxDockSite* site) : QWidget(site->parentWidget()), FSite(site) {
  setObjectName("SiteSplitter");
  setMouseTracking(true);
}

QRect TDockSplitter::GripRect() const {
  if (FSite->Vertical()) return QRect(QPoint(0, height() / 2 - 14), QPoint(5, height() / 2 + 14));
  return QRect(QPoint(width() / 2 - 14, 0), QPoint(width() / 2 + 14, 5));
}

Qt::CursorShape TDockSplitter::CursorAt(const QPoint& point) const {
  const int along = FSite->Vertical() ? point.y() - height() / 2 : point.x() - width() / 2;
  if (std::abs(along) < GripHalfReach) return Qt::PointingHandCursor;
  return FSite->Vertical() ? Qt::SplitHCursor : Qt::SplitVCursor;
}

void TDockSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.fillRect(GripRect(), QColor(GripColor));
  // Seven raised dots three pixels apart: a white pixel with grey ones right of it, below it and
  // diagonally below it.
  const bool vertical = FSite->Vertical();
  const QPoint first = vertical ? QPoint(2, height() / 2 - 9) : QPoint(width() / 2 - 9, 2);
  for (int i = 0; i < 7; ++i) {
    const QPoint dot = first + (vertical ? QPoint(0, 3 * i) : QPoint(3 * i, 0));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawPoint(dot + QPoint(1, 0));
    painter.drawPoint(dot + QPoint(0, 1));
    painter.drawPoint(dot + QPoint(1, 1));
    painter.setPen(Qt::white);
    painter.drawPoint(dot);
  }
}

void TDockSplitter::ToggleSite() {
  FSite->SetAutoSize(false);
  if (FSite->SizeAcross() != 0) {
    FSite->ExpandedSize = FSite->SizeAcross();
    FSite->SetSizeAcross(0);
    return;
  }
  FSite->SetSizeAcross(FSite->ExpandedSize);
  FSite->SetAutoSize(true);
}

void TDockSplitter::mousePressEvent(QMouseEvent* event) {
  FMouseDown = true;
  if (CursorAt(event->position().toPoint()) == Qt::PointingHandCursor) {
    RunEventHandler([this] { ToggleSite(); });
    FMouseDown = false;
    return;
  }
  FPressPoint = event->globalPosition().toPoint();
  FPressSize = FSite->SizeAcross();
}

void TDockSplitter::mouseMoveEvent(QMouseEvent* event) {
  setCursor(CursorAt(event->position().toPoint()));
  if (!FMouseDown) return;
  const QPoint offset = event->globalPosition().toPoint() - FPressPoint;
  int delta = FSite->Vertical() ? offset.x() : offset.y();
  // A site at the right or bottom grows as the splitter moves away from it, to the left or up.
  if (FSite->Side() == Qt::RightEdge || FSite->Side() == Qt::BottomEdge) delta = -delta;
  const bool autoSize = FSite->AutoSize();
  FSite->SetAutoSize(false);
  FSite->SetSizeAcross(std::max(0, FPressSize + delta));
  FSite->SetAutoSize(autoSize);
}

void TDockSplitter::mouseReleaseEvent(QMouseEvent*) { FMouseDown = false; }

// ---- the layout store

void SaveToolbarState(TCustomIniFile& ini, QToolBar* toolbar) {
  const std::string section = "ToolBar4." + NameOf(toolbar);
  ini.WriteBool(section, "Float", toolbar->isFloating());
  ini.WriteBool(section, "Visible", toolbar->isVisible());
  // A floating tool bar is its own window, so its position is the floating window's.
  WriteBounds(ini, section, toolbar->geometry());
  if (!toolbar->isFloating())
    if (auto* bar = qobject_cast<QMainWindow*>(toolbar->parentWidget()))
      ini.WriteString(section, "Dock4", NameOf(bar));
}

void RestoreToolbarState(TCustomIniFile& ini, QToolBar* toolbar) {
  const std::string section = "ToolBar4." + NameOf(toolbar);
  const QRect bounds = ReadBounds(ini, section, toolbar);
  toolbar->hide();
  QWidget* parent = toolbar->parentWidget();
  if (ini.ReadBool(section, "Float", false)) {
    toolbar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    toolbar->setGeometry(bounds);
  } else {
    const std::string name = ini.ReadString(section, "Dock4", parent ? NameOf(parent) : "");
    QWidget* window = parent ? parent->window() : nullptr;
    QMainWindow* bar = nullptr;
    if (window && !name.empty())
      bar = window->objectName() == AnsiToQString(name)
                ? qobject_cast<QMainWindow*>(window)
                : window->findChild<QMainWindow*>(AnsiToQString(name));
    // A floating tool bar's window keeps its parent, so taking it back needs its flags reset.
    if (toolbar->isFloating()) toolbar->setWindowFlags(Qt::Widget);
    if (bar && bar != parent) bar->addToolBar(toolbar);
    toolbar->setGeometry(bounds);
  }
  toolbar->setVisible(ini.ReadBool(section, "Visible", true));
}

void SaveDockSiteState(TCustomIniFile& ini, TvdxDockSite* site) {
  const std::string section = "Dock4." + NameOf(site);
  ini.WriteString(section, "Data", BytesToHex(site->SaveLayout()));
  ini.WriteInteger(section, "Width", site->width());
  ini.WriteInteger(section, "Height", site->height());
  ini.WriteInteger(section, "Size", site->ExpandedSize);
}

void RestoreDockSiteState(TCustomIniFile& ini, TvdxDockSite* site) {
  const std::string section = "Dock4." + NameOf(site);
  const std::string data = ini.ReadString(section, "Data", "");
  if (!data.empty() && IsWholeHex(data)) site->LoadLayout(HexToBytes(data));
  const int width = ini.ReadInteger(section, "Width", site->width());
  const int height = ini.ReadInteger(section, "Height", site->height());
  const bool autoSize = site->AutoSize();
  site->SetAutoSize(false);
  site->resize(width, height);
  site->SetSizeAcross(site->Vertical() ? width : height);
  site->ExpandedSize = ini.ReadInteger(section, "Size", DefaultExpandedSize);
  site->SetAutoSize(autoSize);
}

void SaveFormState(TCustomIniFile& ini, QWidget* form) {
  const std::string section = "Form4.T" + NameOf(form);
  WriteBounds(ini, section, form->geometry());
  ini.WriteBool(section, "Maximized", form->isMaximized());
  if (form->isMaximized()) WriteBounds(ini, section, NormalBounds(form), "Normal");
  ini.WriteBool(section, "Visible", form->isVisible());
  const TvdxDockSite* site = HostingSite(form);
  ini.WriteString(section, "Dock4", site ? NameOf(site) : "");
}

void RestoreFormState(TCustomIniFile& ini, QWidget* form) {
  const std::string section = "Form4.T" + NameOf(form);
  if (ini.ReadBool(section, "Maximized", false)) {
    MaximizeWithNormalBounds(form, StoredNormalBounds(ini, section, form));
  } else {
    const QRect bounds = ReadBounds(ini, section, form);
    form->setGeometry(bounds);
    // A window never placed opens centred, not in the screen's corner with its title bar above
    // the screen.
    if (form->isWindow() && !ini.ValueExists(section, "Left")) CentreOnScreen(form);
    if (form->isWindow()) KeepNormalBounds(form);
  }
  const std::string dock = ini.ReadString(section, "Dock4", "");
  if (!dock.empty())
    if (auto* site = dynamic_cast<TvdxDockSite*>(FindWidgetByPath(OwnerWindow(form), dock));
        site && site != form && !form->isAncestorOf(site) && site->DockOver(form))
      site->DockDrop(form);
  // A dialog is shown by the one who opens it. Shown here and hidden again before the window
  // manager has mapped it, its modal run would leave it unmapped for good, waiting unseen.
  if (!dynamic_cast<const TvdxCustomDesigner*>(form) && !qobject_cast<QDialog*>(form))
    form->setVisible(ini.ReadBool(section, "Visible", true));
}

}  // namespace report
