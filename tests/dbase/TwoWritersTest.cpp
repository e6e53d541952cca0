// Two processes of the library appending to one shared table and editing its records, with its
// indexes and memos, each of the two file families under its default protocol: no record, edit
// or memo is lost or crossed, two outside readers see the same, and every order equals a fresh
// build's afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DBaseTestFiles.h"
#include "IndexModel.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_cdx.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_ntx.h"
#include "support/DbfWriter.h"
#include "support/TestTools.h"

namespace {

constexpr int kInitial = 20;
constexpr int kRounds = 120;

// The writers' table: as the reference's two-writer loop has it, so that the same table serves
// a run against it by hand.
TDbfFixture WritersTable(uint8_t version) {
  TDbfFixture f;
  f.Version = version;
  f.Fields = {{"NAME", 'C', 20},
              {"AMOUNT", 'N', 10, 2},
              {"QTY", 'N', 5},
              {"CITY", 'C', 10},
              {"NOTES", 'M', 10}};
  for (int i = 0; i < kInitial; ++i)
    f.Rows.push_back({"init " + std::to_string(i), std::to_string(i), "0", "", "init memo"});
  return f;
}

struct TFamily {
  const char* Name;
  uint8_t Version;
  std::vector<std::string> Indexes;  // files opened by each writer
};

const std::vector<std::pair<std::string, std::string>> kTags = {{"NAME", "NAME"},
                                                                {"CITYNAME", "CITY+NAME"}};

void MakeIndexes(GSO_dBHandler& table, const std::string& folder, const TFamily& family,
                 const std::string& prefix) {
  if (family.Version == 0x83) {
    for (const auto& [tag, key] : kTags) {
      GSobjNTXFile file(&table, folder + prefix + tag + ".NTX", true);
      ASSERT_TRUE(file.AddTag(tag, key, "", true, false));
    }
  } else {
    GSobjCDXFile file(&table, folder + prefix + "T.CDX", true);
    for (const auto& [tag, key] : kTags) ASSERT_TRUE(file.AddTag(tag, key, "", true, false));
  }
}

std::string WriterMemo(const std::string& who, int i) {
  return who + " memo " + std::to_string(i) + std::string(size_t(i * 37 % 900), 'm');
}

// Runs write again while the index locks stay with the other writer past the library's wait
// (it gives up before changing anything), as an application would, for at most a minute.
template <typename TWrite>
void WithIndexLocks(const TWrite& write) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    try {
      write();
      return;
    } catch (const ETirvaneError& e) {
      if (std::string(e.what()).rfind("Could not lock indexes", 0) != 0 ||
          std::chrono::steady_clock::now() > deadline)
        throw;
    }
  }
}

// One writer: each round appends a record with its memo, then edits a record drawn at random
// under its record lock (waited for), counting the edit in CITY and rewriting the memo. Exits
// with the number of edits made, or 255 on an error.
[[noreturn]] void Writer(const std::string& table, const TFamily& family, int id) {
  int edits = 0;
  try {
    GSO_dBHandler h(table, true, true, "");
    for (const std::string& index : family.Indexes) h.OpenIndexFile(index);
    const int notes = h.FieldNumber("NOTES");
    std::mt19937 random(unsigned(id + 1));
    const std::string who = "w" + std::to_string(id);
    for (int i = 0; i < kRounds; ++i) {
      const std::string name = who + " " + std::to_string(i);
      h.BlankRecord();
      h.PutTextByName("NAME", name);
      h.PutNumberByName("AMOUNT", i);
      h.PutNumberByName("QTY", i % 1000);
      const std::string memo = WriterMemo(who, i);
      h.WriteMemo(notes, memo.data(), memo.size());
      WithIndexLocks([&] { h.AppendRecord(); });
      const int record = 1 + int(random() % unsigned(h.RecordCount()));
      h.GSO_dBaseFld::GoToRecord(record);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!h.LockRecord()) {
        if (std::chrono::steady_clock::now() > deadline) _exit(255);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const std::string city = h.TextByName("CITY");
      const int counted = city.empty() ? 0 : std::stoi(city.substr(1));
      h.PutTextByName("CITY", "e" + std::to_string(counted + 1));
      const std::string edited = h.TextByName("NAME") + " edited by " + who;
      h.WriteMemo(notes, edited.data(), edited.size());
      WithIndexLocks([&] { h.PutRecord(record); });
      h.UnlockTable();
      ++edits;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "writer %d: %s\n", id, e.what());
    _exit(255);
  } catch (...) {
    _exit(255);
  }
  _exit(edits);
}

