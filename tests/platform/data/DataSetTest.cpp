// The dataset's state machine over the in-memory test dataset: navigation and its ends,
// events, bookmarks, filters, editing, persistent, default and calculated fields, and the
// notices that data sources hear.
#include <gtest/gtest.h>

#include <functional>

#include "TestDataSet.h"
#include "platform/rtl/StringList.h"

namespace {

std::vector<TTestColumn> People() { return {{"Id", ftInteger}, {"Name", ftString, 20}}; }

std::vector<std::vector<Variant>> ThreePeople() {
  return {
      {Variant(1), Variant("Ana")}, {Variant(2), Variant("Bia")}, {Variant(3), Variant("Caio")}};
}

class DataSetTest : public ::testing::Test {
protected:
  std::string Name() { return ds.FieldByName("Name").AsString(); }
  // Records the dataset events by name.
  void Watch(std::vector<std::string>& log) {
    auto note = [&log](const char* name) {
      return [&log, name](TDataSet*) { log.push_back(name); };
    };
    ds.BeforeOpen = note("BeforeOpen");
    ds.AfterOpen = note("AfterOpen");
    ds.BeforeClose = note("BeforeClose");
    ds.AfterClose = note("AfterClose");
    ds.BeforeScroll = note("BeforeScroll");
    ds.AfterScroll = note("AfterScroll");
  }
  // A persistent field of ds, owned by form.
  TField* AddField(TField* field, const char* name, TFieldKind kind = fkData) {
    field->SetFieldName(name);
    field->SetFieldKind(kind);
    field->SetDataSet(&ds);
    return field;
  }

  TComponent form{nullptr};
  TTestDataSet ds{nullptr, People(), ThreePeople()};
};

TEST_F(DataSetTest, NavigationStaysOnTheLastRowReachedAtEitherEnd) {
  struct Step {
    const char* What;
    std::function<void(TDataSet&)> Action;
    const char* Name;
    bool Bof, Eof;
  };
  const Step steps[] = {
      {"open", [](TDataSet& d) { d.Open(); }, "Ana", true, false},
      {"next", [](TDataSet& d) { d.Next(); }, "Bia", false, false},
      {"next", [](TDataSet& d) { d.Next(); }, "Caio", false, false},
      {"next past the end", [](TDataSet& d) { d.Next(); }, "Caio", false, true},
      {"prior from the end", [](TDataSet& d) { d.Prior(); }, "Bia", false, false},
      {"last", [](TDataSet& d) { d.Last(); }, "Caio", false, true},
      {"prior after last", [](TDataSet& d) { d.Prior(); }, "Bia", false, false},
      {"move far back", [](TDataSet& d) { EXPECT_EQ(d.MoveBy(-5), -1); }, "Ana", true, false},
      {"prior at the start", [](TDataSet& d) { d.Prior(); }, "Ana", true, false},
      {"move forward", [](TDataSet& d) { EXPECT_EQ(d.MoveBy(2), 2); }, "Caio", false, false},
      {"first", [](TDataSet& d) { d.First(); }, "Ana", true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    step.Action(ds);
    EXPECT_EQ(Name(), step.Name);
    EXPECT_EQ(ds.Bof(), step.Bof);
    EXPECT_EQ(ds.Eof(), step.Eof);
  }
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(DataSetTest, EmptyAndClosedDatasets) {
  ExpectRaises<EDatabaseError>([&] { ds.First(); },
                               "Cannot perform this operation on a closed dataset");
  EXPECT_TRUE(ds.Eof());
  TTestDataSet empty(nullptr, People());
  empty.Open();
  EXPECT_TRUE(empty.Bof() && empty.Eof() && empty.IsEmpty());
  EXPECT_TRUE(empty.FieldByName("Name").IsNull());
  EXPECT_EQ(empty.MoveBy(1), 0);
  EXPECT_EQ(empty.GetBookmark(), "");
  ExpectRaises<EDatabaseError>([&] { empty.Delete(); },
                               "Cannot perform this operation on an empty dataset");
}

TEST_F(DataSetTest, EventsComeInPairsAndOnlyWhenSomethingMoves) {
  std::vector<std::string> log;
  Watch(log);
  ds.Open();
  ds.Last();
  ds.Next();  // already at the end: nothing happens
  ds.Close();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "AfterScroll", "BeforeScroll",
                                           "AfterScroll", "BeforeClose", "AfterClose"}));
  ds.BeforeOpen = [](TDataSet*) { Abort(); };
  EXPECT_THROW(ds.Open(), EAbort);
  EXPECT_FALSE(ds.Active());
}

