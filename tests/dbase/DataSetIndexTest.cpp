// The dataset's indexes, search, filters and master/detail over NDX files: index files found
// by name in the dataset's folder, index definitions, tag selection, Locate and Lookup, the
// filter switches, and a detail table that follows its master, accented keys included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "dbase/TirvaneDataSet.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_ndx.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Filer.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"

namespace {

// Writes table (fields and rows) into folder with one NDX per (file, key).
void WriteIndexed(const TDBaseTestFolder& folder, const std::string& table,
                  const TDbfFixture& fixture,
                  const std::vector<std::pair<std::string, std::string>>& indexes) {
  ASSERT_TRUE(WriteDbfFixture(folder / table, fixture));
  GSO_dBHandler handler(folder / table, false, true, "");
  for (const auto& [file, key] : indexes) {
    GSobjNDXFile index(&handler, folder / file, true);
    ASSERT_TRUE(index.AddTag("", key, "", true, false));
  }
}

TDbfFixture Customers() {
  TDbfFixture f;
  f.Fields = {{"NAME", 'C', 10}, {"CITY", 'C', 10}};
  f.Rows = {{"SMITHSON", "RIO"}, {"JONES", "SANTOS"}, {"ADAMS", "rio"}, {"BAKER", "RIO"}};
  return f;
}

std::unique_ptr<TTirvaneDataSet> DataSet(const TDBaseTestFolder& folder, const std::string& table) {
  auto dataSet = std::make_unique<TTirvaneDataSet>(nullptr);
  dataSet->SetDatabaseName(folder / "");
  dataSet->SetTableName(table);
  return dataSet;
}

std::vector<std::string> Column(TTirvaneDataSet& dataSet, const std::string& field) {
  std::vector<std::string> values;
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
    values.push_back(dataSet.FieldByName(field).AsString());
  return values;
}

TEST(DBaseDataSetIndex, IndexFilesDefinitionsTagsAndRanges) {
  TDBaseTestFolder folder;
  WriteIndexed(folder, "CUST.DBF", Customers(),
               {{"cust.NDX", "NAME"}, {"UNAME.NDX", "UPPER(NAME)"}, {"CITYNAME.NDX", "CITY+NAME"}});
  auto dataSet = DataSet(folder, "CUST");
  dataSet->SetIndexFiles("CUST\nUNAME;CITYNAME");
  dataSet->SetIndexName("CUST");
  dataSet->Open();
  const TIndexDefs& defs = *dataSet->IndexDefs();
  ASSERT_EQ(defs.Count(), 3);
  EXPECT_EQ(defs.Items(0)->Name(), "CUST");
  EXPECT_EQ(defs.Items(0)->Fields(), "NAME");
  EXPECT_EQ(defs.Items(1)->Fields(), "UPPER(NAME)");
  EXPECT_TRUE(defs.Items(1)->Options().Contains(ixExpression));
  EXPECT_EQ(defs.Items(2)->Fields(), "CITY;NAME");
  EXPECT_FALSE(defs.Items(2)->Options().Contains(ixExpression));
  EXPECT_EQ(Column(*dataSet, "NAME"),
            std::vector<std::string>({"ADAMS", "BAKER", "JONES", "SMITHSON"}));

  // A new order keeps the active row.
  dataSet->First();
  dataSet->Next();
  dataSet->SetIndexName("CITYNAME");
  EXPECT_EQ(dataSet->FieldByName("NAME").AsString(), "BAKER");
  EXPECT_EQ(Column(*dataSet, "NAME"),
            std::vector<std::string>({"BAKER", "SMITHSON", "JONES", "ADAMS"}));
  dataSet->SetIndexName("CUST");
  dataSet->SetRange("B", "JONES");
  EXPECT_EQ(Column(*dataSet, "NAME"), std::vector<std::string>({"BAKER", "JONES"}));
  dataSet->SetRangeFlags("B", "J", true, true, true);
  EXPECT_EQ(Column(*dataSet, "NAME"), std::vector<std::string>({"BAKER", "JONES"}));
  dataSet->SetRange("", "");
  EXPECT_EQ(Column(*dataSet, "NAME").size(), 4u);
  dataSet->SetIndexName("");
  EXPECT_EQ(Column(*dataSet, "NAME"),
            std::vector<std::string>({"SMITHSON", "JONES", "ADAMS", "BAKER"}));

  EXPECT_EQ(MessageOf<ETirvaneError>([&] { dataSet->SetIndexName("NOPE"); }),
            "Cannot find index tag NOPE");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { dataSet->SetIndexFiles("MISSING"); }),
            "Cannot find file " + folder / "MISSING.ndx");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { dataSet->SetIndexFiles("CUST;UNAME;cust.ndx"); }),
            "Index file " + folder / "cust.ndx" + " already open");
}

