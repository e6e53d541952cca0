// The report wizard's model: its style sheets, the moves of its lists and its pages, and the
// report Finish builds over a dataset whose display widths are known (column widths kept,
// wrapped, shrunk by slack and scaled by captions, computed here by hand), the columnar and
// grouped layouts, the dot-matrix report, the empty reports, and a cancelled wizard.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "report/designer/ReportObjects.h"
#include "report/designer/vdxStdWizard.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "support/RowsDataSet.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

constexpr double u = PixelsPerMillimetre;

struct TField {
  std::string Name;
  int Size;  // the display width in characters
};

// A report offered one database dataset "Customers" over string columns of the given sizes,
// and a user dataset the wizard must not offer.
class StdWizardTest : public ::testing::Test {
protected:
  void UseFields(const std::vector<TField>& fields) {
    Link.reset();
    std::vector<TRowsDataSet::TColumn> columns;
    for (const TField& f : fields) columns.push_back({f.Name, ftString, f.Size});
    Rows = std::make_unique<TRowsDataSet>(nullptr, columns, 0, [](int, int) { return Variant(); });
    Rows->Open();
    Link = std::make_unique<TvdxDBDataset>(nullptr);
    Link->SetName("CustomersLink");
    Link->SetUserName("Customers");
    Link->SetDataSet(Rows.get());
    Report.EngineOptions()->UseGlobalDatasets = false;
    Report.EnabledDataSets()->Add(Link.get());
    Report.EnabledDataSets()->Add(&User);
  }

  std::unique_ptr<TvdxStdWizardModel> Wizard(bool dotMatrix = false) {
    return std::make_unique<TvdxStdWizardModel>(&Report, dotMatrix, Folder.Path);
  }

  // Every field selected, the report built on A4 with 10 mm margins.
  TvdxReportPage& Build(TvdxStdWizardModel& wizard, double leftMargin = 10,
                        double rightMargin = 10) {
    wizard.AddAllFields();
    wizard.Finish([&] {
      auto* page = dynamic_cast<TvdxReportPage*>(Report.GetPages(1));
      page->SetPaperSize(9);
      page->LeftMargin = leftMargin;
      page->RightMargin = rightMargin;
    });
    return *dynamic_cast<TvdxReportPage*>(Report.GetPages(1));
  }

  // The width a memo of the first built-in set's style needs for text.
  double Measure(const TvdxStdWizardModel& wizard, const char* style, const std::string& text) {
    TvdxMemoView memo(nullptr);
    memo.ApplyStyle(wizard.StyleSheet.Find("Vendarolix")->Find(style));
    memo.SetText(AnsiToWide(text));
    return memo.CalcWidth();
  }

  template <class T>
  std::vector<T*> All() const {
    return ObjectsOf<T>(Report);
  }

  // The memos of a band, in creation order.
  static std::vector<TvdxCustomMemoView*> Memos(TvdxComponent* band) {
    std::vector<TvdxCustomMemoView*> memos;
    for (TvdxComponent* object : band->Objects())
      if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(object)) memos.push_back(memo);
    return memos;
  }

  std::string SavedReport() {
    TStringStream stream{std::string()};
    Report.SaveToStream(stream);
    return stream.DataString();
  }

  TScratchFolder Folder;
  TvdxReport Report{nullptr};
  std::unique_ptr<TRowsDataSet> Rows;
  std::unique_ptr<TvdxDBDataset> Link;
  TvdxUserDataSet User{nullptr};
};

// A4 portrait with 10 mm margins: the printable width in pixels.
const double W = (210 - 20) * 96 / 25.4;

std::string Items(const TvdxWizardList& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i)
    text += (i ? "," : "") + list.Items[size_t(i)] + (list.Highlighted[size_t(i)] ? "*" : "");
  return text + " @" + std::to_string(list.ItemIndex);
}

