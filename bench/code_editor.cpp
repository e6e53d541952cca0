// The designer's script editor on a 10,000-line script: load and first paint, Ctrl+End and its
// paint, then 200 characters typed at the end and 200 at the top, each with its paint; beside
// Qt's plain text editor with a syntax highlighter on the same keywords (peers/
// code_editor_peer), given the same text and keys in the same run. Plain program, run by hand
// on the offscreen platform; it asserts nothing.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "code_editor_peer.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "startup/Startup.h"

using namespace report;

namespace {

const char* const Keywords[] = {"and",  "array", "begin", "case", "const",     "div",
                                "do",   "else",  "end",   "for",  "function",  "if",
                                "mod",  "not",   "of",    "or",   "procedure", "repeat",
                                "then", "to",    "until", "var",  "while",     "with"};

std::string ScriptText() {
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    switch (i % 5) {
      case 0:
        text += "procedure Handler" + std::to_string(i) + "(Sender: TvdxComponent);\r\n";
        break;
      case 1:
        text += "begin { step " + std::to_string(i) + " of the run }\r\n";
        break;
      case 2:
        text += "  Memo1.Text := 'Total: ' + IntToStr(" + std::to_string(i) + " * 42);\r\n";
        break;
      case 3:
        text += "  if Value > 100 then Report.Variables['Count'] := Value mod 7;\r\n";
        break;
      default:
        text += "end;\r\n";
    }
  }
  return text;
}

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

struct TFigures {
  double Load = 0, End = 0, TypedAtEnd = 0, TypedAtTop = 0;
};

// The same steps on either editor: keys go to keyTarget, paint repaints the visible text.
TFigures Run(QWidget* keyTarget, const std::function<void()>& load,
             const std::function<void()>& paint) {
  TFigures figures;
  figures.Load = Milliseconds([&] {
    load();
    paint();
  });
  figures.End = Milliseconds([&] {
    Press(keyTarget, Qt::Key_End, Qt::ControlModifier);
    paint();
  });
  const auto type200 = [&] {
    return Milliseconds([&] {
             for (int i = 0; i < 200; ++i) {
               const char c = char('a' + i % 26);
               Press(keyTarget, Qt::Key_A + i % 26, {}, QString(QChar(c)));
               paint();
             }
           }) /
           200;
  };
  figures.TypedAtEnd = type200();
  Press(keyTarget, Qt::Key_Home, Qt::ControlModifier);
  paint();
  figures.TypedAtTop = type200();
  return figures;
}

void Print(const char* what, double ours, double peer) {
  std::printf("%-36s %10.2f %10.2f %8.2fx\n", what, ours, peer, peer > 0 ? ours / peer : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  StartUp();
  const std::string text = ScriptText();
  QStringList keywords;
  for (const char* word : Keywords) keywords << word;

  TvdxSyntaxMemo memo;
  memo.resize(900, 700);
  memo.show();
  QApplication::processEvents();
  TStringList lines;
  lines.SetText(text);
  memo.SetSyntax("PascalScript");
  const TFigures ours = Run(
      &memo, [&] { memo.SetLines(lines); }, [&] { memo.viewport()->repaint(); });

  TCodeEditorPeer peer(keywords);
  QPlainTextEdit& editor = peer.Editor();
  editor.resize(900, 700);
  editor.show();
  QApplication::processEvents();
  const QString peerText = AnsiToQString(text);
  const TFigures theirs = Run(
      &editor, [&] { editor.setPlainText(peerText); }, [&] { editor.viewport()->repaint(); });

  std::printf("10,000-line script, milliseconds       ours       peer    ratio\n");
  Print("load and first paint", ours.Load, theirs.Load);
  Print("Ctrl+End and paint", ours.End, theirs.End);
  Print("keystroke with paint, at the end", ours.TypedAtEnd, theirs.TypedAtEnd);
  Print("keystroke with paint, at the top", ours.TypedAtTop, theirs.TypedAtTop);
  std::printf("typed: ours %d, peer %d characters on the first line\n",
              int(memo.GetLines().Get(0).size()),
              int(editor.document()->firstBlock().text().size()));
  ShutDown();
  return 0;
}
