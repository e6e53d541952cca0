// The script editor in the designer window, driven as a user does: a handler typed on the code
// page with Enter, Tab and Backspace, a block indented, a bookmark, a breakpoint from the
// gutter, a word undone, and the template saved; the editor's painting probed pixel by pixel:
// highlight colours and weights, gutter marks, the active line and the error strip; and the
// completion list's window opened, walked, chosen from and closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "GuiTestSupport.h"
#include "platform/graphics/Colors.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

QPoint CellCentre(TvdxSyntaxMemo& memo, int x, int y) {
  const TvdxSyntaxMemoModel& m = memo.Model();
  return {m.GutterWidth() + (x - 1 - m.LeftCol()) * m.CellWidth() + m.CellWidth() / 2,
          (y - 1 - m.TopLine()) * m.CellHeight() + m.CellHeight() / 2};
}

void Keys(QWidget* target, std::initializer_list<Qt::Key> keys,
          Qt::KeyboardModifiers modifiers = {}) {
  for (Qt::Key key : keys) QTest::keyClick(target, key, modifiers);
}

TEST(CodeEditorTest, AHandlerTypedOnTheCodePageIsSavedAsTyped) {
  TScratchFolder scratch;
  const std::string file = scratch.Path + "handler.vd3";
  {
    TvdxReport source(nullptr);
    auto* data = new TvdxDataPage(&source);
    data->SetName("Data");
    auto* page = new TvdxReportPage(&source);
    page->SetName("Page1");
    source.ScriptLanguage = "PascalScript";
    source.ScriptText()->SetText("begin\r\n\r\nend.\r\n");
    source.SaveToFile(file);
  }
  TvdxReport report(nullptr);
  report.IniFile = scratch.Path + "designer.ini";
  report.LoadFromFile(file);
  bool bookmarked = false, breakpoint = false;
  DesignModally(report, [&](TvdxDesignerForm& form) {
    QTest::mouseClick(form.Tabs, Qt::LeftButton, {}, form.Tabs->tabRect(0).center());
    TvdxSyntaxMemo& memo = *form.CodeMemo;
    QWidget* text = &memo;
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, CellCentre(memo, 1, 1));
    Keys(text, {Qt::Key_Return, Qt::Key_Up});
    QTest::keyClicks(text, "procedure Foo;");
    Keys(text, {Qt::Key_Return});
    QTest::keyClicks(text, "begin");
    Keys(text, {Qt::Key_Return, Qt::Key_Tab});
    QTest::keyClicks(text, "x := 1;");
    Keys(text, {Qt::Key_Return, Qt::Key_Backspace});
    QTest::keyClicks(text, "end;");
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, CellCentre(memo, 1, 3));
    Keys(text, {Qt::Key_Down}, Qt::ShiftModifier);
    Keys(text, {Qt::Key_I}, Qt::ControlModifier);
    Keys(text, {Qt::Key_1}, Qt::ControlModifier | Qt::ShiftModifier);
    bookmarked = memo.Model().Bookmark(1) == 3;
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(10, CellCentre(memo, 1, 3).y()));
    breakpoint = memo.Model().IsBreakpoint(3);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, CellCentre(memo, 1, 6));
    QTest::keyClicks(text, "Gone");
    Keys(text, {Qt::Key_Z}, Qt::ControlModifier);
    Keys(text, {Qt::Key_S}, Qt::ControlModifier);
    if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
      form.grab().save(QString(folder) + "/designer-code.png");
    form.close();
  });
  EXPECT_TRUE(bookmarked);
  EXPECT_TRUE(breakpoint);
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(file);
  EXPECT_EQ(saved->ScriptText()->Text(),
            "procedure Foo;\r\nbegin\r\n         x := 1;\r\nend;\r\nbegin\r\n\r\nend.\r\n");
  int status = 0;
  EXPECT_EQ(RunTool("xmllint --noout " + file, status), "");
  EXPECT_EQ(status, 0);
}

