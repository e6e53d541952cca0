// The dataset link over a client dataset of seven customers and over the rows dataset: runs as
// the engine drives them (ranges, the kept record, datasets opened or closed by others), field
// values by kind, aliases, the errors of unknown fields and of a link without data, and links,
// datasets and data sources freed while in use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/Streams.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxUnicodeUtils.h"
#include "support/RaisedMessage.h"
#include "support/RowsDataSet.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

std::string Customers() {
  std::string rows;
  for (int id = 1; id <= 7; ++id)
    rows += "<ROW ID=\"" + std::to_string(id) + "\" NAME=\"Customer " + std::to_string(id) +
            "\" PRICE=\"" + std::to_string(id * 10) + ".5\"/>";
  rows += "<ROW ID=\"8\" NAME=\"No price\"/>";
  return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
         "<FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
         "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"30\"/>"
         "<FIELD attrname=\"PRICE\" fieldtype=\"fixed\" WIDTH=\"10\" DECIMALS=\"2\"/>"
         "</FIELDS><PARAMS/></METADATA><ROWDATA>" +
         rows + "</ROWDATA></DATAPACKET>";
}

class DBSetTest : public ::testing::Test {
protected:
  DBSetTest() {
    const std::string packet = Customers();
    TFileStream(folder.Path + "customers.xml", fmCreate)
        .WriteBuffer(packet.data(), int64_t(packet.size()));
    clients.SetFileName(folder.Path + "customers.xml");
    link->SetName("vdxDBDataset1");
    link->SetDataSet(&clients);
  }

  // The IDs a run over the link sees, as the engine walks it.
  std::vector<int> Run() {
    std::vector<int> ids;
    link->Initialize();
    for (link->First(); !link->Eof() && ids.size() < 20; link->Next())
      ids.push_back(link->Value("ID").AsInteger());
    link->Finalize();
    return ids;
  }

  TScratchFolder folder;
  TvdxReport report{nullptr};
  TClientDataSet clients{nullptr};
  TvdxDBDataset* link = new TvdxDBDataset(&report);
};

