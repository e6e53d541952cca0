// The object inspector's tool window over its logic (report/designer/vdxInsp.h): the object combo,
// the two tabs, the grid painted through the platform canvas into an off-screen image, the in-place
// editor with its ellipsis and drop-down buttons, and the hint panel with the current property's
// name and description, and the drop-down list on a popup window. Whatever the user does is handed
// to the logic; the window then shows what the logic holds.
#pragma once

#include <QWidget>
#include <memory>

#include "report/designer/vdxInsp.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSplitter;
class QTabBar;
class QToolButton;

namespace report {

class TvdxObjectInspectorForm : public QWidget {
public:
  // owner must be a designer window: any other raises "The Owner of the object inspector should
  // be TvdxCustomDesigner".
  explicit TvdxObjectInspectorForm(QWidget* owner);
  ~TvdxObjectInspectorForm() override;

  TvdxObjectInspector& Model() { return *FModel; }
  // The name column's width and the hint panel's height, as the settings store keeps them; a
  // width of -1, or one that leaves less than 10 pixels, gives half the grid.
  int SplitPos() const;
  int HintHeight() const;
  void SetSplitPositions(int splitPos, int hintHeight);
  void SetInspectorColor(TColor color);

  QComboBox* ObjectsCB = nullptr;
  QTabBar* Tabs = nullptr;
  QScrollArea* Box = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* HintPanel = nullptr;
  QLabel* PropL = nullptr;
  QLabel* DescrL = nullptr;
  QWidget* PB = nullptr;
  QLineEdit* Edit1 = nullptr;
  QWidget* EditPanel = nullptr;
  QToolButton* EditBtn = nullptr;
  QWidget* ComboPanel = nullptr;
  QToolButton* ComboBtn = nullptr;
  // The open drop-down list; null while none is open.
  QListWidget* ListBox = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The context menu's keys act on Edit1 from anywhere in the window, before the designer's
  // shortcuts on the same keys (Qt hands a tool window's other keys to its owner's shortcuts, so
  // those work while the inspector has the focus, docked or floating).
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void CreateControls();
  // Shows what the logic holds.
  void Sync();
  void MeasureRows();
  void GridResized();
  // The current row's choices on a popup window under the editor.
  void DropDown();

  std::unique_ptr<TvdxObjectInspector> FModel;
  QWidget* FPanel = nullptr;
  int FStoredSplitPos = -1;
  bool FSyncing = false;
};

}  // namespace report