TEST_F(DataSetTest, BookmarksFindRowsAgain) {
  ds.Open();
  ds.Next();
  TBookmark bia = ds.GetBookmark();
  ds.Last();
  ds.GotoBookmark(bia);
  EXPECT_EQ(Name(), "Bia");
  EXPECT_FALSE(ds.Eof());
  ds.GotoBookmark(TBookmark());
  EXPECT_EQ(Name(), "Bia");
  EXPECT_LT(ds.CompareBookmarks(TBookmark(), bia), 0);
  ds.Delete();
  ExpectRaises<EDatabaseError>([&] { ds.GotoBookmark(bia); }, "Bookmark not found");
  ds.Next();
  EXPECT_EQ(Name(), "Caio");
}

TEST_F(DataSetTest, FilterSkipsRefusedRowsInEveryMove) {
  std::vector<TDataSetState> statesSeen;
  ds.OnFilterRecord = [&](TDataSet* d, bool& accept) {
    statesSeen.push_back(d->State());
    accept = d->FieldByName("Name").AsString() != "Bia";
  };
  ds.SetFiltered(true);
  ds.Open();
  EXPECT_EQ(Name(), "Ana");
  ds.Next();
  EXPECT_EQ(Name(), "Caio");
  ds.Prior();
  EXPECT_EQ(Name(), "Ana");
  EXPECT_EQ(statesSeen.front(), dsFilter);
  EXPECT_EQ(ds.State(), dsBrowse);
  ds.SetFiltered(false);
  ds.Next();
  EXPECT_EQ(Name(), "Bia");
  ds.OnFilterRecord = [](TDataSet*, bool& accept) { accept = false; };
  ds.SetFiltered(true);
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Bof() && ds.Eof());
  ds.OnFilterRecord = [](TDataSet*, bool&) { throw EConvertError("no filter today"); };
  ExpectRaises<EConvertError>([&] { ds.First(); }, "no filter today");
  EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(DataSetTest, EditPostAndCancel) {
  ds.Open();
  ds.Next();
  ds.Edit();
  EXPECT_EQ(ds.State(), dsEdit);
  ds.FieldByName("Name").SetAsString("Beatriz");
  EXPECT_TRUE(ds.Modified());
  ds.Cancel();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(Name(), "Bia");
  ds.Edit();
  ds.FieldByName("Name").SetAsString("Beatriz");
  ds.Post();
  EXPECT_EQ(Name(), "Beatriz");
  ds.Edit();
  ds.FieldByName("Name").SetAsString("Bela");
  ds.Next();  // moving posts a changed row
  EXPECT_EQ(Name(), "Caio");
  EXPECT_EQ(ds.Column(1), (std::vector<std::string>{"Ana", "Bela", "Caio"}));
  ds.ReadOnlyData = true;
  ExpectRaises<EDatabaseError>([&] { ds.Edit(); }, "Cannot modify a read-only dataset");
}

