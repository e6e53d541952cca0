// Report job benchmark: one "P" job of the service's polling pass, from the header and detail
// tables to the PDF, with the orders report of bench_report_engine saved as a template (region,
// city and order groups with item counts and sums in their footers, a page header and footer, a
// grand total, a description wrapping to 1-3 lines). The header table holds the job; the detail
// table holds the item rows with their order's region, city, number and customer. Without an
// argument it runs 10,000, 100,000 and 1,000,000 item rows, each in a process of its own,
// alternating with the peer (peers/report_job.py: python3-dbf reading the same tables and
// python3-reportlab writing the same report), and prints rows per second, PDF size and peak
// memory of both and the ratios; a run that fails is printed as failed and the others go on.
// "compare ROWS TIMES" runs that row count alone, ours and the peer's in turn TIMES times, and
// compares the best of each. With a row count it runs that count alone and prints one line of
// figures. "objects" runs a job of one item row whose template holds 40,000 small memos in one
// band, and the clearing of that template which the next job starts with, beside the same with
// 4,000: no outside program does this work, so the peer is our own smaller run, and the time per
// object of both shows whether the work grows with the objects or with their square; a run of
// 80,000, whose band no longer fits a page, is set beside the 40,000 the same way, and 40,000
// memos stacked at one place beside 4,000; "objects N" ("stacked N") runs N objects alone. The
// job's time holds the polling pass's wait for the tables to settle, the same at both sizes; its
// processor time, printed beside it, holds only the work, and "work_seconds" the time from the
// claim of the tables on, without the wait. "I" alone starts the printing tests' print server and
// runs 100,000 rows printed on its queue "pdf" beside the same exported as a PDF, twice in turn:
// the time up to the pages handed to the server, processor time and peak memory of each. "memo"
// runs jobs of a template whose one memo, in a band split over pages, holds a text of 1, 5 and 15
// MB beside peers/memo_job.py (python3-reportlab wrapping the same text, read from the same
// template, to pages of the same width and writing them as a PDF), and a job of a memo of 1 KB,
// whose peak stands for the process's baseline; it prints the time, the pages, and the peak
// memory over the baseline as a multiple of the text; "memo BYTES" runs one size alone.
// "memo-box" does the same with the memo kept at its height of one line, the text overflowing it
// (the peer still writes every line). "E" or "W" before the other arguments makes the jobs Excel
// or RTF jobs of the same report; "E" or "W" alone runs 100,000 and 1,000,000 rows of that kind,
// each in a process of its own, beside the PDF job of the same rows as the peer, and prints the
// growth of the peak from the one to the other; "I ROWS" runs one printed job. Run by hand; no test
// asserts on it.
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ChildFigures.h"
#include "OrderRows.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "service/Principal.h"
#include "service/jobs/DModule.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "startup/Startup.h"
#include "support/DbfWriter.h"

using namespace report;

namespace {

namespace fs = std::filesystem;
using namespace orderrows;

std::string Money(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The detail table: one row per item, its order's columns beside it. Items are numbered on
// from order to order, so row n is item n; the rows go to the file as they are made, since a
// million of them would not fit in memory at once.
bool WriteItems(const fs::path& file, int rows) {
  TDbfFixture table;
  table.Fields = {{"ITEM", 'N', 8},    {"REGION", 'C', 12},   {"CITY", 'C', 12},
                  {"ORDERNO", 'N', 8}, {"CUSTOMER", 'C', 16}, {"DESCR", 'C', 160},
                  {"QTY", 'N', 4},     {"PRICE", 'N', 10, 2}, {"AMOUNT", 'N', 12, 2}};
  int order = 0;
  return WriteDbfFixtureRows(file.string(), table, size_t(rows), [&order](size_t row) {
    const int d = int(row);
    while (d >= FirstItem(order) + ItemCount(order)) ++order;
    return std::vector<std::string>{
        std::to_string(d + 1),       Region(order),   City(order),
        std::to_string(order + 1),   Customer(order), Description(d),
        std::to_string(Quantity(d)), Money(Price(d)), Money(Quantity(d) * Price(d))};
  });
}

bool WriteHeader(const fs::path& file, const fs::path& detail, const fs::path& model,
                 const fs::path& output, char kind) {
  TDbfFixture table;
  table.Fields = {{"ARQ_DET", 'C', 60},
                  {"MOD_REL", 'C', 200},
                  {"TIPO_EXP", 'C', 1},
                  {"SAIDA_EXP", 'C', 200},
                  {"NOM_IMPWIN", 'C', 40}};
  // A job of kind 'I' prints on the print server's queue "pdf".
  table.Rows = {{detail.filename().string(), model.string(), std::string(1, kind),
                 kind == 'I' ? "" : output.string(), kind == 'I' ? "pdf" : ""}};
  return WriteDbfFixture(file.string(), table);
}

// The orders report over the form's links, as bench_report_engine lays it out.
class TModelo {
public:
  explicit TModelo(TFPrincipal& form) : FItems(*form.Trabalhos().Relatorio().vdxDBDataset2) {
    FReport.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset);
    FReport.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset2);
    FPage = new TvdxReportPage(&FReport);
    FPage->CreateUniqueName();
    FPage->LeftMargin = FPage->RightMargin = FPage->TopMargin = FPage->BottomMargin = 10;
    FPage->UpdateDimensions();
    Build();
  }
  void Save(const fs::path& file) { FReport.SaveToFile(file.string()); }

private:
  template <class TBand>
  TBand& AddBand(double top, double height) {
    auto* band = new TBand(FPage);
    band->CreateUniqueName();
    band->SetBounds(0, top, FPage->Width(), height);
    return *band;
  }