// IndexDefs is a published property: reached by name with its items' Name, Fields and
// Options, copied by its setter, and streamed with the dataset's other properties, as a
// template keeps them.
TEST(DBaseDataSetIndex, IndexDefsArePublishedAndStreamed) {
  TDBaseTestFolder folder;
  WriteIndexed(folder, "CUST.DBF", Customers(),
               {{"CUST.NDX", "NAME"}, {"UNAME.NDX", "UPPER(NAME)"}});
  auto dataSet = DataSet(folder, "CUST");
  dataSet->SetIndexFiles("CUST;UNAME");
  dataSet->Open();
  auto* defs = dynamic_cast<TIndexDefs*>(GetObjectProp(dataSet.get(), "IndexDefs"));
  ASSERT_EQ(defs, dataSet->IndexDefs());
  ASSERT_EQ(defs->Count(), 2);
  EXPECT_EQ(GetStrProp(defs->Items(1), "Name"), "UNAME");
  EXPECT_EQ(GetStrProp(defs->Items(1), "Fields"), "UPPER(NAME)");
  EXPECT_EQ(GetOrdProp(defs->Items(1), "Options"), int64_t(TIndexOptions{ixExpression}.Mask()));

  const auto same = [](const TIndexDefs& a, const TIndexDefs& b) {
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
      if (a.Items(i)->Name() != b.Items(i)->Name() ||
          a.Items(i)->Fields() != b.Items(i)->Fields() ||
          a.Items(i)->Options() != b.Items(i)->Options())
        return false;
    return true;
  };
  TTirvaneDataSet assigned(nullptr);
  assigned.SetTableName("CUST");
  assigned.SetIndexFiles("CUST;UNAME");
  SetObjectProp(&assigned, "IndexDefs", defs);
  EXPECT_TRUE(same(*assigned.IndexDefs(), *defs));
  EXPECT_NE(assigned.IndexDefs(), defs);

  TStringStream stream;
  TWriter writer(stream);
  writer.WriteProperties(&assigned);
  TTirvaneDataSet read(nullptr);
  stream.SetPosition(0);
  TReader reader(stream);
  read.SetLoading(true);
  while (stream.Position() < stream.Size()) reader.ReadProperty(&read);
  read.Loaded();
  EXPECT_TRUE(same(*read.IndexDefs(), *defs));
  EXPECT_EQ(read.IndexFiles(), "CUST;UNAME");
  EXPECT_EQ(read.TableName(), "CUST");

  // Opening fills them again from the index files; closing empties them.
  read.SetDatabaseName(folder / "");
  read.SetIndexFiles("UNAME");
  read.Open();
  ASSERT_EQ(read.IndexDefs()->Count(), 1);
  EXPECT_EQ(read.IndexDefs()->Items(0)->Name(), "UNAME");
  read.Close();
  EXPECT_EQ(read.IndexDefs()->Count(), 0);
}