TEST_F(DataSetTest, InsertAppendAndDelete) {
  ds.OnNewRecord = [](TDataSet* d) { d->FieldByName("Name").SetAsString("nova"); };
  ds.Open();
  ds.Next();
  ds.Insert();
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(Name(), "nova");
  EXPECT_FALSE(ds.Modified());
  ds.Next();  // an unchanged new row is dropped
  EXPECT_EQ(Name(), "Caio");
  ds.Prior();
  ds.Insert();
  ds.FieldByName("Name").SetAsString("Bruna");
  ds.Post();
  EXPECT_EQ(Name(), "Bruna");
  ds.Append();
  ds.FieldByName("Name").SetAsString("Zeca");
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 5);
  ds.First();
  ds.Insert();
  ds.Cancel();
  EXPECT_EQ(Name(), "Ana");
  EXPECT_EQ(ds.Column(1), (std::vector<std::string>{"Ana", "Bruna", "Bia", "Caio", "Zeca"}));

  ds.MoveBy(2);
  ds.Delete();  // a middle row: the next one follows
  EXPECT_EQ(Name(), "Caio");
  ds.Last();
  ds.Delete();  // the last row: the one before it follows
  EXPECT_EQ(Name(), "Caio");
  EXPECT_EQ(ds.Column(1), (std::vector<std::string>{"Ana", "Bruna", "Caio"}));
}

TEST_F(DataSetTest, InsertIntoAnEmptyDatasetAndCancel) {
  TTestDataSet empty(nullptr, People());
  empty.Open();
  empty.Edit();  // editing nothing inserts
  EXPECT_EQ(empty.State(), dsInsert);
  empty.Cancel();
  EXPECT_TRUE(empty.IsEmpty());
  empty.Append();
  empty.FieldByName("Id").SetAsInteger(7);
  empty.Post();
  EXPECT_FALSE(empty.IsEmpty());
  EXPECT_EQ(empty.FieldByName("Id").AsInteger(), 7);
}

TEST_F(DataSetTest, PersistentFieldsBindByNameAndKind) {
  TComponent form(nullptr);
  auto* name = new TStringField(&form);
  name->SetFieldName("Name");
  name->SetDataSet(&ds);
  ds.Open();
  EXPECT_EQ(ds.Fields().Count(), 1);
  EXPECT_EQ(name->AsString(), "Ana");
  EXPECT_EQ(name->FieldNo(), 2);
  ExpectRaises<EDatabaseError>([&] { ds.FieldByName("Id"); }, "Field 'Id' not found");
  ExpectRaises<EDatabaseError>([&] { name->SetDataSet(nullptr); },
                               "Cannot perform this operation on an open dataset");
  ds.Close();
  EXPECT_EQ(ds.Fields().Count(), 1);
  EXPECT_EQ(name->FieldNo(), 0);

  auto* duplicate = new TStringField(&form);
  duplicate->SetFieldName("NAME");
  ExpectRaises<EDatabaseError>([&] { duplicate->SetDataSet(&ds); }, "Duplicate field name 'NAME'");
  struct Case {
    std::function<TField*(TComponent*)> Make;
    const char* FieldName;
    const char* Error;
  };
  const Case cases[] = {
      {[](TComponent* o) { return new TStringField(o); }, "Nome", "Field 'Nome' not found"},
      {[](TComponent* o) { return new TFloatField(o); }, "Id",
       "Type mismatch for field 'Id', expecting: Float actual: Integer"},
  };
  for (const Case& c : cases) {
    TField* field = c.Make(&form);
    field->SetFieldName(c.FieldName);
    field->SetDataSet(&ds);
    ExpectRaises<EDatabaseError>([&] { ds.Open(); }, c.Error);
    EXPECT_FALSE(ds.Active());
    delete field;
  }
  delete name;  // a field freed before its dataset leaves it
  EXPECT_EQ(ds.Fields().Count(), 0);
}

TEST_F(DataSetTest, DefaultFieldsLiveWhileTheDatasetIsOpen) {
  ds.Open();
  ASSERT_EQ(ds.Fields().Count(), 2);
  EXPECT_NE(dynamic_cast<TIntegerField*>(ds.Fields()[0]), nullptr);
  EXPECT_EQ(ds.Fields()[1]->Size(), 20);
  EXPECT_EQ(ds.Fields()[1]->DisplayWidth(), 20);
  EXPECT_EQ(ds.Fields()[1]->DisplayLabel(), "Name");
  TStringList names;
  ds.GetFieldNames(names);
  EXPECT_EQ(names.CommaText(), "Id,Name");
  ds.Close();
  EXPECT_EQ(ds.Fields().Count(), 0);
  EXPECT_EQ(ds.FindField("Id"), nullptr);
}