TEST_F(StdWizardTest, TheBuiltInSheetHasFourSetsOfSixStylesAndAFileBesideReplacesIt) {
  UseFields({{"Name", 10}});
  auto wizard = Wizard();
  ASSERT_EQ(wizard->StyleSheet.Count(), 4);
  const char* sets[] = {"Vendarolix", "Standard", "Soft gray", "Corporate"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(sets[i]);
    const TvdxStyles* set = wizard->StyleSheet.Items(i);
    EXPECT_EQ(set->Name, sets[i]);
    ASSERT_EQ(set->Count(), 6);
    for (const char* style :
         {"Title", "Header", "Group header", "Data", "Group footer", "Header line"})
      EXPECT_NE(set->Find(style), nullptr) << style;
  }
  const TvdxStyleItem* title = wizard->StyleSheet.Items(0)->Find("Title");
  EXPECT_EQ(title->Color, TColor(0x808080));
  EXPECT_EQ(title->Font()->Color(), clWhite);
  EXPECT_EQ(title->Font()->Height(), -16);
  EXPECT_TRUE(title->Font()->Style().Contains(fsBold));
  const TvdxStyleItem* line = wizard->StyleSheet.Items(0)->Find("Header line");
  EXPECT_EQ(line->Color, clTransparent);
  EXPECT_EQ(line->Frame()->Typ, TvdxFrameTypes{ftBottom});
  EXPECT_EQ(line->Frame()->Width(), 2);
  EXPECT_EQ(wizard->StyleSheet.Items(1)->Find("Group footer")->Frame()->Typ, TvdxFrameTypes{ftTop});
  EXPECT_EQ(wizard->StyleSheet.Items(3)->Find("Group header")->Color, TColor(0x00CCFF));
  EXPECT_EQ(wizard->StyleIndex(), 0);
  EXPECT_EQ(wizard->StylePreview()->Styles()->Find("Title")->Color, TColor(0x808080));

  std::ofstream(Folder.Path + "wizstyle.xml")
      << R"(<?xml version="1.0" encoding="utf-8"?><stylesheet><style Name="Mine">)"
         R"(<item Name="Title" Color="255"/></style></stylesheet>)";
  wizard = Wizard();
  ASSERT_EQ(wizard->StyleSheet.Count(), 1);
  EXPECT_EQ(wizard->StyleSheet.Items(0)->Name, "Mine");
  Build(*wizard);
  EXPECT_EQ(Report.Styles()->Count(), 1);
  EXPECT_EQ(Memos(All<TvdxReportTitle>()[0])[0]->Color, clRed);
}

TEST_F(StdWizardTest, AStyleFileThatDoesNotReadNamesItselfAndMakesNoWizard) {
  UseFields({{"Name", 10}});
  const std::string before = SavedReport();
  for (const char* text : {"<stylesheet><style", "not xml at all", ""}) {
    SCOPED_TRACE(text);
    std::ofstream(Folder.Path + "wizstyle.xml") << text;
    try {
      Wizard();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), Folder.Path + "wizstyle.xml: Invalid file format");
    }
  }
  EXPECT_EQ(SavedReport(), before);
}

TEST_F(StdWizardTest, OnlyDatabaseDatasetsAreOfferedSortedAndTheFirstListsItsFields) {
  UseFields({{"Name", 10}, {"City", 8}, {"Amount", 6}});
  TRowsDataSet other(nullptr, std::vector<TRowsDataSet::TColumn>{{"Code", ftString, 4}}, 0,
                     [](int, int) { return Variant(); });
  other.Open();
  TvdxDBDataset orders(nullptr);
  orders.SetName("OrdersLink");
  orders.SetUserName("Accounts");
  orders.SetDataSet(&other);
  Report.EnabledDataSets()->Add(&orders);
  auto wizard = Wizard();
  EXPECT_EQ(wizard->Datasets(), (std::vector<std::string>{"Accounts", "Customers"}));
  EXPECT_EQ(Items(wizard->FieldsLB), "Code* @0");
  wizard->SelectDataset(1);
  EXPECT_EQ(Items(wizard->FieldsLB), "Name*,City,Amount @0");
  EXPECT_EQ(wizard->DataSet(), Link.get());
}