  TvdxMemoView& AddMemo(TvdxBand& band, double left, double width, const std::u16string& text) {
    auto* memo = new TvdxMemoView(&band);
    memo->CreateUniqueName();
    memo->SetBounds(left, 0, width, band.Height());
    memo->SetText(text);
    return *memo;
  }

  void AddGroup(double top, const std::u16string& field, const std::u16string& text) {
    auto& header = AddBand<TvdxGroupHeader>(top, 20);
    header.Condition = "vdxDBDataset2.\"" + WideToUtf8(field) + "\"";
    AddMemo(header, 0, 400, text);
  }

  void Build() {
    auto& header = AddBand<TvdxPageHeader>(0, 40);
    AddMemo(header, 0, 400, u"Orders by region and city");
    auto& captions = AddBand<TvdxChild>(44, 18);
    header.SetChild(&captions);
    const double left[] = {0, 60, 390, 440, 520};
    const double width[] = {60, 330, 50, 80, 90};
    const char16_t* const titles[] = {u"Item", u"Description", u"Qty", u"Price", u"Amount"};
    for (int i = 0; i < 5; ++i) AddMemo(captions, left[i], width[i], titles[i]);
    AddGroup(100, u"REGION", u"[vdxDBDataset2.\"REGION\"]");
    AddGroup(130, u"CITY", u"[vdxDBDataset2.\"CITY\"]");
    AddGroup(160, u"ORDERNO", u"Order [vdxDBDataset2.\"ORDERNO\"]  [vdxDBDataset2.\"CUSTOMER\"]");
    auto& item = AddBand<TvdxMasterData>(190, 18);
    item.SetDataSet(&FItems);
    item.Stretched = true;
    const char16_t* const fields[] = {u"ITEM", u"DESCR", u"QTY", u"PRICE", u"AMOUNT"};
    for (int i = 0; i < 5; ++i) {
      const std::u16string format = i > 2 ? u" #n%2.2f" : u"";
      TvdxMemoView& memo =
          AddMemo(item, left[i], width[i],
                  u"[vdxDBDataset2.\"" + std::u16string(fields[i]) + u"\"" + format + u"]");
      if (i == 1) memo.StretchMode = smActualHeight;
      if (i > 1) memo.HAlign = haRight;
    }
    const std::u16string band = Utf8ToWide(item.Name());
    const std::u16string sum = u"[SUM(<vdxDBDataset2.\"AMOUNT\">," + band + u") #n%2.2f]";
    const std::u16string count = u"[COUNT(" + band + u")]";
    AddMemo(AddBand<TvdxGroupFooter>(220, 20), 0, 400,
            u"Items: " + count + u"  Order total: " + sum);
    AddMemo(AddBand<TvdxGroupFooter>(250, 20), 0, 600,
            u"[vdxDBDataset2.\"CITY\"]: " + count + u" items, total " + sum);
    AddMemo(AddBand<TvdxGroupFooter>(280, 20), 0, 600,
            u"[vdxDBDataset2.\"REGION\"]: " + count + u" items, total " + sum);
    AddMemo(AddBand<TvdxPageFooter>(320, 20), 0, 200, u"Page [Page#]");
    AddMemo(AddBand<TvdxReportSummary>(350, 20), 0, 600,
            u"Grand total: " + count + u" items, " + sum);
  }