TEST(DBaseDataSetIndex, LocateAndLookup) {
  TDBaseTestFolder folder;
  WriteIndexed(folder, "CUST.DBF", Customers(), {{"CUST.NDX", "NAME"}});
  for (const char* tag : {"", "CUST"}) {
    SCOPED_TRACE(std::string("tag ") + tag);
    auto dataSet = DataSet(folder, "CUST");
    dataSet->SetIndexFiles("CUST");
    dataSet->SetIndexName(tag);
    dataSet->Open();
    ASSERT_TRUE(dataSet->Locate("NAME", Variant("JONES"), {}));
    EXPECT_EQ(dataSet->FieldByName("CITY").AsString(), "SANTOS");
    // SMITH is a part of SMITHSON only: found when partial, not found (and staying) when whole.
    EXPECT_FALSE(dataSet->Locate("NAME", Variant("SMITH"), {}));
    EXPECT_EQ(dataSet->FieldByName("NAME").AsString(), "JONES");
    EXPECT_TRUE(dataSet->Locate("NAME", Variant("SMITH"), {loPartialKey}));
    EXPECT_EQ(dataSet->FieldByName("NAME").AsString(), "SMITHSON");
    EXPECT_TRUE(dataSet->Locate("NAME", Variant("baker"), {loCaseInsensitive}));
    EXPECT_EQ(dataSet->FieldByName("NAME").AsString(), "BAKER");

    EXPECT_EQ(dataSet->Lookup("NAME", Variant("ADAMS"), "CITY").AsString(), "rio");
    EXPECT_TRUE(VarIsNull(dataSet->Lookup("NAME", Variant("ADAM"), "CITY")));
    EXPECT_EQ(dataSet->FieldByName("NAME").AsString(), "BAKER");
  }
}

// Orders show their customer's city and, when the order's city is the customer's too, the name
// again: lookup fields read through the customers' Lookup, sought by its tag or scanned, with
// one key and with two. An unknown or blank key, or closed customers, give no value; a lookup
// field cannot be written, and the customers stay where they were.
TEST(DBaseDataSetIndex, LookupFieldsTakeTheirValueFromAnotherDataSet) {
  TDBaseTestFolder folder;
  WriteIndexed(folder, "CUST.DBF", Customers(), {{"CUST.NDX", "NAME"}});
  TDbfFixture orders;
  orders.Fields = {{"ORDNO", 'C', 4}, {"CUSTNAME", 'C', 10}, {"CITY", 'C', 10}};
  orders.Rows = {{"1", "JONES", "SANTOS"}, {"2", "ADAMS", "RIO"}, {"3", "NOBODY", "RIO"},
                 {"4", "", ""}};
  ASSERT_TRUE(WriteDbfFixture(folder / "ORD.DBF", orders));
  for (const char* tag : {"", "CUST"}) {
    SCOPED_TRACE(std::string("tag ") + tag);
    TComponent form(nullptr);
    auto customers = DataSet(folder, "CUST");
    customers->SetIndexFiles("CUST");
    customers->SetIndexName(tag);
    auto ordersSet = DataSet(folder, "ORD");
    for (const char* name : {"ORDNO", "CUSTNAME", "CITY"}) {
      auto* field = new TStringField(&form);
      field->SetFieldName(name);
      field->SetDataSet(ordersSet.get());
    }
    const auto lookup = [&](const char* name, const char* keys, const char* lookupKeys,
                            const char* result) {
      auto* field = new TStringField(&form);
      field->SetFieldName(name);
      field->SetFieldKind(fkLookup);
      field->SetLookupDataSet(customers.get());
      field->SetKeyFields(keys);
      field->SetLookupKeyFields(lookupKeys);
      field->SetLookupResultField(result);
      field->SetDataSet(ordersSet.get());
      return field;
    };
    TField* city = lookup("CUSTCITY", "CUSTNAME", "NAME", "CITY");
    TField* same = lookup("SAMECITY", "CUSTNAME;CITY", "NAME;CITY", "NAME");
    customers->Open();
    customers->Locate("NAME", Variant("BAKER"), {});
    ordersSet->Open();
    std::vector<std::string> shown;
    for (; !ordersSet->Eof(); ordersSet->Next())
      shown.push_back((city->IsNull() ? "-" : city->AsString()) + "/" +
                      (same->IsNull() ? "-" : same->AsString()));
    EXPECT_EQ(shown, std::vector<std::string>({"SANTOS/JONES", "rio/-", "-/-", "-/-"}));
    EXPECT_EQ(customers->FieldByName("NAME").AsString(), "BAKER");
    EXPECT_TRUE(ordersSet->Locate("CUSTNAME", Variant("JONES"), {}));
    // The orders' own Lookup gives the found order's lookup value too.
    EXPECT_EQ(ordersSet->Lookup("CUSTNAME", Variant("JONES"), "CUSTCITY").AsString(), "SANTOS");
    ordersSet->Edit();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { city->SetAsString("X"); }),
              "Field 'CUSTCITY' cannot be modified");
    ordersSet->Cancel();
    customers->Close();
    EXPECT_TRUE(city->IsNull());
  }
}