TEST_F(DBSetTest, RangesOverTheCurrentRecordSeeItAndComeBackToIt) {
  struct TCase {
    TvdxRangeBegin Begin;
    TvdxRangeEnd End;
    int RangeEndCount;
    std::vector<int> Seen;
    int RecNoAfter;
  };
  const TCase cases[] = {
      {rbCurrent, reCurrent, 0, {5}, 5},       {rbFirst, reCurrent, 0, {1, 2, 3, 4, 5}, 5},
      {rbCurrent, reLast, 0, {5, 6, 7, 8}, 5}, {rbFirst, reLast, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {rbFirst, reCount, 3, {1, 2, 3}, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Begin << " " << c.End);
    clients.Open();
    clients.SetRecNo(5);
    link->RangeBegin = c.Begin;
    link->RangeEnd = c.End;
    link->RangeEndCount = c.RangeEndCount;
    EXPECT_EQ(Run(), c.Seen);
    EXPECT_EQ(clients.RecNo(), c.RecNoAfter);
  }
}

TEST_F(DBSetTest, ADatasetOpenBeforeTheRunIsReadAndItsHandlersComeBack) {
  int ownOpens = 0;
  int ownCloses = 0;
  clients.AfterOpen = [&](TDataSet*) { ++ownOpens; };
  clients.BeforeClose = [&](TDataSet*) { ++ownCloses; };
  clients.Open();
  ownOpens = 0;

  link->Initialize();
  link->Initialize();  // twice: the link must not take its own handlers for the dataset's
  link->First();
  EXPECT_EQ(link->Value("NAME").AsString(), "Customer 1");
  EXPECT_EQ(link->FieldsCount(), 3);
  EXPECT_EQ(ownOpens, 0);

  // Closed and opened again by someone else in the middle of the run: the dataset's own
  // handlers still run, and the next read finds the fields again.
  clients.Close();
  clients.Open();
  EXPECT_EQ(ownCloses, 1);
  EXPECT_EQ(ownOpens, 1);
  EXPECT_EQ(link->Value("ID").AsInteger(), 1);

  link->CloseDataSource = true;
  link->Finalize();
  EXPECT_FALSE(clients.Active());
  EXPECT_EQ(ownCloses, 2);
  clients.Open();
  EXPECT_EQ(ownOpens, 2);
  EXPECT_EQ(report.Errors()->Count(), 0);
}

TEST_F(DBSetTest, AliasesRenameAndHideFieldsAndUnknownFieldsAreReported) {
  link->FieldAliases()->SetText("NAME=Customer\r\n-ID=ID\r\nNOPE=Ghost\r\n");
  TStringList fields;
  link->GetFieldList(fields);
  EXPECT_EQ(fields.CommaText(), "Customer,Ghost");

  link->Initialize();
  link->First();
  EXPECT_EQ(link->Value("customer").AsString(), "Customer 1");
  EXPECT_EQ(link->DisplayText("Customer"), u"Customer 1");
  EXPECT_EQ(link->FieldType("Customer"), fftString);
  EXPECT_EQ(link->DisplayWidth("Customer"), 30);
  EXPECT_TRUE(VarIsNull(link->Value("NAME")));
  EXPECT_EQ(link->DisplayText("ID"), u"Field not found: vdxDBDataset1.\"ID\"");
  EXPECT_TRUE(VarIsNull(link->Value("Ghost")));  // an alias of a field the dataset lacks
  link->Finalize();
  EXPECT_GE(report.Errors()->IndexOf(": Field not found: vdxDBDataset1.\"NAME\""), 0);
  EXPECT_GE(report.Errors()->IndexOf(": Field not found: vdxDBDataset1.\"ID\""), 0);
  EXPECT_GE(report.Errors()->IndexOf(": Field not found: vdxDBDataset1.\"Ghost\""), 0);
}

// Names read in one run are found quickly in the next only where the field list still holds
// them: aliases set between the runs rename, hide and move the fields.
TEST_F(DBSetTest, FieldsReadInARunAreLookedUpAgainAfterTheFieldListChanges) {
  link->Initialize();
  link->First();
  EXPECT_EQ(link->Value("NAME").AsString(), "Customer 1");
  EXPECT_EQ(link->Value("PRICE").AsDouble(), 10.5);
  EXPECT_EQ(link->Value("ID").AsInteger(), 1);
  link->Finalize();

  link->FieldAliases()->SetText("-ID=ID\r\nNAME=NAME\r\nPRICE=ZED\r\n");
  link->Initialize();
  link->First();
  EXPECT_EQ(link->Value("ZED").AsDouble(), 10.5);
  EXPECT_EQ(link->Value("name").AsString(), "Customer 1");
  EXPECT_EQ(link->Value("NAME").AsString(), "Customer 1");
  EXPECT_TRUE(VarIsNull(link->Value("PRICE")));
  EXPECT_TRUE(VarIsNull(link->Value("ID")));
  link->Finalize();
  EXPECT_GE(report.Errors()->IndexOf(": Field not found: vdxDBDataset1.\"PRICE\""), 0);
  EXPECT_GE(report.Errors()->IndexOf(": Field not found: vdxDBDataset1.\"ID\""), 0);
}

TEST_F(DBSetTest, BCDFieldsReadAsCurrencyOrFloat) {
  link->First();
  clients.SetRecNo(2);  // PRICE 20.5
  EXPECT_EQ(VarType(link->Value("PRICE")), varDouble);
  EXPECT_EQ(link->Value("PRICE").AsDouble(), 20.5);
  link->BCDToCurrency = true;
  EXPECT_EQ(VarType(link->Value("PRICE")), varCurrency);
  EXPECT_EQ(link->Value("PRICE").AsCurrency(), Currency::FromDouble(20.5));
  clients.Last();
  EXPECT_TRUE(VarIsNull(link->Value("PRICE")));
}

TEST_F(DBSetTest, DisplayTextOpensAClosedDatasetFirst) {
  ASSERT_FALSE(clients.Active());
  EXPECT_EQ(link->DisplayText("NAME"), u"Customer 1");
  EXPECT_TRUE(clients.Active());
  EXPECT_EQ(link->RecordCount(), 8);
}

TEST_F(DBSetTest, ALinkWithoutDataRaisesInsteadOfReading) {
  link->SetDataSet(nullptr);
  const std::string text = "DataSet vdxDBDataset1 is not connected to data";
  EXPECT_EQ(MessageOf<Exception>([&] { link->Initialize(); }), text);
  EXPECT_EQ(MessageOf<Exception>([&] { link->Value("ID"); }), text);
  EXPECT_EQ(MessageOf<Exception>([&] { link->First(); }), text);
  link->Finalize();
  TStringList fields;
  link->GetFieldList(fields);
  EXPECT_EQ(fields.Count(), 0);
  EXPECT_EQ(link->DisplayWidth("ID"), 10);
}

TEST_F(DBSetTest, TwoReportsEachFindTheirOwnLinkAndGetTheirOwnErrors) {
  link->SetUserName("Orders");
  TvdxReport other(nullptr);
  TRowsDataSet rows(nullptr, {"ID"}, {{Variant("x")}});
  auto* otherLink = new TvdxDBDataset(&other);
  otherLink->SetName("OtherOrders");
  otherLink->SetUserName("Orders");
  otherLink->SetDataSet(&rows);
  EXPECT_EQ(FindDataSetByUserName(nullptr, "orders", &report), link);
  EXPECT_EQ(FindDataSetByUserName(nullptr, "orders", &other), otherLink);

  // A link on a host form reports into the report whose dataset list runs it.
  TvdxDBDataset hosted(nullptr);
  hosted.SetName("Hosted");
  hosted.SetDataSet(&rows);
  TvdxReportDataSets list(&other);
  list.Add(&hosted);
  list.Add(otherLink);
  list.Initialize();
  hosted.Value("Missing");
  otherLink->Value("Missing");
  list.Finalize();
  EXPECT_EQ(other.Errors()->Count(), 2);
  EXPECT_EQ(report.Errors()->Count(), 0);

  // A report freed after its run is forgotten by the links it ran.
  auto* gone = new TvdxReport(nullptr);
  auto* goneList = new TvdxReportDataSets(gone);
  goneList->Add(&hosted);
  goneList->Initialize();
  goneList->Finalize();
  delete goneList;
  delete gone;
  EXPECT_EQ(hosted.Report(), nullptr);
  EXPECT_TRUE(VarIsNull(hosted.Value("Missing")));
}

// The kinds that need more than the platform's own value: 64-bit integers, time stamps and
// blobs, over the rows dataset.
TEST(DBSetKindsTest, LargeIntegersTimeStampsAndBlobs) {
  const TDateTime stamp = EncodeDate(2026, 12, 12) + EncodeTime(17, 45, 0, 0);
  TRowsDataSet rows(nullptr,
                    {{"BIG", ftLargeint},
                     {"STAMP", ftTimeStamp},
                     {"NOTES", ftMemo},
                     {"RAW", ftBlob},
                     {"DAY", ftDateTime},
                     {"OK", ftBoolean}},
                    2, [&](int row, int column) -> Variant {
                      if (row == 1) return Null();
                      switch (column) {
                        case 0:
                          return Variant(9000000000LL);
                        case 1:
                          return VarFromDateTime(stamp);
                        case 2:
                          return Variant("first\r\nsecond");
                        case 3:
                          return Variant(std::string("\x89PNG\0", 5));
                        case 4:
                          return VarFromDateTime(stamp);
                        default:
                          return Variant(true);
                      }
                    });
  TvdxDBDataset link(nullptr);
  link.SetUserName("Kinds");
  link.SetDataSet(&rows);

  rows.Open();
  rows.Close();
  EXPECT_EQ(link.DisplayWidth("DAY"), 20);  // from the definitions of the closed dataset
  EXPECT_EQ(link.FieldType("OK"), fftNumeric);

  link.First();
  EXPECT_EQ(VarType(link.Value("BIG")), varInt64);
  EXPECT_EQ(link.Value("BIG").AsInt64(), 9000000000LL);
  EXPECT_EQ(VarType(link.Value("STAMP")), varDate);
  EXPECT_EQ(link.Value("STAMP").AsDate(), stamp);
  EXPECT_EQ(link.DisplayWidth("BIG"), 15);
  EXPECT_EQ(link.FieldType("OK"), fftBoolean);
  EXPECT_EQ(link.FieldType("NOTES"), fftString);
  EXPECT_EQ(link.FieldType("BIG"), fftNumeric);
  EXPECT_TRUE(link.IsBlobField("RAW"));
  EXPECT_FALSE(link.IsBlobField("BIG"));
  EXPECT_FALSE(link.IsBlobField("Missing"));

  TMemoryStream raw;
  raw.WriteBuffer("old", 3);
  link.CopyBlobTo("RAW", raw);
  EXPECT_EQ(raw.Position(), 0);
  EXPECT_EQ(raw.Size(), 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.Memory()) + 3, 5),
            std::string("\x89PNG\0", 5));
  TWideStrings notes;
  link.CopyBlobTo("NOTES", notes);
  EXPECT_EQ(notes.Count(), 2);
  EXPECT_EQ(notes.Strings(1), u"second");
  TMemoryStream untouched;
  link.CopyBlobTo("BIG", untouched);
  EXPECT_EQ(untouched.Size(), 0);

  link.Next();
  for (const char* field : {"BIG", "STAMP", "RAW"}) EXPECT_TRUE(VarIsNull(link.Value(field)));
}

