// Where the service's outputs go, run as operators run it (headless, one pass) on folders that
// others write to: a link standing at an output's name is replaced by the output and what it
// names stays, also a link made again while the export runs; an output naming the service's own
// folders or files is refused with its rule; a full or read-only disk keeps the earlier output
// and says why; a settings file without folder keys serves the executable's folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "PacoteBoleto.h"
#include "ServiceSandbox.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "support/TestTools.h"

using namespace report;

namespace saidas_test {

namespace fs = std::filesystem;

// A template of rows copies of one line, without data: enough pages make an export that lasts.
void GravaModelo(const std::string& arquivo, int linhas) {
  TvdxReport modelo(nullptr);
  auto* page = new TvdxReportPage(&modelo);
  page->CreateUniqueName();
  auto* banda = new TvdxMasterData(page);
  banda->CreateUniqueName();
  banda->SetBounds(0, 20, page->Width(), 20);
  banda->SetRowCount(linhas);
  auto* memo = new TvdxMemoView(banda);
  memo->CreateUniqueName();
  memo->SetBounds(0, 0, 300, 20);
  memo->SetText(u"linha do relat\u00F3rio");
  modelo.SaveToFile(arquivo);
}

// A report job's header table (no detail table), written through python3-dbf a minute ago, so
// that the pass takes it as complete.
void EscreveJob(const std::string& arquivo, const std::string& modelo, const std::string& tipo,
                const std::string& saida) {
  const std::string script = arquivo + ".py";
  std::ofstream(script) << "import dbf\n"
                        << "t = dbf.Table('" << arquivo
                        << "', 'ARQ_DET C(60); MOD_REL C(200); TIPO_EXP C(1); SAIDA_EXP C(200); "
                           "NOM_IMPWIN C(40)', dbf_type='db3', codepage='cp850')\n"
                        << "t.open(dbf.READ_WRITE)\n"
                        << "t.append(('', '" << modelo << "', '" << tipo << "', '" << saida
                        << "', ''))\n"
                        << "t.close()\n";
  int status = -1;
  const std::string saidaPython = RunTool("/usr/bin/python3 '" + script + "' 2>&1", status);
  ASSERT_EQ(status, 0) << saidaPython;
  fs::remove(script);
  fs::last_write_time(arquivo, fs::file_time_type::clock::now() - std::chrono::minutes(1));
}

// Every entry below pasta: a file by its bytes (large ones by size and time), a link by what it
// names, a folder by its name.
std::map<std::string, std::string> Retrato(const std::string& pasta) {
  std::map<std::string, std::string> retrato;
  for (const auto& entrada : fs::recursive_directory_iterator(pasta)) {
    const std::string caminho = entrada.path().string();
    if (entrada.is_symlink())
      retrato[caminho] = "-> " + fs::read_symlink(entrada.path()).string();
    else if (entrada.is_directory())
      retrato[caminho] = "(pasta)";
    else if (entrada.file_size() > 1 << 16)
      retrato[caminho] = std::to_string(entrada.file_size()) + " " +
                         std::to_string(entrada.last_write_time().time_since_epoch().count());
    else
      retrato[caminho] = TServiceSandbox::ReadFile(caminho);
  }
  return retrato;
}

bool EhPdf(const std::string& arquivo) {
  return !fs::is_symlink(arquivo) && TServiceSandbox::ReadFile(arquivo).rfind("%PDF-", 0) == 0;
}

// Makes a link at nome to alvo again whenever something else stands there, until it is told to
// stop: a writer racing the service's export.
class TVigiaDeLink {
public:
  TVigiaDeLink(std::string nome, std::string alvo)
      : FNome(std::move(nome)), FAlvo(std::move(alvo)), FThread([this] { Roda(); }) {}
  ~TVigiaDeLink() {
    FParar = true;
    FThread.join();
  }
  TVigiaDeLink(const TVigiaDeLink&) = delete;
  TVigiaDeLink& operator=(const TVigiaDeLink&) = delete;

