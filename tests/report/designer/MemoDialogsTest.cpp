// The memo dialogs' builders and steps: format entries per category, the format written back,
// the system-text choice and its aggregate, the memo editor's insertions and the highlight
// written on OK.
#include <gtest/gtest.h>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "report/designer/vdxEditFormat.h"
#include "report/designer/vdxEditHighlight.h"
#include "report/designer/vdxEditMemo.h"
#include "report/designer/vdxEditSysMemo.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace {

TEST(MemoDialogsTest, EachCategoryListsItsFormatEntries) {
  const struct {
    int Category;
    size_t Count;
    const char* First;
  } cases[] = {
      {fkText, 0, ""},
      {fkNumeric, 4, "1234.5;%g"},
      {fkDateTime, 7, "11.28.2002;mm.dd.yyyy"},
      {fkBoolean, 4, "0,1;0,1"},
      {-1, 0, ""},
      {4, 0, ""},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> entries = FormatEntries(c.Category);
    ASSERT_EQ(entries.size(), c.Count) << c.Category;
    if (c.Count) {
      EXPECT_EQ(entries[0], c.First);
    }
  }
  EXPECT_EQ(FormatEntrySample("1,234.50;%2.2n"), "1,234.50");
  EXPECT_EQ(FormatEntryFormat("02:14am, November 28, 2002;hh:mm am/pm, mmmm dd, yyyy"),
            "hh:mm am/pm, mmmm dd, yyyy");
  EXPECT_EQ(FormatCategories()[0], "Text (no formatting)");
}

TEST(MemoDialogsTest, TheFormatDialogShowsAndWritesItsFormat) {
  const struct {
    TvdxFormatKind Kind;
    const char* FormatStr;
    int ShownEntry;
    const char* Typed;
    const char* Separator;
    const char* WrittenFormat;
    const char* WrittenSeparator;
  } cases[] = {
      {fkNumeric, "%2.2n", 2, "%2.2n", ",.", "%2.2n", ","},
      {fkNumeric, "%5.1f", -1, "%5.1f", "", "%5.1f", ""},
      {fkBoolean, "_,x", 2, "_,x", ".", "_,x", "."},
      // The text kind keeps no format string and no separators, whatever was typed.
      {fkText, "", -1, "%g", ",", "", ""},
  };
  for (const auto& c : cases) {
    TvdxFormatEditorModel model;
    model.Format.Kind = c.Kind;
    model.Format.FormatStr = c.FormatStr;
    model.Format.ThousandSeparator = ".";
    model.Show();
    EXPECT_EQ(model.Category, c.Kind);
    EXPECT_EQ(model.EntryIndex, c.ShownEntry) << c.FormatStr;
    EXPECT_EQ(model.FormatText, c.FormatStr);
    EXPECT_EQ(model.SeparatorEnabled(), c.Kind == fkNumeric);
    model.FormatText = c.Typed;
    model.SeparatorText = c.Separator;
    model.Hide();
    EXPECT_EQ(model.Format.FormatStr, c.WrittenFormat) << c.FormatStr;
    EXPECT_EQ(model.Format.DecimalSeparator, c.WrittenSeparator) << c.FormatStr;
    EXPECT_EQ(model.Format.ThousandSeparator, c.Kind == fkText ? "" : ".");
  }
}

// OK refuses a format string its category cannot format with and a number's decimal separator
// that is not one character, naming the field; what fits passes.
TEST(MemoDialogsTest, AFormatThatCannotFormatItsKindIsRefusedNamingItsField) {
  const struct {
    TvdxFormatKind Kind;
    const char* Typed;
    const char* Separator;
    const char* Message;
  } cases[] = {
      {fkNumeric, "%q", ",", "Format string: Invalid property value"},
      {fkNumeric, "%2.2f", "", "Decimal separator: Invalid property value"},
      {fkNumeric, "%2.2f", ",.", "Decimal separator: Invalid property value"},
      {fkNumeric, "%2.2f", ",", "(no exception)"},
      {fkNumeric, "#,##0.00", ".", "(no exception)"},
      {fkDateTime, "dd/mm/yyyy", "", "(no exception)"},
      {fkBoolean, "Nao,Sim", "", "(no exception)"},
      {fkText, "%q", "", "(no exception)"},
  };
  for (const auto& c : cases) {
    TvdxFormatEditorModel model;
    model.SelectCategory(c.Kind);
    model.FormatText = c.Typed;
    model.SeparatorText = c.Separator;
    EXPECT_EQ(MessageOf<EConvertError>([&] { model.Check(); }), c.Message) << c.Typed;
  }
}

