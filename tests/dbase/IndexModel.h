// What the index tests of every format share: a walk of a tag's records in its order, and the
// model of how a tree orders and keeps keys, to compare a tag with after any run of writes.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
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

