#include "report/engine/vdxOutline.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/SysStrings.h"
#include "report/model/vdxXML.h"
#include "support/EngineDouble.h"

using namespace report;

namespace {

// Only the current page index of the store matters to the outline.
struct OutlineTest : ::testing::Test {
  TTestPreviewPages Pages;
  TvdxXMLDocument Document;
  TvdxOutline Outline{&Pages, Document.RootItem()};

  void Add(const char* text, int page, int top) {
    Pages.CurrentPageIndex = page;
    Outline.AddItem(text, top);
  }
  std::string PageTop(const TvdxXMLItem& item) {
    return item.Prop("page") + "/" + item.Prop("top");
  }
};

TEST_F(OutlineTest, ItemsNestUnderTheCurrentOneAndLevelUpStopsAtTheRoot) {
  Outline.LevelRoot();
  Add("Chapter <1> & \"more\"", 2, 40);
  Add("Section", 3, 7);
  TvdxXMLItem& outline = Document.RootItem().FindItem("outline");
  ASSERT_EQ(outline.Count(), 1);
  ASSERT_EQ(outline.Items(0).Count(), 1);
  EXPECT_EQ(outline.Items(0).Items(0).Prop("text"), "Section");

  Outline.LevelUp();
  Outline.LevelUp();
  EXPECT_EQ(Outline.CurrentItem, &outline);
  Outline.LevelUp();
  EXPECT_EQ(Outline.CurrentItem, &outline);
  ASSERT_EQ(Outline.ItemCount(), 1);
  std::string text;
  int page = -1, top = -1;
  Outline.GetItem(0, text, page, top);
  EXPECT_EQ(text, "Chapter <1> & \"more\"");
  EXPECT_EQ(page, 2);
  EXPECT_EQ(top, 40);
  EXPECT_EQ(Outline.CurrentPosition(), &outline.Items(0));
  Outline.EnterItem(0);
  EXPECT_EQ(Outline.ItemCount(), 1);
  Outline.EnterItem(0);
  EXPECT_EQ(Outline.CurrentPosition(), nullptr);
}

TEST_F(OutlineTest, GetItemKeepsPageAndTopWithoutTheirAttributes) {
  Outline.LevelRoot();
  TvdxXMLItem& bare = Outline.CurrentItem->Add();
  bare.TagName = "item";
  bare.SetProp("text", "bare");
  std::string text;
  int page = 5, top = 6;
  Outline.GetItem(0, text, page, top);
  EXPECT_EQ(text, "bare");
  EXPECT_EQ(page, 5);
  EXPECT_EQ(top, 6);
}

TEST_F(OutlineTest, OffsetItemsMovesEveryFollowingSiblingWithItsSubItems) {
  Outline.LevelRoot();
  Add("kept", 0, 10);
  Outline.LevelUp();
  Add("first moved", 0, 500);
  Add("its child", 0, 520);
  Outline.LevelUp();
  Outline.LevelUp();
  Add("second moved", 0, 600);
  Outline.LevelRoot();
  TvdxXMLItem& outline = *Outline.CurrentItem;

  Outline.OffsetItems(nullptr, 40);
  EXPECT_EQ(PageTop(outline.Items(1)), "0/500");

  Outline.OffsetItems(&outline.Items(0), 40);
  EXPECT_EQ(PageTop(outline.Items(0)), "0/10");
  EXPECT_EQ(PageTop(outline.Items(1)), "1/40");
  EXPECT_EQ(PageTop(outline.Items(1).Items(0)), "1/60");
  EXPECT_EQ(PageTop(outline.Items(2)), "1/140");

  Outline.OffsetItems(&outline.Items(2), 0);  // nothing follows the last item
  EXPECT_EQ(PageTop(outline.Items(2)), "1/140");
}

TEST(DictionaryTest, UniqueAliasFillsTheFirstGapFromTheHighestProbeTaken) {
  struct Case {
    std::vector<int> taken;
    const char* alias;
  };
  const Case cases[] = {
      {{}, "m1"}, {{1, 2, 3, 4, 5, 6, 7}, "m8"}, {{1, 2, 3, 5}, "m4"}, {{2, 4}, "m5"}};
  for (const Case& c : cases) {
    TvdxDictionary dictionary;
    for (int n : c.taken) dictionary.AddObject("m" + std::to_string(n), "Page0.x", nullptr);
    EXPECT_EQ(dictionary.UniqueAlias("m"), c.alias) << c.taken.size();
  }
}

TEST(DictionaryTest, AliasesFindTheirSourcesWithoutRegardToCase) {
  TvdxDictionary dictionary;
  TObject memo, band;
  EXPECT_EQ(dictionary.AddUnique("m", "Page0.Memo1", &memo), "m1");
  EXPECT_EQ(dictionary.AddUnique("b", "Page0.Band1", &band), "b1");
  dictionary.AddObject("M1", "Page1.Other", &band);  // a taken alias keeps its first source
  EXPECT_EQ(dictionary.GetObject("M1"), &memo);
  EXPECT_EQ(dictionary.GetSourceName("b1"), "Page0.Band1");
  EXPECT_EQ(dictionary.GetObject("m9"), nullptr);
  EXPECT_EQ(dictionary.GetSourceName("m9"), "");
  dictionary.Clear();
  EXPECT_EQ(dictionary.GetObject("m1"), nullptr);
  EXPECT_EQ(dictionary.UniqueAlias("m"), "m1");
}

// The dictionary as a plain sorted list counting up name by name: what every answer must equal.
struct TPlainDictionary {
  struct TLess {
    bool operator()(const std::string& a, const std::string& b) const {
      return CompareText(a, b) < 0;
    }
  };
  std::map<std::string, int, TLess> Aliases;  // alias, source
  int Sources = 0;

