// The index framework on the test format of four keys per page: a long random run of appends,
// rewrites and deletes against a multimap model, the framework's edge cases, locks, and pages
// that cannot be right.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "TestIndexFormat.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_glbl.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

TDbfFixture Items(const std::vector<std::pair<std::string, int>>& rows) {
  TDbfFixture f;
  f.Fields = {{"NAME", 'C', 6}, {"AMOUNT", 'N', 5}};
  for (const auto& [name, amount] : rows) f.Rows.push_back({name, std::to_string(amount)});
  return f;
}

TgsVariant Key(const std::string& text) {
  TgsVariant key;
  key.SetString(text);
  return key;
}

// The records of a tag in its order (a fresh path first: writes release the one they made).
std::vector<int> Walk(GSobjIndexTag& tag, bool forward) {
  std::vector<int> records;
  tag.Reset(2);
  for (int r = tag.Move(forward ? gsFirstRecord : gsLastRecord); r != 0;
       r = tag.Move(forward ? gsNextRecord : gsPriorRecord))
    records.push_back(r);
  return records;
}

// How the tree is expected to order and keep keys: equal keys after the ones present, or by
// record number; unique tags keep the first record of a key only.
struct TModel {
  bool Unique = false, Descending = false, ByRecord = false, HasFor = false;
  std::multimap<std::string, int, std::function<bool(const std::string&, const std::string&)>>
      Keys{[this](const std::string& a, const std::string& b) { return Descending ? b < a : a < b; }};

  TModel(bool unique, bool descending, bool byRecord, bool hasFor)
      : Unique(unique), Descending(descending), ByRecord(byRecord), HasFor(hasFor) {}
  TModel(const TModel&) = delete;

  auto Find(const std::string& key, int record) {
    auto [from, to] = Keys.equal_range(key);
    for (auto it = from; it != to; ++it)
      if (it->second == record) return it;
    return Keys.end();
  }
  void Add(const std::string& key, int record) {
    auto [from, to] = Keys.equal_range(key);
    if (Unique && from != to) return;
    auto at = to;
    if (ByRecord)
      for (at = from; at != to && at->second < record; ++at) {
      }
    Keys.insert(at, {key, record});
  }
  void Update(const std::string& oldKey, const std::string& newKey, int record, bool append,
              bool passes) {
    if (append) {
      if (passes) Add(newKey, record);
      return;
    }
    auto found = Find(oldKey, record);
    bool add;
    if (oldKey != newKey || (HasFor && !passes)) {
      if (found != Keys.end()) Keys.erase(found);
      add = passes;
    } else {
      add = passes && found == Keys.end();
    }
    if (add) Add(newKey, record);
  }
  // Records in the order a walk from the first key gives them (a mirrored view walks a
  // record-ordered descending tag from its highest record among equal keys).
  std::vector<int> Order() const {
    std::vector<int> records;
    if (Descending && ByRecord) {
      std::multimap<std::string, int> ascending;
      for (const auto& [k, r] : Keys) ascending.emplace(k, r);
      std::vector<std::pair<std::string, int>> all(ascending.begin(), ascending.end());
      std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
      });
      for (auto it = all.rbegin(); it != all.rend(); ++it) records.push_back(it->second);
      return records;
    }
    for (const auto& [k, r] : Keys) records.push_back(r);
    return records;
  }
};

struct TRecordState {
  std::string Name;
  int Amount = 0;
  bool Deleted = false;
};

std::string RandomName(std::mt19937& random) {
  static const char letters[] = "ABCD";
  std::string name(1 + random() % 3, 'A');
  for (char& c : name) c = letters[random() % 4];
  return name;
}