// What a lookup field needs is checked as its dataset opens.
TEST(DBaseDataSetIndex, IncompleteLookupFieldsRefuseToOpen) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "CUST.DBF", Customers()));
  const struct {
    const char* Keys;
    const char* LookupKeys;
    const char* Result;
    bool Own;
    const char* Message;
  } cases[] = {
      {"NAME", "NAME", "", false, "Lookup information for field 'LOOK' is incomplete"},
      {"", "NAME", "CITY", false, "Lookup information for field 'LOOK' is incomplete"},
      {"NAME;CITY", "NAME", "CITY", false, "Lookup information for field 'LOOK' is incomplete"},
      {"NAME", "NAME", "CITY;NAME", false, "Lookup information for field 'LOOK' is incomplete"},
      {"NOPE", "NAME", "CITY", false, "Field 'NOPE' not found"},
      {"LOOK", "NAME", "CITY", false, "Field 'LOOK' not found"},
      {"NAME", "NAME", "CITY", true, "Circular datalinks are not allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Keys) + "|" + c.Result);
    TComponent form(nullptr);
    auto other = DataSet(folder, "CUST");
    auto dataSet = DataSet(folder, "CUST");
    for (const char* name : {"NAME", "CITY", "LOOK"}) {
      auto* field = new TStringField(&form);
      field->SetFieldName(name);
      if (std::string(name) == "LOOK") {
        field->SetFieldKind(fkLookup);
        field->SetLookupDataSet(c.Own ? dataSet.get() : other.get());
        field->SetKeyFields(c.Keys);
        field->SetLookupKeyFields(c.LookupKeys);
        field->SetLookupResultField(c.Result);
      }
      field->SetDataSet(dataSet.get());
    }
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { dataSet->Open(); }), c.Message);
    EXPECT_FALSE(dataSet->Active());
  }
  // A lookup dataset that is freed leaves the field without one.
  TComponent form(nullptr);
  auto dataSet = DataSet(folder, "CUST");
  auto* field = new TStringField(&form);
  field->SetFieldName("LOOK");
  field->SetFieldKind(fkLookup);
  auto other = DataSet(folder, "CUST");
  field->SetLookupDataSet(other.get());
  other.reset();
  EXPECT_EQ(field->LookupDataSet(), nullptr);
}

