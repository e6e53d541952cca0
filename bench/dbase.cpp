// The dBase dataset's throughput: a full read of a 1,000,000-record cp850 table through the
// handler and through the dataset (five fields decoded), 100,000 appends under one table lock,
// memo reads over 100,000 records, an NDX built on CODIGO over the 1,000,000 records and
// 100,000 random FindKey seeks in it, each beside python3-dbf (create_index and search for the
// index figures) and python3-dbfread
// (peers/dbase_peer.py, child processes that time themselves) and beside a plain C loop that
// reads the file in 1 MiB blocks touching one byte per record. Peak memory of the reads is
// taken in a child process per table size. A CDX, an NTX and an MDX tag on CODIGO are built and
// sought the same way as the NDX. The seeks run on the table shared, as the peer opens it, and
// again on the table opened alone. Beside the xBase judge of the shared tools (the reference
// drivers of the two families of programs whose files the library shares), when it is there: a
// full read of the big table, 100,000 appends under one lock, an NTX and a CDX build on CODIGO
// and 100,000 random seeks on the table shared, each timed by the judge itself (these and the
// updates below the best of three runs each side, the two sides taking turns); 100,000 appends
// through an open CDX and through an open NTX, ours under one table lock, the judge's (its
// append command, a record lock each) by the wall time of its run; 100,000 updates of the
// indexed CODIGO of a 100,000-record table through a CDX and an NTX each side built, under one
// lock, the judge's side a program of peers/ built with the compiler beside the judge. Plain
// program, run by hand; it asserts nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dbase/DBaseLibrary.h"
#include "dbase/TirvaneDataSet.h"
#include "dbase/gs6_cdx.h"
#include "dbase/gs6_mdx.h"
#include "dbase/gs6_ndx.h"
#include "dbase/gs6_ntx.h"
#include "support/DbfWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void Put(std::string& record, size_t at, const std::string& text, size_t width, bool right) {
  std::string field = text.substr(0, width);
  field = right ? std::string(width - field.size(), ' ') + field
                : field + std::string(width - field.size(), ' ');
  record.replace(at, width, field);
}

// Streams a dBase III table of records rows (CODIGO N(10), NOME C(40), VALOR N(12,2), DATA D,
// ATIVO L) with cp850 accents, without holding the rows in memory.
bool WriteBigTable(const std::string& name, int records) {
  const struct {
    const char* Name;
    char Type;
    int Length, Decimals;
  } fields[] = {{"CODIGO", 'N', 10, 0}, {"NOME", 'C', 40, 0}, {"VALOR", 'N', 12, 2},
                {"DATA", 'D', 8, 0},    {"ATIVO", 'L', 1, 0}};
  const int recordLength = 1 + 10 + 40 + 12 + 8 + 1;
  const int headerLength = 32 + 32 * 5 + 1;
  std::string header(size_t(headerLength), '\0');
  header[0] = 0x03;
  header[1] = 124;
  header[2] = 1;
  header[3] = 1;
  std::memcpy(&header[4], &records, 4);
  header[8] = char(headerLength & 0xFF);
  header[9] = char(headerLength >> 8);
  header[10] = char(recordLength);
  header[29] = 0x02;  // code page 850
  for (int i = 0; i < 5; ++i) {
    char* d = &header[size_t(32 + i * 32)];
    std::strncpy(d, fields[i].Name, 10);
    d[11] = fields[i].Type;
    d[16] = char(fields[i].Length);
    d[17] = char(fields[i].Decimals);
  }
  header[size_t(headerLength - 1)] = 0x0D;
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  std::fwrite(header.data(), 1, header.size(), f);
  const char* names[] = {"Jo\x84o da Concei\x87\xC6o", "Ant\xA2nio Ara\xA3jo", "Luc\x82lia Ven\x83ncio"};
  std::string record(size_t(recordLength), ' ');
  for (int i = 0; i < records; ++i) {
    Put(record, 1, std::to_string(i + 1), 10, true);
    Put(record, 11, std::string(names[i % 3]) + " " + std::to_string(i), 40, false);
    Put(record, 51, std::to_string(i % 100000) + "." + std::to_string(10 + i % 90), 12, true);
    Put(record, 63, "2024" + std::string(i % 2 ? "02" : "11") + std::to_string(10 + i % 18), 8,
        false);
    record[71] = i % 2 ? 'T' : 'F';
    std::fwrite(record.data(), 1, record.size(), f);
  }
  std::fputc(0x1A, f);
  return std::fclose(f) == 0;
}