TEST_F(StdWizardTest, ListMovesFollowTheirRulesAndEveryChangeOfTheSelectionResetsTheGroups) {
  UseFields({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}});
  auto wizard = Wizard();
  TvdxStdWizardModel& w = *wizard;
  auto highlight = [](TvdxWizardList& list, std::vector<int> rows) {
    std::fill(list.Highlighted.begin(), list.Highlighted.end(), false);
    for (int row : rows) list.Highlighted[size_t(row)] = true;
    list.ItemIndex = rows.empty() ? -1 : rows[0];
  };
  const struct {
    const char* Step;
    std::function<void()> Do;
    const char* Fields;
    const char* Selected;
    const char* Available;
    const char* Groups;
  } steps[] = {
      {"add B and D",
       [&] {
         highlight(w.FieldsLB, {1, 3}), w.AddFields();
       },
       "A,C*,E @1", "B,D @-1", "B,D @-1", " @-1"},
      {"add the last", [&] { highlight(w.FieldsLB, {2}), w.AddFields(); }, "A,C* @1", "B,D,E @-1",
       "B,D,E @-1", " @-1"},
      {"nothing current", [&] { highlight(w.FieldsLB, {}), w.AddFields(); }, "A,C @-1", "B,D,E @-1",
       "B,D,E @-1", " @-1"},
      {"groups page", [&] { w.SetPageIndex(2); }, "A,C @-1", "B,D,E @-1", "B*,D,E @0", " @-1"},
      {"group B", [&] { w.AddGroup(); }, "A,C @-1", "B,D,E @-1", "D*,E @0", "B @-1"},
      {"group the last", [&] { w.AvailableFieldsLB.ItemIndex = 1, w.AddGroup(); }, "A,C @-1",
       "B,D,E @-1", "D* @0", "B,E @-1"},
      {"group E up", [&] { w.GroupsLB.ItemIndex = 1, w.GroupUp(); }, "A,C @-1", "B,D,E @-1",
       "D* @0", "E,B @1"},
      {"group B back", [&] { w.RemoveGroup(); }, "A,C @-1", "B,D,E @-1", "D*,B @0", "E* @0"},
      {"up keeps the row", [&] { w.SelectedFieldsLB.ItemIndex = 2, w.FieldUp(); }, "A,C @-1",
       "B,E,D @2", "B,E,D @-1", " @-1"},
      {"up at the top", [&] { w.SelectedFieldsLB.ItemIndex = 0, w.FieldUp(); }, "A,C @-1",
       "B,E,D @0", "B,E,D @-1", " @-1"},
      {"down follows", [&] { w.FieldDown(); }, "A,C @-1", "E,B,D @1", "E,B,D @-1", " @-1"},
      {"down at the end", [&] { w.SelectedFieldsLB.ItemIndex = 2, w.FieldDown(); }, "A,C @-1",
       "E,B,D @2", "E,B,D @-1", " @-1"},
      {"remove E and D",
       [&] {
         highlight(w.SelectedFieldsLB, {0, 2}), w.RemoveFields();
       },
       "A,C,E,D @-1", "B* @0", "B @-1", " @-1"},
      {"add all", [&] { w.AddAllFields(); }, " @-1", "A,B,C,D,E @-1", "A,B,C,D,E @-1", " @-1"},
      {"add all again", [&] { w.AddAllFields(); }, " @-1", "A,B,C,D,E @-1", "A,B,C,D,E @-1",
       " @-1"},
      {"remove all", [&] { w.RemoveAllFields(); }, "A*,B,C,D,E @0", " @-1", " @-1", " @-1"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    s.Do();
    EXPECT_EQ(Items(w.FieldsLB), s.Fields);
    EXPECT_EQ(Items(w.SelectedFieldsLB), s.Selected);
    EXPECT_EQ(Items(w.AvailableFieldsLB), s.Available);
    EXPECT_EQ(Items(w.GroupsLB), s.Groups);
  }
}

