// Settings files with the rules of the Windows profile functions: case-insensitive sections and
// keys, trimmed and unquoted values, and edits that leave every other line of a hand-written
// file as it was. There is no cache: each call reads the file, each change rewrites it at once.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"

class TStrings;
class TStream;

class EIniFileException : public Exception {
public:
  using Exception::Exception;
};

// A settings store of sections holding "key=value" pairs, whatever keeps them: the typed readers
// and writers go through ReadString and WriteString, so every kind stores text alike.
class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

  const std::string& FileName() const { return FFileName; }

  // The value of key in section; def when the key is absent.
  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const = 0;
  // Decimal, or hexadecimal after "0x"; def when absent or malformed.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // An integer other than 0 is true.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // Floats, dates and times are read and written with the process default format settings
  // (FormatSettings), as the original system did: a value written under other settings reads
  // as def.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  TDateTime ReadDate(std::string_view section, std::string_view key, TDateTime def) const;
  TDateTime ReadDateTime(std::string_view section, std::string_view key, TDateTime def) const;
  TDateTime ReadTime(std::string_view section, std::string_view key, TDateTime def) const;

  virtual void WriteString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  // Writes "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteDate(std::string_view section, std::string_view key, TDateTime value);
  void WriteDateTime(std::string_view section, std::string_view key, TDateTime value);
  void WriteTime(std::string_view section, std::string_view key, TDateTime value);

  // Bytes as hexadecimal digits. Writing takes the stream from its position to its end;
  // reading writes the bytes at the stream's position and returns their number, stopping at
  // the first pair that is not hexadecimal.
  void WriteBinaryStream(std::string_view section, std::string_view key, TStream& value);
  int ReadBinaryStream(std::string_view section, std::string_view key, TStream& value) const;

  // Replaces strings with the keys of section, in stored order.
  virtual void ReadSection(std::string_view section, TStrings& strings) const = 0;
  // Replaces strings with the names of all sections, in stored order.
  virtual void ReadSections(TStrings& strings) const = 0;
  // Replaces strings with "key=value" lines of section, values read as ReadString reads them.
  virtual void ReadSectionValues(std::string_view section, TStrings& strings) const = 0;
  virtual bool SectionExists(std::string_view section) const = 0;
  virtual bool ValueExists(std::string_view section, std::string_view key) const = 0;

  virtual void EraseSection(std::string_view section) = 0;
  virtual void DeleteKey(std::string_view section, std::string_view key) = 0;
  // Writes changes the store still holds back.
  virtual void UpdateFile() = 0;

private:
  std::string FFileName;
};

// An INI file of ANSI lines. A missing file reads as empty and is created by the first write.
// Changes are written to a temporary file in the same folder, synced and renamed over the old
// one, so the file is always either the old or the new version; a failure raises
// EIniFileException "Unable to write to %s". Sections, keys and values holding a line break are
// refused with EIniFileException, as they would break the file's lines.
class TIniFile : public TCustomIniFile {
public:
  // fileName is ANSI. A bare name without a folder lives in the Windows folder stand-in
  // (GetWindowsDir), as the profile functions placed it.
  explicit TIniFile(std::string fileName);
  // The settings under one registry key kept in fileName (a registry stand-in below): section
  // S of this object is the file's section root + "\" + S, and ReadSections lists the first
  // part of the name of each section below root.
  TIniFile(std::string fileName, std::string root);

  // Trimmed, and unquoted when wrapped in matching double or single quotes.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const override;
  // Sets "key=value" in place when the key exists (keeping the file's spelling of the key),
  // otherwise adds it at the end of the section, adding the section at the end of the file
  // when needed. The value is written as given: blanks at its ends do not survive a read.
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;

  // Comment lines are not keys.
  void ReadSection(std::string_view section, TStrings& strings) const override;
  void ReadSections(TStrings& strings) const override;
  void ReadSectionValues(std::string_view section, TStrings& strings) const override;
  // True when the file has the section's header, even with no keys under it.
  bool SectionExists(std::string_view section) const override;
  bool ValueExists(std::string_view section, std::string_view key) const override;

  // Removes every header of section with all lines up to the next section.
  void EraseSection(std::string_view section) override;
  // Removes every line of key in section.
  void DeleteKey(std::string_view section, std::string_view key) override;
  // Every change is on disk already, so there is nothing to do.
  void UpdateFile() override {}

  // The file's bytes as they are on disk, "" when there is no file; EFOpenError when it exists
  // but cannot be read.
  std::string ReadFileText() const;
  // Replaces the whole file with text, atomically as every edit.
  void WriteFileText(std::string_view text);

private:
  std::string Section(std::string_view section) const;

  std::string FPath;
  std::string FRoot;
};

// A settings file held in memory: the constructor reads the whole file by the same rules as
// TIniFile, reads and changes touch only memory, and UpdateFile writes it all back atomically
// (a temporary file renamed over the old one), so a failing write leaves the old file and
// raises EIniFileException "Unable to write to %s". Sections and keys are case-insensitive;
// comments and blank lines of the file are not kept. Sections, keys and values holding a line
// break are refused with EIniFileException, as the file could not hold them.
class TMemIniFile : public TCustomIniFile {
public:
  // fileName is ANSI and used as given. A missing file starts empty; a file that exists but
  // cannot be read raises EFOpenError, so that UpdateFile never writes over what was not read.
  explicit TMemIniFile(std::string fileName);

  // Trimmed, and unquoted when wrapped in matching double or single quotes, as TIniFile reads.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const override;
  // Sets the first entry of key, or adds key at the end of the section, adding the section
  // at the end when needed.
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;

  void ReadSection(std::string_view section, TStrings& strings) const override;
  void ReadSections(TStrings& strings) const override;
  void ReadSectionValues(std::string_view section, TStrings& strings) const override;
  bool SectionExists(std::string_view section) const override;
  bool ValueExists(std::string_view section, std::string_view key) const override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view key) override;
  void UpdateFile() override;

  // Forgets every section.
  void Clear();
  // Replaces list with the contents as file lines: each section's header, its "key=value"
  // lines, and a blank line between sections.
  void GetStrings(TStrings& list) const;
  // Replaces the contents with list read as the lines of a file.
  void SetStrings(const TStrings& list);

private:
  struct TSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Keys;  // key and raw value, file order
  };

  void Load(std::string_view text);
  const TSection* Find(std::string_view section) const;
  TSection* Find(std::string_view section);
  std::string Text() const;

  std::string FPath;
  std::string FLineBreak = "\r\n";
  std::vector<TSection> FSections;
};

// The stand-ins for the registry's two roots: INI files whose sections are the key paths without
// their first "\" ("Software\Vendarolixco\Connections") and whose keys are the value names. The
// machine's is "registry.ini" in the Windows folder stand-in (GetWindowsDir); the user's is
// "quelvimo/registry.ini" under $XDG_CONFIG_HOME, or under ~/.config without it.
std::string MachineRegistryFile();
std::string UserRegistryFile();
