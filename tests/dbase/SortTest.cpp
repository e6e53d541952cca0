// The key sort: order of character, float and date keys with their record numbers, both
// directions, unique retrieval, the refusals, and a merge of many runs against std::sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sort.h"
#include "support/RaisedMessage.h"

namespace {

TgsVariant Text(const std::string& text) {
  TgsVariant key;
  key.SetString(text);
  return key;
}

TgsVariant Number(double value) {
  TgsVariant key;
  key.SetFloat(value);
  return key;
}

// Every pair the sort gives back, as "key#record" (floats through their shortest text).
std::vector<std::string> Drain(TgsSort& sort) {
  std::vector<std::string> out;
  TgsVariant key;
  int32_t record = 0;
  while (sort.NextKey(key, record)) out.push_back(key.AsString() + "#" + std::to_string(record));
  return out;
}

TEST(DBaseSort, CharacterKeysInBothDirectionsAndUnique) {
  struct TCase {
    const char* What;
    std::vector<std::pair<std::string, int32_t>> Keys;
    bool Ascending, Unique;
    std::vector<std::string> Expected;
  };
  const std::vector<TCase> cases = {
      {"ascending", {{"B", 3}, {"A", 2}, {"AB", 1}}, true, false, {"A#2", "AB#1", "B#3"}},
      {"descending", {{"B", 3}, {"A", 2}, {"AB", 1}}, false, false, {"B#3", "AB#1", "A#2"}},
      {"equal ascending", {{"K", 7}, {"K", 2}}, true, false, {"K#2", "K#7"}},
      {"equal descending", {{"K", 7}, {"K", 2}}, false, false, {"K#7", "K#2"}},
      {"unique ascending", {{"K", 7}, {"K", 2}, {"J", 9}}, true, true, {"J#9", "K#2"}},
      {"unique descending", {{"K", 7}, {"K", 2}, {"L", 1}}, false, true, {"L#1", "K#7"}},
      {"trailing blanks", {{"ABC  ", 4}, {"ABC", 5}}, true, true, {"ABC#4"}},
      // "A" of record 0x42000000 is a byte prefix of "AB" of record 1: both keys survive.
      {"key ending inside another", {{"AB", 1}, {"A", 0x42000000}}, true, false,
       {"A#1107296256", "AB#1"}},
      {"the same descending", {{"AB", 1}, {"A", 0x42000000}}, false, false,
       {"AB#1", "A#1107296256"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TgsSort sort(10, c.Ascending, c.Unique);
    for (const auto& [text, record] : c.Keys) sort.AddKey(Text(text), record);
    EXPECT_EQ(Drain(sort), c.Expected);
  }
}

TEST(DBaseSort, FloatsAndDatesKeepOrderAndValues) {
  TgsSort sort(9, true, false);
  const std::vector<std::pair<double, int32_t>> keys = {
      {2.0000001, 1}, {0.0, 5}, {-1.5, 4}, {2.0, 300}, {-3.0, 2}, {-2.0, 3}, {-0.0, 6}};
  for (const auto& [value, record] : keys) sort.AddKey(Number(value), record);
  std::vector<std::pair<double, int32_t>> out;
  TgsVariant key;
  int32_t record = 0;
  while (sort.NextKey(key, record)) {
    ASSERT_EQ(key.Kind(), gsvFloat);
    out.emplace_back(key.AsFloat(), record);
  }
  const std::vector<std::pair<double, int32_t>> expected = {
      {-3.0, 2}, {-2.0, 3}, {-1.5, 4}, {0.0, 5}, {0.0, 6}, {2.0, 300}, {2.0000001, 1}};
  EXPECT_EQ(out, expected);

  TgsSort dates(5, false, false);
  for (int32_t day : {2460000, 2415021, 2460001}) {
    TgsVariant date;
    date.SetDate(day);
    dates.AddKey(date, day % 100);
  }
  std::vector<int32_t> days;
  while (dates.NextKey(key, record)) days.push_back(key.AsDate());
  EXPECT_EQ(days, std::vector<int32_t>({2460001, 2460000, 2415021}));
}

TEST(DBaseSort, RefusalsCarryTheirTexts) {
  EXPECT_EQ(MessageOf<ETirvaneError>([] { TgsSort(241, true, false); }),
            "Sort key length must be 1-240 bytes, is 241");
  TgsSort sort(11, true, false);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { sort.AddKey(Text(std::string(12, 'x')), 1); }),
            "Sort key length must be 1-11 bytes, is 12");
  TgsVariant logical;
  logical.SetBoolean(true);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { sort.AddKey(logical, 1); }),
            "Variant type cannot be sorted");
  sort.AddKey(Text("A"), 1);
  TgsVariant key;
  int32_t record = 0;
  EXPECT_TRUE(sort.NextKey(key, record));
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { sort.AddKey(Text("B"), 2); }),
            "Cannot add sort keys after beginning retrieval");
}

// More keys than the tree's memory holds: several runs whose merge equals std::sort of the
// same pairs, in both directions and unique, the keys added at random, already in order (one
// run, never in the tree, when the order is the sort's own; each run a stretch of the order
// when it is the reverse), and half in order with the rest at random (that half's run merged
// with the tree's).
TEST(DBaseSort, ManyRunsMergeIntoOneStream) {
  std::mt19937 random(4131);
  std::vector<std::pair<std::string, int32_t>> keys;
  size_t bytes = 0;
  for (int32_t record = 1; bytes < 3 * size_t(TgsSort::MaxBlocks * TgsSort::BlockBytes) / 2;
       ++record) {
    std::string text(1 + random() % 12, ' ');
    for (char& c : text) c = char('A' + random() % 6);
    keys.emplace_back(text, record);
    bytes += text.size() + 4;
  }
  std::vector<std::pair<std::string, int32_t>> ordered = keys;
  std::sort(ordered.begin(), ordered.end());
  std::vector<std::pair<std::string, int32_t>> halfOrdered = ordered;
  std::shuffle(halfOrdered.begin() + std::ptrdiff_t(halfOrdered.size() / 2), halfOrdered.end(),
               random);
  for (const auto& [ascending, unique, added] :
       {std::tuple{true, false, &keys}, std::tuple{false, false, &keys},
        std::tuple{true, true, &keys}, std::tuple{true, false, &ordered},
        std::tuple{false, true, &ordered}, std::tuple{true, true, &halfOrdered}}) {
    const bool oneRun = added == &ordered && ascending;
    SCOPED_TRACE(std::to_string(ascending) + std::to_string(unique) +
                 (added == &ordered       ? " in order"
                  : added == &halfOrdered ? " half in order"
                                          : ""));
    TgsSort sort(12, ascending, unique);
    for (const auto& [text, record] : *added) sort.AddKey(Text(text), record);
    std::vector<std::pair<std::string, int32_t>> expected = keys;
    std::sort(expected.begin(), expected.end());
    if (!ascending) std::reverse(expected.begin(), expected.end());
    if (unique)
      expected.erase(std::unique(expected.begin(), expected.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     expected.end());
    std::vector<std::pair<std::string, int32_t>> out;
    TgsVariant key;
    int32_t record = 0;
    while (sort.NextKey(key, record)) out.emplace_back(key.AsString(), record);
    EXPECT_EQ(sort.RunCount() == 1, oneRun);
    EXPECT_EQ(sort.KeyCount(), int64_t(keys.size()));
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);
  }
}

}  // namespace
