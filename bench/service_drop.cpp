// Service drop benchmark: 5,000 jobs dropped at once into the input folder of the service
// running headless as installed (the executable given, its window side's module beside it): 3,000
// text print files, 1,500 slip packets of one slip into their PDFs and 500 report jobs exported as
// PDFs. The printing program is a stand-in that reads the file it is handed and ends, so the time
// is the service's own. Prints the seconds until every job was done (or kept), the printing
// programs started (one a text file), jobs a second, the service's peak resident memory, and the
// most processes its tree held at once (sampled ten times a second).
//   bench_service_drop <build>/apps/quelvimo/quelvimo [TEXTS PACKETS REPORTS]
// Run by hand on a release build; no test asserts on it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PacoteBoleto.h"
#include "platform/gui/Forms.h"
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

namespace fs = std::filesystem;
using namespace report;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The installed service: the executable and its module copied into app/, the stand-in printing
// program beside them, the settings naming inbox/, pdf/ and the templates in inbox/.
void Install(const fs::path& exe, const fs::path& root) {
  for (const char* folder : {"app", "inbox", "pdf", "saida", "tmp", "stage"})
    fs::create_directories(root / folder);
  fs::copy_file(exe, root / "app" / "quelvimo");
  for (const auto& entry : fs::directory_iterator(exe.parent_path()))
    if (entry.path().filename().string().rfind("libquelvimo_janela-", 0) == 0)
      fs::copy_file(entry.path(), root / "app" / entry.path().filename());
  std::ofstream(root / "app" / "tarvolet") << "#!/bin/sh\ncat \"$1\" >/dev/null\n";
  fs::permissions(root / "app" / "tarvolet", fs::perms::owner_all);
  std::ofstream(root / "app" / "conf_bol.ini", std::ios::binary)
      << "[Parametros]\r\nPastaBoleto=" << (root / "inbox/").string()
      << "\r\nPastaPDF=" << (root / "pdf/").string()
      << "\r\nPastaMOD=" << (root / "inbox/").string()
      << "\r\nVisualizar=0\r\nTempo=1\r\nVer_Prod=\r\n";
}

// A template over the service's links: the header's title in the master band, each detail row's
// name and value below it.
void SaveTemplate(const fs::path& root, char* program) {
  int qtArgc = 1;
  char* qtArgv[] = {program, nullptr};
  TApplication application(qtArgc, qtArgv, true);
  TDM dm(nullptr);
  TFPrincipal form(nullptr, (root / "app" / "quelvimo").string());
  form.LigaDados(dm);
  TvdxReport report(nullptr);
  report.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset);
  report.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset2);
  auto* page = new TvdxReportPage(&report);
  page->CreateUniqueName();
  const auto band = [&](TvdxBand* b, double top, const std::u16string& text) {
    b->CreateUniqueName();
    b->SetBounds(0, top, page->Width(), 20);
    auto* memo = new TvdxMemoView(b);
    memo->CreateUniqueName();
    memo->SetBounds(0, 0, 400, 20);
    memo->SetText(text);
  };
  auto* master = new TvdxMasterData(page);
  master->SetDataSet(form.Trabalhos().Relatorio().vdxDBDataset);
  band(master, 20, u"[vdxDBDataset1.\"TITULO\"]");
  auto* detail = new TvdxDetailData(page);
  detail->SetDataSet(form.Trabalhos().Relatorio().vdxDBDataset2);
  band(detail, 60, u"[vdxDBDataset2.\"NOME\"] [vdxDBDataset2.\"VALOR\"]");
  report.SaveToFile((root / "inbox" / "modelo.vd3").string());
}

