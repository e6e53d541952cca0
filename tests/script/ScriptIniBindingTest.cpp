// The ini-file binding run through PascalScript: the members of both ini classes on one table,
// lists kept as numbered keys (read back by python3's configparser and crudini), whole files
// through streams, files python3 wrote, and the bad input a user's folder may hold.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "script/qs_iinirtti.h"
#include "script/qs_script.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

namespace {

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A stream that gives part of what it claims to hold and then fails, as a network file may.
class TBrokenStream : public TMemoryStream {
public:
  explicit TBrokenStream(const std::string& bytes) {
    WriteBuffer(bytes.data(), int64_t(bytes.size()));
    SetPosition(0);
  }
  int64_t Read(void* buffer, int64_t count) override {
    if (Position() > 0) throw EReadError(rtltext::ReadError);
    return TMemoryStream::Read(buffer, count < 4 ? count : 4);
  }
};

class ScriptIniBinding : public ScriptFunctionTest {
protected:
  // Runs body with ini made as className on file, answering Result.
  std::string RunOn(const std::string& className, const std::string& file,
                    const std::string& body) {
    return Run("var ini: " + className + "; l: TStringList; m: TMemoryStream;",
               "ini := " + className + ".Create('" + file + "');\n" + body)
        .AsString();
  }

