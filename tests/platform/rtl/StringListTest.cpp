// String lists: index errors, sorted and case-insensitive lookups, the text forms and their
// quoting, name=value pairs, owned objects, notifications and loading and saving ANSI bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

namespace {

std::vector<std::string> ListLines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Get(i));
  return lines;
}

void FillList(TStrings& list, const std::vector<std::string>& lines) {
  list.Clear();
  for (const std::string& line : lines) list.Add(line);
}

std::string ListErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const EStringListError& e) {
    return e.Message();
  }
  return "no error";
}

// Counts its destructions, to see which objects a list frees.
class TCountedObject : public TObject {
public:
  explicit TCountedObject(int& destroyed) : FDestroyed(destroyed) {}
  ~TCountedObject() override { ++FDestroyed; }

private:
  int& FDestroyed;
};

}  // namespace

TEST(StringListTest, IndexErrorsNameTheIndex) {
  TStringList list;
  FillList(list, {"a", "b", "c"});
  const struct {
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {[&] { list.Get(-1); }, "List index out of bounds (-1)"},
      {[&] { list.Get(3); }, "List index out of bounds (3)"},
      {[&] { list.Put(3, "x"); }, "List index out of bounds (3)"},
      {[&] { list.Objects(7); }, "List index out of bounds (7)"},
      {[&] { list.Insert(4, "x"); }, "List index out of bounds (4)"},
      {[&] { list.Delete(3); }, "List index out of bounds (3)"},
      {[&] { list.Exchange(0, 3); }, "List index out of bounds (3)"},
      {[&] { list.Move(-2, 0); }, "List index out of bounds (-2)"},
      {[&] { list.Move(0, 3); }, "List index out of bounds (3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListErrorText(c.action), c.message);
  EXPECT_EQ(ListLines(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringListTest, EditingKeepsObjectsWithTheirLines) {
  TStringList list;
  TObject first, second;
  list.AddObject("one", &first);
  list.AddObject("two", &second);
  list.Insert(0, "zero");
  list.InsertObject(3, "three", &first);
  list.Exchange(1, 2);
  EXPECT_EQ(ListLines(list), (std::vector<std::string>{"zero", "two", "one", "three"}));
  EXPECT_EQ(list.Objects(1), &second);
  list.Move(0, 3);
  list.Move(2, 0);
  EXPECT_EQ(ListLines(list), (std::vector<std::string>{"three", "two", "one", "zero"}));
  EXPECT_EQ(list.Objects(0), &first);
  EXPECT_EQ(list.IndexOfObject(&second), 1);
  list.Delete(1);
  EXPECT_EQ(list.IndexOfObject(&second), -1);
  EXPECT_EQ(list.IndexOf("ONE"), 1);
  EXPECT_EQ(list.IndexOf("missing"), -1);
}

// An object put on one line of a list of plain lines stays with that line through inserts, a
// sort and deletes; the other lines read nil, and lines added after a Clear too.
TEST(StringListTest, AnObjectPutAmongPlainLinesStaysWithItsLine) {
  TStringList list;
  TObject object;
  list.SetText("c\nb\na");
  EXPECT_EQ(list.Objects(1), nullptr);
  list.PutObject(1, &object);
  list.Insert(0, "d");
  list.Add("e");
  list.Sort();
  EXPECT_EQ(ListLines(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Objects(i), i == 1 ? &object : nullptr);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfObject(&object), 0);
  list.Clear();
  list.Add("f");
  EXPECT_EQ(list.Objects(0), nullptr);
}

TEST(StringListTest, SortedListFindsByAnsiCaseRules) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pera", "Banana", "\xC1gua", "abacate", "Uva"}) list.Add(s);
  EXPECT_EQ(ListLines(list),
            (std::vector<std::string>{"abacate", "\xC1gua", "Banana", "pera", "Uva"}));
  int index = -1;
  EXPECT_TRUE(list.Find("\xE1GUA", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("caju", index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(list.IndexOf("UVA"), 4);
  EXPECT_EQ(list.Add("Caju"), 3);

  EXPECT_EQ(ListErrorText([&] { list.Insert(0, "x"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(ListErrorText([&] { list.Put(0, "x"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(ListErrorText([&] { list.Exchange(0, 1); }), "Operation not allowed on sorted list");
  EXPECT_EQ(ListErrorText([&] { list.Move(0, 1); }), "Operation not allowed on sorted list");
}

TEST(StringListTest, SortedDuplicatesFollowTheRule) {
  TStringList list;
  list.SetSorted(true);
  FillList(list, {"b", "a"});
  EXPECT_EQ(list.Add("A"), 0);
  EXPECT_EQ(list.Count(), 2);

  list.Duplicates = dupError;
  EXPECT_EQ(ListErrorText([&] { list.Add("B"); }), "String list does not allow duplicates");

  list.Duplicates = dupAccept;
  list.Add("B");
  EXPECT_EQ(list.Count(), 3);
  int index = -1;
  EXPECT_TRUE(list.Find("b", index));
  EXPECT_EQ(index, 1);

  // Case-sensitive: "B" and "b" differ, and switching re-sorts so Find stays right.
  list.SetCaseSensitive(true);
  list.Duplicates = dupError;
  list.Add("A");
  EXPECT_EQ(list.IndexOf("a"), 0);
  EXPECT_EQ(list.IndexOf("A"), 1);
  EXPECT_TRUE(list.Find("B", index));
  EXPECT_EQ(list.Get(index), "B");
}

TEST(StringListTest, SortAndCustomSortAreStable) {
  TStringList list;
  FillList(list, {"bb", "a", "B", "ccc", "A"});
  list.Sort();
  EXPECT_EQ(ListLines(list), (std::vector<std::string>{"a", "A", "B", "bb", "ccc"}));
  list.CustomSort(
      [](TStringList& l, int i, int j) { return int(l.Get(j).size()) - int(l.Get(i).size()); });
  EXPECT_EQ(ListLines(list), (std::vector<std::string>{"ccc", "bb", "a", "A", "B"}));
}

// A descendant that compares as the list does, so that its sort goes through its own
// comparison, called as a virtual, instead of the plain list's.
class TDescendantList : public TStringList {
protected:
  int CompareStrings(std::string_view a, std::string_view b) const override {
    return TStringList::CompareStrings(a, b);
  }
};

// On texts mixing case, accents, shared starts, punctuation, high bytes and NUL, in both cases,
// the order of a sort is the one the list's comparison gives pair by pair, ties keep the order
// they were added in, and every line is there once with its object; a descendant's sort, by its
// comparison, likewise. The texts are short, or share a long start of the same bytes (some end
// inside it, the others go on, so that a plain list's sort passes the start and the runs of lines
// alike for long).
TEST(StringListTest, SortOrdersAsTheComparisonDoes) {
  const std::string alphabet(
      "aAbe\xE9\xC9"
      "E\xDF\x9A \0_1\xFF\x80",
      15);
  std::mt19937 random(83);
  auto randomText = [&](size_t size) {
    std::string text(size, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
  };
  const std::string longStart = randomText(90);
  for (const bool sharedStart : {false, true}) {
    for (const bool descendant : {false, true}) {
      for (const bool caseSensitive : {false, true}) {
        std::unique_ptr<TStringList> list =
            descendant ? std::make_unique<TDescendantList>() : std::make_unique<TStringList>();
        list->SetCaseSensitive(caseSensitive);
        std::map<intptr_t, std::string> added;
        for (int i = 0; i < 3000; ++i) {
          std::string text = randomText(random() % 12);
          if (sharedStart) text = longStart.substr(0, random() % 4 ? 90 : random() % 90) + text;
          list->AddObject(text, reinterpret_cast<TObject*>(intptr_t(i + 1)));
          added[i + 1] = text;
        }
        list->Sort();
        ASSERT_EQ(list->Count(), 3000);
        for (int i = 0; i < list->Count(); ++i) {
          const auto found = added.find(reinterpret_cast<intptr_t>(list->Objects(i)));
          ASSERT_NE(found, added.end()) << "line " << i << " is there twice";
          ASSERT_EQ(found->second, list->Get(i)) << i;
          added.erase(found);
          if (i == 0) continue;
          const int order = caseSensitive ? AnsiCompareStr(list->Get(i - 1), list->Get(i))
                                          : AnsiCompareText(list->Get(i - 1), list->Get(i));
          ASSERT_LE(order, 0) << i;
          if (order == 0) {
            ASSERT_LT(list->Objects(i - 1), list->Objects(i)) << i;
          }
        }
      }
    }
  }
}

TEST(StringListTest, TextSplitsOnEveryLineEnd) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\n", {"one"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"\xE7\xE3o\r\n", {"\xE7\xE3o"}},
  };
  TStringList list;
  for (const auto& c : cases) {
    list.SetText(c.text);
    EXPECT_EQ(ListLines(list), c.lines) << c.text;
  }
  FillList(list, {"a", "", "b"});
  EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
}

TEST(StringListTest, CommaTextQuotesAndRoundTrips) {
  const struct {
    std::vector<std::string> lines;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a b", "c,d", "say \"hi\"", "tab\there"},
       "\"a b\",\"c,d\",\"say \"\"hi\"\"\",\"tab\there\""},
      {{"", "x", ""}, ",x,"},
      {{"\xE7\xE3o", "R$ 1,00"}, "\xE7\xE3o,\"R$ 1,00\""},
  };
  TStringList list;
  for (const auto& c : cases) {
    FillList(list, c.lines);
    EXPECT_EQ(list.CommaText(), c.text);
    list.SetCommaText(c.text);
    EXPECT_EQ(ListLines(list), c.lines) << c.text;
  }
}

TEST(StringListTest, CommaTextReadsLooseInput) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"  a ,  b  ", {"a", "b"}},        {"a b", {"a", "b"}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}}, {"\"unclosed, still", {"unclosed, still"}},
      {"a,,b", {"a", "", "b"}},          {"a,", {"a", ""}},
  };
  TStringList list;
  for (const auto& c : cases) {
    list.SetCommaText(c.text);
    EXPECT_EQ(ListLines(list), c.lines) << c.text;
  }
}

TEST(StringListTest, DelimitedTextHonoursStrictDelimiter) {
  TStringList list;
  list.Delimiter = ';';
  list.QuoteChar = '\'';
  FillList(list, {"a b", "c;d", "it's"});
  EXPECT_EQ(list.DelimitedText(), "'a b';'c;d';'it''s'");
  list.StrictDelimiter = true;
  EXPECT_EQ(list.DelimitedText(), "a b;'c;d';'it''s'");
  list.SetDelimitedText(" x y ;'z;w'; ");
  EXPECT_EQ(ListLines(list), (std::vector<std::string>{" x y ", "z;w", " "}));
}

TEST(StringListTest, NamesAndValues) {
  TStringList list;
  FillList(list, {"Host=example", "PORT=21", "plain", "empty="});
  EXPECT_EQ(list.Names(0), "Host");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Values("port"), "21");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("EMPTY"), 3);
  EXPECT_EQ(list.ValueFromIndex(2), "");
  EXPECT_EQ(list.ValueFromIndex(-1), "");

  list.SetValues("port", "2121");
  list.SetValues("user", "ana=admin");
  list.SetValues("HOST", "");
  EXPECT_EQ(ListLines(list),
            (std::vector<std::string>{"port=2121", "plain", "empty=", "user=ana=admin"}));
  EXPECT_EQ(list.Values("user"), "ana=admin");

  list.NameValueSeparator = ':';
  list.SetValues("k", "v");
  EXPECT_EQ(list.Get(4), "k:v");
  EXPECT_EQ(list.Values("K"), "v");
}

TEST(StringListTest, OwningListFreesWhatItDrops) {
  int destroyed = 0;
  {
    TStringList list(true);
    for (const char* s : {"a", "b", "c", "d"}) list.AddObject(s, new TCountedObject(destroyed));
    list.Move(0, 3);
    list.Exchange(0, 1);
    EXPECT_EQ(destroyed, 0);
    list.Delete(0);
    EXPECT_EQ(destroyed, 1);
    TObject* taken = list.Objects(0);
    list.PutObject(0, nullptr);
    delete taken;
    EXPECT_EQ(destroyed, 2);
    list.SetText("x");
    EXPECT_EQ(destroyed, 4);
    list.AddObject("y", new TCountedObject(destroyed));
  }
  EXPECT_EQ(destroyed, 5);

  TStringList borrowing;
  TCountedObject kept(destroyed);
  borrowing.AddObject("k", &kept);
  borrowing.Clear();
  EXPECT_EQ(destroyed, 5);
}

TEST(StringListTest, NotificationsWaitForTheOutermostUpdate) {
  TStringList list;
  std::vector<std::string> events;
  list.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    events.push_back("changing");
  };
  list.OnChange = [&](TObject*) { events.push_back("change"); };
  list.Add("a");
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "change"}));

  events.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("b");
  list.SetCommaText("x,y,z");
  list.EndUpdate();
  EXPECT_EQ(events, (std::vector<std::string>{"changing"}));
  list.EndUpdate();
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "change"}));
}