// The jobs, written in stage/ (the detail tables first in the list, so that they are in the
// input folder before the jobs that name them).
std::vector<std::string> StageJobs(const fs::path& root, int texts, int packets, int reports) {
  const fs::path stage = root / "stage";
  std::vector<std::string> names;
  for (int i = 0; i < reports; ++i) {
    const std::string detail = "det" + std::to_string(i) + ".dbf";
    TDbfFixture items;
    items.Fields = {{"NOME", 'C', 20}, {"VALOR", 'N', 10, 2}};
    items.Rows = {{"Item um", "10.50"}, {"Item dois", "2.25"}};
    WriteDbfFixture((stage / detail).string(), items);
    names.push_back(detail);
  }
  for (int i = 0; i < texts; ++i) {
    const std::string name = "r00" + std::to_string(i) + ".txt";
    std::ofstream(stage / name) << "linha " << i << " do texto\n";
    names.push_back(name);
  }
  const std::string packet = pacoteboleto::Pacote({{{"Gera_PDF", "S"}}});
  for (int i = 0; i < packets; ++i) {
    const std::string name = "a4_" + std::to_string(i) + ".xml";
    std::ofstream(stage / name) << packet;
    names.push_back(name);
  }
  for (int i = 0; i < reports; ++i) {
    const std::string name = "_rel" + std::to_string(i) + ".dbf";
    TDbfFixture header;
    header.Fields = {{"ARQ_DET", 'C', 60},    {"MOD_REL", 'C', 200},   {"TIPO_EXP", 'C', 1},
                     {"SAIDA_EXP", 'C', 200}, {"NOM_IMPWIN", 'C', 40}, {"TITULO", 'C', 40}};
    header.Rows = {{"det" + std::to_string(i) + ".dbf", (root / "inbox" / "modelo.vd3").string(),
                    "P", (root / "saida" / (std::to_string(i) + ".pdf")).string(), "",
                    "Relatorio " + std::to_string(i)}};
    WriteDbfFixture((stage / name).string(), header);
    names.push_back(name);
  }
  return names;
}

pid_t StartService(const fs::path& root) {
  const std::string command =
      "exec env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR='" + (root / "tmp").string() +
      "' CUPS_SERVER=/dev/null/no-print-server '" + (root / "app" / "quelvimo").string() +
      "' --headless 2>'" + (root / "log").string() + "'";
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The processes of the tree below pid, pid itself included.
int TreeSize(pid_t pid) {
  std::multimap<pid_t, pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::istringstream stat(Read(entry.path() / "stat"));
    std::string id, name, state;
    pid_t parent = 0;
    if (stat >> id >> name >> state >> parent) children.emplace(parent, std::atoi(id.c_str()));
  }
  int size = 0;
  std::vector<pid_t> open{pid};
  while (!open.empty()) {
    const pid_t next = open.back();
    open.pop_back();
    ++size;
    const auto [from, to] = children.equal_range(next);
    for (auto it = from; it != to; ++it) open.push_back(it->second);
  }
  return size;
}

long PeakKib(pid_t pid) {
  std::istringstream status(Read("/proc/" + std::to_string(pid) + "/status"));
  for (std::string key, value; status >> key;) {
    if (key == "VmHWM:" && status >> value) return std::atol(value.c_str());
  }
  return 0;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::fprintf(stderr, "usage: %s <quelvimo> [TEXTS PACKETS REPORTS]\n", argv[0]);
    return 2;
  }
  const int texts = argc == 5 ? std::atoi(argv[2]) : 3000;
  const int packets = argc == 5 ? std::atoi(argv[3]) : 1500;
  const int reports = argc == 5 ? std::atoi(argv[4]) : 500;
  const int jobs = texts + packets + reports;
  std::string folder = (fs::temp_directory_path() / "bench-service-drop-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  const fs::path root = folder;
  Install(fs::canonical(argv[1]), root);
  StartUp();
  SaveTemplate(root, argv[0]);
  ShutDown();
  const std::vector<std::string> names = StageJobs(root, texts, packets, reports);

  const pid_t service = StartService(root);
  while (Read(root / "log").find("pasta de modelos") == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) fs::rename(root / "stage" / name, root / "inbox" / name);
  int done = 0, kept = 0, most = 0, started = 0;
  const auto limit = start + std::chrono::minutes(30);
  while (done + kept < jobs && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    most = std::max(most, TreeSize(service));
    const std::string log = Read(root / "log");
    done = Count(log, "arquivo apagado") + Count(log, "relat\xC3\xB3rio conclu");
    kept = Count(log, "arquivo guardado como");
    started = Count(log, "tarvolet iniciado");
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = PeakKib(service);
  kill(service, SIGTERM);
  waitpid(service, nullptr, 0);
  std::printf(
      "jobs=%d done=%d kept=%d printing_programs=%d seconds=%.1f jobs_per_second=%.1f "
      "peak_rss_mib=%.1f peak_processes=%d\n",
      jobs, done, kept, started, seconds, (done + kept) / seconds, peak / 1024.0, most);
  if (done + kept == jobs)
    fs::remove_all(root);
  else
    std::fprintf(stderr, "not all jobs were done; the run is kept in %s\n", folder.c_str());
  return done == jobs ? 0 : 1;
}