// An anti-aliased text pixel of color: the blend of the white background and color at a
// coverage of a third or more.
bool Tinted(QRgb pixel, TColor color) {
  const TColor rgb = ColorToRGB(color);
  const int target[] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
  const int shown[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
  int channel = 0;
  for (int i = 1; i < 3; ++i)
    if (255 - target[i] > 255 - target[channel]) channel = i;
  const double coverage = double(255 - shown[channel]) / (255 - target[channel]);
  if (coverage < 0.33) return false;
  for (int i = 0; i < 3; ++i)
    if (std::abs(255 - coverage * (255 - target[i]) - shown[i]) > 30) return false;
  return true;
}

bool SameColor(QRgb pixel, TColor color) {
  const TColor rgb = ColorToRGB(color);
  return qRed(pixel) == int(rgb & 0xFF) && qGreen(pixel) == int((rgb >> 8) & 0xFF) &&
         qBlue(pixel) == int((rgb >> 16) & 0xFF);
}

// Pixels of the cells from column x, count columns wide, on line y that match.
int CountIn(const QImage& image, TvdxSyntaxMemo& memo, int x, int y, int count,
            const std::function<bool(QRgb)>& match) {
  const TvdxSyntaxMemoModel& m = memo.Model();
  const int left = m.GutterWidth() + (x - 1) * m.CellWidth();
  const int top = (y - 1) * m.CellHeight();
  int found = 0;
  for (int py = top; py < top + m.CellHeight(); ++py)
    for (int px = left; px < left + count * m.CellWidth(); ++px)
      if (match(image.pixel(px, py))) ++found;
  return found;
}

TEST(CodeEditorTest, ThePaintingShowsHighlightMarksActiveLineAndErrorStrip) {
  TvdxSyntaxMemo memo;
  memo.resize(420, 260);
  memo.SetSyntax("PascalScript");
  TStringList lines;
  lines.SetText(
      "begin\r\nbegun\r\n{ note }\r\ns := 'text';\r\nn := 42;\r\nmarked\r\ncode\r\nactive\r\n");
  memo.SetLines(lines);
  memo.Model().SetBookmark(5, 7);
  memo.Model().AddBreakpoint(6, "");
  memo.Model().MarkCodeLine(7, true);
  memo.Model().SetActiveLine(8);
  memo.Model().SetErrorText("Undeclared identifier");
  const QImage image = memo.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
    image.save(QString(folder) + "/code-editor.png");

  const auto ink = [](QRgb p) { return qGray(p) < 128; };
  EXPECT_GT(CountIn(image, memo, 1, 1, 5, ink), CountIn(image, memo, 1, 2, 5, ink) * 11 / 10);
  const struct {
    int X, Y, Count;
    TColor Color;
  } colours[] = {{3, 3, 4, clNavy}, {6, 4, 6, clNavy}, {6, 5, 2, clGreen}};
  for (const auto& c : colours)
    EXPECT_GT(CountIn(image, memo, c.X, c.Y, c.Count, [&c](QRgb p) { return Tinted(p, c.Color); }),
              3)
        << "line " << c.Y;

  const int cell = memo.Model().CellHeight();
  const int marked = 5 * cell, code = 6 * cell, active = 7 * cell;
  EXPECT_TRUE(SameColor(image.pixel(12, marked + 14), clGreen));
  int white = 0;
  for (int y = marked + 5; y < marked + 14; ++y)
    for (int x = 13; x < 21; ++x) white += qGray(image.pixel(x, y)) > 180;
  EXPECT_GT(white, 3);
  EXPECT_TRUE(SameColor(image.pixel(7, marked + 9), 0x0000FF));  // the breakpoint, red
  EXPECT_TRUE(SameColor(image.pixel(6, code + 9), 0xFF0000));    // the code-line dot, blue
  EXPECT_TRUE(SameColor(image.pixel(5, code + 7), 0xFFFF00));
  EXPECT_TRUE(SameColor(image.pixel(image.width() - 2, active + cell / 2), clHighlight));
  EXPECT_TRUE(SameColor(image.pixel(image.width() - 2, image.height() - 2), clMaroon));
}

// An editor shown with "x := Report." and the caret after it, whose completion list offers
// six members of the report, one of them longer than the list's least width; Ctrl+Space has
// opened the list.
const char* const LongEntry =
    "PrintPreparedPages(FirstPage, LastPage: Integer; Collate: Boolean): Boolean";

struct TCompletionFixture {
  TvdxSyntaxMemo Memo;
  std::string Asked;
  QPointer<QListWidget> List;

  TCompletionFixture() {
    Memo.resize(420, 200);
    TStringList lines;
    lines.SetText("x := Report.\r\n");
    Memo.SetLines(lines);
    Memo.Model().OnCompletionList = [this](const std::string& prefix,
                                           std::vector<TvdxCompletionItem>& items) {
      Asked = prefix;
      items = {{"Variables", 1},
               {"Print", 2},
               {LongEntry, 3},
               {"Pages(Index: Integer): TvdxReportPage", 1},
               {"PageCount: Integer", 1},
               {"Create(AOwner: TComponent): Constructor", 3}};
    };
    Memo.show();
    EXPECT_TRUE(WaitExposed(&Memo));
    Memo.Model().SetPos(13, 1);
    Open();
  }
  void Open() {
    QTest::keyClick(&Memo, Qt::Key_Space, Qt::ControlModifier);
    List = Memo.findChild<QListWidget*>("CompletionList");
    EXPECT_TRUE(List && WaitExposed(List->window()));
  }
  // The window is closed and, once deferred deletions run, gone.
  bool Closed() {
    QPointer<QWidget> window = List ? List->window() : nullptr;
    const bool hidden = !window || !window->isVisible();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return hidden && window.isNull() && !Memo.Model().CompletionOpen();
  }
};

TEST(CodeEditorTest, TheCompletionListOpensAtTheCaretAndAClickElsewhereClosesIt) {
  TCompletionFixture t;
  ASSERT_TRUE(t.List);
  EXPECT_EQ(t.Asked, " Report");
  const TPoint at = t.Memo.Model().CompletionPoint();
  const QRect window = t.List->window()->geometry();
  EXPECT_EQ(window.topLeft(), t.Memo.viewport()->mapToGlobal(QPoint(at.X, at.Y)));
  EXPECT_EQ(window.height(), 100);
  EXPECT_GT(window.width(), 300) << "the long entry widens the list";
  EXPECT_GT(t.List->frameWidth(), 0) << "the list has a border";
  QStringList shown;
  for (int i = 0; i < t.List->count(); ++i) shown << t.List->item(i)->text();
  EXPECT_EQ(shown, QStringList({"Create(AOwner: TComponent): Constructor", "PageCount: Integer",
                                "Pages(Index: Integer): TvdxReportPage", "Print", LongEntry,
                                "Variables"}));
  // No entry's text reaches the list's right edge: the last columns of every row shown hold only
  // its background, as its first column does.
  const QImage image = t.List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
    image.save(QString(folder) + "/code-completion-long.png");
  for (int row = 0; row < t.List->count(); ++row) {
    const QRect r = t.List->visualItemRect(t.List->item(row));
    if (r.top() + 1 >= image.height()) break;
    const QRgb blank = image.pixel(0, r.top() + 1);
    bool clear = true;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y)
      for (int x = image.width() - 3; x < image.width(); ++x) clear &= image.pixel(x, y) == blank;
    EXPECT_TRUE(clear) << "row " << row << " is clipped";
  }

  QTest::mouseClick(t.List->window(), Qt::LeftButton, {}, {350, 150});
  EXPECT_TRUE(t.Closed());
  EXPECT_EQ(t.Memo.Model().Line(1), "x := Report.");
  t.Open();
  EXPECT_TRUE(t.List && t.List->window()->isVisible());
}