TEST_F(StdWizardTest, NextStopsOnTheLastPageAndBackOnTheFirst) {
  UseFields({{"A", 1}});
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix);
    auto wizard = Wizard(dotMatrix);
    const int last = dotMatrix ? 3 : 4;
    EXPECT_EQ(wizard->PageCount(), last + 1);
    EXPECT_FALSE(wizard->CanGoBack());
    for (int i = 0; i < last; ++i) {
      EXPECT_TRUE(wizard->CanGoNext());
      wizard->Next();
    }
    EXPECT_EQ(wizard->PageIndex(), last);
    EXPECT_FALSE(wizard->CanGoNext());
    wizard->Next();
    EXPECT_EQ(wizard->PageIndex(), last);
    EXPECT_TRUE(wizard->CanGoBack());
  }
}

TEST_F(StdWizardTest, AWizardThatIsNotFinishedLeavesTheReportAsItWas) {
  UseFields({{"Name", 10}, {"City", 8}});
  auto* page = new TvdxReportPage(&Report);
  page->SetName("Mine");
  (new TvdxMemoView(page))->SetName("Kept");
  Report.FileName = "/tmp/mine.vd3";
  const std::string before = SavedReport();
  auto wizard = Wizard();
  wizard->AddAllFields();
  wizard->SetPageIndex(2);
  wizard->AddGroup();
  wizard->SetColumnar(true);
  wizard->SelectStyle(2);
  wizard.reset();
  EXPECT_EQ(SavedReport(), before);
  EXPECT_EQ(Report.FileName, "/tmp/mine.vd3");
}

// The columns of the tabular layout: the header row's memos and the data row's memos, with
// their positions and widths.
struct TCell {
  double Left, Top, Width;
};

void ExpectCells(const std::vector<TvdxCustomMemoView*>& memos, const std::vector<TCell>& cells,
                 double height) {
  ASSERT_EQ(memos.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(memos[i]->Left(), cells[i].Left, 1e-6);
    EXPECT_NEAR(memos[i]->Top(), cells[i].Top, 1e-6);
    EXPECT_NEAR(memos[i]->Width(), cells[i].Width, 1e-6);
    EXPECT_NEAR(memos[i]->Height(), height, 1e-6);
  }
}

// Lays the widths out as the wizard should: a new row when a cell would end past W + 1.
std::vector<TCell> LaidOut(const std::vector<double>& widths, double rowHeight, double pageWidth) {
  std::vector<TCell> cells;
  double x = 0, y = 0;
  for (double w : widths) {
    if (x > 0 && x + w > pageWidth + 1) x = 0, y += rowHeight;
    cells.push_back({x, y, w});
    x += w;
  }
  return cells;
}

