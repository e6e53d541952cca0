// The script editor's model: highlighting by grammar, incremental classification, snapshot
// undo, the editing keys, composition and refused characters, scrolling, marks moving with
// their lines, search and the completion list.
#include <gtest/gtest.h>

#include "report/designer/vdxSynMemo.h"

using namespace report;

namespace {

constexpr uint16_t vkBack = 8, vkTab = 9, vkReturn = 13, vkLeft = 37, vkRight = 39, vkDown = 40,
                   vkDelete = 46;
const TShiftState none{}, ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift};

void Load(TvdxSyntaxMemoModel& memo, std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* line : lines) list.Add(line);
  memo.SetLines(list);
}

void Type(TvdxSyntaxMemoModel& memo, std::string_view text) {
  for (char c : text) memo.KeyPress(char16_t(static_cast<unsigned char>(c)), none);
}

std::string Text(TvdxSyntaxMemoModel& memo) { return memo.GetLines().Text(); }

TEST(SynMemoTest, HighlightCodesFollowTheChosenRules) {
  const struct {
    const char* Before;  // the language chosen first
    const char* Syntax;
    std::initializer_list<const char*> Lines;
    int Line, Column, Code;
  } cases[] = {
      {"", "PascalScript", {"begin x := 1; end."}, 1, 1, saKeyword},
      {"", "PascalScript", {"begin x := 1; end."}, 1, 7, saText},
      {"", "PascalScript", {"begin x := 42; end."}, 1, 12, saNumber},
      {"", "PascalScript", {"s := 'abc';"}, 1, 7, saString},
      {"", "PascalScript", {"{ opened", "still comment }", "x"}, 2, 1, saComment},
      {"", "PascalScript", {"{ opened", "still comment }", "x"}, 3, 1, saText},
      {"", "SQL", {"select a from t"}, 1, 1, saKeyword},
      {"", "SQL", {"-- note", "x"}, 1, 4, saComment},
      {"", "NoSuchLanguage", {"begin"}, 1, 1, saText},
      // Rules the new language does not name are off, whatever came before.
      {"BasicScript", "PascalScript", {"rem x"}, 1, 1, saText},
      {"PascalScript", "NoSuchLanguage", {"{ x }"}, 1, 3, saText},
      {"PascalScript", "NoSuchLanguage", {"'s'"}, 1, 2, saText},
  };
  for (const auto& c : cases) {
    TvdxSyntaxMemoModel memo;
    if (*c.Before) memo.SetSyntax(c.Before);
    memo.SetSyntax(c.Syntax);
    Load(memo, c.Lines);
    memo.Classify(memo.LineCount() - 1);
    ASSERT_GE(memo.MapCount(), c.Line);
    EXPECT_EQ(int(memo.MapLine(c.Line - 1)[size_t(c.Column - 1)]), c.Code)
        << c.Syntax << " after '" << c.Before << "' line " << c.Line << " col " << c.Column;
  }
}

TEST(SynMemoTest, AnEditNearTheEndKeepsTheMapAboveIt) {
  TvdxSyntaxMemoModel memo;
  memo.SetSyntax("PascalScript");
  TStringList lines;
  for (int i = 0; i < 10000; ++i) lines.Add("  x := x + 1; { step }");
  memo.SetLines(lines);
  memo.Classify(9999);
  ASSERT_EQ(memo.MapCount(), 10000);
  memo.SetPos(1, 9990);
  Type(memo, "y");
  EXPECT_EQ(memo.MapCount(), 9988);
  memo.Classify(9999);
  EXPECT_EQ(memo.MapLine(9989).substr(0, 3), std::string({saText, saComment, saComment}));
  EXPECT_EQ(memo.MapLine(9999)[16], char(saComment));
}

TEST(SynMemoTest, UndoTakesBackOneStepPerKeyOrTypedRun) {
  TvdxSyntaxMemoModel memo;
  Load(memo, {"abc", "def"});
  memo.SetPos(4, 1);
  Type(memo, "xyz");
  memo.KeyDown('Z', ctrl);
  EXPECT_EQ(Text(memo), "abc\r\ndef\r\n");
  EXPECT_EQ(memo.GetPos(), (TPoint{4, 1}));

  memo.KeyDown(vkLeft, none);
  memo.KeyDown(vkReturn, none);
  EXPECT_EQ(Text(memo), "ab\r\nc\r\ndef\r\n");
  memo.KeyDown('Z', ctrl);
  EXPECT_EQ(Text(memo), "abc\r\ndef\r\n");

  // 33 steps: the oldest snapshot goes, so undoing everything stops after the first step.
  for (int i = 0; i < 33; ++i) memo.KeyDown(vkReturn, none);
  EXPECT_EQ(memo.UndoCount(), 32);
  for (int i = 0; i < 40; ++i) memo.KeyDown('Z', ctrl);
  EXPECT_EQ(memo.LineCount(), 3);
}