  // Links made again after the service took the name.
  int Refeitos() const { return FRefeitos; }

private:
  void Roda() {
    while (!FParar) {
      std::error_code erro;
      if (!fs::is_symlink(FNome, erro)) {
        fs::remove(FNome, erro);
        fs::create_symlink(FAlvo, FNome, erro);
        if (!erro) ++FRefeitos;
      }
      std::this_thread::yield();
    }
  }

  std::string FNome, FAlvo;
  std::atomic<bool> FParar{false};
  std::atomic<int> FRefeitos{0};
  std::thread FThread;
};

// Slip PDFs go to pdf/ or to a packet's own folder registro/, reports to saida/; templates live
// in mod/, the files a link must not reach in fora/.
class Saidas : public testing::Test {
protected:
  Saidas()
      : Pdf(Box.Root + "pdf/"),
        Registro(Box.Root + "registro/"),
        Saida(Box.Root + "saida/"),
        Mod(Box.Root + "mod/"),
        Fora(Box.Root + "fora/"),
        Bom(Mod + "bom.vd3") {
    for (const std::string& pasta : {Pdf, Registro, Saida, Mod, Fora})
      fs::create_directories(pasta);
    Box.PlaceExecutable();
    Box.WriteSettings(Box.Inbox, false, "1", Pdf, Mod);
    GravaModelo(Bom, 3);
  }

  int UmaPassagem(std::string& log) const {
    return Box.RunService("timeout -s KILL 300", "--headless --once", log);
  }

