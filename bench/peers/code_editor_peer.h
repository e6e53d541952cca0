// The code editor benchmark's peer: Qt's plain text editor with a syntax highlighter on the
// PascalScript keywords, brace comments, quoted strings and numbers, driven with the same text
// and keys as the designer's script editor.
#pragma once

#include <QStringList>
#include <memory>

class QPlainTextEdit;

class TCodeEditorPeer {
public:
  explicit TCodeEditorPeer(const QStringList& keywords);
  ~TCodeEditorPeer();

  QPlainTextEdit& Editor() { return *FEditor; }

private:
  std::unique_ptr<QPlainTextEdit> FEditor;
};