TEST_F(DataSetTest, DataSourcesHearOfChangesUnlessControlsAreDisabled) {
  auto* owned = new TTestDataSet(nullptr, People(), ThreePeople());
  TDataSource source(nullptr);
  source.SetDataSet(owned);
  int dataChanges = 0;
  std::vector<TDataSetState> states;
  source.OnDataChange = [&](TDataSource*, TField*) { ++dataChanges; };
  source.OnStateChange = [&](TDataSource* s) { states.push_back(s->State()); };
  owned->Open();
  owned->Next();
  EXPECT_EQ(dataChanges, 1);
  owned->DisableControls();
  owned->Next();
  owned->First();
  EXPECT_EQ(dataChanges, 1);
  owned->EnableControls();
  EXPECT_EQ(dataChanges, 2);
  owned->Edit();
  owned->FieldByName("Name").SetAsString("Ada");
  EXPECT_EQ(dataChanges, 4);  // the edit, then the field
  EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsBrowse, dsEdit}));
  delete owned;
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_EQ(source.State(), dsInactive);
}

// The base's Locate and Lookup scan the rows: partial and case-blind matches, several fields,
// and the position kept when nothing matches (Lookup never moves).
TEST_F(DataSetTest, LocateAndLookupScanTheRows) {
  ds.Open();
  ds.Last();
  EXPECT_FALSE(ds.Locate("Name", Variant("Bi"), {}));
  EXPECT_EQ(Name(), "Caio");
  EXPECT_TRUE(ds.Locate("Name", Variant("bi"), {loPartialKey, loCaseInsensitive}));
  EXPECT_EQ(Name(), "Bia");
  EXPECT_TRUE(ds.Locate("Id;Name", VarArrayOf({Variant(1), Variant("Ana")}), {}));
  EXPECT_EQ(Name(), "Ana");
  ds.Last();
  EXPECT_EQ(ds.Lookup("Id", Variant(2), "Name").AsString(), "Bia");
  const Variant both = ds.Lookup("Name", Variant("Ana"), "Id;Name");
  EXPECT_EQ(both.GetElement(0).AsInteger(), 1);
  EXPECT_EQ(both.GetElement(1).AsString(), "Ana");
  EXPECT_TRUE(VarIsNull(ds.Lookup("Name", Variant("Zeca"), "Id")));
  EXPECT_EQ(Name(), "Caio");
  ExpectRaises<EDatabaseError>([&] { ds.Locate("Nome", Variant("Ana"), {}); },
                               "Field 'Nome' not found");
}

