// The client dataset over slip packets: the 42 fields the slip job declares, packets that do
// not match them, encodings, browsing and filtering, and open errors that name the file.
#include <gtest/gtest.h>

#include "TestDataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"

namespace {

struct TSlipField {
  const char* Name;
  TFieldType Kind;
  int Width;
};

// The fields of the slip job's dataset, in their declared order.
const TSlipField SlipFields[] = {
    {"Local_Pagamento", ftString, 70}, {"Nome_Cedente", ftString, 70},
    {"Codigo_Cedente", ftString, 11},  {"Codigo_Banco", ftString, 3},
    {"Codigo_Agencia", ftString, 4},   {"Digito_Agencia", ftString, 1},
    {"Numero_Conta", ftString, 8},     {"Digito_Conta", ftString, 1},
    {"Nome_Sacado", ftString, 50},     {"End_Sacado", ftString, 50},
    {"Bai_Sacado", ftString, 30},      {"Cid_Sacado", ftString, 30},
    {"Est_Sacado", ftString, 2},       {"Cep_Sacado", ftString, 8},
    {"Pessoa_Sacado", ftString, 1},    {"CNPJ_Sacado", ftString, 14},
    {"Data_Docum", ftDate, 0},         {"Data_Proces", ftDate, 0},
    {"Data_Vencto", ftDate, 0},        {"Numero_Docum", ftString, 10},
    {"Especie_Docum", ftString, 2},    {"Dig_Nnumero", ftString, 1},
    {"Carteira", ftString, 5},         {"Valor_Docum", ftFloat, 0},
    {"Instrucoes_1", ftString, 70},    {"Instrucoes_2", ftString, 70},
    {"Instrucoes_3", ftString, 70},    {"Instrucoes_4", ftString, 70},
    {"Instrucoes_5", ftString, 70},    {"Codigo_Convenio", ftString, 7},
    {"Nosso_Numero", ftString, 17},    {"Cont_Nnumero", ftFloat, 0},
    {"Gera_PDF", ftString, 1},         {"Mensagem_1", ftString, 70},
    {"Mensagem_2", ftString, 70},      {"Mensagem_3", ftString, 70},
    {"Mensagem_4", ftString, 70},      {"Mensagem_5", ftString, 70},
    {"cnpj_cedente", ftString, 20},    {"end_cedente", ftString, 80},
    {"Instrucoes_6", ftString, 70},    {"pasta_pdf", ftString, 80},
};
static_assert(std::size(SlipFields) == 42);

std::string Fixture(const char* name) { return std::string(QUELVIMO_TEST_DATA "/packets/") + name; }

std::string ReadAll(const std::string& fileName) {
  TMemoryStream stream;
  stream.LoadFromFile(fileName);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class ClientDataSetTest : public ::testing::Test {
protected:
  ~ClientDataSetTest() override {
    for (const std::string& name : tempFiles) DeleteFile(name);
  }
  // Declares the slip job's fields on the dataset, owned by the form as the service's are.
  void DeclareSlipFields() {
    for (const TSlipField& slip : SlipFields) {
      TField* field = CreateFieldOfType(slip.Kind, &form);
      field->SetFieldName(slip.Name);
      field->SetSize(slip.Width);
      field->SetDataSet(ds);
    }
  }
  std::string WriteTemp(const std::string& bytes) {
    std::string name = CreateTempFile(GetTempDir(), "pkt", ".xml");
    tempFiles.push_back(name);
    TFileStream stream(name, fmCreate);
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    return name;
  }
  std::string Text(const char* field) { return ds->FieldByName(field).AsString(); }

  TComponent form{nullptr};
  TClientDataSet* ds = new TClientDataSet(&form);
  std::vector<std::string> tempFiles;
};

TEST_F(ClientDataSetTest, SlipPacketLoadsIntoTheDeclaredFields) {
  DeclareSlipFields();
  ds->SetFileName(Fixture("slip42.xml"));
  ds->Open();
  EXPECT_EQ(ds->RecordCount(), 3);
  ASSERT_EQ(ds->Fields().Count(), 42);
  struct Case {
    int Row;
    const char* Field;
    const char* Text;
  };
  const Case cases[] = {
      {1, "Local_Pagamento", "Pag\xE1vel em qualquer banco at\xE9 o vencimento"},
      {1, "Nome_Cedente",
       "Padaria & Confeitaria Lan\xE7"
       "a"},
      {1, "Nome_Sacado", "Maria Concei\xE7\xE3o"},
      {1, "Codigo_Convenio", " 123456 "},
      {1, "Data_Vencto", "15/03/2024"},
      {1, "Valor_Docum", "10,5"},
      {1, "Cont_Nnumero", "12345678901"},
      {1, "Gera_PDF", "N"},
      {2, "Data_Docum", ""},
      {2, "Cont_Nnumero", ""},
      {2, "Valor_Docum", "1234,56"},
      {2, "Pessoa_Sacado", "J"},
      {3, "Nome_Sacado", "Ana <Souza>"},
      {3, "Cont_Nnumero", "42"},
      {3, "pasta_pdf", "/tmp/pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    ds->SetRecNo(c.Row);
    EXPECT_EQ(Text(c.Field), c.Text);
  }
  ds->First();
  EXPECT_EQ(ds->FieldByName("Data_Vencto").AsDateTime(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(ds->FieldByName("Valor_Docum").AsFloat(), 10.5);
  ds->Next();
  EXPECT_TRUE(ds->FieldByName("Data_Docum").IsNull());
  EXPECT_EQ(ds->FieldByName("Data_Docum").AsDateTime(), 0.0);
  int rows = 0;
  for (ds->First(); !ds->Eof(); ds->Next()) ++rows;
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(Text("Gera_PDF"), "S");
  ds->Close();
  EXPECT_EQ(ds->Fields().Count(), 42);
}

TEST_F(ClientDataSetTest, PacketsThatDoNotMatchTheDeclaredFieldsDoNotOpen) {
  DeclareSlipFields();
  const std::string slip = ReadAll(Fixture("slip42.xml"));
  struct Case {
    const char* From;
    const char* To;
    const char* Message;  // empty when the packet opens
  };
  const Case cases[] = {
      {"<FIELD attrname=\"Nome_Cedente\" fieldtype=\"string\" WIDTH=\"70\"/>", "",
       "Field 'Nome_Cedente' not found"},
      {"<FIELD attrname=\"Data_Vencto\" fieldtype=\"date\"/>",
       "<FIELD attrname=\"Data_Vencto\" fieldtype=\"string\" WIDTH=\"8\"/>",
       "Type mismatch for field 'Data_Vencto', expecting: Date actual: String"},
      {"<FIELD attrname=\"Valor_Docum\" fieldtype=\"r8\"/>",
       "<FIELD attrname=\"Valor_Docum\" fieldtype=\"fixed\" WIDTH=\"10\" DECIMALS=\"2\"/>",
       "Type mismatch for field 'Valor_Docum', expecting: Float actual: BCD"},
      {"<FIELD attrname=\"Nome_Cedente\" fieldtype=\"string\" WIDTH=\"70\"/>",
       "<FIELD attrname=\"Nome_Cedente\" fieldtype=\"string\" WIDTH=\"5\"/>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    TStringStream packet(Replace(slip, c.From, c.To));
    if (*c.Message) {
      ExpectRaises<EDatabaseError>([&] { ds->LoadFromStream(packet); }, c.Message);
      EXPECT_FALSE(ds->Active());
    } else {
      ds->LoadFromStream(packet);
      EXPECT_EQ(Text("Nome_Cedente"),
                "Padaria & Confeitaria Lan\xE7"
                "a");
    }
  }
}

TEST_F(ClientDataSetTest, Latin1PacketDecodesIntoAnsi) {
  DeclareSlipFields();
  ds->LoadFromFile(Fixture("slip42-latin1.xml"));
  EXPECT_EQ(Text("Nome_Sacado"), "Jo\xE3o A\xE7\xE3o");
  EXPECT_EQ(Text("Nome_Cedente"), "Caf\xE9 & Cia \xE7");
  EXPECT_EQ(Text("Cid_Sacado"), "Bras\xEDlia");
}

TEST_F(ClientDataSetTest, BrowsingFilteringAndBookmarksOverDefaultFields) {
  ds->LoadFromFile(Fixture("slip42.xml"));
  ASSERT_EQ(ds->Fields().Count(), 42);
  EXPECT_NE(dynamic_cast<TDateField*>(&ds->FieldByName("Data_Docum")), nullptr);
  EXPECT_NE(dynamic_cast<TFloatField*>(&ds->FieldByName("Valor_Docum")), nullptr);
  EXPECT_EQ(ds->FieldByName("Nome_Cedente").Size(), 70);
  ds->Last();
  EXPECT_EQ(ds->RecNo(), 3);
  TBookmark third = ds->GetBookmark();
  EXPECT_TRUE(ds->BookmarkValid(third));
  EXPECT_FALSE(ds->BookmarkValid("7"));
  EXPECT_LT(ds->CompareBookmarks("0", third), 0);

  ds->OnFilterRecord = [](TDataSet* d, bool& accept) {
    accept = d->FieldByName("Gera_PDF").AsString() == "S";
  };
  ds->SetFiltered(true);
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(Text("Numero_Docum"), "1002");
  EXPECT_EQ(ds->RecNo(), 1);
  ds->Next();
  EXPECT_EQ(ds->RecNo(), 2);
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  ds->SetRecNo(1);
  EXPECT_EQ(Text("Numero_Docum"), "1002");
  ds->GotoBookmark(third);
  EXPECT_EQ(Text("Numero_Docum"), "1003");
  ExpectRaises<EDatabaseError>([&] { ds->GotoBookmark("x"); }, "Record not found");

  ExpectRaises<EDatabaseError>([&] { ds->Edit(); }, "Cannot modify a read-only dataset");
  ds->Close();
  EXPECT_EQ(ds->Fields().Count(), 0);
  ExpectRaises<EDatabaseError>([&] { ds->Open(); }, "Missing data provider or data packet");
}

// 100,001 slips (more values than a packet once could hold in memory) are a normal packet: each
// record is there in turn, forwards and back, in UTF-8 as in UTF-16, which is decoded as it is
// read (its payer names have characters of two, three and four UTF-8 bytes, so that many of the
// blocks it is decoded in end inside a character).
TEST_F(ClientDataSetTest, LargePacketsAreReadRecordByRecord) {
  DeclareSlipFields();
  const std::string slip = ReadAll(Fixture("slip42.xml"));
  const size_t rows = slip.find("<ROWDATA>") + 9;
  const int count = 100001;
  std::string packet = slip.substr(0, rows);
  for (int i = 1; i <= count; ++i)
    packet += "<ROW Numero_Docum=\"" + std::to_string(i) + "\" Valor_Docum=\"" + std::to_string(i) +
              ".5\" Nome_Sacado=\"Jo\xC3\xA3o \xE2\x82\xAC\xF0\x9D\x84\x9E" + std::to_string(i) +
              "\"/>\n";
  packet += slip.substr(slip.find("</ROWDATA>"));
  for (const bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "UTF-8");
    ds->LoadFromFile(WriteTemp(utf16 ? WideText(packet, 2, false) : packet));
    ASSERT_EQ(ds->RecordCount(), count);
    int expected = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      ++expected;
      if (Text("Numero_Docum") != std::to_string(expected) ||
          Text("Nome_Sacado") != "Jo\xE3o \x80?" + std::to_string(expected)) {
        break;
      }
    }
    EXPECT_EQ(expected, count);
    ds->Last();
    EXPECT_EQ(ds->RecNo(), count);
    EXPECT_EQ(ds->FieldByName("Valor_Docum").AsFloat(), count + 0.5);
    ds->Prior();
    EXPECT_EQ(Text("Numero_Docum"), std::to_string(count - 1));
    ds->SetRecNo(2);
    EXPECT_EQ(Text("Nome_Sacado"), "Jo\xE3o \x80?2");
    ds->Close();
  }
}

TEST_F(ClientDataSetTest, OpenErrorsNameTheFile) {
  std::string missing = GetTempDir() + "no-such-packet.xml";
  ds->SetFileName(missing);
  try {
    ds->Open();
    ADD_FAILURE() << "opened a missing file";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot open file \"" + missing + "\".", 0), 0u) << e.Message();
  }
  std::string noMetadata = WriteTemp("<DATAPACKET><ROWDATA/></DATAPACKET>");
  ds->SetFileName(noMetadata);
  ExpectRaises<EDatabaseError>([&] { ds->Open(); },
                               "Data packet " + noMetadata + " has no METADATA");
  std::string broken = WriteTemp("<DATAPACKET><METADATA>");
  try {
    ds->LoadFromFile(broken);
    ADD_FAILURE() << "loaded a broken packet";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message().rfind("Data packet " + broken + " is not well-formed XML: ", 0), 0u);
  }
  EXPECT_FALSE(ds->Active());
}

TEST_F(ClientDataSetTest, FieldDefsOfAClosedDatasetComeFromItsFile) {
  ds->SetFileName(Fixture("slip42.xml"));
  ds->FieldDefs().Update();
  ASSERT_EQ(ds->FieldDefs().Count(), 42);
  EXPECT_EQ(ds->FieldDefs().Find("data_docum").DataType(), ftDate);
  EXPECT_EQ(ds->FieldDefs().Items(41).Name(), "pasta_pdf");
  EXPECT_FALSE(ds->Active());
}

TEST_F(ClientDataSetTest, ReachedThroughPublishedProperties) {
  TDataSource source(nullptr);
  SetObjectProp(&source, "DataSet", ds);
  EXPECT_EQ(source.DataSet(), ds);
  SetPropValue(ds, "FileName", Variant(Fixture("slip42.xml")));
  SetPropValue(ds, "Active", Variant(true));
  EXPECT_EQ(source.State(), dsBrowse);
  EXPECT_EQ(ds->ClassName(), "TClientDataSet");
  EXPECT_TRUE(ds->InheritsFrom(TDataSet::StaticClass()));
  TField& date = ds->FieldByName("Data_Docum");
  EXPECT_EQ(date.ClassName(), "TDateField");
  EXPECT_EQ(GetStrProp(&date, "FieldName"), "Data_Docum");
  EXPECT_EQ(GetOrdProp(ds, "Filtered"), 0);
}

}  // namespace