TEST(DBaseIndex, RandomWritesAgainstModel) {
  TTestIndexFormat format;
  TDBaseTestFolder folder;
  const std::string table = folder / "MODEL.DBF";
  ASSERT_TRUE(WriteDbfFixture(table, Items({})));
  const std::string forText = "AMOUNT > 100 .AND. .NOT. DELETED()";
  struct TVariant {
    const char* File;
    bool Unique, Descending, ByRecord;
    std::string For;
  };
  const std::vector<TVariant> variants = {
      {"ASC.TIX", false, false, false, forText},  {"UNI.TIX", true, false, false, ""},
      {"DESC.TIX", false, true, false, forText},  {"DUNI.TIX", true, true, false, ""},
      {"BYREC.TIX", false, false, true, forText}, {"MIRROR.TIX", false, true, true, forText},
  };
  std::vector<std::unique_ptr<TModel>> models;
  for (const TVariant& v : variants) {
    ASSERT_TRUE(CreateTestIndex(folder / v.File,
                                {"NAME", v.For, 6, v.Unique, v.Descending, v.ByRecord}));
    models.push_back(std::make_unique<TModel>(v.Unique, v.Descending, v.ByRecord, !v.For.empty()));
  }
  GSO_dBHandler handler(table, false, true, "");
  for (const TVariant& v : variants) ASSERT_EQ(handler.OpenIndexFile(folder / v.File), 0);
  std::vector<GSobjIndexTag*> tags;
  for (int slot = 1; slot <= int(variants.size()); ++slot)
    tags.push_back(handler.IndexFile(slot)->TagAt(0));

  constexpr int kSteps = 10000;
  std::mt19937 random(20261212);
  std::vector<TRecordState> records;
  auto check = [&](int step, bool full) {
    for (size_t t = 0; t < tags.size(); ++t) {
      SCOPED_TRACE(std::string(variants[t].File) + " step " + std::to_string(step));
      GSobjIndexTag& tag = *tags[t];
      const std::vector<int> order = models[t]->Order();
      tag.Reset(2);
      const int first = tag.Move(gsFirstRecord);
      const int last = tag.Move(gsLastRecord);
      ASSERT_EQ(first, order.empty() ? 0 : order.front());
      ASSERT_EQ(last, order.empty() ? 0 : order.back());
      if (!full) continue;
      ASSERT_EQ(Walk(tag, true), order);
      std::vector<int> backward = Walk(tag, false);
      std::reverse(backward.begin(), backward.end());
      ASSERT_EQ(backward, order);
      const TTestIndexContent content = CheckTestIndex(tag);
      ASSERT_EQ(content.Problems, std::vector<std::string>());
      ASSERT_EQ(content.HeaderRoot, 1);
      // Enough keys for trees of many levels, so that splits reach the root again and again.
      if (step == kSteps) ASSERT_GE(content.Depth, variants[t].Unique ? 3 : 6);
    }
  };
  auto seeks = [&](const std::string& key) {
    for (size_t t = 0; t < tags.size(); ++t) {
      if (models[t]->ByRecord && models[t]->Descending) continue;
      SCOPED_TRACE(std::string(variants[t].File) + " seek " + key);
      const auto& keys = models[t]->Keys;
      handler.SetExact(true);
      auto exact = keys.find(key);
      auto range = keys.equal_range(key);
      ASSERT_EQ(tags[t]->Seek(Key(key)), exact == keys.end() ? 0 : range.first->second);
      // Near: the next key in order stands on the path when the key is missing.
      if (exact == keys.end()) {
        auto next = keys.upper_bound(key);
        ASSERT_EQ(tags[t]->Move(gsCurrentRecord), next == keys.end() ? 0 : next->second);
      }
      // A prefix matches with exact off.
      handler.SetExact(false);
      int expected = 0;
      for (const auto& [k, r] : keys)
        if (k.compare(0, 1, key, 0, 1) == 0) {
          expected = r;
          break;
        }
      ASSERT_EQ(tags[t]->Seek(Key(key.substr(0, 1))), expected);
    }
  };

  for (int step = 1; step <= kSteps; ++step) {
    const int action = records.size() < 50 ? 0 : int(random() % 10);
    TRecordState next;
    int record;
    bool append = false;
    if (action < 4) {
      next = {RandomName(random), int(random() % 200), false};
      record = int(records.size()) + 1;
      append = true;
    } else {
      record = 1 + int(random() % records.size());
      next = records[size_t(record - 1)];
      if (action < 6)
        next.Name = RandomName(random);
      else if (action < 8)
        next.Amount = int(random() % 200);
      else
        next.Deleted = !next.Deleted;
    }
    const TRecordState before = append ? TRecordState{} : records[size_t(record - 1)];
    if (append) {
      handler.BlankRecord();
      handler.PutTextByName("NAME", next.Name);
      handler.PutNumberByName("AMOUNT", next.Amount);
      handler.AppendRecord();
      records.push_back(next);
    } else {
      handler.GSO_dBaseFld::GoToRecord(record);
      if (next.Deleted != before.Deleted) {
        if (next.Deleted)
          handler.DeleteRecord();
        else
          handler.RecallRecord();
      } else {
        handler.PutTextByName("NAME", next.Name);
        handler.PutNumberByName("AMOUNT", next.Amount);
        handler.PutRecord(record);
      }
      records[size_t(record - 1)] = next;
    }
    for (auto& model : models) {
      const bool passes = !model->HasFor || (next.Amount > 100 && !next.Deleted);
      model->Update(before.Name, next.Name, record, append, passes);
    }
    check(step, step % 500 == 0);
    if (HasFailure()) return;
    if (step % 10 == 0) seeks(RandomName(random));
    if (HasFailure()) return;
  }
}

}  // namespace