TEST_F(StdWizardTest, ColumnWidthsAreKeptWrappedShrunkOrScaledAsThePageAllows) {
  struct TCase {
    const char* Name;
    std::vector<TField> Fields;
    bool Fit;
    double Margin;  // left and right, millimetres
  } cases[] = {
      {"narrow columns kept", {{"Name", 10}, {"City", 8}, {"Amount", 6}}, true, 10},
      {"wide columns wrap with fit off",
       {{"Name", 50}, {"City", 40}, {"Street", 45}, {"Note", 35}},
       false,
       10},
      {"wide data shrink by slack",
       {{"Name", 60}, {"City", 40}, {"Id", 1}, {"Street", 50}},
       true,
       10},
      {"captions wider than the page scale",
       {{"A very long caption number one", 1},
        {"A very long caption number two", 1},
        {"A very long caption number three", 1},
        {"A very long caption number four", 1},
        {"A very long caption number five", 1}},
       true,
       10},
      {"no printable width builds unfitted", {{"Name", 10}, {"City", 8}}, true, 105},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UseFields(c.Fields);
    auto wizard = Wizard();
    wizard->FitWidth = c.Fit;
    Build(*wizard, c.Margin, c.Margin);
    const double pageWidth = (210 - 2 * c.Margin) * 96 / 25.4;

    // By hand: h the caption's width, d the width of as many zeros as the field is wide.
    std::vector<double> h, d, w;
    double T = 0, H = 0, S = 0;
    for (const TField& f : c.Fields) {
      h.push_back(Measure(*wizard, "Header", f.Name));
      d.push_back(Measure(*wizard, "Data", std::string(size_t(f.Size), '0')));
      w.push_back(std::max(h.back(), d.back()));
      T += w.back(), H += h.back(), S += std::max(0.0, d.back() - h.back());
    }
    if (c.Fit && pageWidth > 0 && T > pageWidth) {
      for (size_t i = 0; i < w.size(); ++i)
        w[i] = H <= pageWidth ? (h[i] < d[i] ? w[i] - (T - pageWidth) * (d[i] - h[i]) / S : w[i])
                              : h[i] * pageWidth / H;
      double sum = 0;
      for (double x : w) sum += x;
      EXPECT_NEAR(sum, pageWidth, 1e-6) << "fitted columns fill the page";
    }
    std::vector<TvdxCustomMemoView*> header = Memos(All<TvdxPageHeader>().at(0));
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header[0]->Style(), "Header line");
    EXPECT_NEAR(header[0]->Width(), pageWidth, 1e-6);
    header.erase(header.begin());
    ExpectCells(header, LaidOut(w, 6 * u, pageWidth), 6 * u);
    const std::vector<TCell> data = LaidOut(w, 5 * u, pageWidth);
    ExpectCells(Memos(All<TvdxMasterData>().at(0)), data, 5 * u);
    EXPECT_NEAR(All<TvdxMasterData>()[0]->Height(), data.back().Top + 5 * u, 1e-6);
    for (double x : w) EXPECT_TRUE(std::isfinite(x) && x > 0);
  }
}

TEST_F(StdWizardTest, TheTabularReportHasItsBandsInOrderWithTheChosenStyles) {
  UseFields({{"Name", 10}, {"City", 8}});
  auto wizard = Wizard();
  wizard->SelectStyle(3);
  wizard->SetLandscape(true);
  TvdxReportPage& page = Build(*wizard);
  EXPECT_EQ(Report.GetPagesCount(), 2);
  EXPECT_EQ(Report.GetPages(0)->Name(), "Data");
  EXPECT_EQ(page.Name(), "Page1");
  EXPECT_EQ(page.Orientation(), poLandscape);
  EXPECT_EQ(Report.DataSets()->Count(), 1);
  EXPECT_EQ(Report.DataSets()->Items(0)->DataSet(), Link.get());
  EXPECT_EQ(Report.Styles()->Find("Group header")->Color, TColor(0x00CCFF)) << "Corporate";

  auto* title = All<TvdxReportTitle>().at(0);
  EXPECT_EQ(title->Top(), 0);
  EXPECT_NEAR(title->Height(), 7 * u, 1e-6);
  TvdxCustomMemoView* text = Memos(title).at(0);
  EXPECT_EQ(text->GetText(), u"Report\r\n");
  EXPECT_EQ(text->Align, baWidth);
  EXPECT_EQ(text->HAlign, haCenter);
  EXPECT_EQ(text->VAlign, vaCenter);
  EXPECT_EQ(text->Color, clBlack) << "the Corporate title";
  EXPECT_EQ(All<TvdxPageHeader>().at(0)->Top(), 30);
  auto* master = All<TvdxMasterData>().at(0);
  EXPECT_EQ(master->DataSet(), Link.get());
  EXPECT_NEAR(master->Top(), 30 + 6 * u, 1e-6) << "below the title and the header row";
  const auto cells = Memos(master);
  EXPECT_EQ(cells.at(1)->DataField, "City");
  EXPECT_EQ(cells.at(1)->DataSet(), Link.get());

  auto* footer = All<TvdxPageFooter>().at(0);
  EXPECT_EQ(footer->Top(), 1000);
  const auto parts = Memos(footer);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0]->Align, baWidth);
  EXPECT_EQ(parts[0]->Frame()->Typ, TvdxFrameTypes{ftTop});
  EXPECT_EQ(parts[0]->Frame()->Width(), 2);
  EXPECT_TRUE(parts[1]->AutoWidth);
  EXPECT_EQ(parts[1]->GetText(), u"[Date] [Time]\r\n");
  EXPECT_EQ(parts[2]->Align, baRight);
  EXPECT_EQ(parts[2]->HAlign, haRight);
  EXPECT_NEAR(parts[2]->Width(), 75.5906, 1e-3);
  EXPECT_EQ(parts[2]->GetText(), u"Page [Page#]\r\n");
  std::set<std::string> names;
  for (TvdxComponent* object : Report.AllObjects())
    EXPECT_TRUE(names.insert(object->Name()).second);
}

