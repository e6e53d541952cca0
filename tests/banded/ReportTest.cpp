// The report component: pages of a run over events and over a dataset, the order of its events,
// chains through NextReport, saving through a filter or as the store's document, a PDF that qpdf
// accepts, a run on a worker thread, expressions for controls and (suite BandedPrintingReport,
// against the test print server) printing. Its windows are tested in gui/ReportWindowsTest.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BandedTestReport.h"
#include "ReportFixture.h"
#include "banded/RLConsts.h"
#include "banded/RLFilters.h"
#include "banded/RLMetaFile.h"
#include "banded/RLParser.h"
#include "banded/RLPrinters.h"
#include "banded/RLReport.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "support/RowsDataSet.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"

using namespace banded;

namespace report_test {

// The texts of a stored page in drawing order, macros expanded.
std::vector<std::string> PageTexts(TRLGraphicStorage& store, int page) {
  std::vector<std::string> texts;
  std::shared_ptr<TRLGraphicSurface> surface = store.GetPage(page);
  if (!surface) return texts;
  for (int i = 0; i < surface->ObjectCount(); ++i)
    if (auto* text = dynamic_cast<const TRLTextObject*>(&surface->Objects(i)))
      texts.push_back(text->DisplayText());
  return texts;
}

using ReportPages = Report;

TEST_F(ReportPages, WithoutDataAPageIsStoredWhenPrintEmptyOrASummaryAsksForIt) {
  struct TCase {
    bool PrintEmpty;
    int SummaryBands;
    std::vector<std::string> Texts;
  };
  const TCase cases[] = {
      {true,
       3,
       {"Cabe\xE7"
        "alho",
        "Resumo 1", "Resumo 2", "Resumo 3"}},
      {false,
       3,
       {"Cabe\xE7"
        "alho",
        "Resumo 1", "Resumo 2", "Resumo 3"}},
      {true,
       0,
       {"Cabe\xE7"
        "alho"}},
      {false, 0, {}},
  };
  for (const TCase& c : cases) {
    TRLReport& report = NewReport();
    report.SetPrintEmpty(c.PrintEmpty);
    AddBand(report, btHeader, 30,
            "Cabe\xE7"
            "alho");
    for (int i = 1; i <= c.SummaryBands; ++i)
      AddBand(report, btSummary, 40, "Resumo " + std::to_string(i));
    report.PrepareReport();
    SCOPED_TRACE(testing::Message() << c.PrintEmpty << " " << c.SummaryBands);
    EXPECT_EQ(report.ReportState(), rsReady);
    EXPECT_EQ(report.Pages().PageCount(), c.Texts.empty() ? 0 : 1);
    EXPECT_EQ(PageTexts(report.Pages(), 0), c.Texts);
    delete &report;
  }
}

TEST_F(ReportPages, APageHasTheSizeAndMacrosOfTheTurnedPaper) {
  TRLReport& report = NewReport();
  EXPECT_EQ(report.BoundsRect(), (TRect{0, 0, 794, 1123}));
  report.PageSetup().SetOrientation(TRLPageOrientation::poLandscape);
  report.SetTitle("Extrato");
  report.SetFirstPageNumber(3);
  AddBand(report, btTitle, 20, "{Title} {FirstPageNumber}-{LastPageNumber}");
  report.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(report.BoundsRect(), (TRect{0, 0, 1123, 794}));
  report.PrepareReport();
  std::shared_ptr<TRLGraphicSurface> page = report.Pages().GetPage(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Width(), 1123);
  EXPECT_EQ(page->Height(), 794);
  EXPECT_EQ(page->Orientation(), 2);
  EXPECT_EQ(page->PaperWidth(), 210);
  EXPECT_EQ(page->PaperHeight(), 297);
  EXPECT_EQ(report.Pages().Orientation(), 2);
  EXPECT_EQ(PageTexts(report.Pages(), 0), std::vector<std::string>{"Extrato 3-3"});
}

TEST_F(ReportPages, DetailsOverADataSetBreakPagesAndRestoreTheReportsBounds) {
  TRLReport& report = NewReport();
  auto* data = new TRowsDataSet(&Owner, {"NOME"}, {{"Ana"}, {"Bia"}, {"Caio"}});
  data->Open();
  data->Last();
  auto* source = new TDataSource(&Owner);
  source->SetDataSet(data);
  report.SetDataSource(source);
  TRLLabel& label = AddLabel(AddBand(report, btDetail, 450), "");
  label.BeforeText = [data](TObject*, std::string& text, bool&) {
    text = data->FieldByName("NOME").AsString();
  };
  report.PrepareReport();
  ASSERT_EQ(report.Pages().PageCount(), 2);
  EXPECT_EQ(PageTexts(report.Pages(), 0), (std::vector<std::string>{"Ana", "Bia"}));
  EXPECT_EQ(PageTexts(report.Pages(), 1), std::vector<std::string>{"Caio"});
  EXPECT_EQ(report.PagesStored(), 2);
  EXPECT_EQ(report.BoundsRect(), (TRect{0, 0, 794, 1123}));
}

TEST_F(ReportPages, BeforePrintRefusingOrAFailingBandEndsTheRunWithoutPages) {
  TRLReport& report = NewReport();
  AddBand(report, btHeader, 30,
          "Cabe\xE7"
          "alho");
  TRLBand& detail = AddBand(report, btDetail, 30, "Linha");
  ServeRecords(report, 3);
  report.BeforePrint = [](TObject*, bool& printIt) { printIt = false; };
  EXPECT_THROW(report.PrepareReport(), EAbort);
  EXPECT_EQ(report.Pages().PageCount(), 0);
  EXPECT_EQ(report.ReportState(), rsIdle);

  // The page the failed run was drawing is not carried into the next run.
  report.BeforePrint = nullptr;
  int prints = 0;
  detail.BeforePrint = [&prints](TObject*, bool&) {
    if (++prints == 2) throw Exception("falha");
  };
  EXPECT_THROW(report.PrepareReport(), Exception);
  EXPECT_EQ(report.ReportState(), rsIdle);
  ServeRecords(report, 1);
  report.PrepareReport();
  ASSERT_EQ(report.Pages().PageCount(), 1);
  EXPECT_EQ(PageTexts(report.Pages(), 0), (std::vector<std::string>{"Cabe\xE7"
                                                                    "alho",
                                                                    "Linha"}));
}

TEST_F(ReportPages, TheExpressionHooksSeeFieldsControlsAndDataSets) {
  TRLReport& report = NewReport();
  auto* data = new TRowsDataSet(&Owner, {"NOME", "CIDADE"}, {{"Ana", "Recife"}});
  data->SetName("Dados");
  data->Open();
  auto* source = new TDataSource(&Owner);
  source->SetDataSet(data);
  report.SetDataSource(source);
  TRLLabel& label = AddLabel(AddBand(report, btDetail, 20), "Texto");
  label.SetName("RLLabel1");
  label.SetFriendlyName("Rotulo");
  const std::pair<const char*, const char*> cases[] = {
      {"NOME", "Ana"},
      {"Rotulo", "Texto"},
      {"rllabel1.Font", "Arial 10"},
      {"Dados.CIDADE", "Recife"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(VarToStr(report.EvaluateForControl(label, text)), expected) << text;
  try {
    report.EvaluateForControl(label, "NADA");
    ADD_FAILURE() << "an unknown name was answered";
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), "Undefined identifier \"NADA\"");
  }
  EXPECT_EQ(report.ExpressionControl(), nullptr);

  // A parser given to the report takes its hooks and gives them back when it is replaced.
  auto* parser = new TRLExpressionParser(&Owner);
  report.SetExpressionParser(parser);
  EXPECT_EQ(&report.Parser(), parser);
  EXPECT_EQ(VarToStr(report.EvaluateForControl(label, "CIDADE")), "Recife");
  report.SetExpressionParser(nullptr);
  EXPECT_FALSE(parser->Hooks.IdentifierValue);
  report.SetExpressionParser(parser);
  delete parser;
  EXPECT_EQ(report.ExpressionParser(), nullptr);
}

using ReportEvents = Report;

TEST_F(ReportEvents, FireInTheOrderOfARunWithAPageBreak) {
  std::vector<std::string> log;
  TRLReport& report = NewReport();
  auto logged = [&log](const std::string& name) {
    return [&log, name](TObject*) { log.push_back(name); };
  };
  report.BeforePrint = [&log](TObject*, bool&) { log.push_back("BeforePrint"); };
  report.AfterPrint = logged("AfterPrint");
  report.OnPageStarting = logged("OnPageStarting");
  report.OnPageEnding = logged("OnPageEnding");
  report.OnDataCount = [&log](TObject*, int& count) {
    log.push_back("OnDataCount");
    count = 3;
  };
  auto served = std::make_shared<int>(0);
  report.OnNeedData = [&log, served](TObject*, bool& more) {
    more = ++*served <= 3;
    log.push_back("OnNeedData");
  };
  report.OnDataRecord = [&log](TObject*, int recNo, int, bool&, TRLRecordAction&) {
    log.push_back("OnDataRecord " + std::to_string(recNo));
  };
  TRLLabel& label = AddLabel(report, "");
  label.BeforePrint = [&log](TObject*, bool&) { log.push_back("static BeforePrint"); };
  label.AfterPrint = logged("static AfterPrint");
  const std::pair<TRLBandType, const char*> bands[] = {{btHeader, "header"},
                                                       {btTitle, "title"},
                                                       {btColumnHeader, "column header"},
                                                       {btDetail, "detail"},
                                                       {btColumnFooter, "column footer"},
                                                       {btSummary, "summary"},
                                                       {btFooter, "footer"}};
  for (const auto& [type, name] : bands) {
    TRLBand& band = AddBand(report, type, type == btDetail ? 400 : 20);
    band.AfterPrint = logged(name);
    if (type == btDetail)
      band.BeforePrint = [&log](TObject*, bool&) { log.push_back("detail BeforePrint"); };
  }
  report.PrepareReport();
  const std::vector<std::string> expected = {
      "BeforePrint", "OnDataCount", "OnNeedData", "OnDataRecord 1",
      // The first band opens the page.
      "detail BeforePrint", "static BeforePrint", "static AfterPrint", "header", "title",
      "column header", "OnPageStarting", "detail", "OnNeedData", "OnDataRecord 2",
      "detail BeforePrint", "detail", "OnNeedData", "OnDataRecord 3",
      // The third detail does not fit: the page closes and the next opens without the title.
      "OnPageEnding", "column footer", "footer", "static BeforePrint", "static AfterPrint",
      "header", "column header", "OnPageStarting", "detail BeforePrint", "detail", "OnNeedData",
      "OnDataRecord 4",
      // The end: summary and footers, then the closing of the last page.
      "summary", "column footer", "footer", "OnPageEnding", "AfterPrint"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(report.Pages().PageCount(), 2);
}

using ReportChain = Report;

TEST_F(ReportChain, ThreeReportsFillTheFirstStoreInOrderAndCountItsPages) {
  TRLReport& a = NewReport();
  TRLReport& b = NewReport();
  TRLReport& c = NewReport();
  a.SetNextReport(&b);
  b.SetNextReport(&c);
  a.SetFirstPageNumber(5);
  AddBand(a, btSummary, 20, "A {LastPageNumber}");
  AddBand(b, btDetail, 600, "B");
  ServeRecords(b, 2);
  AddBand(c, btSummary, 20, "C");
  std::vector<int> pageNumbers;
  b.OnPageStarting = [&a, &pageNumbers](TObject*) {
    pageNumbers.push_back(a.FirstPageNumber() + a.PagesStored());
  };
  a.PrepareReport();
  TRLGraphicStorage& store = a.Pages();
  ASSERT_EQ(store.PageCount(), 4);
  EXPECT_EQ(PageTexts(store, 0), std::vector<std::string>{"A 8"});
  EXPECT_EQ(PageTexts(store, 1), std::vector<std::string>{"B"});
  EXPECT_EQ(PageTexts(store, 2), std::vector<std::string>{"B"});
  EXPECT_EQ(PageTexts(store, 3), std::vector<std::string>{"C"});
  EXPECT_EQ(store.GetMacro("LastPageNumber"), "8");
  EXPECT_EQ(pageNumbers, (std::vector<int>{6, 7}));
  EXPECT_EQ(a.PagesStored(), 4);
  EXPECT_EQ(b.Pages().PageCount(), 0);
  EXPECT_EQ(c.MasterReport(), &a);
}

TEST_F(ReportChain, LinksKeepBothEndsAndRefuseALoop) {
  TRLReport& a = NewReport();
  TRLReport& b = NewReport();
  TRLReport& c = NewReport();
  a.SetNextReport(&b);
  b.SetNextReport(&c);
  c.SetNextReport(&a);
  b.SetNextReport(&a);
  c.SetNextReport(&c);
  EXPECT_EQ(c.NextReport(), nullptr);
  EXPECT_EQ(b.NextReport(), &c);
  EXPECT_EQ(a.PriorReport(), nullptr);

  // Taking b into another chain lets go of it in the first.
  TRLReport& d = NewReport();
  d.SetNextReport(&b);
  EXPECT_EQ(a.NextReport(), nullptr);
  EXPECT_EQ(b.PriorReport(), &d);
  delete &b;
  EXPECT_EQ(d.NextReport(), nullptr);
  EXPECT_EQ(c.PriorReport(), nullptr);
}

using ReportOutput = Report;

TEST_F(ReportOutput, SavesWithTheFilterOfTheExtensionElseAsTheStoresDocument) {
  TRLReport& report = NewReport();
  AddBand(report, btSummary, 20, "Total");
  report.SaveReportToFile(Path("x.pdf"));
  // The start-up's standard PDF filter claims the extension.
  EXPECT_EQ(SaveFilterByExtension("x.pdf")->FileName(), Path("x.pdf"));
  EXPECT_EQ(ReadFileBytes(Path("x.pdf")).substr(0, 8), "%PDF-1.5");
  report.SaveReportToFile(Path("x.abc"));
  const std::string document = ReadFileBytes(Path("x.abc"));
  EXPECT_EQ(document.substr(0, 5), std::string("RPF4\x1A", 5));
  EXPECT_NE(document.find("Total"), std::string::npos);
}

TEST_F(ReportOutput, AThousandRecordsOfADataSetMakeAPdfThatQpdfAccepts) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= 1000; ++i)
    rows.push_back({"Registro " + std::to_string(i), std::to_string(i * 7) + ",00"});
  auto* data = new TRowsDataSet(&Owner, {"NOME", "VALOR"}, std::move(rows));
  data->Open();
  auto* source = new TDataSource(&Owner);
  source->SetDataSet(data);
  TRLReport& report = NewReport();
  report.SetDataSource(source);
  AddBand(report, btHeader, 24, "Relat\xF3rio de registros");
  TRLBand& detail = AddBand(report, btDetail, 18);
  for (const char* field : {"NOME", "VALOR"}) {
    TRLLabel& label = AddLabel(detail, field);
    label.SetLeft(field[0] == 'N' ? 0 : 300);
    label.BeforeText = [data, field](TObject*, std::string& text, bool&) {
      text = data->FieldByName(field).AsString();
    };
  }
  AddBand(report, btFooter, 20, "Fim da p\xE1gina");
  report.SaveReportToFile(Path("registros.pdf"));
  EXPECT_GT(report.Pages().PageCount(), 10);
  int status = -1;
  const std::string check = RunTool("qpdf --check '" + Path("registros.pdf") + "'", status);
  EXPECT_EQ(status, 0) << check;
  const std::string text = RunTool("pdftotext '" + Path("registros.pdf") + "' -", status);
  EXPECT_NE(text.find("Registro 1000"), std::string::npos);
  EXPECT_NE(text.find("6965,00"), std::string::npos);
}

