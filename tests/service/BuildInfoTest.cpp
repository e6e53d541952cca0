// The version note: written by the build into the service's executable, read back from it and
// from small ELF images made here; damaged images have no version and are never read past.
#include <gtest/gtest.h>

#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "service/jobs/BuildInfo.h"

namespace {

void Put(std::string& s, std::size_t at, uint64_t value, int size) {
  if (s.size() < at + std::size_t(size)) s.resize(at + std::size_t(size));
  for (int i = 0; i < size; ++i) s[at + std::size_t(i)] = char(value >> (8 * i));
}

std::string Note(const std::string& name, uint32_t type, const std::string& desc, int align) {
  std::string note;
  Put(note, 0, name.size() + 1, 4);
  Put(note, 4, desc.size(), 4);
  Put(note, 8, type, 4);
  note += name;
  note += '\0';
  note.resize((note.size() + std::size_t(align) - 1) / std::size_t(align) * std::size_t(align));
  note += desc;
  note.resize((note.size() + std::size_t(align) - 1) / std::size_t(align) * std::size_t(align));
  return note;
}

std::string Version(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  std::string desc;
  for (uint16_t n : {a, b, c, d}) Put(desc, desc.size(), n, 2);
  return desc;
}

// A little-endian ELF file with a PT_LOAD header and one PT_NOTE segment holding notes.
std::string Elf(bool is64, const std::string& notes, uint64_t align) {
  const std::size_t header = is64 ? 64 : 52, entry = is64 ? 56 : 32;
  std::string elf =
      "\x7F"
      "ELF";
  elf += char(is64 ? 2 : 1);
  elf += char(1);
  elf += char(1);
  Put(elf, header - 1, 0, 1);
  Put(elf, is64 ? 32 : 28, header, is64 ? 8 : 4);  // program headers' offset
  Put(elf, is64 ? 54 : 42, entry, 2);              // their size
  Put(elf, is64 ? 56 : 44, 2, 2);                  // their count
  const std::size_t note = header + entry, data = header + 2 * entry;
  Put(elf, header, 1, 4);                                         // PT_LOAD, skipped
  Put(elf, note, 4, 4);                                           // PT_NOTE
  Put(elf, note + (is64 ? 8 : 4), data, is64 ? 8 : 4);            // p_offset
  Put(elf, note + (is64 ? 32 : 16), notes.size(), is64 ? 8 : 4);  // p_filesz
  Put(elf, note + (is64 ? 48 : 28), align, is64 ? 8 : 4);         // p_align
  elf.resize(data);
  return elf + notes;
}

std::string Read(const std::string& image) {
  TStringStream stream(image);
  return ReadBuildInfo(stream);
}

TEST(BuildInfoTest, TheServiceExecutableCarriesTheProjectVersion) {
  EXPECT_EQ(GetBuildInfo(QUELVIMO_EXE), QUELVIMO_VERSION);
}

TEST(BuildInfoTest, TheNoteIsFoundAmongOthersInBothFileClasses) {
  const std::string ours = Note("Quelvimo", 1, Version(4, 1, 2, 300), 4);
  const std::string gnu = Note("GNU", 5, std::string(16, '\x01'), 4);
  EXPECT_EQ(Read(Elf(true, gnu + ours, 4)), "4.1.2.300");
  EXPECT_EQ(Read(Elf(false, gnu + ours, 4)), "4.1.2.300");
  EXPECT_EQ(
      Read(
          Elf(true, Note("GNU", 5, "abc", 8) + Note("Quelvimo", 1, Version(65535, 0, 7, 1), 8), 8)),
      "65535.0.7.1");
}

TEST(BuildInfoTest, ImagesWithoutAReadableNoteHaveNoVersion) {
  const std::string good = Elf(true, Note("Quelvimo", 1, Version(4, 0, 0, 0), 4), 4);
  std::string bigEndian = good;
  bigEndian[5] = 2;
  std::string hugeName = good;
  Put(hugeName, 64 + 2 * 56, 0xFFFFFFF0u, 4);
  std::string segmentPastEnd = good;
  Put(segmentPastEnd, 64 + 56 + 32, 1000, 8);
  std::string headersPastEnd = good;
  Put(headersPastEnd, 32, uint64_t(-8), 8);
  const std::string cases[] = {
      "",
      "MZ not an ELF file",
      good.substr(0, 40),
      good.substr(0, good.size() - 3),
      bigEndian,
      hugeName,
      segmentPastEnd,
      headersPastEnd,
      Elf(true, Note("Quelvimo", 2, Version(4, 0, 0, 0), 4), 4),
      Elf(true, Note("Quelvimo", 1, "\x04", 4), 4),
      Elf(true, Note("Quelvim", 1, Version(4, 0, 0, 0), 4), 4),
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Read(cases[i]), "") << "case " << i;
}

TEST(BuildInfoTest, FilesThatCannotBeReadHaveNoVersion) {
  EXPECT_EQ(GetBuildInfo("/nonexistent/quelvimo"), "");
  EXPECT_EQ(GetBuildInfo("/"), "");
  EXPECT_EQ(GetBuildInfo(ApplicationExeName()), "");
}

}  // namespace
