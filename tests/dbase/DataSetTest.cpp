// The dBase dataset as the service uses it: tables written by an outside program opened by
// folder and name, fields by name in ANSI, memo streams, the alias list, field kinds and null
// rules, record locks, and edits read back by an outside reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dbase/TirvaneDataSet.h"
#include "dbase/gs6_glbl.h"
#include "dbase/DBaseTestFiles.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

// Runs a Python script with Debian's interpreter in folder; returns its output.
std::string RunPython(const TDBaseTestFolder& folder, const std::string& script) {
  const std::string file = folder / "script.py";
  SaveBytes(file, script);
  int status = 0;
  std::string out = RunTool("cd '" + (folder / "") + "' && /usr/bin/python3 " + file, status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

std::unique_ptr<TTirvaneDataSet> OpenTable(const std::string& database, const std::string& table) {
  auto dataSet = std::make_unique<TTirvaneDataSet>(nullptr);
  dataSet->SetDatabaseName(database);
  dataSet->SetTableName(table);
  dataSet->SetActive(true);
  return dataSet;
}

std::string ReadAll(TStream& stream) {
  std::string content(size_t(stream.Size()), '\0');
  stream.ReadBuffer(content.data(), int64_t(content.size()));
  return content;
}

// The report job's road: a header table and a detail table with a memo, both written by an
// outside program in code page 850, read by name with the accents in ANSI.
TEST(DBaseDataSet, ReportJobTablesWrittenOutside) {
  TDBaseTestFolder folder;
  RunPython(folder, R"(
import dbf
t = dbf.Table('_REL01.DBF', 'ARQ_DET C(60); MOD_REL C(40); TIPO_EXP N(2,0); SAIDA_EXP C(60); NOM_IMPWIN C(40)', dbf_type='db3', codepage='cp850')
t.open(dbf.READ_WRITE)
t.append(('det01.dbf', 'Relatório de Ação', 3, 'saída.pdf', 'Impressora Fiscal'))
t.close()
d = dbf.Table('det01.dbf', 'NOME C(20); VALOR N(10,2); OBS M', dbf_type='db3', codepage='cp850')
d.open(dbf.READ_WRITE)
d.append(('João', 10.5, 'Observação longa com acentuação'))
d.append(('Conceição', 2.25, ''))
d.close()
)");
  auto header = OpenTable(folder / "", "_rel01.dbf");
  header->First();
  EXPECT_EQ(header->DatabaseName() + "/", folder / "");
  EXPECT_EQ(header->FieldByName("Arq_Det").AsString(), "det01.dbf");
  EXPECT_EQ(header->FieldByName("Mod_Rel").AsString(), "Relat\xF3rio de A\xE7\xE3o");
  EXPECT_EQ(header->FieldByName("Tipo_Exp").AsInteger(), 3);
  EXPECT_EQ(header->FieldByName("Saida_Exp").AsString(), "sa\xED" "da.pdf");
  EXPECT_EQ(header->FieldByName("Nom_ImpWin").AsString(), "Impressora Fiscal");

  auto detail = OpenTable("", folder / "det01.dbf");
  std::string seen;
  for (detail->First(); !detail->Eof(); detail->Next()) {
    TField& memo = detail->FieldByName("OBS");
    std::unique_ptr<TStream> stream = detail->CreateBlobStream(&memo, bmRead);
    seen += detail->FieldByName("NOME").AsString() + "|" + detail->FieldByName("VALOR").AsString() +
            "|" + ReadAll(*stream) + "\n";
  }
  EXPECT_EQ(seen,
            "Jo\xE3o|10,5|Observa\xE7\xE3o longa com acentua\xE7\xE3o\n"
            "Concei\xE7\xE3o|2,25|\n");
  EXPECT_EQ(detail->RecordCount(), 2);
}

// Alias lines from the Windows folder's file, folders given with "/", the program's folder,
// and the errors of a table that cannot be found.
TEST(DBaseDataSet, AliasesAndPaths) {
  TDBaseTestFolder folder, windows;
  std::filesystem::create_directory(folder / "tables");
  TDbfFixture fixture;
  fixture.Fields = {{"NAME", 'C', 8}};
  fixture.Rows = {{"aliased"}};
  ASSERT_TRUE(WriteDbfFixture(folder / "tables/CLIENTS.DBF", fixture));
  SaveBytes(windows / "tirvane.cfg",
            "[Alias]\nSALES=" + (folder / "tables") + "\nGONE=" + (folder / "missing") + "\n");
  const char* saved = std::getenv("QUELVIMO_WINDOWS_DIR");
  const std::string previous = saved ? saved : "";
  setenv("QUELVIMO_WINDOWS_DIR", (windows / "").c_str(), 1);
  EndAliases();
  StartAliases();

  EXPECT_EQ(TirvaneAliases().Get(0), "Default Directory");
  auto sales = OpenTable("SALES", "clients");
  EXPECT_EQ(sales->FieldByName("NAME").AsString(), "aliased");
  sales->Close();

  TTirvaneDataSet dataSet(nullptr);
  const std::string withSlash = folder / "tables/";
  dataSet.SetDatabaseName(withSlash);
  EXPECT_EQ(dataSet.DatabaseName(), folder / "tables");
  EXPECT_EQ(TirvaneAliases().Values(folder / "tables"), folder / "tables");
  EXPECT_EQ(dataSet.TableFolder(), withSlash);
  dataSet.SetDatabaseName("Default Directory");
  EXPECT_EQ(dataSet.TableFolder(), ExtractFilePath(ApplicationExeName()));

  struct Case {
    std::string Database, Table, Message;
  } cases[] = {
      {"GONE", "clients", "Cannot find file " + (folder / "missing/clients.DBF")},
      {"", "", "Table name missing"},
      {"", folder / "tables/none.dbf", "Cannot find file " + (folder / "tables/none.dbf")},
  };
  for (const Case& c : cases) {
    dataSet.SetDatabaseName(c.Database);
    dataSet.SetTableName(c.Table);
    try {
      dataSet.Open();
      ADD_FAILURE() << c.Table << " opened";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_FALSE(dataSet.Active());
  }

  if (saved)
    setenv("QUELVIMO_WINDOWS_DIR", previous.c_str(), 1);
  else
    unsetenv("QUELVIMO_WINDOWS_DIR");
  EndAliases();
  StartAliases();
}

// Field kinds by type, length and LargeIntegerAs; null dates; blank numbers read 0.
TEST(DBaseDataSet, FieldKindsAndNullRules) {
  TDBaseTestFolder folder;
  TDbfFixture fixture;
  fixture.Fields = {{"BIG", 'N', 12}, {"SMALL", 'N', 4}, {"MONEY", 'N', 10, 2},
                    {"DAY", 'D', 8},  {"FLAG", 'L', 1},  {"NAME", 'C', 10}};
  fixture.Rows = {{"", "", "", "        ", "T", ""},
                  {"123456789012", "12", "3.50", "00000000", "F", "x"},
                  {"7", "-3", "-0.25", "20050231", "?", "y"},
                  {"8", "4", "1", "20050130", "Y", "z"}};
  ASSERT_TRUE(WriteDbfFixture(folder / "KINDS.DBF", fixture));

  const std::pair<TgsIntFields, TFieldType> large[] = {
      {asInteger, ftInteger}, {asLargeInt, ftLargeint}, {asFloat, ftFloat}};
  for (auto [as, kind] : large) {
    TTirvaneDataSet dataSet(nullptr);
    dataSet.SetTableName(folder / "KINDS.DBF");
    dataSet.SetLargeIntegerAs(as);
    dataSet.Open();
    EXPECT_EQ(dataSet.FieldByName("BIG").DataType(), kind);
    EXPECT_EQ(dataSet.FieldByName("SMALL").DataType(), ftSmallint);
    EXPECT_EQ(dataSet.FieldByName("MONEY").DataType(), ftFloat);
    EXPECT_EQ(dataSet.FieldByName("DAY").DataType(), ftDate);
    EXPECT_EQ(dataSet.FieldByName("FLAG").DataType(), ftBoolean);
    EXPECT_EQ(dataSet.FieldByName("NAME").DataType(), ftString);
    EXPECT_EQ(dataSet.FieldByName("NAME").Size(), 10);
    if (as == asLargeInt) {
      dataSet.Next();
      EXPECT_EQ(dataSet.FieldByName("BIG").AsLargeInt(), 123456789012);
    }
  }

  auto dataSet = OpenTable("", folder / "KINDS.DBF");
  std::string seen;
  for (; !dataSet->Eof(); dataSet->Next()) {
    for (const char* name : {"SMALL", "MONEY", "DAY", "FLAG", "NAME"}) {
      TField& field = dataSet->FieldByName(name);
      seen += field.IsNull() ? "null" : field.AsString();
      seen += " ";
    }
    seen += "\n";
  }
  EXPECT_EQ(seen,
            "0 0 null True null \n"
            "12 3,5 null False x \n"
            "-3 -0,25 null False y \n"
            "4 1 30/01/2005 True z \n");
}

// A version 0x30 table as an outside program writes it: no memo flag in the header although it
// has a memo field, and a hidden system field of null flags. The memos read, the null flags
// are no field, and nulls read as null until a value is written.
TEST(DBaseDataSet, FoxTableWithNullsAndNoMemoFlag) {
  TDBaseTestFolder folder;
  RunPython(folder, R"(
import dbf, datetime
t = dbf.Table('FOXNULL.DBF', 'NAME C(10) NULL; AMOUNT N(8,2) NULL; NOTES M; BORN D', dbf_type='vfp', codepage='cp850')
t.open(dbf.READ_WRITE)
t.append(('Ana', 12.5, 'first note', datetime.date(2005, 1, 30)))
t.append((None, None, 'second', None))
t.close()
)");
  std::string bytes = ReadFileBytes(folder / "FOXNULL.DBF");
  ASSERT_EQ(uint8_t(bytes[28]) & 0x02, 0);
  // The writer leaves the null flags (the record's last byte) clear: the second record's NAME
  // and AMOUNT, bits 0 and 1, are set here.
  const size_t header = GetUInt16LE(bytes.data() + 8), record = GetUInt16LE(bytes.data() + 10);
  bytes[header + 2 * record - 1] = 0x03;
  SaveBytes(folder / "FOXNULL.DBF", bytes);
  auto dataSet = OpenTable("", folder / "FOXNULL.DBF");
  EXPECT_EQ(dataSet->Fields().Count(), 4);
  EXPECT_EQ(dataSet->FindField("_NULLFLAGS"), nullptr);
  std::string seen;
  for (; !dataSet->Eof(); dataSet->Next()) {
    for (const char* name : {"NAME", "AMOUNT", "NOTES"}) {
      TField& field = dataSet->FieldByName(name);
      seen += field.IsNull() ? "null" : field.AsString();
      seen += " ";
    }
    seen += "\n";
  }
  EXPECT_EQ(seen, "Ana 12,5 first note \nnull null second \n");
  dataSet->Last();
  dataSet->Edit();
  dataSet->FieldByName("AMOUNT").SetAsFloat(7);
  dataSet->Post();
  dataSet->Close();
  dataSet->Open();
  dataSet->Last();
  EXPECT_TRUE(dataSet->FieldByName("NAME").IsNull());
  EXPECT_EQ(dataSet->FieldByName("AMOUNT").AsFloat(), 7);
}

// Text in the table's OEM code page reads in ANSI under TranslateASCII and raw without it;
// a memo stream read past its end gives the bytes that remain.
TEST(DBaseDataSet, TranslationAndMemoStreams) {
  TDBaseTestFolder folder;
  TDbfFixture fixture;
  fixture.Version = 0x83;
  fixture.Fields = {{"WORD", 'C', 6}, {"NOTE", 'M', 10}};
  fixture.Rows = {{"A\x87\xC6o", "M\x82moire"}};
  ASSERT_TRUE(WriteDbfFixture(folder / "WORDS.DBF", fixture));
  for (bool translate : {true, false}) {
    TTirvaneDataSet dataSet(nullptr);
    dataSet.SetTableName(folder / "WORDS.DBF");
    dataSet.SetTranslateASCII(translate);
    dataSet.Open();
    EXPECT_EQ(dataSet.FieldByName("WORD").AsString(), translate ? "A\xE7\xE3o" : "A\x87\xC6o");
    std::unique_ptr<TStream> stream =
        dataSet.CreateBlobStream(&dataSet.FieldByName("NOTE"), bmRead);
    char bytes[64] = {};
    EXPECT_EQ(stream->Read(bytes, 3), 3);
    EXPECT_EQ(stream->Read(bytes, sizeof bytes), 4);
    EXPECT_EQ(std::string(bytes, 4), "oire");
    EXPECT_EQ(stream->Read(bytes, sizeof bytes), 0);
    stream->SetPosition(0);
    EXPECT_EQ(stream->Read(bytes, 2), 2);
    EXPECT_EQ(std::string(bytes, 2), translate ? "M\xE9" : "M\x82");
  }
}

// A memo whose block lies past the memo file's end raises on its own; with OnMemoUnreadable set
// it reads empty and the handler hears the field, the record and why, while the other rows read
// their memos.
TEST(DBaseDataSet, UnreadableMemoReadsEmptyWhenAHandlerTakesIt) {
  TDBaseTestFolder folder;
  TDbfFixture fixture;
  fixture.Version = 0x83;
  fixture.Fields = {{"WORD", 'C', 6}, {"NOTE", 'M', 10}};
  fixture.Rows = {{"one", "first"}, {"two", "second"}, {"three", "third"}};
  ASSERT_TRUE(WriteDbfFixture(folder / "CUT.DBF", fixture));
  std::string memo = ReadFileBytes(folder / "CUT.dbt");
  memo.resize(2 * 512);
  SaveBytes(folder / "CUT.dbt", memo);
  const std::string bad = "Memo record is bad in " + (folder / "CUT.dbt");
  TTirvaneDataSet dataSet(nullptr);
  dataSet.SetTableName(folder / "CUT.DBF");
  dataSet.SetReadOnly(true);
  dataSet.Open();
  dataSet.SetRecNo(2);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { dataSet.FieldByName("NOTE").AsString(); }), bad);
  std::vector<std::string> heard;
  dataSet.OnMemoUnreadable = [&](const TField& field, int record, const std::string& message) {
    heard.push_back(field.FieldName() + " " + std::to_string(record) + " " + message);
  };
  std::vector<std::string> notes;
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
    notes.push_back(dataSet.FieldByName("NOTE").AsString());
  EXPECT_EQ(notes, (std::vector<std::string>{"first", "", ""}));
  EXPECT_EQ(heard, (std::vector<std::string>{"NOTE 2 " + bad, "NOTE 3 " + bad}));
}

// A record another user holds locked can be neither edited nor deleted nor recalled, and the
// dataset stays in browse state.
TEST(DBaseDataSet, RecordLockedByAnotherUser) {
  TDBaseTestFolder folder;
  TDbfFixture fixture;
  fixture.Fields = {{"NAME", 'C', 8}};
  fixture.Rows = {{"first"}, {"second"}};
  fixture.Deleted = {false, true};
  ASSERT_TRUE(WriteDbfFixture(folder / "LOCKED.DBF", fixture));
  auto dataSet = OpenTable("", folder / "LOCKED.DBF");
  dataSet->SetUseDeleted(true);
  dataSet->First();
  {
    GSO_dBaseDBF first(folder / "LOCKED.DBF", true, true, "");
    GSO_dBaseDBF second(folder / "LOCKED.DBF", true, true, "");
    first.GoToRecord(1);
    ASSERT_TRUE(first.LockRecord());
    second.GoToRecord(2);
    ASSERT_TRUE(second.LockRecord());
    for (int row : {1, 2}) {
      dataSet->SetRecNo(row);
      for (auto action : {&TDataSet::Edit, &TDataSet::Delete}) {
        try {
          ((*dataSet).*action)();
          ADD_FAILURE() << "row " << row << " changed under another user's lock";
        } catch (const EDatabaseError& e) {
          EXPECT_EQ(e.Message(), "Record is locked by another user");
        }
        EXPECT_EQ(dataSet->State(), dsBrowse);
      }
      EXPECT_THROW(dataSet->RecallRecord(), EDatabaseError);
    }
    first.Unlock();
    second.Unlock();
  }
  dataSet->SetRecNo(2);
  dataSet->RecallRecord();
  dataSet->SetRecNo(1);
  dataSet->Delete();
  dataSet->Close();
  GSO_dBaseDBF check(folder / "LOCKED.DBF", true, false, "");
  check.GoToRecord(1);
  EXPECT_TRUE(check.IsDeleted());
  check.GoToRecord(2);
  EXPECT_FALSE(check.IsDeleted());
}

// Edits, appends, deletes, recalls and currency writes, read back field for field outside.
TEST(DBaseDataSet, ChangesReadBackOutside) {
  TDBaseTestFolder folder;
  TDbfFixture fixture;
  fixture.Version = 0x30;
  fixture.MemoBlockSize = 64;
  fixture.Fields = {{"NOME", 'C', 12}, {"VALOR", 'N', 10, 2}, {"DATA", 'D', 8},
                    {"ATIVO", 'L', 1}, {"PRECO", 'Y', 8},     {"OBS", 'M', 4}};
  fixture.Rows = {{"um", "1.00", "20200101", "T", "", ""},
                  {"dois", "2.00", "20200202", "T", "", ""},
                  {"tres", "3.00", "20200303", "F", "", ""}};
  ASSERT_TRUE(WriteDbfFixture(folder / "CHANGES.DBF", fixture));
  {
    auto dataSet = OpenTable(folder / "", "changes.dbf");
    const double prices[] = {12.3456, -0.5, 1000};
    for (int row = 0; row < 3; ++row) {
      dataSet->Edit();
      dataSet->FieldByName("PRECO").SetAsFloat(prices[row]);
      if (row == 0) {
        dataSet->FieldByName("NOME").SetAsString("A\xE7\xE3o");
        dataSet->FieldByName("VALOR").SetAsFloat(12.5);
        dataSet->FieldByName("DATA").Clear();
        dataSet->FieldByName("ATIVO").SetAsBoolean(false);
        dataSet->FieldByName("OBS").SetAsString("Observa\xE7\xE3o");
      }
      dataSet->Post();
      dataSet->Next();
    }
    dataSet->Append();
    dataSet->FieldByName("NOME").SetAsString("novo");
    dataSet->FieldByName("VALOR").SetAsFloat(-7.25);
    dataSet->FieldByName("DATA").SetAsDateTime(EncodeDate(2024, 2, 29));
    dataSet->FieldByName("ATIVO").SetAsBoolean(true);
    dataSet->FieldByName("PRECO").SetAsFloat(9.99);
    dataSet->Post();
    EXPECT_EQ(dataSet->RecNo(), 4);
    EXPECT_EQ(dataSet->GetBookmark(), std::string("         4\0", 11));
    dataSet->SetRecNo(2);
    dataSet->Delete();
    EXPECT_EQ(dataSet->FieldByName("NOME").AsString(), "tres");
    dataSet->Delete();
    EXPECT_EQ(dataSet->FieldByName("NOME").AsString(), "novo");
    dataSet->SetUseDeleted(true);
    dataSet->SetRecNo(3);
    dataSet->RecallRecord();
    EXPECT_EQ(dataSet->RecordCount(), 4);
    dataSet->SetUseDeleted(false);
    dataSet->SetExactCount(true);
    EXPECT_EQ(dataSet->RecordCount(), 3);
    try {
      dataSet->GotoBookmark("        99");
      ADD_FAILURE() << "bookmark of no record";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Bookmark is invalid for table changes.dbf");
    }
  }
  const std::string out = RunPython(folder, R"(
import dbfread
t = dbfread.DBF('CHANGES.DBF', encoding='cp850', load=True)
for r in t.records: print('ok', r['NOME'], r['VALOR'], r['DATA'], r['ATIVO'], r['PRECO'], r['OBS'])
for r in t.deleted: print('deleted', r['NOME'], r['PRECO'])
)");
  EXPECT_EQ(out,
            "ok Ação 12.5 None False 12.3456 Observação\n"
            "ok tres 3.0 2020-03-03 False 1000 None\n"
            "ok novo -7.25 2024-02-29 True 9.99 None\n"
            "deleted dois -0.5\n");
}

}  // namespace