  TvdxReport FReport{nullptr};
  TvdxDBDataset& FItems;
  TvdxReportPage* FPage = nullptr;
};

// That many memos in rows of 200 across one data band over the item rows, a tenth of them
// showing a field; stacked, that many memos of 10 x 10 holding "x", all at the top left corner of
// the report's title. The objects are named on a page outside the report, which joins it at the
// end: a name given inside a report is checked against every object of it.
class TModeloLargo {
public:
  TModeloLargo(TFPrincipal& form, int objects, bool stacked) {
    FReport.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset);
    FReport.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset2);
    auto* page = new TvdxReportPage(nullptr);
    page->SetName("Page1");
    if (stacked) {
      auto* title = new TvdxReportTitle(page);
      title->SetName("ReportTitle1");
      title->SetBounds(0, 20, 718, 20);
      for (int i = 0; i < objects; ++i) {
        auto* memo = new TvdxMemoView(title);
        memo->SetName("Memo" + std::to_string(i + 1));
        memo->SetBounds(0, 0, 10, 10);
        memo->SetText(u"x");
      }
      page->SetParent(&FReport);
      return;
    }
    auto* band = new TvdxMasterData(page);
    band->SetName("MasterData1");
    band->SetDataSet(form.Trabalhos().Relatorio().vdxDBDataset2);
    const int rows = (objects + Across - 1) / Across;
    band->SetBounds(0, 20, 718, rows * 5);
    for (int i = 0; i < objects; ++i) {
      auto* memo = new TvdxMemoView(band);
      memo->SetName("Memo" + std::to_string(i + 1));
      memo->SetBounds(i % Across * 3.5, i / Across * 5, 3.5, 5);
      memo->SetText(i % 10 == 0 ? u"[vdxDBDataset2.\"ITEM\"]"
                                : u"V" + Utf8ToWide(std::to_string(i)));
    }
    page->SetParent(&FReport);
  }
  void Save(const fs::path& file) { FReport.SaveToFile(file.string()); }

private:
  static constexpr int Across = 200;
  TvdxReport FReport{nullptr};
};

// A memo text of bytes characters of ASCII: numbered lines of 40 to 300 characters in words, so
// that the longer ones wrap, CR LF between them.
std::u16string LongText(size_t bytes) {
  std::string text;
  text.reserve(bytes + 320);
  for (int line = 1; text.size() < bytes; ++line) {
    if (line > 1) text += "\r\n";
    const size_t end = text.size() + 40 + size_t(line) * 37 % 260;
    text += "Line " + std::to_string(line) + ":";
    for (int j = 0; text.size() < end; ++j) text += std::string(" ") + Words[(line + 5 * j) % 12];
  }
  text.resize(bytes);
  return AnsiToWide(text);
}

// One data row whose band splits over pages, holding a memo that stretches to that text; with box,
// the memo keeps its height of one line, as a title's text box does, and its text overflows it.
void SaveMemoTemplate(const fs::path& file, size_t bytes, bool box) {
  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  page->CreateUniqueName();
  page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
  page->UpdateDimensions();
  auto* band = new TvdxMasterData(page);
  band->CreateUniqueName();
  band->SetBounds(0, 20, page->Width(), 20);
  band->SetRowCount(1);
  band->AllowSplit = !box;
  band->Stretched = !box;
  auto* memo = new TvdxMemoView(band);
  memo->CreateUniqueName();
  memo->SetBounds(0, 0, 700, 20);
  if (!box) memo->StretchMode = smActualHeight;
  memo->SetText(LongText(bytes));
  report.SaveToFile(file.string());
}

// app/ beside a link to this program stands for the executable's folder with its settings.
fs::path PrepareFolders(const fs::path& root) {
  for (const char* folder : {"app", "inbox", "pdf"}) fs::create_directories(root / folder);
  fs::create_symlink(fs::read_symlink("/proc/self/exe"), root / "app" / "quelvimo");
  std::ofstream(root / "app" / "conf_bol.ini", std::ios::binary)
      << "[Parametros]\r\nPastaBoleto=" << (root / "inbox/").string()
      << "\r\nPastaPDF=" << (root / "pdf/").string()
      << "\r\nPastaMOD=" << (root / "inbox/").string()
      << "\r\nVisualizar=0\r\nTempo=0\r\nVer_Prod=\r\n";
  return root / "app" / "quelvimo";
}