  const std::pair<const std::string, int>* Find(const std::string& alias) const {
    const auto it = Aliases.find(alias);
    return it == Aliases.end() ? nullptr : &*it;
  }
  void Add(const std::string& alias) { Aliases.emplace(alias, Sources++); }
  std::string Unique(const std::string& prefix) const {
    int n = 10000;
    while (n > 1 && !Find(prefix + std::to_string(n))) n /= 2;
    while (Find(prefix + std::to_string(n))) n++;
    return prefix + std::to_string(n);
  }
};

// Thousands of aliases of prefixes written in either case, with aliases listed by hand among them
// (as a loaded prepared report lists them: ahead of the count, in the other case, taken already,
// past the highest probe), and a clear in between: every new alias, every lookup in another case
// and the sorted list are those of the plain list.
TEST(DictionaryTest, ManyAliasesGiveWhatAPlainListGives) {
  constexpr int PerRound = 4000;
  TvdxDictionary dictionary;
  TPlainDictionary plain;
  std::vector<TObject> objects(PerRound);
  const auto check = [&](const std::string& alias) {
    const auto* entry = plain.Find(alias);
    EXPECT_EQ(dictionary.GetObject(alias), entry ? &objects[size_t(entry->second)] : nullptr)
        << alias;
    EXPECT_EQ(dictionary.GetSourceName(alias),
              entry ? "Page0.o" + std::to_string(entry->second) : std::string())
        << alias;
  };
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < PerRound; ++i) {
      const std::string source = "Page0.o" + std::to_string(plain.Sources);
      TObject* object = &objects[size_t(plain.Sources)];
      if (i % 97 == 5 || i == 3000) {
        const std::string alias = (i % 2 ? "M" : "m") + std::to_string(i == 3000 ? 10000
                                                                       : i % 3   ? i + 40
                                                                                 : i / 2);
        dictionary.AddObject(alias, source, object);
        plain.Add(alias);
        continue;
      }
      const std::string prefix = i % 7 == 0 ? "b" : i % 11 == 0 ? "B" : i % 5 == 0 ? "M" : "m";
      const std::string expected = plain.Unique(prefix);
      ASSERT_EQ(dictionary.AddUnique(prefix, source, object), expected) << round << " " << i;
      plain.Add(expected);
    }
    ASSERT_EQ(dictionary.Count(), int(plain.Aliases.size()));
    int i = 0;
    for (const auto& [alias, source] : plain.Aliases) {
      ASSERT_EQ(dictionary.AliasAt(i++), alias);
      check(LowerCase(alias));
      check(UpperCase(alias));
    }
    for (const std::string alias : {"m10001", "M10002", "b0", "x1", "m"}) check(alias);
    if (round == 0) {
      dictionary.Clear();
      plain = {};
    }
  }
}

}  // namespace