// Calculated fields hold what OnCalcFields gives each row as it is read, in both directions:
// the row is cleared first (Caio sets no tag and shows none, though his buffer held Ana's),
// texts are cut to the field's width, the handler reads the row being calculated, a read-only
// calculated field is still the handler's to write, and a filter sees no calculated values.
TEST_F(DataSetTest, CalculatedFieldsAreComputedForEachRowRead) {
  TField* id = AddField(new TIntegerField(&form), "Id");
  TField* name = AddField(new TStringField(&form), "Name");
  TField* twice = AddField(new TIntegerField(&form), "Twice", fkCalculated);
  TField* tag = AddField(new TStringField(&form), "Tag", fkCalculated);
  tag->SetSize(4);
  tag->SetReadOnly(true);
  std::function<void()> duringCalc;
  std::string raised;
  ds.OnCalcFields = [&](TDataSet* d) {
    EXPECT_EQ(d->State(), dsCalcFields);
    EXPECT_EQ(d->RecNo(), id->AsInteger());
    twice->SetAsInteger(id->AsInteger() * 2);
    if (id->AsInteger() != 3) tag->SetAsString("<" + name->AsString() + ">");
    if (!duringCalc) return;
    raised = "none";
    try {
      duringCalc();
    } catch (const EDatabaseError& e) {
      raised = e.Message();
    }
  };
  std::string filterSaw;
  ds.OnFilterRecord = [&](TDataSet*, bool& accept) {
    filterSaw += twice->IsNull() && tag->IsNull() ? "-" : "+";
    accept = true;
  };
  ds.SetFiltered(true);
  ds.Open();
  const auto shown = [&] {
    return name->AsString() + ":" + twice->AsString() + ":" +
           (tag->IsNull() ? "-" : tag->AsString());
  };
  std::vector<std::string> forward, backward;
  for (ds.First(); !ds.Eof(); ds.Next()) forward.push_back(shown());
  for (ds.Last(); !ds.Bof(); ds.Prior()) backward.push_back(shown());
  EXPECT_EQ(forward, (std::vector<std::string>{"Ana:2:<Ana", "Bia:4:<Bia", "Caio:6:-"}));
  EXPECT_EQ(backward, (std::vector<std::string>{"Caio:6:-", "Bia:4:<Bia", "Ana:2:<Ana"}));
  EXPECT_EQ(filterSaw.find('+'), std::string::npos);

  const struct {
    const char* What;
    bool DuringCalc;
    std::function<void()> Write;
    const char* Raised;
  } writes[] = {
      {"a calculated field while browsing", false, [&] { twice->SetAsInteger(9); },
       "Dataset not in edit or insert mode"},
      {"a data field while calculating", true, [&] { name->SetAsString("Eva"); },
       "Dataset not in edit or insert mode"},
      {"a calculated field while editing: kept until the row is calculated again", false,
       [&] {
         ds.Edit();
         twice->SetAsInteger(9);
         EXPECT_EQ(twice->AsInteger(), 9);
         EXPECT_FALSE(ds.Modified());
         ds.Cancel();
         EXPECT_EQ(twice->AsInteger(), 2);
       },
       "none"},
      {"a calculated field while calculating", true, [&] { twice->Clear(); }, "none"},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.What);
    ds.First();
    raised = "none";
    if (w.DuringCalc) {
      duringCalc = w.Write;
      ds.Next();
      duringCalc = nullptr;
    } else {
      try {
        w.Write();
      } catch (const EDatabaseError& e) {
        raised = e.Message();
      }
    }
    EXPECT_EQ(raised, w.Raised);
  }
  EXPECT_EQ(name->AsString(), "Bia");
  EXPECT_TRUE(twice->IsNull());
  ds.First();
  EXPECT_EQ(twice->AsInteger(), 2);

  // A dataset without calculated or lookup fields never runs the handler.
  TTestDataSet plain(nullptr, People(), ThreePeople());
  int calls = 0;
  plain.OnCalcFields = [&](TDataSet*) { ++calls; };
  plain.Open();
  plain.Next();
  EXPECT_EQ(calls, 0);
}

// A data field's change calculates the edited row again with AutoCalcFields on; off, the row is
// calculated when it is read after Post. A new row starts without calculated values.
TEST_F(DataSetTest, AutoCalcFieldsCalculatesTheEditedRow) {
  TField* id = AddField(new TIntegerField(&form), "Id");
  TField* twice = AddField(new TIntegerField(&form), "Twice", fkCalculated);
  ds.OnCalcFields = [&](TDataSet*) { twice->SetAsInteger(id->AsInteger() * 2); };
  for (bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "AutoCalcFields on" : "AutoCalcFields off");
    ds.SetAutoCalcFields(automatic);
    ds.Open();
    ds.Edit();
    id->SetAsInteger(5);
    EXPECT_EQ(twice->AsInteger(), automatic ? 10 : 2);
    ds.Post();
    EXPECT_EQ(twice->AsInteger(), 10);
    ds.Append();
    EXPECT_TRUE(twice->IsNull());
    id->SetAsInteger(4);
    EXPECT_EQ(twice->IsNull(), !automatic);
    ds.Cancel();
    ds.Edit();
    id->SetAsInteger(1);
    ds.Post();
    ds.Close();
  }
}

}  // namespace