TEST(DBSetFreedTest, FreedLinksDatasetsAndDataSourcesAreForgotten) {
  TvdxReport report(nullptr);
  auto* rows = new TRowsDataSet(nullptr, {"ID"}, {{Variant("1")}});
  int ownOpens = 0;
  rows->AfterOpen = [&](TDataSet*) { ++ownOpens; };
  auto* link = new TvdxDBDataset(&report);
  link->SetUserName("Rows");
  TvdxReportDataSets list(&report);
  list.Add(link);

  // Through a data source; the two properties exclude each other.
  auto* source = new TDataSource(nullptr);
  source->SetDataSet(rows);
  link->SetDataSource(source);
  EXPECT_EQ(link->EffectiveDataSet(), rows);
  link->SetDataSet(rows);
  EXPECT_EQ(link->DataSource(), nullptr);
  link->SetDataSource(source);
  EXPECT_EQ(link->DataSet(), nullptr);
  delete source;
  EXPECT_EQ(link->DataSource(), nullptr);

  link->SetDataSet(rows);
  link->Initialize();
  link->First();
  delete rows;  // while the link holds its handlers
  EXPECT_EQ(link->DataSet(), nullptr);
  link->Finalize();

  rows = new TRowsDataSet(nullptr, {"ID"}, {{Variant("1")}});
  rows->AfterOpen = [&](TDataSet*) { ++ownOpens; };
  link->SetDataSet(rows);
  link->Initialize();
  delete link;  // while hooked: the dataset gets its own handler back
  EXPECT_EQ(list.Count(), 0);
  ownOpens = 0;
  rows->Open();
  EXPECT_EQ(ownOpens, 1);
  delete rows;
}

