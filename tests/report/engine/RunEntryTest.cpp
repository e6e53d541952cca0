// The report's run and output entry points over the real engine: PrepareReport with its dataset
// check, template snapshot and restore, script and error report; ShowReport with a preview
// control; the designer entry points; the progress of a run; end to end over client datasets
// into an export filter. Nothing here has a user: no window opens and nothing waits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Threads.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/DesignerDouble.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxForms.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxVariables.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

std::string Packet(const std::string& fields, const std::string& rows) {
  return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET "
         "Version=\"2.0\"><METADATA><FIELDS>" +
         fields + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

void LoadPacket(TClientDataSet& dataSet, const std::string& packet) {
  TMemoryStream stream;
  stream.WriteBuffer(packet.data(), int64_t(packet.size()));
  stream.SetPosition(0);
  dataSet.LoadFromStream(stream);
}

// The report as the service has it: two dataset links on the host form, "vdxDBDataset1" over
// the header and "vdxDBDataset2" over the detail, both client datasets; a template of one page
// 100 pixels high with a master band (30) over the header and a detail band (30) over the detail,
// so that each header record fills one page.
class TServiceReport {
public:
  TServiceReport() {
    LoadPacket(Header, Packet("<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"20\"/>",
                              "<ROW NAME=\"Ann\"/><ROW NAME=\"Bob\"/>"));
    LoadPacket(Detail, Packet("<FIELD attrname=\"ITEM\" fieldtype=\"string\" WIDTH=\"20\"/>",
                              "<ROW ITEM=\"pen\"/><ROW ITEM=\"ink\"/>"));
    Link1->SetName("vdxDBDataset1");
    Link1->SetDataSet(&Header);
    Link2->SetName("vdxDBDataset2");
    Link2->SetDataSet(&Detail);
    Report->DataSets()->Add(Link1);
    Report->DataSets()->Add(Link2);
    auto* page = new TvdxReportPage(Report.get());
    page->SetName("Page1");
    page->SetPaperWidth(200);
    page->SetPaperHeight(std::ceil(100 / PixelsPerMillimetre * 1e8) / 1e8);
    auto* master = new TvdxMasterData(page);
    master->SetName("MasterData1");
    master->SetBounds(0, 0, 200, 30);
    master->SetDataSetName("vdxDBDataset1");
    AddMemo(master, "Memo1", u"[vdxDBDataset1.\"NAME\"]");
    auto* detail = new TvdxDetailData(page);
    detail->SetName("DetailData1");
    detail->SetBounds(0, 40, 200, 30);
    detail->SetDataSetName("vdxDBDataset2");
    AddMemo(detail, "Memo2", u"[vdxDBDataset2.\"ITEM\"]");
    Report->EngineOptions()->NewSilentMode = simSilent;
    Report->CheckDataPage();
  }

  static TvdxMemoView* AddMemo(TvdxBand* band, const std::string& name,
                               const std::u16string& text) {
    auto* memo = new TvdxMemoView(band);
    memo->SetName(name);
    memo->SetBounds(0, 0, 100, 20);
    memo->SetText(text);
    return memo;
  }
  void SetScript(const std::string& text) { Report->ScriptText()->SetText(text); }
  TvdxComponent* Find(const std::string& name) { return Report->FindObject(name); }
  std::string Template() {
    TMemoryStream stream;
    Report->SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  }
  std::string Prepared() {
    TMemoryStream stream;
    dynamic_cast<TvdxPreviewPages&>(*Report->PreviewPages()).SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  }
  int PageCount() { return Report->PreviewPages()->GetPageCount(); }

  TClientDataSet Header{nullptr};
  TClientDataSet Detail{nullptr};
  TComponent Form{nullptr};
  TvdxDBDataset* Link1 = new TvdxDBDataset(&Form);
  TvdxDBDataset* Link2 = new TvdxDBDataset(&Form);
  std::unique_ptr<TvdxReport> Report = std::make_unique<TvdxReport>(nullptr);
};

// Each page with its memos as "name=text", as an export filter receives them.
class TPageMemoFilter : public TvdxCustomExportFilter {
public:
  TPageMemoFilter() : TvdxCustomExportFilter(nullptr, true) { ShowDialog = false; }
  void StartPage(TvdxPage*, int index) override {
    Pages.push_back("page " + std::to_string(index));
  }
  void ExportObject(TvdxComponent* obj) override {
    if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(obj))
      Pages.back() += " " + obj->Name() + "=" + TrimRight(WideToAnsi(memo->GetText()));
  }
  std::vector<std::string> Pages;
};