struct Peer {
  int Records = 0;
  double Seconds = 0;
  double Rate() const { return Seconds > 0 ? Records / Seconds : 0; }
};

Peer RunPeer(const std::string& mode, const std::string& file, int count) {
  const std::string command = "/usr/bin/python3 " QUELVIMO_BENCH_PEERS_DIR "/dbase_peer.py " +
                              mode + " '" + file + "' " + std::to_string(count);
  Peer peer;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return peer;
  char line[256] = {};
  if (std::fgets(line, sizeof line, pipe)) {
    char name[64];
    std::sscanf(line, "%63s %d %lf", name, &peer.Records, &peer.Seconds);
  }
  pclose(pipe);
  return peer;
}

// The judge's figure for one of its speed commands: the count (0 when it prints none) and the
// seconds that follow the word it starts its line with; none when the judge is missing.
// QUELVIMO_XBASE_JUDGE names the judge where the shared tools do not stand beside the checkout.
std::string JudgePath() {
  const char* named = std::getenv("QUELVIMO_XBASE_JUDGE");
  return named && *named ? named : QUELVIMO_BENCH_JUDGE;
}

// Wall seconds of the judge's append command adding count records like LockedAppends's to
// table through its index file with the driver (a record lock for each, as the command takes
// them); 0 when the judge is missing.
double JudgeIndexedAppends(const std::string& table, const std::string& driver,
                           const std::string& index, const std::string& lines, int count) {
  const std::string judge = JudgePath();
  if (access(judge.c_str(), X_OK) != 0) return 0;
  FILE* out = std::fopen(lines.c_str(), "w");
  if (!out) return 0;
  const std::string name = "Concei\x87\xC6o da Silva";
  std::string hex;
  for (unsigned char c : name) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", c);
    hex += two;
  }
  for (int i = 0; i < count; ++i)
    std::fprintf(out, "CODIGO=%d|NOME=%s|VALOR=%.1f|DATA=20240229|ATIVO=T\n", i, hex.c_str(),
                 i * 1.5);
  std::fclose(out);
  const auto start = Clock::now();
  const std::string command = "'" + judge + "' append '" + table + "' " + driver + " '" + index +
                              "' '" + lines + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return 0;
  return Seconds(start);
}

Peer RunJudge(const std::string& word, const std::string& arguments,
              const std::string& judge = JudgePath()) {
  Peer peer;
  if (access(judge.c_str(), X_OK) != 0) return peer;
  FILE* pipe = popen(("'" + judge + "' " + arguments + " 2>/dev/null").c_str(), "r");
  if (!pipe) return peer;
  char line[256] = {};
  while (std::fgets(line, sizeof line, pipe)) {
    char first[32] = {};
    double a = 0, b = 0;
    const int read = std::sscanf(line, "%31s %lf %lf", first, &a, &b);
    if (read < 2 || word != first) continue;
    if (read == 3) {
      peer.Records = int(a);
      peer.Seconds = b;
    } else {
      peer.Seconds = a;
    }
  }
  pclose(pipe);
  return peer;
}

// The judge's side of the updates (peers/xbase_update.prg), built in folder with the compiler
// that comes beside the judge; empty when either is missing or the build fails.
std::string BuildJudgeUpdates(const std::string& folder) {
  const std::string judge = JudgePath();
  const std::string tools = judge.substr(0, judge.rfind('/') + 1);
  const std::string toolchain = tools + "harbour-toolchain.tar.gz", program = folder + "xbupdate";
  if (access(judge.c_str(), X_OK) != 0 || access(toolchain.c_str(), R_OK) != 0) return "";
  const std::string command = "mkdir -p '" + folder + "hb' && tar -xzf '" + toolchain + "' -C '" +
                              folder + "hb' && cd '" + folder + "' && hb/bin/linux/gcc/hbmk2 " +
                              "-gtcgi '" QUELVIMO_BENCH_PEERS_DIR "/xbase_update.prg' -oxbupdate " +
                              ">/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && access(program.c_str(), X_OK) == 0 ? program : "";
}