// A record's calculated fields are computed for that record wherever it is read: walking the
// tag (RecNo is the record being calculated), in the table's own Lookup (the found record's,
// the active row kept) and through another dataset's lookup field whose result is calculated;
// a calculated memo's content lives with the row, not in the memo file.
// A handler that raises inside Lookup leaves the table where it stood.
TEST(DBaseDataSetIndex, CalculatedFieldsOfTheRecordRead) {
  TDBaseTestFolder folder;
  WriteIndexed(folder, "CUST.DBF", Customers(), {{"CUST.NDX", "NAME"}});
  TDbfFixture orders;
  orders.Fields = {{"CUSTNAME", 'C', 10}};
  orders.Rows = {{"JONES"}, {"NOBODY"}};
  ASSERT_TRUE(WriteDbfFixture(folder / "ORD.DBF", orders));
  TComponent form(nullptr);
  const auto add = [&](TDataSet& dataSet, const char* name, TFieldKind kind) {
    auto* field = new TStringField(&form);
    field->SetFieldName(name);
    field->SetFieldKind(kind);
    field->SetDataSet(&dataSet);
    return field;
  };
  auto customers = DataSet(folder, "CUST");
  customers->SetIndexFiles("CUST");
  customers->SetIndexName("CUST");
  TField* name = add(*customers, "NAME", fkData);
  add(*customers, "CITY", fkData);
  TField* label = add(*customers, "LABEL", fkCalculated);
  auto* note = new TMemoField(&form);
  note->SetFieldName("NOTE");
  note->SetFieldKind(fkCalculated);
  note->SetDataSet(customers.get());
  bool fail = false;
  customers->OnCalcFields = [&](TDataSet* d) {
    if (fail) throw EDatabaseError("no label");
    label->SetAsString(name->AsString() + "/" + std::to_string(d->RecNo()));
    note->SetAsString("about " + name->AsString());
  };
  customers->Open();
  EXPECT_EQ(Column(*customers, "LABEL"),
            std::vector<std::string>({"ADAMS/3", "BAKER/4", "JONES/2", "SMITHSON/1"}));

  customers->Locate("NAME", Variant("BAKER"), {});
  const Variant found = customers->Lookup("NAME", Variant("JONES"), "LABEL;CITY");
  EXPECT_EQ(found.GetElement(0).AsString(), "JONES/2");
  EXPECT_EQ(found.GetElement(1).AsString(), "SANTOS");
  EXPECT_EQ(label->AsString(), "BAKER/4");
  EXPECT_EQ(note->AsString(), "about BAKER");
  fail = true;
  EXPECT_EQ(
      MessageOf<EDatabaseError>([&] { customers->Lookup("NAME", Variant("SMITHSON"), "LABEL"); }),
      "no label");
  fail = false;
  customers->Next();
  EXPECT_EQ(label->AsString(), "JONES/2");
  // Nor does a handler that raises as a row is read for editing keep the record locked.
  fail = true;
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { customers->Edit(); }), "no label");
  fail = false;
  EXPECT_EQ(customers->State(), dsBrowse);
  GSO_dBaseDBF other(folder / "CUST.DBF", true, true, "");
  other.GoToRecord(2);
  EXPECT_TRUE(other.LockRecord());
  other.Unlock();

  auto ordersSet = DataSet(folder, "ORD");
  add(*ordersSet, "CUSTNAME", fkData);
  TField* look = add(*ordersSet, "CUSTLABEL", fkLookup);
  look->SetLookupDataSet(customers.get());
  look->SetKeyFields("CUSTNAME");
  look->SetLookupKeyFields("NAME");
  look->SetLookupResultField("LABEL");
  ordersSet->Open();
  std::vector<std::string> shown;
  for (; !ordersSet->Eof(); ordersSet->Next())
    shown.push_back(look->IsNull() ? "-" : look->AsString());
  EXPECT_EQ(shown, std::vector<std::string>({"JONES/2", "-"}));
}

TEST(DBaseDataSetIndex, FilterSwitchesAndOptions) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "CUST.DBF", Customers()));
  auto dataSet = DataSet(folder, "CUST");
  dataSet->SetFiltered(true);
  dataSet->Open();
  EXPECT_EQ(Column(*dataSet, "NAME").size(), 4u);
  dataSet->SetFilter("CITY = 'RIO'");
  EXPECT_EQ(Column(*dataSet, "NAME"), std::vector<std::string>({"SMITHSON", "BAKER"}));
  dataSet->SetFilterOptions({foCaseInsensitive});
  EXPECT_EQ(Column(*dataSet, "NAME"), std::vector<std::string>({"SMITHSON", "ADAMS", "BAKER"}));
  dataSet->SetFiltered(false);
  EXPECT_EQ(Column(*dataSet, "NAME").size(), 4u);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] {
              dataSet->SetFiltered(true);
              dataSet->SetFilter("CITY");
            }),
            "Filter expression must return boolean result");
}