TEST(SynMemoTest, EditingKeys) {
  const struct {
    const char* What;
    std::initializer_list<const char*> Lines;
    TPoint Caret;
    TPoint SelEnd;  // X 0: no selection (from the caret)
    uint16_t Key;
    TShiftState Shift;
    const char* Text;
    TPoint After;
  } cases[] = {
      {"Enter keeps the indent",
       {"    abcdef"},
       {7, 1},
       {},
       vkReturn,
       none,
       "    ab\r\n    cdef\r\n",
       {5, 2}},
      {"Enter on a blank upper part indents to the caret",
       {"   "},
       {3, 1},
       {},
       vkReturn,
       none,
       "\r\n  \r\n",
       {3, 2}},
      {"Backspace unindents to the line above",
       {"  x", "    y"},
       {5, 2},
       {},
       vkBack,
       none,
       "  x\r\n  y\r\n",
       {3, 2}},
      {"Backspace under deeper lines takes one column",
       {"      begin", "  x"},
       {3, 2},
       {},
       vkBack,
       none,
       "      begin\r\n x\r\n",
       {2, 2}},
      {"Backspace joins with the previous line",
       {"ab  ", "cd"},
       {1, 2},
       {},
       vkBack,
       none,
       "abcd\r\n",
       {3, 1}},
      {"Delete joins, padding to the caret",
       {"ab", "cd"},
       {5, 1},
       {},
       vkDelete,
       none,
       "ab  cd\r\n",
       {5, 1}},
      {"Tab at column 1", {"x"}, {1, 1}, {}, vkTab, none, "       x\r\n", {8, 1}},
      {"Tab at column 8", {"1234567x"}, {8, 1}, {}, vkTab, none, "1234567        x\r\n", {16, 1}},
      {"Ctrl+I indents the block",
       {"a", "b", "c"},
       {1, 1},
       {1, 3},
       'I',
       ctrl,
       "  a\r\n  b\r\nc\r\n",
       {1, 1}},
      {"Ctrl+U removes the smallest indent",
       {" a", "    b", "c"},
       {1, 1},
       {1, 3},
       'U',
       ctrl,
       "a\r\n   b\r\nc\r\n",
       {1, 1}},
      {"Ctrl+Y deletes the line", {"a", "b"}, {1, 1}, {}, 'Y', ctrl, "b\r\n", {1, 1}},
      {"Ctrl+Y empties the last line", {"a", "bc"}, {2, 2}, {}, 'Y', ctrl, "a\r\n\r\n", {1, 2}},
      {"Ctrl+Backspace deletes the word",
       {"x := value"},
       {9, 1},
       {},
       vkBack,
       ctrl,
       "x := \r\n",
       {6, 1}},
  };
  for (const auto& c : cases) {
    TvdxSyntaxMemoModel memo;
    Load(memo, c.Lines);
    memo.SetPos(c.Caret.X, c.Caret.Y);
    if (c.SelEnd.X) memo.SetSelection(c.Caret, c.SelEnd);
    EXPECT_TRUE(memo.KeyDown(c.Key, c.Shift)) << c.What;
    EXPECT_EQ(Text(memo), c.Text) << c.What;
    EXPECT_EQ(memo.GetPos(), c.After) << c.What;
    EXPECT_TRUE(memo.Modified) << c.What;
  }
}

TEST(SynMemoTest, ADeleteThatChangesNothingReportsNoChange) {
  TvdxSyntaxMemoModel memo;
  Load(memo, {"a", "bc"});
  int changes = 0;
  memo.OnChange = [&changes] { ++changes; };
  memo.SetPos(3, 2);
  memo.KeyDown(vkDelete, none);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(memo.Modified);
  memo.SetPos(1, 1);
  memo.KeyDown(vkDelete, none);
  EXPECT_EQ(Text(memo), "\r\nbc\r\n");
  EXPECT_EQ(changes, 1);
}