// Two links over one dataset, finished in the order a report's list finishes them and then
// freed: the dataset keeps calling its own handlers and nothing of the links.
TEST(DBSetFreedTest, TwoLinksOverOneDatasetLeaveItsOwnHandlers) {
  TRowsDataSet rows(nullptr, {"ID"}, {{Variant("1")}, {Variant("2")}});
  int ownOpens = 0;
  int ownCloses = 0;
  rows.AfterOpen = [&](TDataSet*) { ++ownOpens; };
  rows.BeforeClose = [&](TDataSet*) { ++ownCloses; };
  for (const bool firstFreedEarly : {false, true}) {
    SCOPED_TRACE(firstFreedEarly ? "first freed while the second runs" : "both finished");
    auto* first = new TvdxDBDataset(nullptr);
    auto* second = new TvdxDBDataset(nullptr);
    first->SetDataSet(&rows);
    second->SetDataSet(&rows);
    first->Initialize();
    second->Initialize();
    first->First();
    EXPECT_EQ(second->Value("ID").AsString(), "1");
    if (firstFreedEarly) {
      delete first;
      first = nullptr;
      rows.Close();
      rows.Open();
      EXPECT_EQ(second->Value("ID").AsString(), "1");
    } else {
      first->Finalize();
    }
    second->Finalize();
    delete first;
    delete second;
    ownOpens = 0;
    ownCloses = 0;
    rows.Close();
    rows.Open();
    EXPECT_EQ(ownCloses, 1);
    EXPECT_EQ(ownOpens, 1);
  }
}

}  // namespace

namespace {

// The dataset a link inside a report reads belongs to the host, which binds it before every
// run: the report's template leaves it out and keeps the rest.
TEST_F(DBSetTest, ATemplateKeepsTheLinksSettingsButNotTheHostsDataset) {
  RegisterVdxClass();
  clients.SetName("Clients");
  link->BCDToCurrency = true;
  link->RangeBegin = rbCurrent;
  link->FieldAliases()->SetText("NAME=Customer\r\n");
  TStringStream saved("");
  report.SaveToStream(saved);
  EXPECT_EQ(saved.DataString().find("DataSet="), std::string::npos) << saved.DataString();

  TvdxReport copy(nullptr);
  saved.SetPosition(0);
  copy.LoadFromStream(saved);
  EXPECT_EQ(copy.Errors()->Text(), "");
  auto* read = dynamic_cast<TvdxDBDataset*>(copy.FindObject("vdxDBDataset1"));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->BCDToCurrency);
  EXPECT_EQ(read->RangeBegin, rbCurrent);
  EXPECT_EQ(read->FieldAliases()->Text(), "NAME=Customer\r\n");
  EXPECT_EQ(read->DataSet(), nullptr);
}

}  // namespace