// The tables are written by a process of its own, so that their rows in memory do not count in
// the job's peak.
bool WriteTables(const fs::path& inbox, int rows, const fs::path& output, char kind = 'P') {
  const pid_t child = fork();
  if (child == 0)
    _exit(WriteItems(inbox / "det1.dbf", rows) &&
                  WriteHeader(inbox / "_rel1.dbf", inbox / "det1.dbf", inbox / "modelo.vd3", output,
                              kind)
              ? 0
              : 1);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  for (const char* table : {"_rel1.dbf", "det1.dbf"})
    fs::last_write_time(inbox / table, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  return true;
}

// The processor time of this process so far, all threads, user and system.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The output file of a job of kind.
const char* OutputName(char kind) {
  return kind == 'E' ? "report.xls" : kind == 'W' ? "report.rtf" : "report.pdf";
}

// When the polling pass claims the header table by renaming it: the job's work starts there,
// after the pass's wait for the tables to settle. A thread blocked on the folder's events costs
// the job no processor time.
class TClaimWatch {
public:
  explicit TClaimWatch(const fs::path& inbox)
      : FEvents(inotify_init1(IN_CLOEXEC)),
        FWatch(inotify_add_watch(FEvents, inbox.c_str(), IN_MOVED_FROM)),
        FThread([this] { Watch(); }) {}
  ~TClaimWatch() { Stop(); }

  // The moment of the claim; the time of the call when none was seen.
  std::chrono::steady_clock::time_point Stop() {
    if (FThread.joinable()) {
      // Removing the watch wakes the thread with its last event.
      inotify_rm_watch(FEvents, FWatch);
      FThread.join();
      close(FEvents);
    }
    return FClaimed.value_or(std::chrono::steady_clock::now());
  }

private:
  void Watch() {
    alignas(inotify_event) char events[4096];
    for (;;) {
      const ssize_t read = ::read(FEvents, events, sizeof events);
      if (read <= 0) return;
      for (char* at = events; at < events + read;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->mask & IN_IGNORED) return;
        if (!FClaimed && event->len > 0 && std::string_view(event->name) == "_rel1.dbf")
          FClaimed = std::chrono::steady_clock::now();
        at += sizeof(inotify_event) + event->len;
      }
    }
  }

  int FEvents;
  int FWatch;
  std::optional<std::chrono::steady_clock::time_point> FClaimed;
  std::thread FThread;
};

// One job of kind of the given number of item rows, over the orders report or, with objects, the
// template of that many memos (stacked at one place with stacked); prints its figures as one line
// of key=value pairs (the output's size as pdf, none for a printed job): seconds from the pass's
// start, work_seconds from the claim of the tables, which ends the wait for them to settle.
int RunJob(int rows, int objects, bool stacked, char kind, char* program, const fs::path& root) {
  int qtArgc = 1;
  char* qtArgv[] = {program, nullptr};
  TApplication application(qtArgc, qtArgv, true);
  const fs::path exe = PrepareFolders(root);
  const fs::path pdf = root / "pdf" / OutputName(kind);
  if (!WriteTables(root / "inbox", rows, pdf, kind)) return 1;
  int failed = 0;
  double seconds = 0;
  double workSeconds = 0;
  double cpuSeconds = 0;
  double clearSeconds = 0;
  {
    TDM dm(nullptr);
    TFPrincipal form(nullptr, exe.string());
    form.LigaDados(dm);
    if (objects > 0)
      TModeloLargo(form, objects, stacked).Save(root / "inbox" / "modelo.vd3");
    else
      TModelo(form).Save(root / "inbox" / "modelo.vd3");
    TClaimWatch claim(root / "inbox");
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    failed = form.RunOnce();
    const auto end = std::chrono::steady_clock::now();
    seconds = std::chrono::duration<double>(end - start).count();
    workSeconds = std::chrono::duration<double>(end - claim.Stop()).count();
    cpuSeconds = CpuSeconds() - cpuStart;
    // The next job's template clears this one first.
    const auto clearStart = std::chrono::steady_clock::now();
    form.Trabalhos().Relatorio().vdxReport->Clear();
    clearSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clearStart).count();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long long bytes = fs::exists(pdf) ? static_cast<long long>(fs::file_size(pdf)) : 0;
  std::printf(
      "rows=%d objects=%d seconds=%.3f work_seconds=%.3f cpu_seconds=%.3f clear_seconds=%.3f "
      "pdf=%lld peak_kib=%ld failed=%d\n",
      rows, objects, seconds, workSeconds, cpuSeconds, clearSeconds, bytes, usage.ru_maxrss,
      failed);
  std::fflush(stdout);
  return failed == 0 && (bytes > 0 || kind == 'I') ? 0 : 1;
}

