// The designer's small controls that live in windows: the scroll box holding the workspace, the
// rulers beside it, the colour and line selectors that drop down under tool buttons, and the
// system clipboard's text. What they show is worked out in the window-free part of the same module
// (report/designer/vdxDesgnCtrls.h), which also holds the undo buffer and the designer's clipboard.
#pragma once

#include <QScrollArea>
#include <functional>
#include <string>

#include "platform/graphics/Colors.h"
#include "platform/gui/Controls.h"
#include "report/designer/vdxDesgnCtrls.h"
#include "report/designer/vdxSynMemo.h"

class QComboBox;
class QKeyEvent;
class QMouseEvent;
class TCanvas;

namespace report {

class TvdxPopupForm;

// The scroll box of a report page. It keeps the focus while the user works on the page, so the
// keys reach the controls inside it (the workspace moves objects with arrows and cycles them
// with Tab): every key pressed or released is handed to each child of the scrolled content, in
// child order, and neither arrows nor Tab move the focus away. It does not scroll by keys.
class TvdxScrollBox : public QScrollArea {
public:
  explicit TvdxScrollBox(QWidget* parent = nullptr);

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void PassToChildren(QKeyEvent* event);
  // A child that leaves a key unused sends it back up here; it is not handed round again.
  bool FPassing = false;
};

// The application's clipboard (Qt's) as the script editor and the designer's clipboard use it;
// needs the application object.
class TvdxSystemTextClipboard : public TvdxTextClipboard {
public:
  std::u16string GetText() const override;
  void SetText(const std::u16string& text) override;
};

// A measuring strip beside the workspace: the scale in the designer's units from Offset on,
// following zoom (Scale) and scrolling (Start), with the mouse position marked. Aligned left it
// is the vertical ruler; otherwise the horizontal one. Every setter repaints.
class TvdxRuler : public QWidget {
public:
  explicit TvdxRuler(TAlign align, QWidget* parent = nullptr);

  TAlign Align() const { return FAlign; }
  int Offset() const { return FState.Offset; }
  void SetOffset(int value);
  double Scale() const { return FState.Scale; }
  void SetScale(double value);
  int Start() const { return FState.Start; }
  void SetStart(int value);
  TvdxRulerUnits Units() const { return FState.Units; }
  void SetUnits(TvdxRulerUnits value);
  double Position() const { return FState.Position; }
  void SetPosition(double value);
  // The scale's length in pixels; 0 runs it to the ruler's end.
  int Size() const { return FState.Size; }
  void SetSize(int value);

  // Set by the designer: pressing and moving the mouse drags a new guide out of the ruler; the
  // workspace knows such a drop by its source, the ruler.
  bool DragGuides = false;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Paint(TCanvas& canvas);

  TAlign FAlign;
  TvdxRulerState FState;
  bool FPressed = false;
  QPoint FPressAt;
};

// A small palette on a popup window of its own, dropped down under the control it is made for:
// pressing and moving mark the point under the mouse, releasing picks, calls the change event and
// closes the popup, which frees the selector with it.
class TvdxCustomSelector : public QWidget {
public:
  // The control's "tag" property, so that one handler tells the selectors of several buttons
  // apart.
  int Tag = 0;

protected:
  // Makes the popup with this selector (width x height) on it and shows it under owner.
  TvdxCustomSelector(QWidget* owner, int width, int height);
  // Closes the popup window, which frees it and the selector once control returns to the event
  // loop.
  void ClosePopup();
  TvdxPopupForm* Popup() const { return FPopup; }

  // The palette (the base draws its frame) and the mark of the point (x, y), pressed or hovered.
  virtual void Paint(TCanvas& canvas);
  virtual void DrawHighlight(TCanvas& canvas, int x, int y, bool pressed) = 0;
  virtual void Pick(int x, int y) = 0;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TvdxPopupForm* FPopup;
  bool FHighlighted = false;
  QPoint FPoint;
  bool FPressed = false;
};

// The 48 colours of SelectorColors and "Other...", which opens the colour dialog through the UI
// service and adds the colour chosen to the custom colours.
class TvdxColorSelector : public TvdxCustomSelector {
public:
  explicit TvdxColorSelector(QWidget* owner);

  TColor Color = clBlack;
  // The caption of the entry that opens the colour dialog.
  std::string OtherCaption = "Other...";
  std::function<void(TvdxColorSelector* sender)> OnColorChanged;

protected:
  void Paint(TCanvas& canvas) override;
  void DrawHighlight(TCanvas& canvas, int x, int y, bool pressed) override;
  void Pick(int x, int y) override;
};

// An editable box's choice, for as long as context lives: an item chosen (its index and text),
// or Enter on a text the box does not list (index -1); typed texts never join the list.
void ConnectTypedBox(QComboBox* box, QObject* context,
                     std::function<void(int index, const QString& text)> chosen);

// The six frame styles, solid to double.
class TvdxLineSelector : public TvdxCustomSelector {
public:
  explicit TvdxLineSelector(QWidget* owner);

  int Style = 0;
  std::function<void(TvdxLineSelector* sender)> OnStyleChanged;

protected:
  void Paint(TCanvas& canvas) override;
  void DrawHighlight(TCanvas& canvas, int x, int y, bool pressed) override;
  void Pick(int x, int y) override;
};

}  // namespace report