  TServiceSandbox Box;
  const std::string Pdf, Registro, Saida, Mod, Fora, Bom;
};

// Each row is a job of the same pass: a slip PDF or an export whose name holds a link is written
// in the link's place, and what the link named stays; an export aimed at the service's folders or
// files is kept as "_err_" with a line naming the path and the rule; the good jobs are done.
TEST_F(Saidas, NoOutputGoesThroughALinkOrOntoTheServicesOwnFiles) {
  // conf_bol.ini lives in cfg/ behind a link of the executable's folder, as an operator may keep
  // it.
  const std::string cfg = Box.Root + "cfg/";
  fs::create_directories(cfg);
  fs::rename(Box.App + "conf_bol.ini", cfg + "conf_bol.ini");
  fs::create_symlink(cfg + "conf_bol.ini", Box.App + "conf_bol.ini");
  fs::create_directories(Mod + "sub");
  TServiceSandbox::WriteFile(Box.Inbox + "outro.txt", "da entrada");
  for (const char* vitima : {"pdf.txt", "registro.txt", "rtf.txt"})
    TServiceSandbox::WriteFile(Fora + vitima, "intocado");
  fs::create_symlink(Fora + "pdf.txt", Pdf + "a4_link.pdf");
  fs::create_symlink(Fora + "registro.txt", Registro + "a4_registro.pdf");
  TServiceSandbox::WriteFile(Saida + "bom.pdf", "anterior");
  TServiceSandbox::WriteFile(Box.Inbox + "a4_link.xml", pacoteboleto::Pacote({{}}));
  TServiceSandbox::WriteFile(Box.Inbox + "a4_registro.xml",
                             pacoteboleto::Pacote({{{"pasta_pdf", Registro}}}));
  const std::string longo = Mod + "longo.vd3";
  GravaModelo(longo, 500);

  const struct {
    const char* Nome;
    std::string Modelo, Tipo, Saida;
    std::string Linha;  // in the job's lines; a refusal when the job is kept
    bool Guardado;
  } casos[] = {
      {"_rel_vigia.dbf", longo, "W", Saida + "vigia.rtf",
       "relat\xC3\xB3rio gravado em " + Saida + "vigia.rtf", false},
      {"_rel_ini.dbf", Bom, "P", Box.App + "conf_bol.ini",
       "fica na pasta do programa " + Box.App + ": um relat\xC3\xB3rio n\xC3\xA3o grava", true},
      {"_rel_cfg.dbf", Bom, "E", cfg + "conf_bol.ini",
       "a sa\xC3\xAD"
       "da " +
           cfg + "conf_bol.ini \xC3\xA9 o arquivo " + fs::canonical(cfg).string() +
           "/conf_bol.ini do servi\xC3\xA7o",
       true},
      {"_rel_exe.dbf", Bom, "W", Box.ExeName, "fica na pasta do programa " + Box.App, true},
      {"_rel_modelo.dbf", Bom, "P", Bom, "fica na pasta de modelos " + Mod, true},
      {"_rel_sub.dbf", Bom, "P", Mod + "sub/novo.pdf", "fica na pasta de modelos " + Mod, true},
      {"_rel_entrada.dbf", Bom, "W", Box.Inbox + "outro.txt",
       "fica na pasta de entrada " + Box.Inbox, true},
      {"_rel_bom.dbf", Bom, "P", Saida + "bom.pdf",
       "relat\xC3\xB3rio gravado em " + Saida + "bom.pdf", false},
  };
  for (const auto& c : casos) EscreveJob(Box.Inbox + c.Nome, c.Modelo, c.Tipo, c.Saida);
  std::map<std::string, std::string> antes;
  for (const std::string& pasta : {Box.App, cfg, Mod, Fora}) antes.merge(Retrato(pasta));
  const std::string entrada = TServiceSandbox::ReadFile(Box.Inbox + "outro.txt");

  std::string log;
  {
    TVigiaDeLink vigia(Saida + "vigia.rtf", Fora + "rtf.txt");
    EXPECT_EQ(UmaPassagem(log), 1) << log;
    EXPECT_GT(vigia.Refeitos(), 1) << "the link was never taken away while the service ran";
  }

  for (const auto& c : casos) {
    const std::string linhas = LinhasDe(log, c.Nome);
    EXPECT_TRUE(Contains(linhas, c.Linha)) << c.Nome << "\n" << log;
    EXPECT_EQ(TServiceSandbox::Exists(Box.Inbox + "_err_" + c.Nome), c.Guardado) << c.Nome;
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + c.Nome)) << c.Nome;
  }
  for (const char* pacote : {"a4_link.xml", "a4_registro.xml"})
    EXPECT_TRUE(Contains(LinhasDe(log, pacote), "boletos: 1; arquivo apagado")) << log;
  EXPECT_TRUE(EhPdf(Pdf + "a4_link.pdf"));
  EXPECT_TRUE(EhPdf(Registro + "a4_registro.pdf"));
  EXPECT_TRUE(EhPdf(Saida + "bom.pdf"));
  EXPECT_FALSE(TServiceSandbox::Exists(Mod + "sub/novo.pdf"));
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Inbox + "outro.txt"), entrada);
  std::map<std::string, std::string> depois;
  for (const std::string& pasta : {Box.App, cfg, Mod, Fora}) depois.merge(Retrato(pasta));
  EXPECT_EQ(depois, antes);
}

// A small tmpfs on a folder of the sandbox while it lives; mounting needs root.
class TDiscoPequeno {
public:
  explicit TDiscoPequeno(std::string pasta) : FPasta(std::move(pasta)) {
    fs::create_directories(FPasta);
    FMontado = std::system(
                   ("mount -t tmpfs -o size=512k tmpfs '" + FPasta + "' 2>/dev/null").c_str()) == 0;
  }
  ~TDiscoPequeno() {
    if (FMontado) std::system(("umount '" + FPasta + "'").c_str());
  }
  TDiscoPequeno(const TDiscoPequeno&) = delete;
  TDiscoPequeno& operator=(const TDiscoPequeno&) = delete;