// Seconds for count updates of CODIGO through the table's open index file under one table lock:
// record i * 7919 % records + 1 gets the code i * 104729 % 1000000 + 1, as the judge's side
// gives them.
double IndexedUpdates(const std::string& name, const std::string& index, int count) {
  GSO_dBHandler table(name, true, true, "");
  table.OpenIndexFile(index);
  const int records = table.RecordCount();
  table.LockTable();
  const auto start = Clock::now();
  for (int i = 1; i <= count; ++i) {
    const int record = int(int64_t(i) * 7919 % records) + 1;
    table.GoToRecord(record);
    table.PutNumberByNumber(1, double(int64_t(i) * 104729 % 1000000 + 1));
    table.PutRecord(record);
  }
  const double seconds = Seconds(start);
  table.UnlockTable();
  return seconds;
}

// Records per second of the plain loop: 1 MiB preads, one byte touched per record.
double PlainLoop(const std::string& name, int headerLength, int recordLength, long& sum) {
  const auto start = Clock::now();
  int fd = ::open(name.c_str(), O_RDONLY);
  std::vector<char> block(1 << 20);
  off_t at = headerLength;
  long records = 0;
  size_t skip = 0;
  for (;;) {
    ssize_t n = pread(fd, block.data(), block.size(), at);
    if (n <= 0) break;
    for (size_t i = skip; i < size_t(n); i += size_t(recordLength), ++records) sum += block[i];
    skip = (skip + size_t(recordLength) - size_t(n) % size_t(recordLength)) % size_t(recordLength);
    at += n;
  }
  ::close(fd);
  return records / Seconds(start);
}

double HandlerRead(const std::string& name, long& sum) {
  const auto start = Clock::now();
  GSO_dBHandler table(name, true, false, "");
  table.SetUseDeleted(false);
  int records = 0;
  for (table.GoToRecord(gsFirstRecord); !table.IsEOF(); table.GoToRecord(gsNextRecord)) {
    sum += table.RecordBuffer()[0];
    ++records;
  }
  return records / Seconds(start);
}

double DataSetRead(const std::string& name, long& sum) {
  const auto start = Clock::now();
  TTirvaneDataSet dataSet(nullptr);
  dataSet.SetTableName(name);
  dataSet.SetReadOnly(true);
  dataSet.Open();
  TField& codigo = dataSet.FieldByName("CODIGO");
  TField& nome = dataSet.FieldByName("NOME");
  TField& valor = dataSet.FieldByName("VALOR");
  TField& data = dataSet.FieldByName("DATA");
  TField& ativo = dataSet.FieldByName("ATIVO");
  int records = 0;
  for (; !dataSet.Eof(); dataSet.Next(), ++records) {
    sum += codigo.AsInteger() + long(nome.AsString().size()) + long(valor.AsFloat()) +
           long(data.AsDateTime()) + ativo.AsBoolean();
  }
  return records / Seconds(start);
}

// Appends of count records under one table lock, through the index file when one is named.
double LockedAppends(const std::string& name, int count, const std::string& index = "") {
  const auto start = Clock::now();
  GSO_dBHandler table(name, true, true, "");
  if (!index.empty()) table.OpenIndexFile(index);
  table.LockTable();
  for (int i = 0; i < count; ++i) {
    table.BlankRecord();
    table.PutNumberByNumber(1, i);
    table.PutTextByNumber(2, "Concei\x87\xC6o da Silva");
    table.PutNumberByNumber(3, i * 1.5);
    table.PutRawTextByNumber(4, "20240229");
    table.PutLogicalByNumber(5, true);
    table.AppendRecord();
  }
  table.UnlockTable();
  return count / Seconds(start);
}

double MemoRead(const std::string& name, long& bytes) {
  const auto start = Clock::now();
  TTirvaneDataSet dataSet(nullptr);
  dataSet.SetTableName(name);
  dataSet.SetReadOnly(true);
  dataSet.Open();
  TField& memo = dataSet.FieldByName("OBS");
  int records = 0;
  for (; !dataSet.Eof(); dataSet.Next(), ++records) bytes += long(memo.AsString().size());
  return records / Seconds(start);
}

