// The in-memory settings file: it reads a file as TIniFile does, keeps changes in memory until
// UpdateFile, writes the whole file atomically, and trades its contents as lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"

namespace {

// A comment before any section, a key above every header, odd case and blanks, quoted values,
// a repeated section and key, and a last line without a line end.
const char* const HandWrittenMemIni =
    "; settings of the slip service\n"
    "orphan=1\n"
    "[Parametros]\n"
    "  PastaBoleto = /srv/boletos/  \n"
    "tempo=5\n"
    "; keep out\n"
    "TEMPO=6\n"
    "Visualizar = \"1\"\n"
    "\n"
    "[OUTRA]\n"
    "Chave='  spaced  '\n"
    "[parametros]\n"
    "Later=x\n"
    "Bare line";

void PutMemIni(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string GetMemIni(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> MemIniLines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Get(i));
  return lines;
}

}  // namespace

// Whatever the file holds, the memory copy answers every question as the file-backed reader
// answers it on the same file.
TEST(MemIniFileTest, ReadsAFileAsTheFileBackedReaderDoes) {
  TScratchFolder folder;
  const std::string name = folder.Path + "conf.ini";
  PutMemIni(name, HandWrittenMemIni);
  const TIniFile file(name);
  const TMemIniFile memory(name);

  TStringList fromFile, fromMemory;
  file.ReadSections(fromFile);
  memory.ReadSections(fromMemory);
  EXPECT_EQ(MemIniLines(fromMemory), (std::vector<std::string>{"Parametros", "OUTRA"}));
  EXPECT_EQ(MemIniLines(fromMemory), MemIniLines(fromFile));
  for (const char* section : {"parametros", "Outra", "Missing"}) {
    file.ReadSection(section, fromFile);
    memory.ReadSection(section, fromMemory);
    EXPECT_EQ(MemIniLines(fromMemory), MemIniLines(fromFile)) << section;
    file.ReadSectionValues(section, fromFile);
    memory.ReadSectionValues(section, fromMemory);
    EXPECT_EQ(MemIniLines(fromMemory), MemIniLines(fromFile)) << section;
    EXPECT_EQ(memory.SectionExists(section), file.SectionExists(section)) << section;
  }
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"PARAMETROS", "pastaboleto", "/srv/boletos/"},
      {" parametros ", " Tempo ", "5"},
      {"Parametros", "Visualizar", "1"},
      {"outra", "CHAVE", "  spaced  "},
      {"Parametros", "Later", "default"},
      {"Parametros", "; keep out", "default"},
      {"Parametros", "orphan", "default"},
      {"Missing", "tempo", "default"},
  };
  for (const auto& [section, key, value] : cases) {
    EXPECT_EQ(memory.ReadString(section, key, "default"), value) << section << "/" << key;
    EXPECT_EQ(file.ReadString(section, key, "default"), value) << section << "/" << key;
    EXPECT_EQ(memory.ValueExists(section, key), file.ValueExists(section, key));
  }
}

TEST(MemIniFileTest, ChangesStayInMemoryUntilUpdateFile) {
  TScratchFolder folder;
  const std::string name = folder.Path + "conf.ini";
  PutMemIni(name, HandWrittenMemIni);
  TMemIniFile ini(name);
  ini.WriteString("PARAMETROS", "TEMPO", " 10 ");
  ini.WriteInteger("Nova", "Copias", 2);
  ini.DeleteKey("parametros", "pastaboleto");
  ini.EraseSection("outra");
  EXPECT_EQ(GetMemIni(name), HandWrittenMemIni);
  EXPECT_EQ(ini.ReadInteger("parametros", "tempo", 0), 10);

  // The repeated header goes with its section's name, the orphan key and comments with the
  // reading; the file's own line ends are kept.
  ini.EraseSection("Parametros");
  ini.WriteString("Parametros", "Tempo", "10");
  ini.UpdateFile();
  EXPECT_EQ(GetMemIni(name), "[Nova]\nCopias=2\n\n[Parametros]\nTempo=10\n");
  EXPECT_EQ(folder.FileCount(), 1);
  EXPECT_EQ(TIniFile(name).ReadInteger("nova", "copias", 0), 2);

  // A file it creates gets CR LF.
  TMemIniFile fresh(folder.Path + "new.ini");
  EXPECT_FALSE(fresh.SectionExists("a"));
  fresh.WriteString("a", "x", "1");
  fresh.UpdateFile();
  EXPECT_EQ(GetMemIni(folder.Path + "new.ini"), "[a]\r\nx=1\r\n");
}

TEST(MemIniFileTest, TradesItsContentsAsLines) {
  TScratchFolder folder;
  TMemIniFile ini(folder.Path + "conf.ini");
  TStringList lines;
  lines.SetText("; comment\n[Janela]\n Left = 10 \nTop=20\n\n[janela]\nWidth=30\n[Vazia]\n");
  ini.SetStrings(lines);
  EXPECT_EQ(ini.ReadInteger("JANELA", "left", 0), 10);
  TStringList out;
  ini.GetStrings(out);
  EXPECT_EQ(MemIniLines(out), (std::vector<std::string>{"[Janela]", "Left=10", "Top=20", "",
                                                        "[janela]", "Width=30", "", "[Vazia]"}));
  ini.ReadSections(out);
  EXPECT_EQ(MemIniLines(out), (std::vector<std::string>{"Janela", "Vazia"}));

  ini.Clear();
  ini.GetStrings(out);
  EXPECT_EQ(out.Count(), 0);
  EXPECT_FALSE(ini.SectionExists("Janela"));
}

TEST(MemIniFileTest, RefusesWhatAFileCannotHoldAndNeverWritesOverWhatItDidNotRead) {
  TScratchFolder folder;
  const std::string name = folder.Path + "conf.ini";
  PutMemIni(name, "[a]\r\nx=1\r\n");
  TMemIniFile ini(name);
  for (const auto& [section, key, value] :
       {std::tuple{"a\r\n[b]", "x", "1"}, std::tuple{"a", "x\ny", "1"},
        std::tuple{"a", "x", "1\r\ny=2"}})
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.WriteString(section, key, value); }),
              "Line break in a section, key or value for " + name);
  ini.UpdateFile();
  EXPECT_EQ(GetMemIni(name), "[a]\r\nx=1\r\n");

  const std::string lost = folder.Path + "no/such/folder/conf.ini";
  TMemIniFile nowhere(lost);
  nowhere.WriteString("a", "x", "1");
  EXPECT_EQ(MessageOf<EIniFileException>([&] { nowhere.UpdateFile(); }),
            "Unable to write to " + lost);

  // A name that exists but cannot be read as a file (here a folder) is no empty settings file.
  std::filesystem::create_directory(folder.Path + "folder.ini");
  EXPECT_EQ(MessageOf<EFOpenError>([&] { TMemIniFile unreadable(folder.Path + "folder.ini"); }),
            "Cannot open file \"" + folder.Path + "folder.ini\". Is a directory");
}
