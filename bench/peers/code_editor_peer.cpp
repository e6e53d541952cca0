// The highlighter keeps one block state, "inside a brace comment", as a plain editor would.
#include "code_editor_peer.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace {

class TPascalHighlighter : public QSyntaxHighlighter {
public:
  TPascalHighlighter(QTextDocument* document, const QStringList& keywords)
      : QSyntaxHighlighter(document),
        FKeywords("\\b(" + keywords.join('|') + ")\\b", QRegularExpression::CaseInsensitiveOption) {
    FKeyword.setFontWeight(QFont::Bold);
    FComment.setForeground(QColor(0, 0, 128));
    FComment.setFontItalic(true);
    FString.setForeground(QColor(0, 0, 128));
    FNumber.setForeground(QColor(0, 128, 0));
  }

protected:
  void highlightBlock(const QString& text) override {
    for (auto match = FKeywords.globalMatch(text); match.hasNext();) {
      const auto m = match.next();
      setFormat(int(m.capturedStart()), int(m.capturedLength()), FKeyword);
    }
    for (auto match = FNumbers.globalMatch(text); match.hasNext();) {
      const auto m = match.next();
      setFormat(int(m.capturedStart()), int(m.capturedLength()), FNumber);
    }
    for (auto match = FStrings.globalMatch(text); match.hasNext();) {
      const auto m = match.next();
      setFormat(int(m.capturedStart()), int(m.capturedLength()), FString);
    }
    int start = previousBlockState() == 1 ? 0 : int(text.indexOf('{'));
    setCurrentBlockState(0);
    while (start >= 0) {
      const int end = int(text.indexOf('}', start));
      if (end < 0) {
        setFormat(start, int(text.size()) - start, FComment);
        setCurrentBlockState(1);
        break;
      }
      setFormat(start, end - start + 1, FComment);
      start = int(text.indexOf('{', end + 1));
    }
  }

private:
  QRegularExpression FKeywords;
  QRegularExpression FNumbers{"\\b\\d+\\b"};
  QRegularExpression FStrings{"'[^']*'"};
  QTextCharFormat FKeyword, FComment, FString, FNumber;
};

}  // namespace

TCodeEditorPeer::TCodeEditorPeer(const QStringList& keywords)
    : FEditor(std::make_unique<QPlainTextEdit>()) {
  FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
  FEditor->setFont(QFont("Courier New", 10));
  new TPascalHighlighter(FEditor->document(), keywords);
}

TCodeEditorPeer::~TCodeEditorPeer() = default;
