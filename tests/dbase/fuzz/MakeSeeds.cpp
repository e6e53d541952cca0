// Writes the seed corpus of fuzz_dbf_table: one table of each version with its memo file, an
// enciphered one, and a version 0x30 table with a field of every type, each as the two-byte table
// length, the table and the memo file. Built and
// run by hand (see README.md); the seeds are kept in corpus/fuzz_dbf_table.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/DbfWriter.h"

namespace {

std::string ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main() {
  struct Seed {
    const char* Name;
    uint8_t Version;
    const char* Key;
    bool EveryType = false;
  };
  const Seed seeds[] = {{"plain03", 0x03, ""}, {"memo83", 0x83, ""},       {"cipher83", 0x83, "k"},
                        {"memo8b", 0x8B, ""},  {"memof5", 0xF5, ""},       {"memo30", 0x30, ""},
                        {"plain04", 0x04, ""}, {"types30", 0x30, "", true}};
  for (const Seed& s : seeds) {
    TDbfFixture f;
    f.Version = s.Version;
    f.Key = s.Key;
    f.Fields = {{"NAME", 'C', 8}, {"QTY", 'N', 5, 1}, {"NOTE", 'M', s.Version == 0x30 ? 4 : 10}};
    f.Rows = {{"first", "1.5", "a memo"}, {"second", "22.0", std::string(600, 'm')}};
    if (s.EveryType) {
      // Binary fields hold little-endian bytes: 7, 2005-01-31 10:00, 1.5 as currency, 0.25.
      f.Fields = {{"BORN", 'D', 8},  {"PAID", 'L', 1}, {"COUNT", 'I', 4}, {"STAMP", 'T', 8},
                  {"PRICE", 'Y', 8}, {"RATE", 'B', 8}, {"PIC", 'G', 4},   {"NOTE", 'M', 4}};
      f.Rows = {
          {"20050131", "T", std::string("\x07\0\0\0", 4),
           std::string("\x9A\x6F\x25\0\0\x51\x25\x02", 8), std::string("\x98\x3A\0\0\0\0\0\0", 8),
           std::string("\0\0\0\0\0\0\xD0\x3F", 8), "", "a memo"},
          {"", "?", "", std::string(8, '\0'), "", "", "", ""}};
    }
    f.Deleted = {false, true};
    const std::string table = std::string("/tmp/seed-") + s.Name + ".dbf";
    WriteDbfFixture(table, f);
    const std::string memo =
        ReadFileBytes(table.substr(0, table.size() - 4) +
                      (s.Version == 0x30 || s.Version == 0xF5 ? ".fpt" : ".dbt"));
    const std::string bytes = ReadFileBytes(table);
    std::string seed;
    seed += char(bytes.size() & 0xFF);
    seed += char(bytes.size() >> 8);
    seed += bytes + memo;
    FILE* out = std::fopen((std::string("corpus/fuzz_dbf_table/") + s.Name).c_str(), "wb");
    std::fwrite(seed.data(), 1, seed.size(), out);
    std::fclose(out);
  }
  return 0;
}
