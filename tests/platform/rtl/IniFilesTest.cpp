// INI files: reading hand-written files by the profile rules, edits that keep every other line
// byte for byte, typed values, section listings and the atomic, refusing write path.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

namespace {

// Written by hand: a comment before any section, blank lines, odd case, blanks around "=",
// quoted values and a last line without a line end.
const char* const HandWrittenIni =
    "; settings of the slip service\r\n"
    "\r\n"
    "[Parametros]\r\n"
    "  PastaBoleto = /srv/boletos/  \r\n"
    "tempo=5\r\n"
    "; keep this comment\r\n"
    "Visualizar = \"1\"\r\n"
    "\r\n"
    "[OUTRA]\r\n"
    "Chave='  spaced  '\r\n"
    "Mixed=\"half'\r\n"
    "Bare line";

}  // namespace

class IniFilesTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "inifiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FDir = pattern + "/";
    FName = FDir + "conf.ini";
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }

  void Put(const std::string& bytes) { std::ofstream(FName, std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(FName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Lines(const TStrings& list) const {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Get(i));
    return lines;
  }

  std::string FDir;
  std::string FName;
};

TEST_F(IniFilesTest, ReadsByTheProfileRules) {
  Put(HandWrittenIni);
  TIniFile ini(FName);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"parametros", "pastaboleto", "/srv/boletos/"},
      {"PARAMETROS", "TEMPO", "5"},
      {" Parametros ", "Visualizar", "1"},
      {"outra", "chave", "  spaced  "},
      {"Outra", "Mixed", "\"half'"},
      {"Outra", "Bare line", ""},
      {"Parametros", "; keep this comment", "default"},
      {"Parametros", "Chave", "default"},
      {"Missing", "tempo", "default"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(ini.ReadInteger("Parametros", "Tempo", 0), 5);
  EXPECT_TRUE(ini.ReadBool("Parametros", "Visualizar", false));
  EXPECT_TRUE(ini.ValueExists("OUTRA", "bare line"));
  EXPECT_FALSE(ini.ValueExists("Outra", "tempo"));
}

TEST_F(IniFilesTest, WritesKeepEveryOtherLine) {
  Put(HandWrittenIni);
  TIniFile ini(FName);
  ini.WriteString("PARAMETROS", "TEMPO", "10");
  ini.WriteBool("parametros", "Ver_Prod", false);
  ini.WriteString("outra", "Nova", "x y");
  ini.DeleteKey("Parametros", "pastaboleto");
  EXPECT_EQ(Get(),
            "; settings of the slip service\r\n"
            "\r\n"
            "[Parametros]\r\n"
            "tempo=10\r\n"
            "; keep this comment\r\n"
            "Visualizar = \"1\"\r\n"
            "Ver_Prod=0\r\n"
            "\r\n"
            "[OUTRA]\r\n"
            "Chave='  spaced  '\r\n"
            "Mixed=\"half'\r\n"
            "Bare line\r\n"
            "Nova=x y\r\n");
  ini.DeleteKey("Parametros", "absent");
  ini.DeleteKey("Absent", "tempo");
  ini.EraseSection("Outra");
  EXPECT_EQ(Get(),
            "; settings of the slip service\r\n"
            "\r\n"
            "[Parametros]\r\n"
            "tempo=10\r\n"
            "; keep this comment\r\n"
            "Visualizar = \"1\"\r\n"
            "Ver_Prod=0\r\n"
            "\r\n");
}

TEST_F(IniFilesTest, NewFilesAndSectionsAndLineEnds) {
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadString("Parametros", "Tempo", "none"), "none");
  EXPECT_FALSE(ini.SectionExists("Parametros"));
  ini.DeleteKey("Parametros", "Tempo");
  EXPECT_FALSE(std::filesystem::exists(FName));

  ini.WriteInteger("Parametros", "Tempo", 1);
  ini.WriteString("Outra", "Pasta", "/tmp/");
  EXPECT_EQ(Get(), "[Parametros]\r\nTempo=1\r\n[Outra]\r\nPasta=/tmp/\r\n");

  Put("[a]\nx=1\n\n[b]\n");
  ini.WriteString("A", "y", "2");
  ini.WriteString("c", "z", "3");
  EXPECT_EQ(Get(), "[a]\nx=1\ny=2\n\n[b]\n[c]\nz=3\n");

  // A key added after a last line that lacks its line end (or ends in a lone CR) starts a line
  // of its own.
  const struct {
    const char* before;
    const char* after;
    const char* x;
  } lastLines[] = {
      {"[a]\r\nx=1", "[a]\r\nx=1\r\ny=2\r\n", "1"},
      {"[a]\r\nx=1\r", "[a]\r\nx=1\r\r\ny=2\r\n", "1"},
      {"[a]\nx=1\r", "[a]\nx=1\r\ny=2\n", "1"},
      {"[a]", "[a]\r\ny=2\r\n", "none"},
  };
  for (const auto& row : lastLines) {
    SCOPED_TRACE(row.before);
    Put(row.before);
    ini.WriteString("a", "y", "2");
    EXPECT_EQ(Get(), row.after);
    EXPECT_EQ(ini.ReadString("a", "x", "none"), row.x);
    EXPECT_EQ(ini.ReadString("a", "y", "none"), "2");
  }
}

