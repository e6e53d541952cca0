// The designer's script editor as a widget: the model of vdxSynMemo painted on the platform
// canvas over QPainter, on a grid of cells the font module measures, with a drawn caret, the
// gutter's marks and the error strip; Qt's keys, mouse, wheel, clipboard and input method
// become the model's calls. The completion list opens in a popup window below the caret.
#pragma once

#include <functional>

#include "platform/graphics/GraphicsObjects.h"
#include "report/designer/vdxSynMemo.h"
#include "report/model/gui/vdxCtrls.h"

class QListWidget;
class TCanvas;

namespace report {

class TvdxPopupForm;

class TvdxSyntaxMemo : public TvdxScrollWin {
public:
  explicit TvdxSyntaxMemo(QWidget* parent = nullptr);
  ~TvdxSyntaxMemo() override;

  TvdxSyntaxMemoModel& Model() { return FModel; }

  // The line list; a change to it from outside resets the editor.
  TStrings& GetLines() { return FModel.GetLines(); }
  void SetLines(const TStrings& lines) { FModel.SetLines(lines); }
  void SetSyntax(std::string_view name) { FModel.SetSyntax(name); }
  void Undo() { FModel.Undo(); }
  bool Modified() const { return FModel.Modified; }
  void SetModified(bool value) { FModel.Modified = value; }

  // The attribute fonts take the editor font's name and size whenever it changes (setFont).
  TFont TextFont, CommentFont, KeywordFont, NumberFont, StringFont;
  TColor SelectionColor = clHighlight;
  TColor SelectionTextColor = clHighlightText;

  // The window's answer whether a drag from source is taken (accepting drops is the window's
  // choice too), and the drop of such a drag at the caret.
  std::function<bool(const QObject* source)> OnDragOver;
  std::function<void(const QObject* source)> OnDragDrop;

  // Paints the whole client area on canvas, as the paint event does.
  void PaintTo(TCanvas& canvas);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void HorzPositionChanged() override;
  void VertPositionChanged() override;

private:
  void FontChanged();
  void UpdateScrollBars();
  void PaintLine(TCanvas& canvas, int y);
  void PaintRun(TCanvas& canvas, int x, int y, std::string_view text, uint8_t code, bool selected);
  void PaintGutterMarks(TCanvas& canvas, int y, int top);
  void PaintErrorStrip(TCanvas& canvas);
  const TFont& AttributeFont(uint8_t code) const;
  void OpenCompletionWindow();
  void CloseCompletionWindow();

  TvdxSyntaxMemoModel FModel;
  std::unique_ptr<TvdxTextClipboard> FClipboard;
  bool FCourierNew = false;
  bool FUpdatingBars = false;
  // The open completion list's window, null once it closes.
  TvdxPopupForm* FCompletion = nullptr;
};

}  // namespace report