TEST(CodeEditorTest, TheCompletionListsKeysAndDoubleClickChooseOrClose) {
  const auto doubleClick = [](QListWidget* list, const char* text) {
    QListWidgetItem* item = list->findItems(text, Qt::MatchExactly).value(0);
    ASSERT_TRUE(item);
    // The platform's order: a click, then the second press as the double click, then its
    // release.
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
  };
  const struct {
    const char* Name;
    std::function<void(QListWidget*)> Act;
    const char* Line;
    int Caret;
  } cases[] = {
      {"typing narrows to PageCount, Down, Enter",
       [](QListWidget* l) {
         QTest::keyClicks(l, "Pa");
         Keys(l, {Qt::Key_Down, Qt::Key_Return});
       },
       "x := Report.Pages()", 19},
      {"typing, Down, Up, Enter",
       [](QListWidget* l) {
         QTest::keyClicks(l, "Pa");
         Keys(l, {Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter});
       },
       "x := Report.PageCount", 22},
      {"PgDn, Enter",
       [](QListWidget* l) {
         Keys(l, {Qt::Key_PageDown, Qt::Key_Return});
       },
       "x := Report.Variables", 22},
      {"PgDn, PgUp, Enter",
       [](QListWidget* l) {
         Keys(l, {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Return});
       },
       "x := Report.Create()", 20},
      {"a double click", [&](QListWidget* l) { doubleClick(l, "Print"); }, "x := Report.Print", 18},
      {"Escape after a move",
       [](QListWidget* l) {
         Keys(l, {Qt::Key_Down, Qt::Key_Escape});
       },
       "x := Report.", 13},
  };
  for (const auto& c : cases) {
    TCompletionFixture t;
    ASSERT_TRUE(t.List) << c.Name;
    c.Act(t.List);
    EXPECT_EQ(t.Memo.Model().Line(1), c.Line) << c.Name;
    EXPECT_EQ(t.Memo.Model().GetPos().X, c.Caret) << c.Name;
    EXPECT_TRUE(t.Closed()) << c.Name;
  }
}

TEST(CodeEditorTest, CompletionEntriesShowTheirKindWordInItsColour) {
  TCompletionFixture t;
  ASSERT_TRUE(t.List);
  t.List->setCurrentRow(3);
  const QImage image = t.List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
    image.save(QString(folder) + "/code-completion.png");
  // Pixels of the kind word's place in row that match.
  const auto count = [&](int row, const std::function<bool(QRgb)>& match) {
    const QRect r = t.List->visualItemRect(t.List->item(row));
    int found = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = 2; x < 40; ++x) found += match(image.pixel(x, y));
    return found;
  };
  const auto fuchsia = [](QRgb p) { return Tinted(p, clFuchsia); };
  const auto blue = [](QRgb p) { return Tinted(p, clBlue); };
  EXPECT_GT(count(0, fuchsia), 3);  // constructor
  EXPECT_GT(count(1, blue), 3);     // property
  EXPECT_EQ(count(1, fuchsia), 0);
  EXPECT_GT(count(3, [](QRgb p) { return qGray(p) > 200; }), 3);  // procedure, selected: white
  EXPECT_TRUE(SameColor(
      image.pixel(image.width() - 3, t.List->visualItemRect(t.List->item(3)).center().y()),
      clHighlight));
}

}  // namespace