TEST(SynMemoTest, TypingPastTheEndPadsAndWordMotionCrossesAccents) {
  TvdxSyntaxMemoModel memo;
  Load(memo, {"ab"});
  memo.SetPos(6, 1);
  Type(memo, "x");
  EXPECT_EQ(memo.Line(1), "ab   x");

  Load(memo, {"x \xE7\xE3o a\xE7\xE3o"});  // "x ção ação" in Windows-1252
  memo.SetPos(11, 1);
  memo.KeyDown(vkLeft, ctrl);
  EXPECT_EQ(memo.GetPos().X, 7);
  memo.KeyDown(vkLeft, ctrl);
  EXPECT_EQ(memo.GetPos().X, 3);
  memo.SetPos(40, 1);  // past the end of the last line Ctrl+Right has nowhere to go
  memo.KeyDown(vkRight, ctrl);
  EXPECT_EQ(memo.GetPos(), (TPoint{40, 1}));
}

TEST(SynMemoTest, TextEntersAsWindows1252OrIsRefused) {
  TvdxSyntaxMemoModel memo;
  memo.UpdateComposition(u"~", 1);
  memo.UpdateComposition(u"~a", 2);
  memo.CommitComposition(u"\u00E3");
  EXPECT_EQ(memo.Line(1), "\xE3");
  EXPECT_EQ(memo.GetPos().X, 2);

  memo.KeyPress(u'\u4E2D', none);
  EXPECT_EQ(memo.Line(1), "\xE3");
  EXPECT_EQ(memo.ErrorText(), "Character U+4E2D is not in the script's code page");
  EXPECT_FALSE(memo.InsertWideText(u"ok \u20AC \u0416"));
  EXPECT_EQ(memo.Line(1), "\xE3");
  EXPECT_TRUE(memo.InsertWideText(u"\u20AC"));  // the euro sign is 0x80 in 1252
  EXPECT_EQ(memo.Line(1), "\xE3\x80");
}

TEST(SynMemoTest, TheCaretScrollsIntoViewAndStaysOnTheGrid) {
  TvdxSyntaxMemoModel memo;
  TStringList lines;
  for (int i = 0; i < 100; ++i) lines.Add("x");
  memo.SetLines(lines);
  memo.SetCellSize(8, 16);
  memo.SetClientSize(30 + 60 * 8, 10 * 16);
  ASSERT_EQ(memo.PageColumns(), 60);
  memo.SetPos(200, 1);
  EXPECT_EQ(memo.LeftCol(), 140);
  EXPECT_EQ(memo.CaretPoint(), (TPoint{30 + 59 * 8, 0}));
  memo.SetPos(1, 1);
  EXPECT_EQ(memo.LeftCol(), 0);
  // Far across and down at once: both directions come into view.
  memo.SetPos(300, 80);
  EXPECT_EQ(memo.LeftCol(), 240);
  EXPECT_EQ(memo.TopLine(), 70);
  memo.SetPos(1, 1);
  memo.MouseDown(30 + 3 * 8 + 2, 2 * 16 + 1, none);
  memo.MouseUp(30 + 3 * 8 + 2, 2 * 16 + 1);
  EXPECT_EQ(memo.GetPos(), (TPoint{4, 3}));
}

TEST(SynMemoTest, MarksMoveWithTheirLines) {
  TvdxSyntaxMemoModel memo;
  Load(memo, {"a", "bb", "c"});
  memo.AddBreakpoint(2, "");
  memo.SetPos(1, 2);
  memo.KeyDown(vkReturn, none);
  EXPECT_TRUE(memo.IsBreakpoint(3));
  memo.SetPos(2, 3);
  memo.KeyDown(vkReturn, none);
  EXPECT_TRUE(memo.IsBreakpoint(3));
  EXPECT_FALSE(memo.IsBreakpoint(4));

  Load(memo, {"a", "b", "  c", "  d"});
  memo.SetBookmark(3, 0);
  memo.SetPos(1, 1);
  memo.KeyDown('Y', ctrl);
  EXPECT_EQ(memo.Bookmark(0), 2);
  memo.SetPos(3, 3);
  memo.KeyDown(vkBack, none);  // unindents "  d" only
  EXPECT_EQ(memo.Line(3), "d");
  EXPECT_EQ(memo.Bookmark(0), 2);

  memo.SetPos(1, 1);
  memo.KeyDown('3', ctrlShift);
  EXPECT_EQ(memo.FindBookmark(0), 3);
  memo.KeyDown(vkDown, none);
  memo.KeyDown('3', ctrlShift);
  EXPECT_EQ(memo.Bookmark(3), 1);
  EXPECT_EQ(memo.FindBookmark(0), -1);
  memo.KeyDown('3', ctrlShift);
  EXPECT_EQ(memo.Bookmark(3), -1);
  memo.SetBookmark(1, 10);
  EXPECT_EQ(memo.FindBookmark(1), -1);

  memo.MarkCodeLine(2, true);
  memo.MarkCodeLine(99, true);
  EXPECT_TRUE(memo.IsCodeLine(2));
  EXPECT_FALSE(memo.IsCodeLine(99));
  memo.SetPos(1, 1);
  memo.KeyDown(vkReturn, none);  // a single line inserted: the flag travels with its line
  EXPECT_TRUE(memo.IsCodeLine(3));
}