TEST(MemoDialogsTest, ChoosingAnEntryShowsItsFormatString) {
  TvdxFormatEditorModel model;
  model.Show();
  model.SelectCategory(fkDateTime);
  EXPECT_EQ(model.EntryIndex, -1);
  model.SelectEntry(3);
  EXPECT_EQ(model.FormatText, "hh:mm");
  model.SelectEntry(99);
  EXPECT_EQ(model.EntryIndex, 3);
  model.Hide();
  EXPECT_EQ(model.Format.Kind, fkDateTime);
  EXPECT_EQ(model.Format.FormatStr, "hh:mm");
}

TEST(MemoDialogsTest, TheMemoTextChoosesTheSystemTextChoice) {
  const struct {
    const char* Text;
    bool AggregateOnly;
    TvdxSysMemoChoice Choice;
    const char* Shown;
  } cases[] = {
      {"[PAGE#]\r\n", false, TvdxSysMemoChoice::SysVariable, "[PAGE#]"},
      {"", false, TvdxSysMemoChoice::SysVariable, ""},
      {"Page [PAGE#]\r\n", false, TvdxSysMemoChoice::Text, "Page [PAGE#]"},
      {"[page#]\r\n", false, TvdxSysMemoChoice::Text, "[page#]"},
      {"[DATE]\r\n", true, TvdxSysMemoChoice::Aggregate, ""},
  };
  for (const auto& c : cases) {
    TvdxSysMemoEditorModel model;
    model.Text = c.Text;
    model.AggregateOnly = c.AggregateOnly;
    model.Show();
    EXPECT_EQ(model.Choice, c.Choice) << c.Text;
    EXPECT_EQ(model.Choice == TvdxSysMemoChoice::Text ? model.FreeText : model.SysVariable,
              c.Shown);
  }
}

TEST(MemoDialogsTest, TheAggregateIsBuiltFromItsParts) {
  const struct {
    TvdxAggregateParts Parts;
    const char* Expected;
  } cases[] = {
      {{"COUNT", "", "", "", "", true, false}, "COUNT(,1)"},
      {{"COUNT", "Orders", "Total", "x", "MasterData1", false, false}, "COUNT(MasterData1)"},
      {{"SUM", "Orders", "Total", "", "MasterData1", false, true},
       "SUM(<Orders.\"Total\">,MasterData1,2)"},
      {{"SUM", "Orders", "Total", "<Orders.\"Total\"> * 2", "MasterData1", true, true},
       "SUM(<Orders.\"Total\"> * 2,MasterData1,3)"},
      // Without a band the flags are not written.
      {{"MAX", "Orders", "Total", "", "", true, true}, "MAX(<Orders.\"Total\">)"},
      // Only the exact name counts without an argument.
      {{"count", "A", "B", "", "", false, false}, "count(<A.\"B\">)"},
  };
  for (const auto& c : cases) EXPECT_EQ(AggregateExpression(c.Parts), c.Expected);
}

TEST(MemoDialogsTest, TheSampleAlwaysShowsWhatOkWrites) {
  TvdxSysMemoEditorModel model;
  model.Text = "[DATE]\r\n";
  model.Show();
  EXPECT_EQ(model.Sample(), "");
  model.Choice = TvdxSysMemoChoice::Aggregate;
  model.Aggregate = {"AVG", "Orders", "Total", "", "Band1", false, false};
  EXPECT_EQ(model.Sample(), "AVG(<Orders.\"Total\">,Band1)");
  model.Aggregate.Expression = "<Orders.\"Tax\">";
  EXPECT_EQ(model.Sample(), "AVG(<Orders.\"Tax\">,Band1)");
  model.HideOk();
  EXPECT_EQ(model.Text, "[" + model.Sample() + "]");
  model.Choice = TvdxSysMemoChoice::Text;
  model.FreeText = "Hello";
  EXPECT_EQ(model.Sample(), "");
  model.HideOk();
  EXPECT_EQ(model.Text, "Hello");
}