TEST_F(IniFilesTest, ListsSectionsKeysAndValues) {
  Put(std::string(HandWrittenIni) + "\r\n[Empty]\r\n[parametros]\r\nlater=1\r\n");
  TIniFile ini(FName);
  TStringList list;
  list.Add("stale");
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Parametros", "OUTRA", "Empty"}));
  ini.ReadSection("parametros", list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"PastaBoleto", "tempo", "Visualizar"}));
  ini.ReadSectionValues("Outra", list);
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{"Chave=  spaced  ", "Mixed=\"half'", "Bare line="}));
  ini.ReadSection("missing", list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(ini.SectionExists("EMPTY"));
  EXPECT_FALSE(ini.SectionExists("Missing"));

  ini.EraseSection("PARAMETROS");
  EXPECT_EQ(Get(),
            "; settings of the slip service\r\n"
            "\r\n"
            "[OUTRA]\r\n"
            "Chave='  spaced  '\r\n"
            "Mixed=\"half'\r\n"
            "Bare line\r\n"
            "[Empty]\r\n");
}

TEST_F(IniFilesTest, TypedValues) {
  Put("[n]\r\nhex=0x1F\r\nneg=-12\r\nbad=12a\r\non=2\r\noff=0\r\nfloat=1.5\r\n");
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadInteger("n", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("n", "neg", 0), -12);
  EXPECT_EQ(ini.ReadInteger("n", "bad", 7), 7);
  EXPECT_TRUE(ini.ReadBool("n", "on", false));
  EXPECT_FALSE(ini.ReadBool("n", "off", true));
  EXPECT_TRUE(ini.ReadBool("n", "missing", true));
  // The process default settings write a decimal comma; a point is not read back.
  EXPECT_EQ(ini.ReadFloat("n", "float", -1), -1);
  ini.WriteFloat("n", "float", 2.25);
  EXPECT_EQ(ini.ReadString("n", "float", ""), "2,25");
  EXPECT_EQ(ini.ReadFloat("n", "float", -1), 2.25);
  ini.WriteBool("n", "on", true);
  EXPECT_EQ(ini.ReadString("n", "on", ""), "1");

  const TDateTime when = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 15, 0);
  ini.WriteDate("d", "date", when);
  ini.WriteDateTime("d", "stamp", when);
  ini.WriteTime("d", "time", when);
  EXPECT_EQ(ini.ReadString("d", "date", ""), "05/03/2024");
  EXPECT_EQ(ini.ReadDate("d", "date", 0), EncodeDate(2024, 3, 5));
  EXPECT_NEAR(ini.ReadDateTime("d", "stamp", 0), when, 1e-9);
  EXPECT_NEAR(ini.ReadTime("d", "time", 0), EncodeTime(14, 30, 15, 0), 1e-9);
  EXPECT_EQ(ini.ReadDate("n", "bad", 42), 42);
  EXPECT_EQ(ini.ReadTime("n", "bad", 42), 42);

  TStringStream bytes(std::string("\x00\xFF\x10 ", 4));
  bytes.SetPosition(1);
  ini.WriteBinaryStream("b", "blob", bytes);
  EXPECT_EQ(ini.ReadString("b", "blob", ""), "FF1020");
  TMemoryStream back;
  EXPECT_EQ(ini.ReadBinaryStream("b", "blob", back), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Memory()), 3), "\xFF\x10 ");
  ini.WriteString("b", "blob", "0aZZ");
  back.Clear();
  EXPECT_EQ(ini.ReadBinaryStream("b", "blob", back), 1);
}

