// Feeds arbitrary bytes to TIniFile as a settings file. Every listed section and key is read with
// every typed reader; the in-memory TMemIniFile must read the same file alike, and so must a copy
// made from its lines and the file it writes back, and a script's lists kept in its sections
// read back whole and never longer than their section. Then the file is edited (a key of its first
// section set, a new key added to its last, its first section erased) and each edit must change
// exactly what it names: every other section, key and value reads as before. An exception of the
// system's classes for a name the file cannot hold is an accepted answer; a crash, a sanitizer
// report, any other exception or an edit that changes something else is a finding.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "script/qs_iinirtti.h"

namespace {

// The folder of the file each input is written to, made once and removed at exit. It lies in
// memory where it can: every edit syncs the file and its folder, which on a disk would hold the
// fuzzer to a few runs a second.
struct TScratch {
  std::string Dir;
  TScratch() {
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
    std::string pattern = (base / "fuzz-inifile-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Dir = pattern;
  }
  ~TScratch() { std::filesystem::remove_all(Dir); }
};

// What the file says, as its listings give it: each section with its keys and their values.
using TKeys = std::vector<std::pair<std::string, std::string>>;
using TContent = std::vector<std::pair<std::string, TKeys>>;

std::vector<std::string> Listed(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Get(i));
  return lines;
}

// Reads every section and key, with every typed reader, and checks that the value listing
// agrees with the single reads.
TContent ReadAll(const TCustomIniFile& ini) {
  TStringList sections, keys, values;
  ini.ReadSections(sections);
  TContent content;
  for (const std::string& section : Listed(sections)) {
    ini.ReadSection(section, keys);
    ini.ReadSectionValues(section, values);
    if (values.Count() != keys.Count() || !ini.SectionExists(section)) std::abort();
    TKeys read;
    for (int i = 0; i < keys.Count(); ++i) {
      const std::string key(keys.Get(i));
      const std::string value = ini.ReadString(section, key, "");
      bool first = true;
      for (const auto& [earlier, unused] : read) first = first && !AnsiSameText(earlier, key);
      if (first && values.Get(i) != key + "=" + value) std::abort();
      if (!ini.ValueExists(section, key)) std::abort();
      ini.ReadInteger(section, key, 0);
      ini.ReadFloat(section, key, 0);
      ini.ReadDate(section, key, 0);
      ini.ReadDateTime(section, key, 0);
      ini.ReadTime(section, key, 0);
      TMemoryStream bytes;
      ini.ReadBinaryStream(section, key, bytes);
      read.emplace_back(key, value);
    }
    content.emplace_back(section, std::move(read));
  }
  return content;
}

// content as it should read after key of section was set to value.
TContent WithValue(TContent content, const std::string& section, const std::string& key,
                   const std::string& value) {
  for (auto& [name, keys] : content) {
    if (!AnsiSameText(name, section)) continue;
    bool found = false;
    for (auto& [k, v] : keys)
      if (AnsiSameText(k, key)) v = value, found = true;
    if (!found) keys.emplace_back(key, value);
    return content;
  }
  content.push_back({section, {{key, value}}});
  return content;
}

TContent WithoutSection(TContent content, const std::string& section) {
  std::erase_if(content, [&](const auto& entry) { return AnsiSameText(entry.first, section); });
  return content;
}

// Runs an edit; false when the file refused the names it was given.
template <typename F>
bool Edited(F edit) {
  try {
    edit();
    return true;
  } catch (const EIniFileException&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TScratch scratch;
  const std::string fileName = scratch.Dir + "/fuzz.ini";
  std::ofstream(fileName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  TIniFile ini(fileName);
  const TContent before = ReadAll(ini);

  TMemIniFile memory(fileName);
  if (ReadAll(memory) != before) std::abort();
  TStringList lines;
  memory.GetStrings(lines);
  TMemIniFile copy(scratch.Dir + "/copy.ini");
  copy.SetStrings(lines);
  if (ReadAll(copy) != before) std::abort();
  copy.UpdateFile();
  if (ReadAll(TIniFile(scratch.Dir + "/copy.ini")) != before) std::abort();

  // A script's list read from each section never holds more lines than the section has keys,
  // whatever its "Count" claims, and a list written back reads back whole (its lines trimmed and
  // unquoted as every value is).
  for (const auto& entry : before) {
    const std::string& section = entry.first;
    TStringList list;
    ReadIniStrings(memory, section, list, true);
    if (list.Count() > int(entry.second.size())) std::abort();
    Edited([&] { WriteIniStrings(memory, section, list, true); });
    TStringList again;
    ReadIniStrings(memory, section, again, true);
    if (again.Count() != list.Count()) std::abort();
  }

  const std::string first = before.empty() ? "Fuzz" : before.front().first;
  const std::string key =
      before.empty() || before.front().second.empty() ? "FuzzKey" : before.front().second[0].first;
  if (!Edited([&] { ini.WriteString(first, key, "fuzz value"); })) return 0;
  TContent expected = WithValue(before, first, key, "fuzz value");
  if (ReadAll(ini) != expected) std::abort();

  const std::string last = expected.back().first;
  if (!Edited([&] { ini.WriteString(last, "FuzzNewKey", "new"); })) return 0;
  expected = WithValue(expected, last, "FuzzNewKey", "new");
  if (ReadAll(ini) != expected) std::abort();

  ini.EraseSection(first);
  if (ini.SectionExists(first) || ReadAll(ini) != WithoutSection(expected, first)) std::abort();
  return 0;
}
