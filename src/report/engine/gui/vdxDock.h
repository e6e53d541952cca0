// The pieces windows arrange their tool bars and tool windows with: the panel that holds a box
// inside a tool bar, the dock site with its grip splitter, and the routines that keep tool bars,
// dock sites and forms in the report's settings store ("ToolBar4.", "Dock4." and "Form4."
// sections). Dragging tool windows onto sites with the mouse is the designer's business; a site
// here docks what it is handed.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <string_view>

class QSplitter;
class QToolBar;
class TCustomIniFile;

namespace report {

class TDockSplitter;

// A small opaque panel in the button-face colour that holds a control inside a tool bar (the zoom
// and page-number boxes of the preview). It asks the tool bar for the size it was given.
class TvdxTBPanel : public QWidget {
public:
  // 8 x 8 until the caller sizes it.
  explicit TvdxTBPanel(QWidget* parent = nullptr);
  QSize sizeHint() const override { return size(); }

protected:
  void paintEvent(QPaintEvent* event) override;
};

// A panel along one edge of its parent that holds docked tool windows one after the other, with a
// TDockSplitter beside it that resizes it and, through its grip, collapses and expands it. The
// site's size across its edge (its width at the left or right, its height at the top or bottom)
// is fixed, so a layout of its parent keeps it.
class TvdxDockSite : public QWidget {
public:
  // Left-aligned, 10 x 10, auto-sizing, its splitter hidden.
  explicit TvdxDockSite(QWidget* parent = nullptr, Qt::Edge side = Qt::LeftEdge);
  ~TvdxDockSite() override;

  Qt::Edge Side() const { return FSide; }
  void SetSide(Qt::Edge side);
  // True when the site's size across follows its tool windows: it shrinks to 0 when the last
  // leaves.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // The width of a left or right site, the height of a top or bottom one.
  int SizeAcross() const;
  void SetSizeAcross(int size);
  bool Vertical() const { return FSide == Qt::LeftEdge || FSide == Qt::RightEdge; }

  int DockClientCount() const;
  QWidget* DockClient(int index) const;

  // Whether the site takes control, and DropSize = its size across the site. A site of a
  // designer window takes only controls of windows of the designer's name.
  bool DockOver(QWidget* control);
  // Docks control (after DockOver agreed) at the end: a control smaller than DropSize across
  // the site gets DropSize, and so does the site. The splitter shows. False when refused.
  bool DockDrop(QWidget* control);
  // Takes control out of the site into newTarget (null: a tool window of its own); false, with
  // nothing changed, when newTarget belongs to a window of another name than the designer's.
  // The splitter hides when no control remains.
  bool DoUnDock(QWidget* control, QWidget* newTarget);
  // The control of a loaded layout's name: the first widget of DesignerForm whose name holds
  // name, else the top-level window of that name; null when none.
  QWidget* ReloadDockedControl(const std::string& name) const;

  // The docked controls' names and sizes, in order, as layout bytes; LoadLayout docks the
  // controls the names find (ReloadDockedControl) first, in that order with those sizes, and
  // leaves everything as it is for bytes that are no layout.
  std::string SaveLayout() const;
  void LoadLayout(std::string_view bytes);

  // The designer window that owns the site; null in other uses.
  QPointer<QWidget> DesignerForm;
  // The size across of the control last dragged over the site.
  int DropSize = 0;
  // The size across the site takes when it is expanded again.
  int ExpandedSize = 0;
  // Owned by the site, a sibling of it in its parent.
  QPointer<TDockSplitter> SiteSplitter;

protected:
  bool event(QEvent* event) override;

private:
  // The splitter beside the site, in the parent's box layout when the site is in one.
  void PlaceSplitter();
  // The window whose name a control's owner has.
  bool SameOwner(const QWidget* other) const;
  // Docks control at index (-1: at the end), taking it from the site that held it.
  void Dock(QWidget* control, int index);

  QSplitter* FClients;
  Qt::Edge FSide;
  bool FAutoSize = true;
};

// The 6-pixel bar beside a dock site: dragging it resizes the site, a click on the grip in its
// middle collapses the site or expands it to ExpandedSize.
class TDockSplitter : public QWidget {
public:
  explicit TDockSplitter(TvdxDockSite* site);

  // Where the grip is, in the splitter's coordinates.
  QRect GripRect() const;
  // The hand within 20 pixels of the grip's centre along the splitter, else the split cursor.
  Qt::CursorShape CursorAt(const QPoint& point) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void ToggleSite();

  TvdxDockSite* FSite;
  bool FMouseDown = false;
  QPoint FPressPoint;
  int FPressSize = 0;
};

// Position, size, visibility and place of a tool bar in "ToolBar4." + its name: "Float" and the
// floating window's place, or "Dock4" naming the main window it sits in (not written for a
// floating tool bar). Restoring floats it or docks it into the main window "Dock4" names among
// its window's widgets; unreadable values give the defaults (the tool bar's own, docked,
// visible).
void SaveToolbarState(TCustomIniFile& ini, QToolBar* toolbar);
void RestoreToolbarState(TCustomIniFile& ini, QToolBar* toolbar);
// The site's layout as hexadecimal "Data", its size and ExpandedSize ("Size") in "Dock4." + its
// name. An empty "Data", or one that is not whole hexadecimal, leaves the layout as it is.
void SaveDockSiteState(TCustomIniFile& ini, TvdxDockSite* site);
void RestoreDockSiteState(TCustomIniFile& ini, TvdxDockSite* site);
// Bounds, "Maximized", "Visible" and the hosting site's name "Dock4" of a form in "Form4." + its
// class name, which is "T" + its object name (forms are named after their class without the
// "T"). Restoring docks the form into the site "Dock4" finds as a path ("Form.Site", or a site
// of the form's owner) and shows it when "Visible", except the designer window and dialogs,
// whose visibility is their own. A window without a stored place is centred on the screen. A
// maximised window also keeps the bounds it returns to ("NormalLeft", "NormalTop",
// "NormalWidth", "NormalHeight"); restored maximised without them, it returns to its own size
// centred on the screen.
void SaveFormState(TCustomIniFile& ini, QWidget* form);
void RestoreFormState(TCustomIniFile& ini, QWidget* form);

}  // namespace report