  TScratchFolder Folder;
};

TEST_F(ScriptIniBinding, TheMembersOfBothClasses) {
  // Written once per run; the file-backed class finds the earlier runs' keys on disk too.
  const std::string writes =
      "ini.WriteInteger('Num', 'I', -42); ini.WriteBool('Num', 'B', True);\n"
      "ini.WriteFloat('Num', 'F', 1.5);\n"
      "ini.WriteDate('Quando', 'D', EncodeDate(2026, 12, 13));\n"
      "ini.WriteTime('Quando', 'T', EncodeTime(14, 30, 5, 0));\n"
      "ini.WriteDateTime('Quando', 'DT', EncodeDate(2026, 12, 13) + EncodeTime(8, 5, 0, 0));\n"
      "ini.WriteString('Texto', 'S', 'caf\xe9 com p\xe3o');\n"
      "ini.WriteString('Apagar', 'K', 'x'); ini.EraseSection('apagar');\n"
      "ini.WriteString('Texto', 'Del', 'x'); ini.DeleteKey('TEXTO', 'del');\n"
      "m := TMemoryStream.Create; m.Write('AZ' + Chr(0) + Chr(255), 4); m.Position := 0;\n"
      "ini.WriteBinaryStream('Bin', 'X', m); m.Clear;\n"
      "l := TStringList.Create;\n";
  const struct {
    const char* Expression;
    const char* Value;
    const char* Call = "";  // a procedure whose effect Expression reads
  } cases[] = {
      {"IntToStr(ini.ReadInteger('num', 'i', 0))", "-42"},
      {"IntToStr(ini.ReadInteger('Num', 'Missing', 7))", "7"},
      {"VarToStr(ini.ReadBool('NUM', 'B', False))", "True"},
      {"VarToStr(ini.ReadBool('Num', 'Missing', True))", "True"},
      {"FloatToStr(ini.ReadFloat('Num', 'F', 0))", "1,5"},
      {"FloatToStr(ini.ReadFloat('Num', 'Missing', 2.25))", "2,25"},
      {"ini.ReadString('Num', 'F', '')", "1,5"},
      {"DateToStr(ini.ReadDate('Quando', 'D', 0))", "13/12/2026"},
      {"ini.ReadString('Quando', 'D', '')", "13/12/2026"},
      {"TimeToStr(ini.ReadTime('Quando', 'T', 0))", "14:30:05"},
      {"DateTimeToStr(ini.ReadDateTime('Quando', 'DT', 0))", "13/12/2026 08:05:00"},
      {"IntToStr(VarType(ini.ReadDate('Quando', 'D', 0)))", "7"},
      {"DateToStr(ini.ReadDate('Quando', 'Missing', EncodeDate(2000, 1, 2)))", "02/01/2000"},
      {"ini.ReadString('texto', 's', '')", "caf\xe9 com p\xe3o"},
      {"ini.ReadString('Texto', 'Missing', 'padr\xe3o')", "padr\xe3o"},
      {"IntToStr(ini.ReadBinaryStream('Bin', 'X', m)) + ' ' + IntToStr(m.Size)", "4 4"},
      {"ini.ReadString('Bin', 'X', '')", "415A00FF"},
      {"VarToStr(ini.SectionExists('Apagar')) + VarToStr(ini.SectionExists('texto'))",
       "FalseTrue"},
      {"VarToStr(ini.ValueExists('Texto', 'Del')) + VarToStr(ini.ValueExists('num', 'f'))",
       "FalseTrue"},
      {"VarToStr(ini.ValueExists('Missing', 'F'))", "False"},
      {"l.CommaText", "Num,Quando,Texto,Bin", "ini.ReadSections(l)"},
      {"l.CommaText", "I,B,F", "ini.ReadSection('Num', l)"},
      {"l.CommaText", "I=-42,B=1,\"F=1,5\"", "ini.ReadSectionValues('Num', l)"},
      {"l.CommaText", "-42,1,\"1,5\"", "ini.ReadSectionValuesEx('Num', l)"},
  };
  for (const char* className : {"TIniFile", "TMemIniFile"}) {
    const std::string file = Folder.Path + className + ".ini";
    for (const auto& c : cases)
      EXPECT_EQ(RunOn(className, file, writes + c.Call + ";\nResult := " + c.Expression + ";"),
                c.Value)
          << className << ": " << c.Expression;
    EXPECT_EQ(RunOn(className, file, "Result := ini.FileName;"), file) << className;
  }
  // Only the file-backed one wrote its file.
  EXPECT_NE(FileBytes(Folder.Path + "TIniFile.ini").find("[Quando]\r\nD=13/12/2026\r\n"),
            std::string::npos);
  EXPECT_EQ(Folder.FileCount(), 1);
}

TEST_F(ScriptIniBinding, ListsKeptAsNumberedKeys) {
  const std::string file = Folder.Path + "lists.ini";
  const std::string kept =
      RunOn("TIniFile", file,
            "l := TStringList.Create; l.Add('primeira linha'); l.Add('b=c'); l.Add('');\n"
            "ini.WriteString('Lista', 'Old', 'gone');\n"
            "ini.WriteTStrings('Lista', l);\n"
            "l.Clear; l.Add('kept');\n"
            "Result := ini.ReadTStrings('Lista', l, False) + l.CommaText + '|';\n"
            "Result := Result + ini.ReadTStrings('Lista', l) + l.CommaText;");
  EXPECT_EQ(kept, "kept,\"primeira linha\",b=c,|\"primeira linha\",b=c,");
  EXPECT_EQ(FileBytes(file),
            "[Lista]\r\nItems0=primeira linha\r\nItems1=b=c\r\nItems2=\r\n"
            "Count=3\r\n");

  int status = 0;
  EXPECT_EQ(RunTool("/usr/bin/python3 -c \"import configparser,sys\n"
                    "c = configparser.ConfigParser(interpolation=None)\n"
                    "c.read(sys.argv[1])\n"
                    "s = c['Lista']\n"
                    "print([s['Items%d' % i] for i in range(int(s['Count']))])\" '" +
                        file + "'",
                    status),
            "['primeira linha', 'b=c', '']\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunTool("crudini --get '" + file + "' Lista Count", status), "3\n");
  EXPECT_EQ(RunTool("crudini --get '" + file + "' Lista Items1", status), "b=c\n");
  EXPECT_EQ(status, 0);

  // A section with fewer keys than its count claims reads no more lines than it has keys,
  // however large the count.
  PutFile(file, "[Lista]\r\nCount=2000000000\r\nItems0=a\r\nItems7=b\r\n");
  EXPECT_EQ(RunOn("TMemIniFile", file,
                  "l := TStringList.Create; ini.ReadTStrings('Lista', l);\n"
                  "Result := l.CommaText;"),
            "a,,");
  EXPECT_EQ(RunOn("TIniFile", file,
                  "l := TStringList.Create; l.Add('x');\n"
                  "ini.WriteString('Lista', 'Count', '-5'); ini.ReadTStrings('Lista', l);\n"
                  "Result := IntToStr(l.Count);"),
            "0");
}

// python3 writes the file its own way (lower-case keys, blanks around "=", a DEFAULT section);
// the in-memory class reads it by the same rules as the file-backed one.
TEST_F(ScriptIniBinding, AFilePython3Wrote) {
  const std::string file = Folder.Path + "python.ini";
  int status = 0;
  RunTool(
      "/usr/bin/python3 -c \"import configparser,sys\n"
      "c = configparser.ConfigParser()\n"
      "c['Banco'] = {'Codigo': '237', 'Nome': 'Banco Exemplo S.A.'}\n"
      "c['Janela'] = {'Left': '10'}\n"
      "c.write(open(sys.argv[1], 'w'))\" '" +
          file + "'",
      status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RunOn("TMemIniFile", file,
                  "l := TStringList.Create; ini.ReadSections(l);\n"
                  "Result := l.CommaText + '|' + ini.ReadString('BANCO', 'codigo', '') + '|' +\n"
                  "  ini.ReadString('Banco', 'Nome', '') + '|' +\n"
                  "  IntToStr(ini.ReadInteger('janela', 'LEFT', 0));"),
            "Banco,Janela|237|Banco Exemplo S.A.|10");
}

TEST_F(ScriptIniBinding, WholeFilesThroughStreams) {
  const std::string file = Folder.Path + "conf.ini";
  const std::string handWritten = "; comment\n[A]\n x = 1 \n\n[B]\ny=2";
  PutFile(file, handWritten);
  EXPECT_EQ(RunOn("TIniFile", file,
                  "m := TMemoryStream.Create; ini.SaveIniFileToStream(m); m.Position := 0;\n"
                  "m.Read(Result, m.Size);"),
            handWritten);
  EXPECT_EQ(RunOn("TMemIniFile", file,
                  "m := TMemoryStream.Create; ini.SaveIniFileToStream(m); m.Position := 0;\n"
                  "m.Read(Result, m.Size);"),
            "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");

  // A round trip: the in-memory copy's lines loaded into another file, and that file's bytes
  // loaded into a fresh in-memory copy.
  const std::string copy = Folder.Path + "copy.ini";
  EXPECT_EQ(Run("var mem, back: TMemIniFile; ini: TIniFile; m: TMemoryStream;",
                "mem := TMemIniFile.Create('" + file +
                    "'); m := TMemoryStream.Create;\n"
                    "mem.SaveIniFileToStream(m); m.Position := 0;\n"
                    "ini := TIniFile.Create('" +
                    copy +
                    "'); ini.LoadIniFileFromStream(m);\n"
                    "m.Clear; ini.SaveIniFileToStream(m); m.Position := 0;\n"
                    "back := TMemIniFile.Create('');\n"
                    "back.LoadIniFileFromStream(m);\n"
                    "Result := back.ReadString('a', 'X', '') + back.ReadString('b', 'y', '');\n"
                    "back.LoadIniFileFromStream(nil); back.SaveIniFileToStream(nil);")
                .AsString(),
            "12");
  EXPECT_EQ(FileBytes(copy), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
}

// Bad input from a user's folder: a stream that fails midway and a file that cannot be written
// leave the old file as it was, with the platform's errors; GetStrings and SetStrings trade
// the in-memory contents.
TEST_F(ScriptIniBinding, FailuresLeaveTheOldFile) {
  const std::string file = Folder.Path + "conf.ini";
  PutFile(file, "[Old]\r\nk=v\r\n");
  TBrokenStream broken("[New]\r\nk=w\r\n");
  Script.Clear();
  Script.AddObject("Broken", &broken);
  Script.Lines.SetText(
      "function F: String;\nvar ini: TIniFile;\nbegin\ntry\n"
      "ini := TIniFile.Create('" +
      file +
      "'); ini.LoadIniFileFromStream(Broken);\n"
      "except Result := ExceptionClassName + ': ' + ExceptionMessage end;\n"
      "end;\nbegin end.");
  ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage;
  EXPECT_EQ(Script.CallFunction("F", Null()).AsString(), "EReadError: Stream read error");
  EXPECT_EQ(FileBytes(file), "[Old]\r\nk=v\r\n");
  EXPECT_EQ(Folder.FileCount(), 1);

  const std::string lost = Folder.Path + "no/such/folder.ini";
  EXPECT_EQ(Caught("var ini: TIniFile; m: TMemoryStream;",
                   "m := TMemoryStream.Create; m.Write('[a]', 3); m.Position := 0;\n"
                   "ini := TIniFile.Create('" +
                       lost + "'); ini.LoadIniFileFromStream(m);"),
            "EIniFileException: Unable to write to " + lost);
  EXPECT_EQ(Caught("var ini: TCustomIniFile;", "ini := TCustomIniFile.Create('" + file + "');"),
            "EInvalidOperation: TCustomIniFile cannot be created: create a TIniFile or a "
            "TMemIniFile");

  EXPECT_EQ(RunOn("TMemIniFile", file,
                  "l := TStringList.Create; l.Text := '[X]' + Chr(13) + Chr(10) + 'a=1';\n"
                  "ini.SetStrings(l); l.Clear; ini.GetStrings(l);\n"
                  "Result := l.CommaText + '|' + VarToStr(ini.SectionExists('old'));\n"
                  "ini.Clear; Result := Result + '|' + VarToStr(ini.SectionExists('x'));"),
            "[X],a=1|False|False");
}

}  // namespace