// Seconds to build a tag on CODIGO over every record of the table, in a file of the format.
template <typename TIndexFile>
double BuildIndex(const std::string& table, const std::string& index) {
  const auto start = Clock::now();
  GSO_dBHandler handler(table, false, true, "");
  TIndexFile file(&handler, index, true);
  file.AddTag("CODIGO", "CODIGO", "", true, false);
  file.Close();
  return Seconds(start);
}

// Seconds for count FindKey seeks of random codes (1 to records) through the handler of a
// read-only table, shared (as the peer opens it) or opened alone; found counts the hits. A
// shared index must be checked for other writers at every seek (the CDX and NTX change counter;
// every page of an NDX or MDX, which have none); the peer searches a list of its own and
// checks nothing, as a table opened alone needs nothing checked.
double RandomSeeks(const std::string& table, const std::string& index, int count, int records,
                   int& found, bool shared = true) {
  GSO_dBHandler handler(table, shared, false, "");
  handler.OpenIndexFile(index);
  handler.SelectTag(BaseName(index), false);
  std::mt19937 random(4134);
  std::vector<std::string> codes;
  for (int i = 0; i < count; ++i) codes.push_back(std::to_string(1 + random() % records));
  const auto start = Clock::now();
  for (const std::string& code : codes)
    if (handler.FindKey(code)) ++found;
  return Seconds(start);
}

// Peak resident kilobytes of a child that reads the table through the handler and the dataset.
long ReadPeakKb(const std::string& name) {
  pid_t child = fork();
  if (child == 0) {
    long sum = 0;
    HandlerRead(name, sum);
    DataSetRead(name, sum);
    _exit(sum == 42 ? 1 : 0);
  }
  int status = 0;
  struct rusage usage = {};
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

TDbfFixture MemoTable(int records) {
  TDbfFixture f;
  f.Version = 0x83;
  f.Fields = {{"CODIGO", 'N', 10}, {"OBS", 'M', 10}};
  for (int i = 0; i < records; ++i)
    f.Rows.push_back({std::to_string(i + 1), "Observa\x87\xC6o do registro " + std::to_string(i) +
                                                 std::string(size_t(i % 200), '.')});
  return f;
}

}  // namespace

