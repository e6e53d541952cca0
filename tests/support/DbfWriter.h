// Writes dBase tables and their memo files for tests and benchmarks, since the library never
// creates one: every version the library opens, plain or enciphered, with the memo file of its
// kind. The bytes follow the layouts other programs write; nothing is validated.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TDbfFixtureField {
  std::string Name;
  char Type = 'C';
  int Length = 10;  // C fields up to 65535 (high byte in the decimal count)
  int Decimals = 0;
};

struct TDbfFixture {
  uint8_t Version = 0x03;  // 0x03, 0x04, 0x30, 0x83, 0x8B or 0xF5
  std::string Key;         // non-empty: descriptors, records and memo contents enciphered
  std::vector<TDbfFixtureField> Fields;
  // One text per field. N, F, M, B and G values are right-aligned, the others left-aligned,
  // all blank-padded or cut to the field's length. An M field's text is its memo content: it
  // goes into the memo file and the field gets its block number (none for an empty text); so
  // do the B and G fields of a dBase IV table (0x8B).
  std::vector<std::vector<std::string>> Rows;
  std::vector<bool> Deleted;     // per row; missing rows are active
  uint32_t MemoBlockSize = 512;  // dBase IV memo files; FoxPro files use 64
};

// Writes fileName and, for versions with memo files and fixtures with M fields, the memo file
// beside it (".dbt" or ".fpt", the table's base name). Returns false when a file cannot be
// written.
bool WriteDbfFixture(const std::string& fileName, const TDbfFixture& fixture);

// Writes fileName as WriteDbfFixture writes fixture with rowCount rows, taking each row's texts
// from rowAt(row) as it is written instead of from fixture.Rows, so that a table of millions of
// rows never lies whole in memory. For tables without memo fields. Returns false when the file
// cannot be written.
bool WriteDbfFixtureRows(const std::string& fileName, const TDbfFixture& fixture, size_t rowCount,
                         const std::function<std::vector<std::string>(size_t)>& rowAt);

// The record bytes (deletion flag first) of one row as WriteDbfFixture lays it out, before
// enciphering; memo fields hold the given block numbers, in order of the row's M fields.
std::string DbfFixtureRecord(const TDbfFixture& fixture, size_t row,
                             const std::vector<uint32_t>& memoBlocks);