TEST_F(StdWizardTest, ColumnarHasNoPageHeaderAndOneLabelledLinePerField) {
  const std::vector<TField> fields = {{"Name", 12}, {"City", 8}, {"Amount", 6}};
  UseFields(fields);
  auto wizard = Wizard();
  wizard->SetColumnar(true);
  Build(*wizard);
  EXPECT_TRUE(All<TvdxPageHeader>().empty());
  auto* master = All<TvdxMasterData>().at(0);
  EXPECT_NEAR(master->Top(), 30, 1e-6);
  EXPECT_NEAR(master->Height(), (3 + 1) * 5 * u, 1e-6);
  double label = 0;
  for (const TField& f : fields) label = std::max(label, Measure(*wizard, "Header", f.Name));
  const auto memos = Memos(master);
  ASSERT_EQ(memos.size(), 6u);
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(fields[i].Name);
    TvdxCustomMemoView* caption = memos[2 * i];
    TvdxCustomMemoView* value = memos[2 * i + 1];
    EXPECT_EQ(caption->GetText(), AnsiToWide(fields[i].Name) + u"\r\n");
    EXPECT_NEAR(caption->Top(), double(i) * 5 * u, 1e-6);
    EXPECT_NEAR(caption->Width(), label, 1e-6);
    EXPECT_NEAR(value->Left(), label + 5 * u, 1e-6);
    EXPECT_NEAR(value->Width(), Measure(*wizard, "Data", std::string(size_t(fields[i].Size), '0')),
                1e-6);
    EXPECT_EQ(value->DataField, fields[i].Name);
  }
}

TEST_F(StdWizardTest, TwoGroupsGiveHeadersInListOrderAndFootersAt1000And970) {
  UseFields({{"Name", 10}, {"City", 8}, {"State", 2}});
  auto wizard = Wizard();
  wizard->AddAllFields();
  wizard->SetPageIndex(2);
  wizard->AvailableFieldsLB.ItemIndex = 2;
  wizard->AddGroup();
  wizard->AvailableFieldsLB.ItemIndex = 1;
  wizard->AddGroup();
  wizard->Finish({});
  const auto headers = All<TvdxGroupHeader>();
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0]->Condition, "Customers.\"State\"");
  EXPECT_EQ(headers[1]->Condition, "Customers.\"City\"");
  EXPECT_NEAR(headers[1]->Top() - headers[0]->Top(), 30, 1e-6);
  TvdxCustomMemoView* memo = Memos(headers[0]).at(0);
  EXPECT_EQ(memo->DataField, "State");
  EXPECT_EQ(memo->Style(), "Group header");
  EXPECT_EQ(memo->Color, TColor(0xF4F4F4));
  const auto footers = All<TvdxGroupFooter>();
  ASSERT_EQ(footers.size(), 2u);
  EXPECT_EQ(footers[0]->Top(), 1000);
  EXPECT_EQ(footers[1]->Top(), 970);
  EXPECT_TRUE(footers[0]->Objects().empty());
  const auto cells = Memos(All<TvdxMasterData>().at(0));
  ASSERT_EQ(cells.size(), 1u) << "grouped fields are not repeated in the rows";
  EXPECT_EQ(cells[0]->DataField, "Name");
}