  bool Montado() const { return FMontado; }
  // Writes until the disk takes no more.
  void Enche() const {
    std::ofstream enchimento(FPasta + "enchimento", std::ios::binary);
    const std::string bloco(4096, 'x');
    while (enchimento.write(bloco.data(), std::streamsize(bloco.size())) && enchimento.flush()) {
    }
  }
  bool SoLeitura() const {
    return std::system(("mount -o remount,ro '" + FPasta + "'").c_str()) == 0;
  }

private:
  std::string FPasta;
  bool FMontado = false;
};

// An output that cannot be written fails its job with the system's reason, and the earlier output
// of that name stays byte for byte with nothing beside it; the next job is done.
TEST_F(Saidas, AFullOrReadOnlyDiskKeepsTheEarlierOutputAndTellsWhy) {
  TDiscoPequeno cheio(Box.Root + "cheio/");
  TDiscoPequeno leitura(Box.Root + "leitura/");
  if (!cheio.Montado() || !leitura.Montado())
    GTEST_SKIP() << "a small tmpfs cannot be mounted here (it needs root)";
  const std::string cheia = Box.Root + "cheio/", soLeitura = Box.Root + "leitura/";
  for (const char* anterior : {"saida.rtf", "saida.pdf", "a4_cheio.pdf"})
    TServiceSandbox::WriteFile(cheia + anterior, std::string("anterior ") + anterior);
  TServiceSandbox::WriteFile(soLeitura + "saida.xls", "anterior");
  cheio.Enche();
  ASSERT_TRUE(leitura.SoLeitura());
  TServiceSandbox::WriteFile(Box.Inbox + "a4_cheio.xml",
                             pacoteboleto::Pacote({{{"pasta_pdf", cheia}}}));
  const struct {
    const char* Nome;
    std::string Tipo, Saida, Motivo;
  } casos[] = {
      {"_rel_rtf.dbf", "W", cheia + "saida.rtf", "No space left on device"},
      {"_rel_pdf.dbf", "P", cheia + "saida.pdf", "No space left on device"},
      {"_rel_xls.dbf", "E", soLeitura + "saida.xls", "Read-only file system"},
  };
  for (const auto& c : casos) EscreveJob(Box.Inbox + c.Nome, Bom, c.Tipo, c.Saida);
  EscreveJob(Box.Inbox + "_rel_bom.dbf", Bom, "E", Saida + "bom.xls");
  const auto antes = Retrato(cheia), antesLeitura = Retrato(soLeitura);

  std::string log;
  EXPECT_EQ(UmaPassagem(log), 1) << log;
  for (const auto& c : casos) {
    const std::string linhas = LinhasDe(log, c.Nome);
    EXPECT_TRUE(Contains(linhas, "n\xC3\xA3o foi poss\xC3\xADvel gravar " + c.Saida)) << log;
    EXPECT_TRUE(Contains(linhas, c.Motivo)) << c.Nome << "\n" << log;
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err_" + c.Nome)) << c.Nome;
  }
  EXPECT_TRUE(Contains(LinhasDe(log, "a4_cheio.xml"), "No space left on device")) << log;
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err_a4_cheio.xml"));
  EXPECT_TRUE(Contains(LinhasDe(log, "_rel_bom.dbf"), "conclu")) << log;
  EXPECT_EQ(Retrato(cheia), antes);
  EXPECT_EQ(Retrato(soLeitura), antesLeitura);
}