TEST(MemoDialogsTest, AnExpressionIsInsertedBetweenTheDelimiters) {
  const struct {
    const char* Expression;
    const char* Delimiters;
    const char* Inserted;
  } cases[] = {
      {"<Orders.\"Total\">", "[,]", "[Orders.\"Total\"]"},
      {"<A.\"x\"> + <B.\"y\">", "[,]", "[<A.\"x\"> + <B.\"y\">]"},
      {"<a>b>", "[,]", "[a>b]"},
      {"<", "[,]", "[<]"},
      {"1 + 2", "<%,%>", "<%1 + 2%>"},
      {"x", "{", "{x"},
      {"", "[,]", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpressionInsertion(c.Expression, c.Delimiters), c.Inserted) << c.Expression;
}

TEST(MemoDialogsTest, TheFormattingTagFollowsTheKind) {
  const struct {
    TvdxFormatKind Kind;
    const char* FormatStr;
    const char* Separator;
    const char* Tag;
  } cases[] = {
      {fkNumeric, "%2.2f", ",", " #n%2,2f"},   {fkNumeric, "%2.2n", "", " #n%2;2n"},
      {fkNumeric, "%-8.2f", ".", " #n%.8.2f"}, {fkDateTime, "dd.mm.yyyy", ",", " #ddd.mm.yyyy"},
      {fkBoolean, "No,Yes", ",", " #bNo,Yes"}, {fkText, "%g", ",", ""},
  };
  for (const auto& c : cases) {
    TvdxFormat format;
    format.Kind = c.Kind;
    format.FormatStr = c.FormatStr;
    format.DecimalSeparator = c.Separator;
    EXPECT_EQ(FormattingTag(format, ';'), c.Tag) << c.FormatStr;
  }
}

TEST(MemoDialogsTest, TheTagLandsInsideTheClosingBracket) {
  std::u16string text = u"[Total]";
  TvdxFormat format;
  format.Kind = fkNumeric;
  format.FormatStr = "%2.2f";
  format.DecimalSeparator = ",";
  const size_t at = FormattingTagPosition(text, text.size());
  EXPECT_EQ(at, 6u);
  const std::string tag = FormattingTag(format, '.');
  text.insert(at, std::u16string(tag.begin(), tag.end()));
  EXPECT_EQ(text, u"[Total #n%2,2f]");
  EXPECT_EQ(FormattingTagPosition(u"[a] b", 5), 5u);
  EXPECT_EQ(FormattingTagPosition(u"]", 0), 0u);
  EXPECT_EQ(FormattingTagPosition(u"]", 7), 0u);
}

TEST(MemoDialogsTest, TheHighlightIsWrittenFromTheFields) {
  TvdxHighlight highlight;
  highlight.Condition = "Value > 0";
  highlight.Font()->SetStyle(TFontStyles{fsItalic});
  highlight.Font()->SetColor(clRed);
  TvdxHighlightEditorModel model;
  model.Show(highlight);
  EXPECT_TRUE(model.Transparent);
  EXPECT_TRUE(model.Italic);
  EXPECT_FALSE(model.Bold);
  EXPECT_EQ(model.FontColor, clRed);

  model.Condition = "<Orders.\"Total\"> > 100";
  model.Bold = true;
  model.Italic = false;
  model.SetTransparent(false);
  model.BackColor = clYellow;
  TFont memoFont;
  memoFont.SetName("Courier New");
  memoFont.SetStyle(TFontStyles{fsStrikeOut});
  model.HideOk(highlight, memoFont);
  EXPECT_EQ(highlight.Condition, "<Orders.\"Total\"> > 100");
  EXPECT_EQ(highlight.Font()->Name(), "Courier New");
  EXPECT_EQ(highlight.Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(highlight.Font()->Color(), clRed);
  EXPECT_EQ(highlight.Color, clYellow);

  model.Show(highlight);
  EXPECT_FALSE(model.Transparent);
  model.SetTransparent(true);
  EXPECT_EQ(model.BackColor, clTransparent);
}

}  // namespace