int main() {
  RegisterDBaseLibrary();
  std::string pattern = std::filesystem::temp_directory_path().string() + "/bench-dbase-XXXXXX";
  const std::string folder = std::string(mkdtemp(pattern.data())) + "/";
  const std::string big = folder + "BIG.DBF", small = folder + "SMALL.DBF";
  const std::string memo = folder + "memo.dbf", appends = folder + "APPEND.DBF";
  const int bigCount = 1000000, smallCount = 100000, peerCap = 100000;
  if (!WriteBigTable(big, bigCount) || !WriteBigTable(small, smallCount) ||
      !WriteBigTable(appends, 1) || !WriteDbfFixture(memo, MemoTable(smallCount))) {
    std::fprintf(stderr, "cannot write the tables in %s\n", folder.c_str());
    return 1;
  }
  long sum = 0, memoBytes = 0;
  const double plain = PlainLoop(big, 32 + 32 * 5 + 1, 72, sum);
  const double handler = HandlerRead(big, sum);
  const double dataSet = DataSetRead(big, sum);
  const double append = LockedAppends(appends, smallCount);
  const std::string cdxAppends = folder + "CAPPEND.DBF";
  WriteBigTable(cdxAppends, 1);
  BuildIndex<GSobjCDXFile>(cdxAppends, folder + "CAPPEND.CDX");
  const double cdxAppend = LockedAppends(cdxAppends, smallCount, folder + "CAPPEND.CDX");
  const std::string ntxAppends = folder + "NAPPEND.DBF";
  WriteBigTable(ntxAppends, 1);
  BuildIndex<GSobjNTXFile>(ntxAppends, folder + "NAPPEND.NTX");
  const double ntxAppend = LockedAppends(ntxAppends, smallCount, folder + "NAPPEND.NTX");
  const double memoRate = MemoRead(memo, memoBytes);
  const std::string index = folder + "CODIGO.NDX";
  const double build = BuildIndex<GSobjNDXFile>(big, index);
  int found = 0, foundAlone = 0;
  const double seeks = RandomSeeks(big, index, smallCount, bigCount, found);
  const double seeksAlone = RandomSeeks(big, index, smallCount, bigCount, foundAlone, false);
  struct TFormat {
    const char* Name;
    double Build = 0, Seeks = 0, SeeksAlone = 0;
    int Found = 0, FoundAlone = 0;
  } formats[] = {{"CDX"}, {"NTX"}, {"MDX"}};
  for (TFormat& format : formats) {
    const std::string file = folder + "CODIGO." + format.Name;
    if (format.Name[0] == 'C')
      format.Build = BuildIndex<GSobjCDXFile>(big, file);
    else if (format.Name[0] == 'N')
      format.Build = BuildIndex<GSobjNTXFile>(big, file);
    else
      format.Build = BuildIndex<GSobjMDXFile>(big, file);
    format.Seeks = RandomSeeks(big, file, smallCount, bigCount, format.Found);
    format.SeeksAlone =
        RandomSeeks(big, file, smallCount, bigCount, format.FoundAlone, false);
  }
  const Peer dbfRead = RunPeer("dbf-read", big, peerCap);
  const Peer dbfreadRead = RunPeer("dbfread-read", big, peerCap);
  const Peer dbfAppend = RunPeer("dbf-append", appends, 10000);
  const Peer dbfMemo = RunPeer("dbf-memo", memo, peerCap);
  const Peer dbfreadMemo = RunPeer("dbfread-memo", memo, peerCap);
  const Peer dbfIndex = RunPeer("dbf-index", big, 0);
  const Peer dbfSearch = RunPeer("dbf-search", big, smallCount);
  const long peakSmall = ReadPeakKb(small), peakBig = ReadPeakKb(big);
  const std::string judgeAppends = folder + "JAPPEND.DBF";
  WriteBigTable(judgeAppends, 1);
  const Peer judgeRead = RunJudge("read", "bread '" + big + "'");
  const Peer judgeAppend = RunJudge("append", "bappend '" + judgeAppends + "' 100000");
  const std::string judgeCdxAppends = folder + "JCAPPEND.DBF";
  WriteBigTable(judgeCdxAppends, 1);
  RunJudge("build", "bbuild '" + judgeCdxAppends + "' DBFCDX '" + folder + "JCAPPEND'");
  const double judgeCdxAppend = JudgeIndexedAppends(
      judgeCdxAppends, "DBFCDX", folder + "JCAPPEND.cdx", folder + "JCAPPEND.TXT", smallCount);
  const std::string judgeNtxAppends = folder + "JNAPPEND.DBF";
  WriteBigTable(judgeNtxAppends, 1);
  RunJudge("build", "bbuild '" + judgeNtxAppends + "' DBFNTX '" + folder + "JNAPPEND'");
  const double judgeNtxAppend = JudgeIndexedAppends(
      judgeNtxAppends, "DBFNTX", folder + "JNAPPEND.ntx", folder + "JNAPPEND.TXT", smallCount);
  const std::string judgeUpdates = BuildJudgeUpdates(folder);
  struct TJudged {
    const char* Name;
    const char* Driver;
    Peer Build, Seeks, Updates;
    double OurBuild = 0, OurSeeks = 0, OurUpdates = 0;
  } judged[] = {{"NTX", "DBFNTX", {}, {}, {}}, {"CDX", "DBFCDX", {}, {}, {}}};
  // Each side of a row beside the judge runs three times, the runs of the two sides taking
  // turns, and its best run counts: one run on a machine that others share swings by a fifth
  // either way.
  for (TJudged& j : judged) {
    const std::string file = folder + "JUDGE_" + j.Name, ours = folder + "CODIGO." + j.Name;
    const bool cdx = j.Name[0] == 'C';
    const std::string extension = cdx ? ".cdx" : ".ntx";
    for (int run = 0; run < 3; ++run) {
      const Peer build = RunJudge("build", "bbuild '" + big + "' " + j.Driver + " '" + file + "'");
      if (run == 0 || build.Seconds < j.Build.Seconds) j.Build = build;
      const double ourBuild =
          cdx ? BuildIndex<GSobjCDXFile>(big, ours) : BuildIndex<GSobjNTXFile>(big, ours);
      if (run == 0 || ourBuild < j.OurBuild) j.OurBuild = ourBuild;
      const Peer seeks =
          RunJudge("seek", "bseek '" + big + "' " + j.Driver + " '" + file + "' " +
                               std::to_string(smallCount) + " " + std::to_string(bigCount));
      if (run == 0 || seeks.Seconds < j.Seeks.Seconds) j.Seeks = seeks;
      int found = 0;
      const double ourSeeks = RandomSeeks(big, ours, smallCount, bigCount, found);
      if (run == 0 || ourSeeks < j.OurSeeks) j.OurSeeks = ourSeeks;
      // Each side updates a fresh copy of the small table through a tag it built itself, with
      // nothing left for the kernel to write back from the steps before.
      const std::string mine = folder + "U" + j.Name, theirs = folder + "JU" + j.Name;
      for (const std::string& name : {mine, theirs}) {
        std::filesystem::remove(name + ".DBF");
        std::filesystem::copy_file(small, name + ".DBF");
      }
      std::filesystem::remove(mine + "." + j.Name);
      if (cdx)
        BuildIndex<GSobjCDXFile>(mine + ".DBF", mine + ".CDX");
      else
        BuildIndex<GSobjNTXFile>(mine + ".DBF", mine + ".NTX");
      sync();
      const double ourUpdates = IndexedUpdates(mine + ".DBF", mine + "." + j.Name, smallCount);
      if (run == 0 || ourUpdates < j.OurUpdates) j.OurUpdates = ourUpdates;
      if (judgeUpdates.empty()) continue;
      std::filesystem::remove(theirs + extension);
      RunJudge("build", "bbuild '" + theirs + ".DBF' " + j.Driver + " '" + theirs + "'");
      sync();
      const Peer updates = RunJudge("update",
                                    "'" + theirs + ".DBF' " + j.Driver + " '" + theirs + extension +
                                        "' " + std::to_string(smallCount),
                                    judgeUpdates);
      if (run == 0 || updates.Seconds < j.Updates.Seconds) j.Updates = updates;
    }
  }

  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  std::printf("records/s over %d records (peers over their first %d)\n", bigCount, peerCap);
  std::printf("plain C loop (1 MiB pread, 1 byte/record) %12.0f\n", plain);
  std::printf("handler full read                         %12.0f  %6.1fx dbf, %6.1fx dbfread, "
              "C loop %.1fx faster\n",
              handler, ratio(handler, dbfRead.Rate()), ratio(handler, dbfreadRead.Rate()),
              ratio(plain, handler));
  std::printf("dataset read, five fields decoded         %12.0f  %6.1fx dbf, %6.1fx dbfread\n",
              dataSet, ratio(dataSet, dbfRead.Rate()), ratio(dataSet, dbfreadRead.Rate()));
  std::printf("python3-dbf / python3-dbfread read        %12.0f  %12.0f\n", dbfRead.Rate(),
              dbfreadRead.Rate());
  std::printf("appends under one table lock (%d)     %12.0f  %6.1fx dbf (%.0f/s)\n", smallCount,
              append, ratio(append, dbfAppend.Rate()), dbfAppend.Rate());
  std::printf("  through an open CDX (tag on CODIGO)   %12.0f\n", cdxAppend);
  std::printf("  through an open NTX (on CODIGO)       %12.0f\n", ntxAppend);
  std::printf("memo reads (%d records, %ld bytes)  %12.0f  %6.1fx dbf (%.0f/s), %6.1fx dbfread "
              "(%.0f/s)\n",
              smallCount, memoBytes, memoRate, ratio(memoRate, dbfMemo.Rate()), dbfMemo.Rate(),
              ratio(memoRate, dbfreadMemo.Rate()), dbfreadMemo.Rate());
  std::printf("NDX build on CODIGO (%d records)    %8.2f s  %6.1fx dbf create_index (%.2f s)\n",
              bigCount, build, ratio(dbfIndex.Seconds, build), dbfIndex.Seconds);
  std::printf("random FindKey seeks (%d, %d found) %10.0f/s  %6.1fx dbf search (%.0f/s)\n",
              smallCount, found, smallCount / seeks, ratio(smallCount / seeks, dbfSearch.Rate()),
              dbfSearch.Rate());
  std::printf("  the table opened alone (%d found)      %10.0f/s  %6.1fx dbf search\n", foundAlone,
              smallCount / seeksAlone, ratio(smallCount / seeksAlone, dbfSearch.Rate()));
  for (const TFormat& f : formats) {
    std::printf("%s build on CODIGO (%d records)    %8.2f s  %6.1fx dbf create_index (%.2f s)\n",
                f.Name, bigCount, f.Build, ratio(dbfIndex.Seconds, f.Build), dbfIndex.Seconds);
    std::printf("  random FindKey seeks (%d, %d found) %10.0f/s  %6.1fx dbf search (%.0f/s)\n",
                smallCount, f.Found, smallCount / f.Seeks,
                ratio(smallCount / f.Seeks, dbfSearch.Rate()), dbfSearch.Rate());
    std::printf("  the table opened alone (%d found)      %10.0f/s  %6.1fx dbf search\n",
                f.FoundAlone, smallCount / f.SeeksAlone,
                ratio(smallCount / f.SeeksAlone, dbfSearch.Rate()));
  }
  std::printf("peak memory of the reads: %ld KiB at %d records, %ld KiB at %d\n", peakSmall,
              smallCount, peakBig, bigCount);
  if (judgeRead.Seconds <= 0) {
    std::printf("xBase judge not found at %s (QUELVIMO_XBASE_JUDGE names it): its figures are "
                "left out\n",
                JudgePath().c_str());
  } else {
    std::printf(
        "beside the xBase judge (its own timings; ratio > 1: the library is faster; builds, "
        "shared seeks and updates the best of three runs each side)\n");
    std::printf("full read of %d records  judge %10.0f/s  handler %6.2fx\n", bigCount,
                judgeRead.Rate(), ratio(handler, judgeRead.Rate()));
    std::printf("appends under one lock (%d)  judge %10.0f/s  library %6.2fx\n", smallCount,
                judgeAppend.Rate(), ratio(append, judgeAppend.Rate()));
    if (judgeCdxAppend > 0)
      std::printf(
          "  through an open CDX  judge %10.0f/s (wall, a record lock each)  library "
          "%6.2fx\n",
          smallCount / judgeCdxAppend, ratio(cdxAppend, smallCount / judgeCdxAppend));
    if (judgeNtxAppend > 0)
      std::printf(
          "  through an open NTX  judge %10.0f/s (wall, a record lock each)  library "
          "%6.2fx\n",
          smallCount / judgeNtxAppend, ratio(ntxAppend, smallCount / judgeNtxAppend));
    for (const TJudged& j : judged) {
      std::printf("%s build on CODIGO (%d records)  judge %6.2f s  library %6.2f s  %6.2fx\n",
                  j.Name, bigCount, j.Build.Seconds, j.OurBuild,
                  ratio(j.Build.Seconds, j.OurBuild));
      std::printf("  shared random seeks (%d)  judge %10.0f/s  library %10.0f/s  %6.2fx\n",
                  smallCount, ratio(j.Seeks.Records, j.Seeks.Seconds), smallCount / j.OurSeeks,
                  ratio(smallCount / j.OurSeeks, ratio(j.Seeks.Records, j.Seeks.Seconds)));
      if (j.Updates.Seconds > 0)
        std::printf(
            "  updates of the indexed CODIGO (%d of %d records, one lock)  judge %10.0f/s  "
            "library %10.0f/s  %6.2fx\n",
            smallCount, smallCount, ratio(j.Updates.Records, j.Updates.Seconds),
            smallCount / j.OurUpdates, ratio(j.Updates.Seconds, j.OurUpdates));
    }
  }
  std::filesystem::remove_all(folder);
  UnregisterDBaseLibrary();
  return sum == 42 ? 1 : 0;
}