// Another user moves a record out of the filter and appends one that matches: a refresh shows
// the filter as the table now holds it.
TEST(DBaseDataSetIndex, RefreshBuildsTheFilterAgain) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "CUST.DBF", Customers()));
  auto dataSet = DataSet(folder, "CUST");
  dataSet->SetFilter("CITY = 'RIO'");
  dataSet->SetFiltered(true);
  dataSet->Open();
  EXPECT_EQ(Column(*dataSet, "NAME"), std::vector<std::string>({"SMITHSON", "BAKER"}));
  {
    GSO_dBHandler other(folder / "CUST.DBF", true, true, "");
    other.GoToRecord(1);
    other.PutRawTextByNumber(2, "NITEROI");
    other.PutRecord(1);
    other.BlankRecord();
    other.PutRawTextByNumber(1, "CLARK");
    other.PutRawTextByNumber(2, "RIO");
    other.AppendRecord();
  }
  dataSet->Refresh();
  EXPECT_EQ(Column(*dataSet, "NAME"), std::vector<std::string>({"BAKER", "CLARK"}));
}

// Orders of customers whose codes carry accents: the master's texts come in ANSI, the detail's
// keys are OEM, as the tables hold them.
TEST(DBaseDataSetIndex, DetailFollowsItsMaster) {
  TDBaseTestFolder folder;
  TDbfFixture customers;
  customers.Fields = {{"CODE", 'C', 8}, {"NAME", 'C', 10}};
  customers.Rows = {{"JO\xC7O", "first"}, {"ANA", "second"}, {"NOBODY", "third"}};
  ASSERT_TRUE(WriteDbfFixture(folder / "CLIENTS.DBF", customers));
  TDbfFixture orders;
  orders.Fields = {{"CLIENT", 'C', 8}, {"ITEM", 'C', 4}};
  orders.Rows = {{"JO\xC7O", "A1"}, {"ANA", "B1"}, {"JO\xC7O", "A2"}, {"JOAO", "X"}};
  WriteIndexed(folder, "ORDERS.DBF", orders, {{"ORDERS.NDX", "CLIENT"}});

  auto master = DataSet(folder, "CLIENTS");
  master->Open();
  TDataSource source(nullptr);
  source.SetDataSet(master.get());
  auto detail = DataSet(folder, "ORDERS");
  detail->SetIndexFiles("ORDERS");
  detail->SetIndexName("ORDERS");
  detail->SetMasterSource(&source);
  detail->SetMasterFields("CODE");
  detail->Open();
  EXPECT_EQ(master->FieldByName("CODE").AsString(), "JO\xC3O");
  EXPECT_EQ(Column(*detail, "ITEM"), std::vector<std::string>({"A1", "A2"}));
  master->Next();
  EXPECT_EQ(Column(*detail, "ITEM"), std::vector<std::string>({"B1"}));
  master->Next();
  EXPECT_EQ(Column(*detail, "ITEM"), std::vector<std::string>());
  master->First();
  EXPECT_EQ(Column(*detail, "ITEM"), std::vector<std::string>({"A1", "A2"}));

  EXPECT_EQ(MessageOf<EDatabaseError>([&] { detail->SetMasterFields("CODE;NAME"); }),
            "Master/Detail relation failed, field missmatch for ORDERS");
  detail->Close();
  detail->SetIndexName("");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] {
              detail->SetMasterFields("CODE");
              detail->Open();
              master->Next();
            }),
            "Master/Detail relation failed, no index open for ORDERS");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { source.SetDataSet(detail.get()); }),
            "Circular datalinks are not allowed");
}

}  // namespace