TEST_F(ReportOutput, BackgroundModePreparesOnAWorkerWhileTheStoreIsRead) {
  TRLReport& report = NewReport();
  report.SetBackgroundMode(true);
  AddBand(report, btDetail, 300, "Linha");
  ServeRecords(report, 7);
  std::thread::id worker;
  report.BeforePrint = [&worker](TObject*, bool&) { worker = std::this_thread::get_id(); };
  report.PrepareReport();
  int pages = 0;
  while (report.Pages().GetPage(pages)) ++pages;
  EXPECT_EQ(pages, 3);
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(report.Pages().GetMacro("LastPageNumber"), "3");
  EXPECT_EQ(report.BoundsRect(), (TRect{0, 0, 794, 1123}));
}

// A background run that fails (a record whose text cannot be made) raises its error, once, to
// the caller that waits for it: a save through the store's document or through a filter. The
// next run starts clean.
TEST_F(ReportOutput, ABackgroundRunThatFailsRaisesItsErrorToTheCallerThatWaits) {
  TRLReport& report = NewReport();
  report.SetBackgroundMode(true);
  TRLBand& detail = AddBand(report, btDetail, 300);
  int records = 0;
  AddLabel(detail, "Linha").BeforeText = [&records](TObject*, std::string&, bool&) {
    if (++records == 4) throw Exception("registro 4 ileg\xEDvel");
  };
  for (const char* file : {"x.abc", "x.pdf"}) {
    SCOPED_TRACE(file);
    ServeRecords(report, 7);
    records = 0;
    try {
      report.SaveReportToFile(Path(file));
      ADD_FAILURE() << "the failed run passed for done";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "registro 4 ileg\xEDvel");
    }
  }
  ServeRecords(report, 7);
  records = 10;
  report.SaveReportToFile(Path("x.abc"));
  EXPECT_EQ(report.Pages().PageCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Printing, against the private print server (CTest entry banded_printing_tests)

TEST_F(BandedPrintingReport, PrintsWithoutTheDialog) {
  TRLReport& report = NewReport();
  report.SetTitle("Relatorio impresso");
  report.SetPrintDialog(false);
  AddBand(report, btDetail, 600, "Linha");
  ServeRecords(report, 3);
  report.Print();
  EXPECT_EQ(report.Pages().PageCount(), 3);
  EXPECT_EQ(JobsTitled("Relatorio impresso"), 1);
}

}  // namespace report_test
