// The designer's small controls that live in windows: the scroll box holding the workspace, and
// the system clipboard's text for the designer's clipboard. The window-free part of the same
// module (the undo buffer and the clipboard) is report/designer/vdxDesgnCtrls.h.
#pragma once

#include <QScrollArea>
#include <string>

#include "report/designer/vdxDesgnCtrls.h"

class QKeyEvent;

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
};

// The application's clipboard (Qt's), its text converted from and to ANSI; needs the application
// object.
class TvdxSystemTextClipboard : public TvdxTextClipboard {
public:
  std::string Text() override;
  void SetText(const std::string& text) override;
};