// A preview control that records what the report tells it.
class TRunPreview : public TvdxCustomPreview {
public:
  void AttachReport() override {
    Calls.push_back("Attach " + std::to_string(PreviewPages->GetPageCount()));
  }
  void LockView() override {}
  void UnlockView() override {}
  void RebuildReport() override {}
  void BeginProgress(TObject*, TvdxProgressType, int) override { Calls.push_back("Begin"); }
  void StepProgress(TObject*, TvdxProgressType, int progress) override {
    Calls.push_back("Step " + std::to_string(progress));
  }
  void EndProgress(TObject*, TvdxProgressType, int) override { Calls.push_back("End"); }
  std::vector<std::string> Calls;
};

// Files of a folder whose names begin with "vd".
int SnapshotFiles(const TScratchFolder& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path))
    count += entry.path().filename().string().starts_with("vd");
  return count;
}

class TFixedClock {
public:
  TFixedClock() {
    SetClock([] { return TDateTime(45000.5); });
  }
  ~TFixedClock() { SetClock({}); }
};

}  // namespace

// The run's promises, one case each: same pages twice, the snapshot file only while running,
// the password, the dataset check by silent mode, the error report after the restore.
TEST(RunEntryTest, PrepareReportKeepsItsPromises) {
  struct TCase {
    const char* Name;
    std::function<void(TServiceReport&, TScratchFolder&)> Check;
  };
  const TCase cases[] = {
      {"two runs give the same prepared report",
       [](TServiceReport& r, TScratchFolder&) {
         const TFixedClock clock;
         ASSERT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
         const std::string first = r.Prepared();
         ASSERT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
         EXPECT_EQ(r.PageCount(), 2);
         EXPECT_EQ(r.Prepared(), first);
       }},
      {"the snapshot files live as long as the run",
       [](TServiceReport& r, TScratchFolder& folder) {
         r.Report->EngineOptions()->UseFileCache = true;
         r.Report->EngineOptions()->TempDir = folder.Path;
         int during = -1;
         r.Report->OnBeginDoc = [&](TvdxReport*) { during = SnapshotFiles(folder); };
         EXPECT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
         EXPECT_EQ(during, 2);
         EXPECT_EQ(folder.FileCount(), 0);
       }},
      {"the memos' texts are kept beside the template's snapshot, not in it: as the memos' lines, "
       "or on disk for a text whose lines read back otherwise",
       [](TServiceReport& r, TScratchFolder& folder) {
         r.Report->EngineOptions()->UseFileCache = true;
         r.Report->EngineOptions()->TempDir = folder.Path;
         static_cast<TvdxMemoView*>(r.Find("Memo2"))->SetText(u"a &quot;text&quot; kept beside");
         std::string snapshot, texts;
         r.Report->OnBeginDoc = [&](TvdxReport*) {
           for (const auto& entry : std::filesystem::directory_iterator(folder.Path)) {
             const std::string bytes = ReadFileBytes(entry.path().string());
             (bytes.find("Memo2") != std::string::npos ? snapshot : texts) = bytes;
           }
         };
         EXPECT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
         EXPECT_EQ(snapshot.find("kept beside"), std::string::npos);
         EXPECT_EQ(snapshot.find("vdxDBDataset1.&#34;NAME"), std::string::npos);
         EXPECT_EQ(texts, "a \"text\" kept beside");
       }},
      {"the password stays and is not asked for",
       [](TServiceReport& r, TScratchFolder&) {
         const TScriptedUiService ui;
         r.Report->ReportOptions()->Password = "secret";
         EXPECT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
         EXPECT_EQ(r.Report->ReportOptions()->Password, "secret");
         EXPECT_TRUE(ui.Calls.empty());
       }},
      {"a missing dataset runs nothing and says nothing under simSilent",
       [](TServiceReport& r, TScratchFolder&) {
         const TScriptedUiService ui;
         r.Report->DataSets()->Add(nullptr)->SetDataSetName("Missing");
         bool began = false;
         r.Report->OnBeginDoc = [&](TvdxReport*) { began = true; };
         EXPECT_FALSE(r.Report->PrepareReport());
         EXPECT_FALSE(began);
         EXPECT_EQ(r.PageCount(), 0);
         EXPECT_EQ(r.Report->Errors()->Text(), "Dataset \"Missing\" does not exist\r\n");
         EXPECT_TRUE(ui.Calls.empty());
       }},
      {"simReThrow raises the errors once the template is back",
       [](TServiceReport& r, TScratchFolder&) {
         r.Report->EngineOptions()->NewSilentMode = simReThrow;
         r.Report->DataSets()->Add(nullptr)->SetDataSetName("Missing");
         EXPECT_EQ(
             MessageOf<Exception>([&] { r.Report->PrepareReport(); }),
             "The following error(s) have occured:\r\nDataset \"Missing\" does not exist\r\n");
         r.Report->DataSets()->Delete(2);
         r.SetScript("begin Memo1.Text := 'changed'; Memo2.Text := '[1 div 0]'; end.");
         std::string memoAtRaise;
         try {
           r.Report->PrepareReport();
         } catch (const Exception& e) {
           EXPECT_TRUE(e.Message().starts_with("The following error(s) have occured:\r\n"))
               << e.Message();
           memoAtRaise =
               TrimRight(WideToAnsi(static_cast<TvdxMemoView*>(r.Find("Memo1"))->GetText()));
         }
         EXPECT_EQ(memoAtRaise, "[vdxDBDataset1.\"NAME\"]");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchFolder folder;
    TServiceReport r;
    c.Check(r, folder);
  }
}

// End to end: the service's two links over client datasets, prepared and exported.
TEST(RunEntryTest, AServiceTemplateIsPreparedAndExportedPageByPage) {
  TServiceReport r;
  ASSERT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
  TPageMemoFilter filter;
  ASSERT_TRUE(r.Report->Export(&filter)) << r.Report->Errors()->Text();
  EXPECT_EQ(filter.Pages, (std::vector<std::string>{"page 0 Memo1=Ann Memo2=pen Memo2=ink",
                                                    "page 1 Memo1=Bob Memo2=pen Memo2=ink"}));
}

// What stops a run, and what it leaves: the errors, the template as it was, no file. A stop by
// the engine's StopReport ends the pages early but completes the run.
TEST(RunEntryTest, AFailedOrStoppedRunLeavesTheTemplateAsItWas) {
  struct TCase {
    const char* Script;
    bool Result;
    int Pages;
    std::string Errors;
  };
  const TCase cases[] = {
      {"begin x := ; end.", false, 0, "Script error at "},
      {"begin Memo1.Left := 50; Memo1.Left := 1 div 0; end.", false, 0, "Division by zero"},
      {"begin Report.Terminated := True; end.", false, 0, ""},
      {"procedure Stop(Sender: Variant);\r\nbegin\r\n  Engine.StopReport;\r\nend;\r\n"
       "begin DetailData1.OnBeforePrint := 'Stop'; end.",
       true, 1, ""},
      {"begin Memo1.Text := 'changed'; Memo1.Left := 50; Memo2.Text := '[1 div 0]'; end.", false, 0,
       "Memo2: "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Script);
    TScratchFolder folder;
    TServiceReport r;
    r.Report->EngineOptions()->UseFileCache = true;
    r.Report->EngineOptions()->TempDir = folder.Path;
    r.SetScript(c.Script);
    const std::string before = r.Template();
    EXPECT_EQ(r.Report->PrepareReport(), c.Result);
    EXPECT_EQ(r.PageCount(), c.Pages);
    EXPECT_EQ(r.Template(), before);
    EXPECT_EQ(folder.FileCount(), 0);
    if (c.Errors.empty())
      EXPECT_EQ(r.Report->Errors()->Count(), 0) << r.Report->Errors()->Text();
    else
      EXPECT_TRUE(r.Report->Errors()->Text().starts_with(c.Errors)) << r.Report->Errors()->Text();
  }
}

// The memos' texts after a run are those a reload of the template gives, whatever the run made of
// them, each memo its own: a script's change is undone, and a text that the written attribute
// does not keep as it is ("&quot;", a lone surrogate) is the text read back from the file.
TEST(RunEntryTest, AfterARunTheMemosHoldTheTextsAReloadGives) {
  TServiceReport r;
  auto* master = static_cast<TvdxBand*>(r.Find("MasterData1"));
  const std::u16string texts[] = {
      u"",
      u"a & b, &quot;quoted&quot; <c>",
      std::u16string(u"lone ") + char16_t(0xD800) + u" half",
      u"two\r\nlines and two breaks\r\n\r\n",
      u"tab\tand [1 + 1]",
      u"&quot; " + std::u16string(65530, u'x') + u"\r\n\u00e9\r\n" + std::u16string(70000, u'y')};
  std::vector<std::string> names{"Memo1", "Memo2"};
  for (const std::u16string& text : texts) {
    names.push_back("Memo" + std::to_string(names.size() + 1));
    TServiceReport::AddMemo(master, names.back(), text)->SetLeft(100);
  }
  r.SetScript("begin Memo1.Text := 'changed'; Memo4.Text := 'changed too'; end.");
  TvdxReport reloaded(nullptr);
  {
    TMemoryStream stream;
    r.Report->SaveToStream(stream);
    stream.SetPosition(0);
    reloaded.LoadFromStream(stream);
  }
  r.Report->ReportOptions()->Password = "secret";
  const TScriptedUiService ui;

  ASSERT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Report->ReportOptions()->Password, "secret");
  EXPECT_TRUE(ui.Calls.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto* memo = dynamic_cast<TvdxMemoView*>(r.Find(name));
    const auto* expected = dynamic_cast<TvdxMemoView*>(reloaded.FindObject(name));
    ASSERT_TRUE(memo && expected);
    EXPECT_TRUE(memo->MemoText() == expected->MemoText());
  }
  EXPECT_TRUE(dynamic_cast<TvdxMemoView*>(r.Find("Memo4"))->MemoText() ==
              u"a & b, \"quoted\" <c>\r\n");
}

// A text split over pages is given back after the run as the lines it had before, whether or not
// a script changed it, and held once: the memo read back shares them with what held them before.
TEST(RunEntryTest, ASplitMemoHoldsTheLinesItHadAgainAfterTheRun) {
  std::u16string text;
  for (int i = 1; i <= 60; ++i)
    text += u"line " + AnsiToWide(std::to_string(i)) + u" of a text split over pages\r\n";
  const struct {
    const char* Script;
    bool Split;
  } cases[] = {{"begin end.", true}, {"begin Long.Text := 'changed'; end.", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    TServiceReport r;
    auto* master = static_cast<TvdxBand*>(r.Find("MasterData1"));
    master->AllowSplit = true;
    master->Stretched = true;
    TvdxMemoView* memo = TServiceReport::AddMemo(master, "Long", text);
    memo->SetLeft(100);
    memo->StretchMode = smActualHeight;
    r.SetScript(c.Script);
    TWideStrings before;
    before.Assign(memo->Memo());

    ASSERT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
    if (c.Split) {
      EXPECT_GT(r.PageCount(), 4);
    }
    const auto* after = dynamic_cast<TvdxMemoView*>(r.Find("Long"));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->MemoText() == text);
    EXPECT_TRUE(after->Memo()->SharesLines(before));
  }
}

// A template folder that cannot take the snapshot: the run does not start, since its template
// could not be given back, and the error says why.
TEST(RunEntryTest, ASnapshotThatCannotBeWrittenRunsNothing) {
  TServiceReport r;
  r.Report->EngineOptions()->UseFileCache = true;
  r.Report->EngineOptions()->TempDir = "/nonexistent/folder/";
  r.Report->ReportOptions()->Password = "secret";
  bool began = false;
  r.Report->OnBeginDoc = [&](TvdxReport*) { began = true; };
  EXPECT_FALSE(r.Report->PrepareReport());
  EXPECT_FALSE(began);
  EXPECT_EQ(r.Report->Errors()->Count(), 1);
  EXPECT_EQ(r.Report->ReportOptions()->Password, "secret");
}

// Without OldStyleProgress the preview is up before the pages, which the queued run brings.
TEST(RunEntryTest, ShowReportPutsThePreviewUpBeforeThePages) {
  TServiceReport r;
  TRunPreview preview;
  r.Report->SetPreview(&preview);
  preview.Calls.clear();
  r.Report->ShowReport();
  EXPECT_EQ(preview.Calls, std::vector<std::string>{"Attach 0"});
  EXPECT_EQ(r.PageCount(), 0);
  CheckSynchronize();
  EXPECT_EQ(r.PageCount(), 2);
  EXPECT_EQ(preview.Calls,
            (std::vector<std::string>{"Attach 0", "Begin", "Step 0", "Step 1", "End"}));

  // Old style, and headless without a preview: prepared at once, nothing queued.
  r.Report->OldStyleProgress = true;
  preview.Calls.clear();
  r.Report->ShowReport();
  EXPECT_EQ(r.PageCount(), 2);
  EXPECT_EQ(preview.Calls,
            (std::vector<std::string>{"Begin", "Step 0", "Step 1", "End", "Attach 2"}));
  r.Report->SetPreview(nullptr);
  EXPECT_EQ(preview.Report, nullptr);
  r.Report->OldStyleProgress = false;
  r.Report->ShowReport();
  EXPECT_EQ(r.PageCount(), 2);
  EXPECT_FALSE(CheckSynchronize());
}

// A preview window as the report sees it: its control notes the run, the window notes what the
// report asks of it, in one log, and a modeless one frees itself when closed.
namespace {

class TRunPreviewForm : public TvdxCustomPreviewWindow {
public:
  explicit TRunPreviewForm(std::vector<std::string>& log) : Log(log) {}
  ~TRunPreviewForm() override {
    Log.push_back("freed");
    if (Control.Report) Control.Report->SetPreview(nullptr);
  }
  TvdxCustomPreview* PreviewControl() override { return &Control; }
  void ApplyReportOptions() override {
    Log.push_back("ApplyReportOptions");
    Control.AttachReport();
  }
  void ShowModal() override {
    Log.push_back("ShowModal");
    // The queued run comes while the window's loop goes.
    CheckSynchronize();
    Log.push_back("pages " + std::to_string(Control.PreviewPages->GetPageCount()));
  }
  void ShowModeless() override { Log.push_back("ShowModeless"); }
  void Close() override {
    Log.push_back("Close");
    if (!Modal) delete this;
  }
  void ShowStatusText(const std::string& text, bool) override { Log.push_back("status " + text); }

  std::vector<std::string>& Log;
  TRunPreview Control;
  bool Modal = true;
};

}  // namespace

// Without a control of its own the report opens the installed window around the window's control:
// set up, announced, then shown modally (the run inside its loop) and freed, or modeless and left
// to itself; a run that fails closes it. Where no window can be made the pages are prepared at
// once, as before.
TEST(RunEntryTest, ShowReportOpensThePreviewWindowWithoutAControl) {
  std::vector<std::string> log;
  TRunPreviewForm* made = nullptr;
  const TvdxPreviewFormFactory installed = SetPreviewFormFactory([&](TvdxReport*) {
    auto form = std::make_unique<TRunPreviewForm>(log);
    made = form.get();
    return form;
  });
  TServiceReport r;
  r.Report->OnPreview = [&](TvdxReport* sender) {
    log.push_back(sender == r.Report.get() && r.Report->PreviewForm() == made &&
                          r.Report->Preview() == &made->Control
                      ? "OnPreview"
                      : "OnPreview of another");
  };
  r.Report->ShowReport();
  EXPECT_EQ(log, (std::vector<std::string>{"ApplyReportOptions", "OnPreview", "ShowModal",
                                           "pages 2", "freed"}));
  EXPECT_EQ(r.Report->Preview(), nullptr);
  EXPECT_EQ(r.Report->PreviewForm(), nullptr);

  log.clear();
  r.Report->PreviewOptions()->Modal = false;
  SetPreviewFormFactory([&](TvdxReport*) {
    auto form = std::make_unique<TRunPreviewForm>(log);
    form->Modal = false;
    made = form.get();
    return form;
  });
  r.Report->ShowPreparedReport();
  EXPECT_EQ(log, (std::vector<std::string>{"ApplyReportOptions", "OnPreview", "ShowModeless"}));
  EXPECT_EQ(r.Report->PreviewForm(), made);
  EXPECT_EQ(made->Control.Report, r.Report.get());
  // A failed run has nothing to show: its window closes.
  log.clear();
  r.SetScript("begin Report.Terminated := True; end.");
  EXPECT_FALSE(r.Report->PrepareReport());
  EXPECT_EQ(log, (std::vector<std::string>{"Close", "freed"}));
  EXPECT_EQ(r.Report->PreviewForm(), nullptr);
  EXPECT_EQ(r.Report->Preview(), nullptr);

  log.clear();
  SetPreviewFormFactory([](TvdxReport*) { return nullptr; });
  r.SetScript("begin end.");
  r.Report->ShowReport();
  EXPECT_EQ(r.PageCount(), 2) << r.Report->Errors()->Text();
  EXPECT_FALSE(CheckSynchronize());
  EXPECT_TRUE(log.empty());
  SetPreviewFormFactory(installed);
}

// The progress window's texts by pass and kind, and the page the preview is told.
TEST(RunEntryTest, ProgressNamesThePassAndTellsThePreviewThePageBefore) {
  struct TCase {
    TvdxProgressType Type;
    bool FinalPass;
    const char* Message;
    std::vector<std::string> Preview;
  };
  const TCase cases[] = {
      {ptRunning, false, "First pass: page 3", {"Begin", "Step 2", "End"}},
      {ptRunning, true, "Preparing page 3", {"Begin", "Step 2", "End"}},
      {ptExporting, true, "Exporting page 3", {}},
      {ptPrinting, true, "Printing page 3", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    TServiceReport r;
    TRunPreview preview;
    r.Report->SetPreview(&preview);
    preview.Calls.clear();
    r.Report->OldStyleProgress = true;
    r.Report->Engine()->FinalPass = c.FinalPass;
    std::vector<int> events;
    r.Report->OnProgress = [&](TvdxReport*, TvdxProgressType, int page) { events.push_back(page); };
    r.Report->StartProgress(c.Type);
    r.Report->UpdateProgress(c.Type, 3);
    ASSERT_NE(r.Report->ProgressForm(), nullptr);
    EXPECT_EQ(r.Report->ProgressForm()->Message(), c.Message);
    r.Report->StopProgress(c.Type);
    EXPECT_EQ(r.Report->ProgressForm(), nullptr);
    EXPECT_EQ(events, std::vector<int>{3});
    EXPECT_EQ(preview.Calls, c.Preview);
  }
}

// A progress window's cancel stops the run at the next row; the pages so far stay.
TEST(RunEntryTest, TheProgressWindowsCancelTerminatesTheReport) {
  TServiceReport r;
  r.Report->OldStyleProgress = true;
  r.Report->OnProgress = [&](TvdxReport* report, TvdxProgressType, int) {
    report->ProgressForm()->Cancel();
  };
  EXPECT_TRUE(r.Report->PrepareReport()) << r.Report->Errors()->Text();
  EXPECT_TRUE(r.Report->Terminated());
  EXPECT_EQ(r.PageCount(), 1);
}

namespace {

// What the designer windows of one test were asked, in order.
std::vector<std::string>& DesignerLog() {
  static std::vector<std::string> log;
  return log;
}

class TLoggingDesigner : public TTestDesigner {
public:
  using TTestDesigner::TTestDesigner;
  ~TLoggingDesigner() override { DesignerLog().push_back("freed"); }
  void SetMDIChild() override { DesignerLog().push_back("MDIChild"); }
  // The modal loop runs what was queued, as the window's event loop would.
  void ShowModal() override {
    DesignerLog().push_back("ShowModal");
    CheckSynchronize();
    Report->Modified = true;
    Report->SetDesigner(nullptr);
  }
  void Show() override { DesignerLog().push_back("Show"); }
  void StartUp() override { DesignerLog().push_back("StartUp"); }
};

class TDesignerClassInstalled {
public:
  TDesignerClassInstalled() {
    DesignerLog().clear();
    DesignerClass = [](TComponent* owner, TvdxReport* report, bool editsPreviewPage) {
      DesignerLog().push_back(editsPreviewPage ? "made for a page" : "made");
      return static_cast<TvdxCustomDesigner*>(
          new TLoggingDesigner(owner, report, editsPreviewPage));
    };
  }
  ~TDesignerClassInstalled() { DesignerClass = FPrevious; }

private:
  // What the start-up installed, for the tests after this one.
  const TvdxDesignerClass FPrevious = DesignerClass;
};

}  // namespace

TEST(RunEntryTest, TheDesignerOpensOnceWithItsStartUpQueued) {
  const TDesignerClassInstalled installed;
  TServiceReport r;
  TTestDesigner open(nullptr, r.Report.get(), false);
  r.Report->SetDesigner(&open);
  r.Report->Modified = true;
  r.Report->DesignReport();
  EXPECT_FALSE(r.Report->DesignPreviewPage());
  EXPECT_TRUE(DesignerLog().empty());
  EXPECT_TRUE(r.Report->Modified);

  r.Report->SetDesigner(nullptr);
  r.Report->DesignReport(true, true);
  EXPECT_EQ(DesignerLog(),
            (std::vector<std::string>{"made", "MDIChild", "ShowModal", "StartUp", "freed"}));
  EXPECT_EQ(r.Report->Designer(), nullptr);

  DesignerLog().clear();
  r.Report->Modified = false;
  EXPECT_TRUE(r.Report->DesignPreviewPage());
  EXPECT_EQ(DesignerLog(), (std::vector<std::string>{"made for a page", "ShowModal", "freed"}));

  DesignerClass = nullptr;
  r.Report->DesignReport();
  EXPECT_EQ(r.Report->Designer(), nullptr);
}

// Scripts reach the engine's anchors and the report's ShowReport, headless with no window. While
// the report's script runs (its main block, a preview click's procedure) ShowReport does nothing:
// compiling the script anew would free the statements being run.
TEST(RunEntryTest, ScriptsUseAnchorsAndShowReport) {
  TServiceReport r;
  r.SetScript(
      "procedure MasterBefore(Sender: Variant);\r\nbegin\r\n  Engine.AddAnchor('Master');\r\n"
      "end;\r\n"
      "procedure DetailBefore(Sender: Variant);\r\nbegin\r\n"
      "  vdxGlobalVariables['AnchorPage'] := vdxGlobalVariables['AnchorPage'] + "
      "IntToStr(Engine.GetAnchorPage('Master'));\r\nend;\r\n"
      "procedure Click(Sender: Variant; Button: Integer; Shift: Integer; var Modified: "
      "Boolean);\r\n"
      "begin\r\n  Report.ShowReport;\r\n  Modified := True;\r\nend;\r\n"
      "begin\r\n  MasterData1.OnBeforePrint := 'MasterBefore';\r\n"
      "  DetailData1.OnBeforePrint := 'DetailBefore';\r\n  Report.ShowReport;\r\n  Memo1.Left := "
      "5;\r\nend.");
  const TScriptedUiService ui;
  GlobalVariables().SetVariables("AnchorPage", "");
  static_cast<TvdxDataBand*>(r.Find("MasterData1"))->StartNewPage = true;
  int runs = 0;
  r.Report->OnBeginDoc = [&](TvdxReport*) { ++runs; };
  r.Report->ShowReport();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(r.Report->Errors()->Text(), "");
  EXPECT_EQ(r.PageCount(), 2);
  EXPECT_EQ(GlobalVariables().GetVariables("AnchorPage").AsString(), "1122");
  EXPECT_TRUE(ui.Calls.empty());
  GlobalVariables().Clear();

  auto* memo = static_cast<TvdxView*>(r.Find("Memo1"));
  memo->OnPreviewClick = "Click";
  bool modified = false;
  r.Report->DoPreviewClick(memo, mbLeft, {}, modified, false);
  EXPECT_TRUE(modified);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(r.PageCount(), 2);
}