TEST_F(StdWizardTest, TheDotMatrixWizardBuildsDotMatrixObjectsWithoutHeaderLineOrStyles) {
  UseFields({{"Name", 10}, {"City", 8}});
  auto wizard = Wizard(true);
  Build(*wizard);
  EXPECT_TRUE(Report.DotMatrixReport);
  EXPECT_NE(dynamic_cast<TvdxDMPPage*>(Report.GetPages(1)), nullptr);
  EXPECT_EQ(Report.Styles()->Count(), 0);
  EXPECT_TRUE(All<TvdxMemoView>().empty());
  EXPECT_FALSE(All<TvdxDMPMemoView>().empty());
  const auto header = Memos(All<TvdxPageHeader>().at(0));
  ASSERT_EQ(header.size(), 2u) << "no header line";
  EXPECT_EQ(header[0]->GetText(), u"Name\r\n");
  for (TvdxCustomMemoView* memo : header)
    EXPECT_NEAR(std::remainder(memo->Width(), vd1CharX), 0, 1e-9) << "whole cells";
}

TEST_F(StdWizardTest, DatasetsOfNoFieldsOrThreeHundredFieldsAndNoDatasetBuildAReport) {
  UseFields({});
  auto empty = Wizard();
  Build(*empty);
  EXPECT_EQ(Memos(All<TvdxPageHeader>().at(0)).size(), 1u) << "only the header line";
  EXPECT_NEAR(All<TvdxMasterData>().at(0)->Height(), 5 * u, 1e-6);

  std::vector<TField> many;
  for (int i = 0; i < 300; ++i) many.push_back({"Field" + std::to_string(i), 20});
  UseFields(many);
  auto wide = Wizard();
  Build(*wide);
  const auto cells = Memos(All<TvdxMasterData>().at(0));
  ASSERT_EQ(cells.size(), 300u);
  double sum = 0;
  for (TvdxCustomMemoView* cell : cells) {
    EXPECT_GT(cell->Width(), 0);
    EXPECT_EQ(cell->Top(), 0) << "scaled into one row";
    sum += cell->Width();
  }
  EXPECT_NEAR(sum, W, 1e-6);

  Report.EnabledDataSets()->Clear();
  auto none = Wizard();
  EXPECT_TRUE(none->Datasets().empty());
  Build(*none);
  EXPECT_EQ(Report.DataSets()->Count(), 0);
  EXPECT_EQ(All<TvdxMasterData>().at(0)->DataSet(), nullptr);
  EXPECT_EQ(Memos(All<TvdxMasterData>().at(0)).size(), 0u);
}

TEST_F(StdWizardTest, TheEmptyReportsHaveADataPageAndAReportPage) {
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix);
    (new TvdxReportPage(&Report))->SetName("Old");
    Report.FileName = "/tmp/old.vd3";
    MakeWizardEmptyReport(Report, dotMatrix);
    EXPECT_EQ(Report.FileName, "");
    EXPECT_EQ(Report.DotMatrixReport, dotMatrix);
    ASSERT_EQ(Report.GetPagesCount(), 2);
    EXPECT_NE(dynamic_cast<TvdxDataPage*>(Report.GetPages(0)), nullptr);
    EXPECT_EQ(Report.GetPages(0)->Name(), "Data");
    EXPECT_EQ(Report.GetPages(1)->Name(), "Page1");
    EXPECT_EQ(dynamic_cast<TvdxDMPPage*>(Report.GetPages(1)) != nullptr, dotMatrix);
  }
}

}  // namespace
