// Throughput of the dBase table file: records read per second (with every tenth record's memo)
// over a 100,000-record table with a dBase III memo file, and records appended per second,
// printed beside an outside reader (python3-dbfread) reading the same table in the same run.
// Plain program, run by hand (bench_dbase_table [records]); it asserts nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbase/GSO_dBaseDBF.h"
#include "startup/Startup.h"
#include "support/DbfWriter.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TDbfFixture BenchTable(int records) {
  TDbfFixture f;
  f.Version = 0x83;
  f.Fields = {{"NAME", 'C', 30},
              {"CITY", 'C', 20},
              {"AMOUNT", 'N', 12, 2},
              {"DUE", 'D', 8},
              {"NOTE", 'M', 10}};
  for (int i = 0; i < records; ++i)
    f.Rows.push_back({"Cliente " + std::to_string(i), "Sao Paulo", std::to_string(i % 9973) + ".50",
                      "20050130",
                      i % 10 == 0 ? "Observacao do registro " + std::to_string(i) : ""});
  return f;
}

double ReadAll(const std::string& name, size_t& memoBytes) {
  const auto start = std::chrono::steady_clock::now();
  GSO_dBaseDBF table(name, true, false, "");
  GSobjMemo* memo = table.OpenMemo();
  const GSO_FieldDescriptor& note = table.Field(4);
  std::vector<char> buffer(4096);
  for (table.GoToRecord(gsFirstRecord); !table.IsEOF(); table.GoToRecord(gsNextRecord)) {
    const uint32_t block =
        uint32_t(std::atol(std::string(table.RecordBuffer() + note.Offset(), 10).c_str()));
    size_t length = buffer.size();
    memo->ReadMemo(buffer.data(), block, length);
    memoBytes += block ? length : 0;
  }
  return Seconds(start);
}

double AppendMany(const std::string& name, int count) {
  const auto start = std::chrono::steady_clock::now();
  GSO_dBaseDBF table(name, true, true, "");
  table.GoToRecord(1);
  for (int i = 0; i < count; ++i) table.AppendRecord();
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
  StartUp();
  std::string pattern = std::filesystem::temp_directory_path().string() + "/bench-dbase-XXXXXX";
  const std::string folder = std::string(mkdtemp(pattern.data())) + "/";
  const std::string name = folder + "BENCH.DBF";
  if (!WriteDbfFixture(name, BenchTable(records))) return 1;

  size_t memoBytes = 0;
  const double read = ReadAll(name, memoBytes);
  const auto peerStart = std::chrono::steady_clock::now();
  const std::string peer =
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "n=sum(1 for r in dbfread.DBF(sys.argv[1], encoding='cp850'))\" " +
      name;
  const int peerStatus = std::system(peer.c_str());
  const double peerRead = Seconds(peerStart);
  const int appends = records / 10;
  const double append = AppendMany(name, appends);

  std::printf("records %d, memo bytes read %zu\n", records, memoBytes);
  std::printf("read:   %10.0f records/s   (python3-dbfread: %10.0f records/s%s)\n", records / read,
              records / peerRead, peerStatus == 0 ? "" : ", failed");
  std::printf("append: %10.0f records/s   (shared table, append lock and header per record)\n",
              appends / append);
  std::filesystem::remove_all(folder);
  ShutDown();
  return 0;
}