TEST(SynMemoTest, SearchSelectsTheMatchAndMovesPastIt) {
  const struct {
    std::initializer_list<const char*> Lines;
    const char* Text;
    bool MatchCase;
    int From;
    bool Found;
    int Position;
    TPoint Start;
  } cases[] = {
      {{"begin", "end."}, "end", false, 1, true, 11, {1, 2}},
      {{"x end"}, "END", false, 0, true, 6, {3, 1}},  // a one-line text is searched too
      {{"x end"}, "END", true, 1, false, 1, {1, 1}},
      {{"end", "end"}, "end", false, 2, true, 9, {1, 2}},
  };
  for (const auto& c : cases) {
    TvdxSyntaxMemoModel memo;
    Load(memo, c.Lines);
    int position = c.From;
    EXPECT_EQ(memo.SearchText(c.Text, c.MatchCase, position), c.Found) << c.Text;
    EXPECT_EQ(position, c.Found ? c.Position : c.From) << c.Text;
    EXPECT_EQ(memo.GetPos(), c.Start) << c.Text;
    if (c.Found) {
      EXPECT_EQ(memo.GetSelText(), c.MatchCase ? c.Text : "end");
      EXPECT_EQ(memo.SelEnd(), (TPoint{c.Start.X + 3, c.Start.Y}));
    }
  }
}

TEST(SynMemoTest, CompletionAsksForThePrefixAndInsertsTheChosenName) {
  const struct {
    const char* Line;
    const char* Prefix;
  } prefixes[] = {
      {"x := Report.Pages[1].", " Report.Pages"},
      {"x := Report.", " Report"},
      {"ShowMessage('a.b', Report.", " Report"},
      {"Foo(Bar(1), x).Ba", "Foo.B"},  // the call's arguments are skipped
  };
  for (const auto& p : prefixes) {
    TvdxSyntaxMemoModel memo;
    Load(memo, {p.Line});
    memo.SetPos(int(std::string_view(p.Line).size()) + 1, 1);
    std::string asked = "(not asked)";
    memo.OnCompletionList = [&asked](const std::string& prefix,
                                     std::vector<TvdxCompletionItem>& items) {
      asked = prefix;
      items.push_back({"Pages(Index: Integer): TvdxPage", 1});
      items.push_back({"Name: String", 0});
    };
    EXPECT_TRUE(memo.KeyDown(' ', ctrl));
    EXPECT_EQ(asked, p.Prefix) << p.Line;
  }

  TvdxSyntaxMemoModel memo;
  Load(memo, {"x := Report."});
  memo.SetPos(13, 1);
  EXPECT_FALSE(memo.KeyDown(' ', ctrl));  // nobody fills the list
  memo.OnCompletionList = [](const std::string&, std::vector<TvdxCompletionItem>& items) {
    items.push_back({"Pages(Index: Integer): TvdxPage", 1});
    items.push_back({"Create: Constructor", 2});
  };
  memo.KeyDown(' ', ctrl);
  ASSERT_TRUE(memo.CompletionOpen());
  ASSERT_EQ(memo.CompletionItems().size(), 2u);
  EXPECT_EQ(CompletionKindWord(memo.CompletionItems()[0]), "constructor");
  EXPECT_EQ(CompletionKindWord(memo.CompletionItems()[1]), "property");
  memo.ChooseCompletion(1);
  EXPECT_EQ(memo.Line(1), "x := Report.Pages()");
  EXPECT_EQ(memo.GetPos().X, 19);
  EXPECT_FALSE(memo.CompletionOpen());
}

TEST(SynMemoTest, AChangeFromOutsideResetsTheEditor) {
  TvdxSyntaxMemoModel memo;
  Load(memo, {"abc"});
  memo.SetPos(3, 1);
  Type(memo, "x");
  memo.SetBookmark(0, 1);
  memo.GetLines().Clear();
  EXPECT_EQ(memo.LineCount(), 1);
  EXPECT_EQ(memo.GetPos(), (TPoint{1, 1}));
  EXPECT_EQ(memo.UndoCount(), 0);
  EXPECT_EQ(memo.Bookmark(1), 0);  // marks outlive a reset
}

}  // namespace