// A killed export leaves the earlier output of its name as it was and its unfinished file beside
// it; the next start does the job again, and that file goes as soon as an output is written to
// its folder, while one of a living process stays.
TEST_F(Saidas, AKilledExportKeepsTheEarlierOutputAndItsUnfinishedFileGoesNextTime) {
  GravaModelo(Mod + "longo.vd3", 500);
  TServiceSandbox::WriteFile(Saida + "k.pdf", "anterior");
  const std::string vivo = Saida + SafeSaveTempPrefix(::getpid()) + "0000ABCD.tmp";
  TServiceSandbox::WriteFile(vivo, "de um processo vivo");
  EscreveJob(Box.Inbox + "_rel_k.dbf", Mod + "longo.vd3", "P", Saida + "k.pdf");
  const auto inacabados = [this](pid_t pid) {
    std::vector<std::string> achados;
    for (const auto& entrada : fs::directory_iterator(Saida))
      if (entrada.path().filename().string().rfind(SafeSaveTempPrefix(pid), 0) == 0)
        achados.push_back(entrada.path().string());
    return achados;
  };
  pid_t morto = 0;
  {
    TService service(Box, "", "", true);
    morto = service.Pid;
    std::string why;
    ASSERT_TRUE(service.HoldAtCreation(SafeSaveTempPrefix(morto), why)) << why << service.Log();
    EXPECT_EQ(service.Stop(SIGKILL), 128 + SIGKILL);
  }
  EXPECT_EQ(TServiceSandbox::ReadFile(Saida + "k.pdf"), "anterior");
  EXPECT_EQ(inacabados(morto).size(), 1u);

  std::string log;
  EXPECT_EQ(UmaPassagem(log), 0) << log;
  EXPECT_TRUE(
      Contains(LinhasDe(log, "_rel_k.dbf"), "relat\xC3\xB3rio gravado em " + Saida + "k.pdf"))
      << log;
  EXPECT_TRUE(EhPdf(Saida + "k.pdf"));
  EXPECT_TRUE(inacabados(morto).empty());
  EXPECT_TRUE(TServiceSandbox::Exists(vivo));
}

// Without a folder key, or with an empty one, the folder is the executable's, as for a missing
// settings file: the service takes its jobs and its lock there, never at "/".
TEST(SaidasConfiguracao, FolderKeysMissingOrEmptyServeTheExecutablesFolder) {
  const char* const configuracoes[] = {
      "[Parametros]\r\nVisualizar=0\r\nTempo=1\r\n",
      "[Parametros]\r\nPastaBoleto=\r\nPastaPDF=\r\nPastaMOD=\r\nVisualizar=0\r\nTempo=1\r\n",
  };
  for (const char* configuracao : configuracoes) {
    SCOPED_TRACE(configuracao);
    TServiceSandbox box;
    box.PlaceExecutable();
    TServiceSandbox::WriteFile(box.App + "conf_bol.ini", configuracao);
    TServiceSandbox::WriteFile(box.App + "a4_aqui.xml", pacoteboleto::Pacote({{}}));
    std::string log;
    EXPECT_EQ(box.RunService("", "--headless --once", log), 0) << log;
    for (const char* rotulo : {"pasta de entrada: ", "pasta de PDF: ", "pasta de modelos: "})
      EXPECT_TRUE(Contains(log, rotulo + box.App + "\n")) << log;
    EXPECT_TRUE(Contains(LinhasDe(log, "a4_aqui.xml"), "PDF gravado em " + box.App + "a4_aqui.pdf"))
        << log;
    EXPECT_TRUE(EhPdf(box.App + "a4_aqui.pdf"));
    EXPECT_FALSE(fs::exists("/.quelvimo.lock"));
  }
}

// A relative folder lies beside the settings file that names it, not in the folder the service
// was started in.
TEST(SaidasConfiguracao, RelativeFoldersLieBesideTheSettingsFile) {
  TServiceSandbox box;
  box.PlaceExecutable();
  const std::string entrada = box.App + "entrada/";
  fs::create_directories(entrada);
  box.WriteSettings("entrada", false, "1");
  TServiceSandbox::WriteFile(entrada + "a4_aqui.xml", pacoteboleto::Pacote({{}}));
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 0) << log;
  for (const char* rotulo : {"pasta de entrada: ", "pasta de PDF: ", "pasta de modelos: "})
    EXPECT_TRUE(Contains(log, rotulo + entrada + "\n")) << log;
  EXPECT_TRUE(EhPdf(entrada + "a4_aqui.pdf")) << log;
  EXPECT_FALSE(fs::exists(box.Work + "entrada"));
}

}  // namespace saidas_test