// One job of the memo template with a text of that many bytes; prints its figures as one line of
// key=value pairs. The template and the job's table are written by a process of its own, so that
// the text in memory there does not count in the job's peak.
int RunMemoJob(size_t bytes, bool box, char* program, const fs::path& root) {
  int qtArgc = 1;
  char* qtArgv[] = {program, nullptr};
  TApplication application(qtArgc, qtArgv, true);
  const fs::path exe = PrepareFolders(root);
  const fs::path inbox = root / "inbox";
  const fs::path pdf = root / "pdf" / "memo.pdf";
  const pid_t child = fork();
  if (child == 0) {
    SaveMemoTemplate(inbox / "modelo.vd3", bytes, box);
    _exit(WriteHeader(inbox / "_rel1.dbf", "", inbox / "modelo.vd3", pdf, 'P') ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  fs::last_write_time(inbox / "_rel1.dbf",
                      fs::file_time_type::clock::now() - std::chrono::minutes(1));
  int failed = 0;
  double seconds = 0;
  {
    TDM dm(nullptr);
    TFPrincipal form(nullptr, exe.string());
    form.LigaDados(dm);
    const auto start = std::chrono::steady_clock::now();
    failed = form.RunOnce();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long long pdfBytes = fs::exists(pdf) ? static_cast<long long>(fs::file_size(pdf)) : 0;
  std::printf("bytes=%zu seconds=%.3f pdf=%lld peak_kib=%ld failed=%d\n", bytes, seconds, pdfBytes,
              usage.ru_maxrss, failed);
  std::fflush(stdout);
  return failed == 0 && pdfBytes > 0 ? 0 : 1;
}

double Rate(const TFigures& f) { return f.at("rows") / f.at("seconds"); }
// The job's time without the pass's wait for its tables to settle; the peer waits for nothing.
double WorkSeconds(const TFigures& f) {
  return f.count("work_seconds") ? f.at("work_seconds") : f.at("seconds");
}
double WorkRate(const TFigures& f) { return f.at("rows") / WorkSeconds(f); }
double PeakMiB(const TFigures& f) { return f.at("peak_kib") / 1024; }

void Print(const char* who, const TFigures& f) {
  std::printf("%-5s %7.0f %9.3f %9.3f %10.0f %10.0f %10.1f %9.1f\n", who, f.at("rows"),
              f.at("seconds"), WorkSeconds(f), Rate(f), WorkRate(f), f.at("pdf") / 1024,
              PeakMiB(f));
}

fs::path NewFolder(const char* name) {
  std::string pattern = (fs::temp_directory_path() / name).string() + "-XXXXXX";
  return mkdtemp(pattern.data());
}

// Each row count is run times over, ours and the peer's in turn, so that both meet the same load;
// the ratios compare the best run of each (ours by the job's work), with the wait for the tables
// to settle and without it.
int Compare(const char* program, const std::vector<int>& counts, int times) {
  int status = 0;
  std::map<int, TFigures> ourRuns;
  std::printf("%-5s %7s %9s %9s %10s %10s %10s %9s\n", "who", "rows", "seconds", "work s", "rows/s",
              "work/s", "PDF KiB", "peak MiB");
  for (int rows : counts) {
    std::optional<TFigures> ours;
    std::optional<TFigures> peer;
    for (int run = 0; run < times; ++run) {
      const fs::path folder = NewFolder("bench-report-job");
      const std::optional<TFigures> our = ChildFigures(
          "'" + std::string(program) + "' " + std::to_string(rows) + " '" + folder.string() + "'",
          "rows");
      if (our)
        Print("ours", *our);
      else
        status = 1, std::printf("ours  %7d failed\n", rows);
      if (our && (!ours || WorkRate(*our) > WorkRate(*ours))) ours = our;
      // The peer reads the same tables, written again since the job deleted them.
      const fs::path inbox = folder / "inbox";
      fs::create_directories(inbox);
      const bool tables = WriteTables(inbox, rows, folder / "peer.pdf");
      const std::optional<TFigures> their =
          !tables ? std::nullopt
                  : ChildFigures("/usr/bin/python3 " QUELVIMO_BENCH_PEERS_DIR "/report_job.py '" +
                                     (inbox / "_rel1.dbf").string() + "' '" +
                                     (inbox / "det1.dbf").string() + "' '" +
                                     (folder / "peer.pdf").string() + "'",
                                 "rows");
      if (their)
        Print("peer", *their);
      else
        std::printf("peer  %7d failed\n", rows);
      if (their && (!peer || Rate(*their) > Rate(*peer))) peer = their;
      fs::remove_all(folder);
    }
    if (ours) ourRuns[rows] = *ours;
    if (ours && peer)
      std::printf(
          "ours/peer%s: speed %.1f x with the settle wait (%.3f s of it), %.1f x on the job's work "
          "(target 10 x on the work), PDF bytes %.2f x, peak memory %.2f x\n",
          times > 1 ? " (best runs)" : "", Rate(*ours) / Rate(*peer),
          ours->at("seconds") - WorkSeconds(*ours), WorkRate(*ours) / Rate(*peer),
          ours->at("pdf") / peer->at("pdf"), PeakMiB(*ours) / PeakMiB(*peer));
  }
  if (ourRuns.count(100000))
    std::printf("peak at 100,000 rows: %.1f MiB (target under 100)\n", PeakMiB(ourRuns[100000]));
  return status;
}

// The job of many objects spread at 4,000, 40,000 and 80,000 and stacked at 4,000 and 40,000, each
// in a process of its own, twice in turn; the best runs are compared per object.
int CompareObjects(const char* program) {
  std::map<std::pair<std::string, int>, TFigures> runs;
  std::printf("%-8s %-8s %10s %12s %10s %12s %10s %10s %9s\n", "layout", "objects", "seconds",
              "us/object", "CPU s", "CPU us/obj", "cleared s", "PDF KiB", "peak MiB");
  const std::pair<const char*, int> jobs[] = {{"objects", 4000},
                                              {"objects", 40000},
                                              {"objects", 80000},
                                              {"stacked", 4000},
                                              {"stacked", 40000}};
  for (int run = 0; run < 2; ++run)
    for (const auto& [layout, objects] : jobs) {
      const fs::path folder = NewFolder("bench-report-job");
      const std::optional<TFigures> our =
          ChildFigures("'" + std::string(program) + "' " + layout + " " + std::to_string(objects) +
                           " '" + folder.string() + "'",
                       "rows");
      fs::remove_all(folder);
      if (!our) {
        std::printf("%-8s %-8d failed\n", layout, objects);
        return 1;
      }
      std::printf("%-8s %-8d %10.3f %12.1f %10.3f %12.1f %10.3f %10.1f %9.1f\n", layout, objects,
                  our->at("seconds"), our->at("seconds") / objects * 1e6, our->at("cpu_seconds"),
                  our->at("cpu_seconds") / objects * 1e6, our->at("clear_seconds"),
                  our->at("pdf") / 1024, PeakMiB(*our));
      TFigures& best = runs[{layout, objects}];
      if (best.empty() || our->at("seconds") < best.at("seconds")) best = *our;
    }
  const auto best = [&runs](int objects) -> TFigures& { return runs[{"objects", objects}]; };
  std::printf(
      "no outside program prints such a template: 40,000 objects beside our 4,000 (best "
      "runs): %.1f x the job's time, %.1f x its processor time and %.1f x the clearing's for "
      "10 x the objects (linear: about 10)\n",
      best(40000).at("seconds") / best(4000).at("seconds"),
      best(40000).at("cpu_seconds") / best(4000).at("cpu_seconds"),
      best(40000).at("clear_seconds") / std::max(best(4000).at("clear_seconds"), 1e-6));
  std::printf(
      "80,000 objects beside our 40,000: %.1f x the job's time, %.1f x its processor time and "
      "%.1f x the clearing's for 2 x the objects (linear: about 2)\n",
      best(80000).at("seconds") / best(40000).at("seconds"),
      best(80000).at("cpu_seconds") / best(40000).at("cpu_seconds"),
      best(80000).at("clear_seconds") / std::max(best(40000).at("clear_seconds"), 1e-6));
  const TFigures& few = runs[{"stacked", 4000}];
  const TFigures& many = runs[{"stacked", 40000}];
  std::printf(
      "40,000 objects stacked at one place beside 4,000: %.1f x the job's time, %.1f x its "
      "processor time and %.1f x the clearing's for 10 x the objects (linear: about 10)\n",
      many.at("seconds") / few.at("seconds"), many.at("cpu_seconds") / few.at("cpu_seconds"),
      many.at("clear_seconds") / std::max(few.at("clear_seconds"), 1e-6));
  return 0;
}

// The pages of a PDF by pdfinfo; 0 when it cannot tell.
int PdfPages(const fs::path& pdf) {
  FILE* output = popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
  if (!output) return 0;
  int pages = 0;
  char line[512];
  while (std::fgets(line, sizeof line, output))
    if (std::string_view(line).starts_with("Pages:")) pages = std::atoi(line + 6);
  pclose(output);
  return pages;
}

// Ours, then the peer, on the same template for each size, each in a process of its own; the
// job of a 1 KB text gives the baseline the peaks are measured over.
int CompareMemo(const char* program, const char* mode, const std::vector<size_t>& sizes) {
  constexpr double MiB = 1024 * 1024;
  int status = 0;
  std::optional<double> baseKib;
  std::printf("%-9s %-5s %9s %7s %9s %10s %14s\n", "text MB", "who", "seconds", "pages", "PDF KiB",
              "peak MiB", "over base/text");
  for (size_t bytes : sizes) {
    const fs::path folder = NewFolder("bench-report-job");
    const std::optional<TFigures> our =
        ChildFigures("'" + std::string(program) + "' " + mode + " " + std::to_string(bytes) + " '" +
                         folder.string() + "'",
                     "bytes");
    const fs::path ourPdf = folder / "pdf" / "memo.pdf";
    const fs::path template_ = folder / "inbox" / "modelo.vd3";
    const fs::path peerPdf = folder / "peer.pdf";
    std::optional<TFigures> peer;
    if (our) {
      peer = ChildFigures("/usr/bin/python3 " QUELVIMO_BENCH_PEERS_DIR "/memo_job.py '" +
                              template_.string() + "' '" + peerPdf.string() + "'",
                          "bytes");
      if (!baseKib) baseKib = our->at("peak_kib");
    }
    const auto row = [&](const char* who, const std::optional<TFigures>& f, const fs::path& pdf) {
      if (!f) {
        std::printf("%-9.3f %-5s failed\n", double(bytes) / MiB, who);
        return;
      }
      const double over = (f->at("peak_kib") - *baseKib) * 1024 / double(bytes);
      std::printf("%-9.3f %-5s %9.3f %7d %9.1f %10.1f %14.1f\n", double(bytes) / MiB, who,
                  f->at("seconds"), PdfPages(pdf), f->at("pdf") / 1024, f->at("peak_kib") / 1024,
                  who[0] == 'o' ? over : 0.0);
    };
    row("ours", our, ourPdf);
    row("peer", peer, peerPdf);
    if (!our) status = 1;
    if (our && peer)
      std::printf("ours/peer: time %.2f x, peak memory %.2f x\n",
                  our->at("seconds") / peer->at("seconds"),
                  our->at("peak_kib") / peer->at("peak_kib"));
    fs::remove_all(folder);
  }
  return status;
}

// Jobs of kind at 100,000 and 1,000,000 rows, each in a process of its own, beside the PDF job of
// the same rows: seconds and peak memory of each, and how much the peak grows with ten times the
// rows.
int CompareKind(const char* program, char kind) {
  std::map<int, TFigures> ours;
  std::printf("%-5s %8s %10s %12s %9s\n", "job", "rows", "seconds", "output KiB", "peak MiB");
  for (int rows : {100000, 1000000})
    for (char job : {kind, 'P'}) {
      const fs::path folder = NewFolder("bench-report-job");
      const std::optional<TFigures> run =
          ChildFigures("'" + std::string(program) + "' " + job + " " + std::to_string(rows) + " '" +
                           folder.string() + "'",
                       "rows");
      fs::remove_all(folder);
      if (!run) {
        std::printf("%-5c %8d failed\n", job, rows);
        return 1;
      }
      std::printf("%-5c %8d %10.2f %12.0f %9.1f\n", job, rows, run->at("seconds"),
                  run->at("pdf") / 1024, PeakMiB(*run));
      if (job == kind) ours[rows] = *run;
    }
  std::printf("%c peak at 1,000,000 rows: %.2f x the peak at 100,000 (target at most 1.5 x)\n",
              kind, PeakMiB(ours[1000000]) / PeakMiB(ours[100000]));
  return 0;
}

// The private print server of the printing tests, started in a folder of its own for as long as
// the object lives; the jobs run here and in the processes started meanwhile print there.
class TPrintServer {
public:
  TPrintServer() : FFolder(NewFolder("bench-print-server")) {
    if (std::system(
            ("bash " QUELVIMO_CUPS_TEST_SERVER " start '" + FFolder.string() + "/cups'").c_str()) !=
        0)
      return;
    std::ifstream server(FFolder / "cups" / "server");
    std::string address;
    if (!std::getline(server, address)) return;
    setenv("CUPS_SERVER", address.c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    FRunning = true;
  }
  ~TPrintServer() {
    std::system(
        ("bash " QUELVIMO_CUPS_TEST_SERVER " stop '" + FFolder.string() + "/cups'").c_str());
    fs::remove_all(FFolder);
  }
  bool Running() const { return FRunning; }

private:
  fs::path FFolder;
  bool FRunning = false;
};

// A report of rows printed on the print server's queue beside the same exported as a PDF, each in
// a process of its own, in turn times over: the job's time up to its pages handed to the server
// (the server's filters are not the service's) without the wait for the tables to settle, its
// processor time and peak memory, and the ratios of the best runs of each.
int ComparePrint(const char* program, int rows, int times) {
  TPrintServer server;
  if (!server.Running()) {
    std::printf("the print server did not start\n");
    return 1;
  }
  std::map<char, TFigures> best;
  std::printf("%-6s %8s %9s %9s %9s %9s\n", "job", "rows", "seconds", "work s", "CPU s",
              "peak MiB");
  for (int run = 0; run < times; ++run)
    for (char job : {'I', 'P'}) {
      const fs::path folder = NewFolder("bench-report-job");
      const std::optional<TFigures> figures =
          ChildFigures("'" + std::string(program) + "' " + job + " " + std::to_string(rows) + " '" +
                           folder.string() + "'",
                       "rows");
      fs::remove_all(folder);
      const char* name = job == 'I' ? "print" : "export";
      if (!figures) {
        std::printf("%-6s %8d failed\n", name, rows);
        return 1;
      }
      std::printf("%-6s %8d %9.3f %9.3f %9.3f %9.1f\n", name, rows, figures->at("seconds"),
                  WorkSeconds(*figures), figures->at("cpu_seconds"), PeakMiB(*figures));
      if (!best.count(job) || WorkSeconds(*figures) < WorkSeconds(best[job])) best[job] = *figures;
    }
  std::printf(
      "printed beside exported (best runs): %.2f x the job's work, %.2f x its processor time, "
      "%.2f x the peak memory (target at most 1.5 x)\n",
      WorkSeconds(best['I']) / WorkSeconds(best['P']),
      best['I'].at("cpu_seconds") / best['P'].at("cpu_seconds"),
      PeakMiB(best['I']) / PeakMiB(best['P']));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A job kind first: the rest of the arguments run jobs of that kind.
  char kind = 'P';
  if (argc > 1 && (std::string_view(argv[1]) == "E" || std::string_view(argv[1]) == "W" ||
                   std::string_view(argv[1]) == "I")) {
    kind = argv[1][0];
    if (argc == 2)
      return kind == 'I' ? ComparePrint(argv[0], 100000, 2) : CompareKind(argv[0], kind);
  }
  if (argc > 2 && std::string_view(argv[1]).size() == 1 && kind == argv[1][0]) {
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  if (argc == 1) return Compare(argv[0], {10000, 100000, 1000000}, 1);
  const std::string_view mode = argv[1];
  if (mode == "objects" && argc == 2) return CompareObjects(argv[0]);
  const bool memo = mode == "memo" || mode == "memo-box";
  if (memo && argc == 2) return CompareMemo(argv[0], argv[1], {1024, 1 << 20, 5 << 20, 15 << 20});
  if (mode == "compare" && argc > 2)
    return Compare(argv[0], {std::max(1, std::atoi(argv[2]))},
                   argc > 3 ? std::max(1, std::atoi(argv[3])) : 1);
  const bool stacked = mode == "stacked";
  const bool objects = mode == "objects" || stacked;
  const int first = objects || memo ? 2 : 1;
  const fs::path root =
      argc > first + 1 ? fs::path(argv[first + 1]) : NewFolder("bench-report-job");
  // The run itself lies between the start-up list and its teardown, as the service's does.
  StartUp();
  const int count = std::max(1, std::atoi(argv[first]));
  const int status = memo      ? RunMemoJob(size_t(count), mode == "memo-box", argv[0], root)
                     : objects ? RunJob(1, count, stacked, kind, argv[0], root)
                               : RunJob(count, 0, false, kind, argv[0], root);
  ShutDown();
  if (argc <= first + 1) fs::remove_all(root);
  return status;
}