TEST(DBaseTwoWriters, NothingLostAndIndexesAsAFreshBuild) {
  const TFamily families[] = {{"NTX + DBT", 0x83, {"NAME.NTX", "CITYNAME.NTX"}},
                              {"CDX + FPT", 0xF5, {"T.CDX"}}};
  for (const TFamily& family : families) {
    SCOPED_TRACE(family.Name);
    TDBaseTestFolder folder;
    // Lower case, as the outside readers below look for the memo file.
    const std::string table = folder / "t.dbf";
    ASSERT_TRUE(WriteDbfFixture(table, WritersTable(family.Version)));
    {
      GSO_dBHandler h(table, false, true, "");
      MakeIndexes(h, folder / "", family, "");
    }
    std::vector<pid_t> writers;
    for (int id = 0; id < 2; ++id) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) Writer(table, family, id);
      writers.push_back(pid);
    }
    int edits = 0;
    for (const pid_t pid : writers) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), kRounds) << "a writer failed or could not lock";
      edits += WEXITSTATUS(status);
    }

    GSO_dBHandler h(table, false, true, "");
    ASSERT_EQ(h.RecordCount(), kInitial + 2 * kRounds);
    const int notes = h.FieldNumber("NOTES");
    std::map<std::string, int> names;
    int counted = 0;
    std::string seen;
    for (int r = 1; r <= h.RecordCount(); ++r) {
      SCOPED_TRACE("record " + std::to_string(r));
      h.GSO_dBaseFld::GoToRecord(r);
      const std::string name = h.TextByName("NAME"), city = h.TextByName("CITY");
      const std::string memo = h.MemoText(notes);
      seen +=
          name + "|" + city + "|" + std::to_string(memo.size()) + "|" + memo.substr(0, 24) + "\n";
      ++names[name];
      if (!city.empty()) {
        counted += std::stoi(city.substr(1));
        EXPECT_TRUE(memo == name + " edited by w0" || memo == name + " edited by w1") << memo;
      } else if (r <= kInitial) {
        EXPECT_EQ(memo, "init memo");
      } else {
        const std::string who = name.substr(0, 2);
        const int i = std::stoi(name.substr(3));
        EXPECT_EQ(memo, WriterMemo(who, i));
      }
    }
    EXPECT_EQ(counted, edits) << "edits lost";
    // Two outside readers of these files see the same records and memos.
    int status = 0;
    const std::string outside = RunTool(
        "/usr/bin/python3 -c \"import sys, dbf, dbfread\n"
        "a = [(r['NAME'].rstrip(), r['CITY'].rstrip(), r['NOTES'] or '') for r in "
        "dbfread.DBF(sys.argv[1], encoding='cp850', load=True)]\n"
        "t = dbf.Table(sys.argv[1], codepage='cp850')\n"
        "t.open(dbf.READ_ONLY)\n"
        "b = [(r.name.rstrip(), r.city.rstrip(), r.notes or '') for r in t]\n"
        "print('same' if a == b else 'differ')\n"
        "for n, c, m in a: print(n + '|' + c + '|' + str(len(m)) + '|' + m[:24])\" " +
            table,
        status);
    EXPECT_EQ(status, 0) << outside.substr(0, 500);
    EXPECT_EQ(outside, "same\n" + seen);
    for (int id = 0; id < 2; ++id)
      for (int i = 0; i < kRounds; ++i)
        EXPECT_EQ(names["w" + std::to_string(id) + " " + std::to_string(i)], 1) << id << " " << i;

    // The kept indexes in the first slots, a fresh build of each in the slots after them.
    MakeIndexes(h, folder / "", family, "F");
    for (const std::string& index : family.Indexes) ASSERT_EQ(h.OpenIndexFile(index), 0);
    for (const std::string& index : family.Indexes) ASSERT_EQ(h.OpenIndexFile("F" + index), 0);
    const int files = int(family.Indexes.size());
    for (int t = 0; t < int(kTags.size()); ++t) {
      SCOPED_TRACE(kTags[size_t(t)].first);
      auto tagIn = [&](int first) {
        return files == 1 ? h.IndexFile(first)->FindTag(kTags[size_t(t)].first)
                          : h.IndexFile(first + t)->TagAt(0);
      };
      GSobjIndexTag* kept = tagIn(1);
      GSobjIndexTag* fresh = tagIn(1 + files);
      ASSERT_NE(kept, nullptr);
      ASSERT_NE(fresh, nullptr);
      const std::vector<int> order = Walk(*fresh, true);
      EXPECT_EQ(int(order.size()), h.RecordCount());
      EXPECT_EQ(Walk(*kept, true), order);
      EXPECT_EQ(Walk(*kept, false), Walk(*fresh, false));
    }
  }
}

}  // namespace
