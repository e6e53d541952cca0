// The debugger's value texts: the display rule on values of every kind, watches outside a run,
// disabled and restored ones, a watch that does not compile, one that raises while the others
// still update, and a very long one.
#include <gtest/gtest.h>

#include "report/designer/vdxWatchList.h"
#include "report/model/vdxReport.h"
#include "script/qs_script.h"

using namespace report;

namespace {

TEST(WatchListTest, ValuesShownByTheDisplayRule) {
  TvdxReport report{nullptr};
  const struct {
    const char* Expression;
    const char* Text;
  } cases[] = {
      {"1 = 1", "True"}, {"1 = 2", "False"}, {"'ab' + 'c'", "'abc'"},
      {"Null", "Null"},  {"2 + 3", "5"},
  };
  for (const auto& c : cases) EXPECT_EQ(EvaluateText(*report.Script(), c.Expression), c.Text);
  EXPECT_EQ(WatchDisplayText(Variant(u"wide")), "'wide'");
}

TEST(WatchListTest, EachWatchOnItsOwnAndNotAccessibleOutsideARun) {
  TvdxReport report{nullptr};
  TvdxWatchList list;
  list.Script = report.Script();
  list.Watches = {{"2 + 3", true},
                  {"StrToInt('x')", true},
                  {"1 +", true},
                  {"'" + std::string(9998, 'a') + "'", true},
                  {"1 = 1", false}};
  const std::vector<std::string> outside = list.Lines();
  EXPECT_EQ(outside[0], "2 + 3: not accessible");
  EXPECT_EQ(outside[4], "1 = 1: disabled");

  list.ScriptRunning = true;
  const std::vector<std::string> lines = list.Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "2 + 3: 5");
  EXPECT_EQ(lines[1].rfind("StrToInt('x'): ", 0), 0u) << lines[1];
  EXPECT_GT(lines[1].size(), std::string("StrToInt('x'): ").size()) << "the error's message";
  EXPECT_EQ(lines[2].rfind("1 +: '", 0), 0u) << "the engine's message in quotes: " << lines[2];
  EXPECT_EQ(lines[2].back(), '\'');
  EXPECT_EQ(lines[3], list.Watches[3].Expression + ": " + list.Watches[3].Expression);
  EXPECT_EQ(lines[4], "1 = 1: disabled");
}

TEST(WatchListTest, RestoredWatchesComeBackUnticked) {
  TvdxWatchList saved;
  saved.Watches = {{"Memo1.Text", true}, {"Line", false}};
  TvdxWatchList restored;
  restored.SetExpressions(saved.Expressions());
  ASSERT_EQ(restored.Watches.size(), 2u);
  EXPECT_EQ(restored.Watches[0].Expression, "Memo1.Text");
  EXPECT_FALSE(restored.Watches[0].Enabled);
  EXPECT_EQ(restored.Watches[1].Expression, "Line");
  EXPECT_FALSE(restored.Watches[1].Enabled);
}

}  // namespace
