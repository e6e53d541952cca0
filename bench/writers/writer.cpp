// One of our writers in the shared-CDX writers run (four_writers.sh): the same rounds as the
// reference's writers (writers.prg) on the table it made, through the handler as the service
// writes. Prints "ID done ..." at the end, or the error that stopped it.
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <thread>

#include "dbase/DBaseLibrary.h"
#include "dbase/GSO_dBHandler.h"

namespace {

// A record or file lock is tried again until it is had, as the reference's writers do, for at
// most ten minutes.
template <typename TLock>
bool WaitLock(const TLock& lock) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!lock()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Edit(GSO_dBHandler& h, std::mt19937& random, const std::string& id, int i, bool locked) {
  const int record = 1 + int(random() % unsigned(h.RecordCount()));
  h.GSO_dBaseFld::GoToRecord(record);
  if (!locked && !WaitLock([&] { return h.LockRecord(); }))
    throw std::runtime_error("record lock refused");
  const std::string city = h.TextByName("CITY");
  const int counted = city.rfind('e', 0) == 0 ? std::stoi("0" + city.substr(1)) : 0;
  h.PutTextByName("CITY", "e" + std::to_string(counted + 1));
  h.PutNumberByName("QTY", double((int(h.NumberByName("QTY")) * 7 + i) % 1000));
  h.PutNumberByName("AMOUNT", h.NumberByName("AMOUNT") + 1);
  const std::string memo =
      h.TextByName("NAME") + " edited by " + id + std::string(size_t(i * 13 % 700), 'e');
  h.WriteMemo(h.FieldNumber("NOTES"), memo.data(), memo.size());
  h.PutRecord(record);
  if (i % 7 == 0) {
    if (h.IsDeleted())
      h.RecallRecord();
    else
      h.DeleteRecord();
  }
  if (!locked) h.UnlockTable();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s TABLE ROUNDS ID\n", argv[0]);
    return 2;
  }
  const std::string id = argv[3];
  RegisterDBaseLibrary();
  try {
    GSO_dBHandler h(argv[1], true, true, "");
    std::string index = argv[1];
    index.replace(index.size() - 3, 3, "cdx");
    h.OpenIndexFile(index);
    std::mt19937 random(unsigned(std::hash<std::string>()(id) ^ unsigned(getpid())));
    const int rounds = std::stoi(argv[2]);
    const int notes = h.FieldNumber("NOTES");
    for (int i = 0; i < rounds; ++i) {
      h.BlankRecord();
      h.PutTextByName("NAME", id + " " + std::to_string(i));
      h.PutNumberByName("AMOUNT", i);
      h.PutNumberByName("QTY", i % 1000);
      const std::string memo =
          id + " memo " + std::to_string(i) + std::string(size_t(100 + i * 37 % 2000), 'm');
      h.WriteMemo(notes, memo.data(), memo.size());
      h.AppendRecord();
      Edit(h, random, id, i, false);
      if (i % 20 == 19) {
        if (!WaitLock([&] { return h.LockTable(); })) throw std::runtime_error("file lock refused");
        for (int k = 0; k < 3; ++k) Edit(h, random, id, i + k, true);
        h.UnlockTable();
      }
    }
    std::printf("%s done\n", id.c_str());
  } catch (const std::exception& e) {
    std::printf("%s stopped: %s\n", id.c_str(), e.what());
    UnregisterDBaseLibrary();
    return 1;
  }
  UnregisterDBaseLibrary();
  return 0;
}
