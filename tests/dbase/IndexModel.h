// What the index tests of every format share: a walk of a tag's records in its order, and the
// model of how a tree orders and keeps keys, to compare a tag with after any run of writes.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dbase/GSO_dBHandler.h"

// The records of a tag in its order (a fresh path first: writes release the one they made).
inline std::vector<int> Walk(GSobjIndexTag& tag, bool forward) {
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
  std::multimap<std::string, int, std::function<bool(const std::string&, const std::string&)>> Keys{
      [this](const std::string& a, const std::string& b) { return Descending ? b < a : a < b; }};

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

// A random rewrite of one of the 300 records of the judge's tables (tests/data/dbase/judge:
// NAME C(20), AMOUNT N(10,2), BDATE D): a name of few (equal names, an empty one, trailing and
// leading blanks), an amount from -50 to 150, a date or, one time in nine, none.
struct TJudgeTableEdit {
  int Record = 0;
  std::string Name, Date;
  double Amount = 0;

  explicit TJudgeTableEdit(std::mt19937& random) {
    static const char* const names[] = {"Ana",  "Ana Maria", "Ant Silva", "Edu Lima",      "Bia",
                                        "Zeca", "",          "Mar",       "Mariana Costa", " Jo"};
    Record = int(random() % 300) + 1;
    Name = std::string(names[random() % std::size(names)]) + std::string(random() % 2, ' ');
    Amount = double(int(random() % 20000) - 5000) / 100;
    Date = random() % 9 == 0 ? "        " : std::to_string(19500101 + int(random() % 700000));
  }
  void ApplyTo(GSO_dBHandler& table) const {
    table.GoToRecord(Record);
    table.PutTextByName("NAME", Name);
    table.PutNumberByName("AMOUNT", Amount);
    table.PutRawTextByName("BDATE", Date);
    table.PutRecord(Record);
  }
};

// A record of the tests' tables (NAME, AMOUNT) as the tests keep it.
struct TRecordState {
  std::string Name;
  int Amount = 0;
  bool Deleted = false;
};

struct TEdit {
  int Record = 0;
  bool Append = false;
  TRecordState Before, After;
};

// One edit through the handler, kept in records: action 0-3 appends a record of a new name and
// an amount below amounts; 4-5 gives a random record a new name, 6-7 a new amount, 8-9 flips its
// deletion mark.
inline TEdit ApplyEdit(GSO_dBHandler& handler, std::vector<TRecordState>& records, int action,
                       std::mt19937& random, std::string (*newName)(std::mt19937&), int amounts) {
  TEdit edit;
  edit.Append = action < 4;
  if (edit.Append) {
    edit.After = {newName(random), int(random() % unsigned(amounts)), false};
    edit.Record = int(records.size()) + 1;
  } else {
    edit.Record = 1 + int(random() % records.size());
    edit.Before = edit.After = records[size_t(edit.Record - 1)];
    if (action < 6)
      edit.After.Name = newName(random);
    else if (action < 8)
      edit.After.Amount = int(random() % unsigned(amounts));
    else
      edit.After.Deleted = !edit.After.Deleted;
  }
  const TRecordState& next = edit.After;
  if (edit.Append) {
    handler.BlankRecord();
    handler.PutTextByName("NAME", next.Name);
    handler.PutNumberByName("AMOUNT", next.Amount);
    handler.AppendRecord();
    records.push_back(next);
    return edit;
  }
  handler.GSO_dBaseFld::GoToRecord(edit.Record);
  if (next.Deleted != edit.Before.Deleted) {
    if (next.Deleted)
      handler.DeleteRecord();
    else
      handler.RecallRecord();
  } else {
    handler.PutTextByName("NAME", next.Name);
    handler.PutNumberByName("AMOUNT", next.Amount);
    handler.PutRecord(edit.Record);
  }
  records[size_t(edit.Record - 1)] = next;
  return edit;
}