TEST_F(IniFilesTest, WritesAreAtomicAndRefuseBadEntries) {
  Put("[a]\r\nx=1\r\n");
  chmod(FName.c_str(), 0640);
  std::filesystem::create_symlink(FName, FDir + "link.ini");
  TIniFile viaLink(FDir + "link.ini");
  viaLink.WriteString("a", "x", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(FDir + "link.ini"));
  EXPECT_EQ(Get(), "[a]\r\nx=2\r\n");
  struct stat st;
  ASSERT_EQ(stat(FName.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(FDir)) ++entries;
  EXPECT_EQ(entries, 2);

  TIniFile ini(FName);
  for (const auto& [section, key, value] :
       {std::tuple{"a\r\n[b]", "x", "1"}, std::tuple{"a", "x\ny", "1"},
        std::tuple{"a", "x", "1\r\ny=2"}}) {
    try {
      ini.WriteString(section, key, value);
      ADD_FAILURE() << "line break accepted";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), "Line break in a section, key or value for " + FName);
    }
  }
  EXPECT_EQ(Get(), "[a]\r\nx=2\r\n");

  const std::string lost = FDir + "no/such/folder/conf.ini";
  TIniFile nowhere(lost);
  try {
    nowhere.WriteString("a", "x", "1");
    ADD_FAILURE() << "write into a missing folder succeeded";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + lost);
  }
}

TEST_F(IniFilesTest, BareNamesLiveInTheWindowsFolder) {
  setenv("QUELVIMO_WINDOWS_DIR", FDir.c_str(), 1);
  TIniFile ini("bare.ini");
  ini.WriteString("s", "k", "v");
  unsetenv("QUELVIMO_WINDOWS_DIR");
  EXPECT_EQ(ini.FileName(), "bare.ini");
  EXPECT_TRUE(std::filesystem::exists(FDir + "bare.ini"));
}

TEST_F(IniFilesTest, ARootedFileSeesTheSectionsBelowItsKey) {
  Put("[Software\\Vendarolixco\\Form4.TPreview]\r\nLeft=5\r\n"
      "[software\\vendarolixco\\Connections\\Old]\r\nA=1\r\n"
      "[Software\\Vendarolixco\\Connections]\r\nSales=DSN=s\r\n"
      "[Software\\Other]\r\nLeft=9\r\n");
  TIniFile rooted(FName, "Software\\Vendarolixco");
  EXPECT_EQ(rooted.ReadInteger("Form4.TPreview", "Left", 0), 5);
  EXPECT_EQ(rooted.ReadString("connections", "Sales", ""), "DSN=s");
  EXPECT_FALSE(rooted.SectionExists("Other"));
  TStringList sections;
  rooted.ReadSections(sections);
  EXPECT_EQ(Lines(sections), (std::vector<std::string>{"Form4.TPreview", "Connections"}));
  rooted.WriteInteger("Form4.TDesigner", "Top", 7);
  rooted.EraseSection("Form4.TPreview");
  rooted.DeleteKey("Connections", "Sales");
  EXPECT_EQ(Get(),
            "[software\\vendarolixco\\Connections\\Old]\r\nA=1\r\n"
            "[Software\\Vendarolixco\\Connections]\r\n"
            "[Software\\Other]\r\nLeft=9\r\n"
            "[Software\\Vendarolixco\\Form4.TDesigner]\r\nTop=7\r\n");
}