TEST(StringListTest, AssignAddStringsAndEquals) {
  TStringList source;
  TObject object;
  source.AddObject("b", &object);
  source.Add("a");
  source.NameValueSeparator = ':';

  TStringList copy;
  copy.Add("old");
  copy.Assign(source);
  EXPECT_TRUE(copy.Equals(source));
  EXPECT_EQ(copy.Objects(0), &object);
  EXPECT_EQ(copy.NameValueSeparator, ':');

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.AddStrings(source);
  sorted.AddStrings(sorted);
  EXPECT_EQ(ListLines(sorted), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(sorted.Equals(source));
  copy.Put(0, "B");
  EXPECT_FALSE(copy.Equals(source));
}

TEST(StringListTest, LoadsAndSavesAnsiBytes) {
  TStringList list;
  FillList(list, {"S\xE3o Paulo", "", "\x80 5,00"});
  TMemoryStream stream;
  stream.Write("head", 4);
  list.SaveToStream(stream);
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(stream.Memory()) + 4, size_t(stream.Size() - 4)),
      "S\xE3o Paulo\r\n\r\n\x80 5,00\r\n");

  stream.SetPosition(4);
  TStringList loaded;
  loaded.LoadFromStream(stream);
  EXPECT_TRUE(loaded.Equals(list));

  const std::string file = testing::TempDir() + "stringlist-" + std::to_string(getpid()) + ".txt";
  list.SaveToFile(file);
  loaded.Clear();
  loaded.LoadFromFile(file);
  EXPECT_TRUE(loaded.Equals(list));
  std::filesystem::remove(file);
}
