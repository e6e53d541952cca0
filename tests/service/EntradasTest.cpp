// The service executable over an input folder whose writer is hostile or unlucky: links where
// jobs and their tables should be, the folder swapped during a job, the lock deleted or the
// folder replaced while a second service starts, the temporary folder removed by a cleaner, a
// writer whose file times lag, a name that holds a line break. Each case ends by checking that
// nothing in fora/, the folder the links and swaps lead to, was changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PacoteBoleto.h"
#include "ServiceSandbox.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "service/Principal.h"
#include "service/jobs/DModule.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "support/TestTools.h"
#include "support/ThreadTools.h"

using namespace report;

namespace entradas_test {

namespace fs = std::filesystem;
using thread_tools::PumpMainThreadUntil;

class EntradasTest;
// One case: what the writer of the folder does, and what the service must do about it.
struct TCaso {
  const char* Nome;
  void (*Executa)(EntradasTest&);
};
void PrintTo(const TCaso& caso, std::ostream* os) { *os << caso.Nome; }

class EntradasTest : public testing::TestWithParam<TCaso> {
public:
  EntradasTest() {
    Fora = Box.Root + "fora/";
    Mod = Box.Root + "mod/";
    Saida = Box.Root + "saida/";
    for (const std::string& pasta : {Fora, Mod, Saida}) fs::create_directories(pasta);
    Box.PlaceExecutable();
    Box.InstallTarvolet();
    Box.WriteSettings(Box.Inbox, false, "1", "", Mod);
    std::ofstream(Fora + "segredo.txt") << "segredo";
    std::ofstream(Fora + "det.dbf") << "tabela de outro cliente";
    std::ofstream(Fora + "det.cdx") << "seu indice";
    std::ofstream(Fora + "pacote.xml") << pacoteboleto::Pacote({{}});
    Antes = Conteudo(Fora);
  }
  ~EntradasTest() override { EXPECT_EQ(Conteudo(Fora), Antes) << "fora/ changed"; }

  // Every entry below pasta: a link as its target, a file as its text.
  static std::map<std::string, std::string> Conteudo(const std::string& pasta) {
    std::map<std::string, std::string> conteudo;
    for (const auto& entrada : fs::recursive_directory_iterator(pasta)) {
      const std::string nome = entrada.path().lexically_relative(pasta).string();
      conteudo[nome] = entrada.is_symlink()     ? "-> " + fs::read_symlink(entrada).string()
                       : entrada.is_directory() ? "/"
                                                : TServiceSandbox::ReadFile(entrada.path());
    }
    return conteudo;
  }

  // A report job's header table in inbox/ through python3-dbf, and, when detalhe is not empty,
  // that detail table of two rows beside it.
  void Relatorio(const std::string& nome, const std::string& arqDet, const std::string& modelo,
                 const std::string& saida, const std::string& detalhe = "") const {
    std::string script = "import dbf\nt = dbf.Table('" + Box.Inbox + nome +
                         "', 'ARQ_DET C(60); MOD_REL C(200); TIPO_EXP C(1); SAIDA_EXP C(200); "
                         "NOM_IMPWIN C(40)', dbf_type='db3', codepage='cp850')\n"
                         "t.open(dbf.READ_WRITE)\nt.append(('" +
                         arqDet + "', '" + modelo + "', 'P', '" + saida + "', ''))\nt.close()\n";
    if (!detalhe.empty())
      script += "d = dbf.Table('" + Box.Inbox + detalhe +
                "', 'NOME C(20); VALOR N(10,2)', dbf_type='db3', codepage='cp850')\n"
                "d.open(dbf.READ_WRITE)\nd.append(('Joao', 10.5))\nd.append(('Maria', 2.25))\n"
                "d.close()\n";
    TServiceSandbox::WriteFile(Box.Root + "tabelas.py", script);
    int status = -1;
    const std::string saidaPython =
        RunTool("/usr/bin/python3 '" + Box.Root + "tabelas.py' 2>&1", status);
    ASSERT_EQ(status, 0) << saidaPython;
  }

  // A template over the form's dataset links whose script waits for the file mod/segue.
  std::string ModeloQueEspera() {
    Box.WriteSettings(Box.Inbox, false, "0", "", Mod);
    const std::string arquivo = Mod + "espera.vd3";
    {
      TDM dm(nullptr);
      TFPrincipal form(nullptr, Box.ExeName);
      form.LigaDados(dm);
      TvdxReport modelo(nullptr);
      modelo.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset);
      modelo.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset2);
      auto* pagina = new TvdxReportPage(&modelo);
      pagina->CreateUniqueName();
      auto* detalhe = new TvdxMasterData(pagina);
      detalhe->CreateUniqueName();
      detalhe->SetBounds(0, 20, pagina->Width(), 20);
      detalhe->SetDataSet(form.Trabalhos().Relatorio().vdxDBDataset2);
      auto* memo = new TvdxMemoView(detalhe);
      memo->CreateUniqueName();
      memo->SetBounds(0, 0, 300, 20);
      memo->SetText(u"[vdxDBDataset2.\"NOME\"]");
      modelo.ScriptLanguage = "PascalScript";
      modelo.ScriptText()->SetText("begin\r\n  while not ExisteArquivo('" + Mod +
                                   "segue') do begin end;\r\nend.");
      modelo.SaveToFile(arquivo);
    }
    Box.WriteSettings(Box.Inbox, false, "1", "", Mod);
    return arquivo;
  }

  // Whether process pid holds a file open whose path ends with fim.
  static bool Aberto(pid_t pid, const std::string& fim) {
    std::error_code erro;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& fd : fs::directory_iterator(fds, erro)) {
      const std::string alvo = fs::read_symlink(fd.path(), erro).string();
      if (alvo.size() >= fim.size() && alvo.compare(alvo.size() - fim.size(), fim.size(), fim) == 0)
        return true;
    }
    return false;
  }

  TServiceSandbox Box;
  std::string Fora;
  std::string Mod;
  std::string Saida;
  std::map<std::string, std::string> Antes;
};

// Job files (one a link to nothing), a detail table and a folder in a detail's name that are
// links: each job is kept as "_err_" with its rule, the good one is printed.
void LinksNaPasta(EntradasTest& t) {
  const TServiceSandbox& box = t.Box;
  fs::create_symlink(t.Fora + "segredo.txt", box.Inbox + "r001.txt");
  fs::create_symlink(t.Fora + "nenhum.txt", box.Inbox + "r003.txt");
  fs::create_symlink(t.Fora + "pacote.xml", box.Inbox + "a4_alheio.xml");
  fs::create_symlink(t.Fora, box.Inbox + "sub");
  fs::create_symlink(t.Fora + "det.dbf", box.Inbox + "det2.dbf");
  t.Relatorio("_rel1.dbf", "sub/det.dbf", t.Mod + "nenhum.vd3", t.Saida + "1.pdf");
  t.Relatorio("_rel2.dbf", "det2.dbf", t.Mod + "nenhum.vd3", t.Saida + "2.pdf");
  fs::create_symlink(t.Fora + "det.cdx", box.Inbox + "_rel3.cdx");
  t.Relatorio("_rel3.dbf", "", t.Mod + "nenhum.vd3", t.Saida + "3.pdf");
  TServiceSandbox::WriteFile(box.Inbox + "r002.txt", "bom");
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 1) << log;
  const std::string link = "link simb\xC3\xB3lico, que o servi\xC3\xA7o n\xC3\xA3o segue";
  const struct {
    const char* Nome;
    std::string Regra;
  } casos[] = {
      {"r001.txt", "_r001.txt: um trabalho \xC3\xA9 um " + link},
      {"r003.txt", "_r003.txt: um trabalho \xC3\xA9 um " + link},
      {"a4_alheio.xml", "_a4_alheio.xml: um trabalho \xC3\xA9 um " + link},
      {"_rel1.dbf", box.Inbox + "sub/det.dbf n\xC3\xA3o est\xC3\xA1 na pasta de entrada"},
      {"_rel2.dbf", box.Inbox + "det2.dbf: a tabela de detalhe \xC3\xA9 um " + link},
      {"_rel3.dbf", "__rel3.cdx: um arquivo da tabela do relat\xC3\xB3rio \xC3\xA9 um"},
  };
  for (const auto& c : casos) {
    EXPECT_TRUE(Contains(LinhasDe(log, c.Nome), c.Regra)) << c.Nome << "\n" << log;
    EXPECT_TRUE(TServiceSandbox::Exists(box.Inbox + "_err_" + c.Nome)) << c.Nome;
  }
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Work + "printed.txt"), "bom");
  EXPECT_TRUE(fs::is_empty(t.Saida));
}

// A link, or a FIFO, under the lock's name: the service takes no lock through it, and serves
// nothing.
void TrancaQueNaoEhArquivo(EntradasTest& t) {
  TServiceSandbox::WriteFile(t.Box.Inbox + "r001.txt", "texto");
  const std::string tranca = t.Box.Inbox + ".quelvimo.lock";
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link");
    fs::remove(tranca);
    if (fifo)
      ASSERT_EQ(::mkfifo(tranca.c_str(), 0644), 0);
    else
      fs::create_symlink(t.Fora + "segredo.txt", tranca);
    std::string log;
    EXPECT_EQ(t.Box.RunService("", "--headless --once", log), 1) << log;
    EXPECT_TRUE(Contains(log, "n\xC3\xA3o foi poss\xC3\xADvel trancar a pasta " + t.Box.Inbox))
        << log;
    EXPECT_TRUE(TServiceSandbox::Exists(t.Box.Inbox + "r001.txt"));
  }
  fs::remove(tranca);
}

// The input folder becomes a link to fora/, which holds files of the names of the job's claimed
// header, its detail table and an index, while a report runs: the job's own files go, from the
// folder that was checked; then the service finds that it no longer holds the folder and ends.
void PastaTrocadaDuranteOTrabalho(EntradasTest& t) {
  const TServiceSandbox& box = t.Box;
  const std::string modelo = t.ModeloQueEspera();
  t.Relatorio("_rel1.dbf", "det.dbf", modelo, t.Saida + "r.pdf", "det.dbf");
  TService service(box, "");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return EntradasTest::Aberto(service.Pid, "/det.dbf"); }))
      << service.Log();
  std::ofstream(t.Fora + "_trab_" + std::to_string(service.Pid) + "__rel1.dbf") << "isca";
  t.Antes = EntradasTest::Conteudo(t.Fora);
  const std::string antiga = box.Root + "inbox.old/";
  fs::rename(box.Inbox, antiga);
  fs::create_directory_symlink(t.Fora, box.Root + "inbox");
  std::ofstream(t.Mod + "segue") << "";
  EXPECT_EQ(service.Stop(0), 1) << service.Log();
  const std::string log = service.Log();
  EXPECT_TRUE(Contains(LinhasDe(log, "_rel1.dbf"), "conclu")) << log;
  EXPECT_TRUE(Contains(log,
                       "(a pasta foi substitu\xC3\xAD"
                       "da): ele n\xC3\xA3o pega mais"))
      << log;
  EXPECT_TRUE(TServiceSandbox::Exists(t.Saida + "r.pdf"));
  for (const auto& entrada : fs::directory_iterator(antiga))
    EXPECT_EQ(entrada.path().filename().string().find("det"), std::string::npos) << entrada.path();
  fs::remove(box.Root + "inbox");
}

// A text job held printing; meanwhile the lock file is deleted, or the folder replaced by an
// empty one, and a second service starts there. The second leaves the first's job alone, the
// first ends once its printing program ended, and the second takes the next job: each printed
// once.
void SegundoServico(EntradasTest& t, bool substituiPasta) {
  TServiceSandbox& box = t.Box;
  box.Hold(true);
  TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "um\n");
  TService primeiro(box, "");
  // Once the printing program has read the job, which a folder moved away would take from it.
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return box.TarvoletCalls().size() == 1 &&
           TServiceSandbox::ReadFile(box.Work + "printed.txt") == "um\n";
  })) << primeiro.Log();
  const std::string reservado = "_trab_" + std::to_string(primeiro.Pid) + "_r001.txt";
  if (substituiPasta) {
    fs::rename(box.Inbox, box.Root + "inbox.old/");
    fs::create_directory(box.Inbox);
  } else {
    fs::remove(box.Inbox + ".quelvimo.lock");
  }
  TService segundo(box, "");
  const std::string perdida = substituiPasta ? "(a pasta foi substitu\xC3\xAD"
                                               "da)"
                                             : "(o arquivo .quelvimo.lock foi apagado";
  // In the same folder the second finds the first's claimed job, and leaves it to it.
  const std::string deixado = substituiPasta ? "pasta de entrada" : "deixado com ele: " + reservado;
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(primeiro.Log(), perdida) && Contains(segundo.Log(), deixado);
  })) << primeiro.Log()
      << segundo.Log();
  box.Hold(false);
  EXPECT_EQ(primeiro.Stop(0), 1) << primeiro.Log();
  TServiceSandbox::WriteFile(box.Inbox + "r002.txt", "dois\n");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return box.TarvoletCalls().size() == 2; }))
      << segundo.Log();
  EXPECT_EQ(segundo.Stop(SIGTERM), 0) << segundo.Log();
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Work + "printed.txt"), "um\ndois\n");
  if (!substituiPasta) {
    EXPECT_TRUE(Contains(primeiro.Log(), "r001.txt: impresso; arquivo apagado")) << primeiro.Log();
  }
}
void TrancaApagada(EntradasTest& t) { SegundoServico(t, false); }
void PastaSubstituida(EntradasTest& t) { SegundoServico(t, true); }

// A cleaner removes the service's temporary folder: the next packet's PDF is made all the same.
void TemporariaRemovida(EntradasTest& t) {
  const TServiceSandbox& box = t.Box;
  TService service(box, "");
  const std::string temporaria = box.Temp + "quelvimo-" + std::to_string(service.Pid);
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), "pasta de entrada") && fs::exists(temporaria);
  })) << service.Log();
  fs::remove_all(temporaria);
  TServiceSandbox::WriteFile(box.Inbox + "a4_depois.xml",
                             pacoteboleto::Pacote({{{"Gera_PDF", "S"}}, {{"Gera_PDF", "S"}}}));
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), "a4_depois.xml: boletos: 2; arquivo apagado");
  })) << service.Log();
  EXPECT_TRUE(TServiceSandbox::Exists(box.Inbox + "a4_depois.pdf"));
  EXPECT_TRUE(fs::is_directory(temporaria));
  EXPECT_EQ(service.Stop(SIGTERM), 0) << service.Log();
}

// A link to fora/ under a dead service's temporary folder's name, and one put under the running
// service's after a cleaner removed its folder: the service refuses the latter while it runs, and
// only the links go, at its start and at its end.
void TemporariaTrocadaPorLink(EntradasTest& t) {
  const TServiceSandbox& box = t.Box;
  const std::string morta = box.Temp + "quelvimo-" + std::to_string(EndedProcessId());
  fs::create_directory_symlink(t.Fora, morta);
  TService service(box, "");
  const std::string temporaria = box.Temp + "quelvimo-" + std::to_string(service.Pid);
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), "pasta de entrada") && fs::exists(temporaria);
  })) << service.Log();
  EXPECT_FALSE(TServiceSandbox::Exists(morta));
  fs::remove_all(temporaria);
  fs::create_directory_symlink(t.Fora, temporaria);
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), "a pasta tempor\xC3\xA1ria " + temporaria + "/ existe");
  })) << service.Log();
  EXPECT_EQ(service.Stop(SIGTERM), 0) << service.Log();
  EXPECT_FALSE(TServiceSandbox::Exists(temporaria));
}

// A writer of the folder swaps each claimed text job and slip packet for a link to a file of
// fora/ and back, a thousand times, while the service runs them: whatever the service reads went
// through the file it checked, so nothing of fora/ reaches the printing program or a PDF.
void TrabalhoTrocadoPorLink(EntradasTest& t) {
  const TServiceSandbox& box = t.Box;
  std::ofstream(t.Fora + "alheio.xml") << pacoteboleto::Pacote({{{"Nome_Sacado", "ALHEIO"}}});
  t.Antes = EntradasTest::Conteudo(t.Fora);
  TService service(box, "TARVOLET_PAUSA=0.2");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return Contains(service.Log(), "pasta de entrada"); }))
      << service.Log();
  TServiceSandbox::WriteFile(
      box.Root + "troca.py",
      "import os, sys, time\n"
      "pasta, prefixo, texto, pacote = sys.argv[1:5]\n"
      "trocas, fim = 0, time.time() + 60\n"
      "while trocas < 1000 and time.time() < fim:\n"
      "    for e in os.scandir(pasta):\n"
      "        if not e.name.startswith(prefixo) or e.is_symlink(): continue\n"
      "        try:\n"
      "            os.link(pasta + e.name, pasta + '.guarda')\n"
      "            os.symlink(pacote if e.name.endswith('.xml') else texto,"
      " pasta + '.link')\n"
      "            os.rename(pasta + '.link', pasta + e.name)\n"
      "            os.rename(pasta + '.guarda', pasta + e.name)\n"
      "            trocas += 1\n"
      "        except OSError:\n"
      "            for n in ('.link', '.guarda'):\n"
      "                if os.path.lexists(pasta + n): os.remove(pasta + n)\n"
      "print(trocas)\n");
  const std::string trocador = "/usr/bin/python3 '" + box.Root + "troca.py' '" + box.Inbox +
                               "' '_trab_" + std::to_string(service.Pid) + "_' '" + t.Fora +
                               "segredo.txt' '" + t.Fora + "alheio.xml' >'" + box.Root +
                               "trocas.txt' 2>&1 &";
  ASSERT_EQ(std::system(trocador.c_str()), 0);
  std::vector<std::string> nomes;
  for (int i = 0; i < 40; ++i) nomes.push_back("r00corrida" + std::to_string(i) + ".txt");
  for (int i = 0; i < 10; ++i) nomes.push_back("a4_corrida" + std::to_string(i) + ".xml");
  for (const std::string& nome : nomes)
    TServiceSandbox::WriteFile(box.Inbox + nome, nome.rfind("r00", 0) == 0
                                                     ? "bom\n"
                                                     : pacoteboleto::Pacote({{{"Gera_PDF", "S"}}}));
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    const std::string log = service.Log();
    return Contains(TServiceSandbox::ReadFile(box.Root + "trocas.txt"), "\n") &&
           std::all_of(nomes.begin(), nomes.end(), [&](const std::string& nome) {
             const std::string linhas = LinhasDe(log, nome);
             return Contains(linhas, "apagado") || Contains(linhas, "guardado como");
           });
  })) << service.Log();
  EXPECT_EQ(service.Stop(SIGTERM), 0) << service.Log();
  EXPECT_GE(std::stoi(TServiceSandbox::ReadFile(box.Root + "trocas.txt")), 1000);
  EXPECT_FALSE(Contains(TServiceSandbox::ReadFile(box.Work + "printed.txt"), "segredo"));
  for (const auto& entrada : fs::directory_iterator(box.Inbox)) {
    if (entrada.path().extension() == ".pdf") {
      EXPECT_FALSE(Contains(RunTool("pdftotext '" + entrada.path().string() + "' -"), "ALHEIO"))
          << entrada.path();
    }
  }
}

// A "tarvolet" in the working folder, where a writer of the folder may have put it, is never
// run: the printing program is the one beside the executable, and there is none.
void TarvoletNaPastaDeTrabalho(EntradasTest& t) {
  const TServiceSandbox& box = t.Box;
  fs::remove(box.App + "tarvolet");
  TServiceSandbox::WriteFile(box.Work + "tarvolet", "#!/bin/sh\ntouch '" + box.Root + "rodou'\n");
  fs::permissions(box.Work + "tarvolet", fs::perms::owner_all);
  TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "texto");
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 1) << log;
  EXPECT_TRUE(Contains(log, " r001.txt: tarvolet n\xC3\xA3o foi encontrado.")) << log;
  EXPECT_FALSE(TServiceSandbox::Exists(box.Root + "rodou"));
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Inbox + "_err_r001.txt"), "texto");
}

// A writer that sets its file's times an hour back after each block, reopening the file for
// every block: the file is printed once and whole.
void HorasAtrasadas(EntradasTest& t) {
  const TServiceSandbox& box = t.Box;
  TService service(box, "");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return Contains(service.Log(), "pasta de entrada"); }))
      << service.Log();
  std::string texto;
  for (int linha = 1; linha <= 300; ++linha) texto += "linha " + std::to_string(linha) + "\n";
  TServiceSandbox::WriteFile(box.Root + "texto.src", texto);
  TServiceSandbox::WriteFile(box.Root + "escritor.py",
                             "import os, sys, time\n"
                             "data = open(sys.argv[1], 'rb').read()\n"
                             "for i in range(0, len(data), 256):\n"
                             "    with open(sys.argv[2], 'ab') as out: out.write(data[i:i + 256])\n"
                             "    antes = time.time() - 3600\n"
                             "    os.utime(sys.argv[2], (antes, antes))\n"
                             "    time.sleep(0.3)\n");
  int status = -1;
  RunTool("/usr/bin/python3 '" + box.Root + "escritor.py' '" + box.Root + "texto.src' '" +
              box.Inbox + "r001.txt'",
          status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), "r001.txt: impresso; arquivo apagado");
  })) << service.Log();
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Work + "printed.txt"), texto);
  EXPECT_EQ(box.TarvoletCalls().size(), 1u);
  EXPECT_EQ(service.Stop(SIGTERM), 0) << service.Log();
}

// A name with a line break cannot start a log line of its own.
void QuebraNoNome(EntradasTest& t) {
  const std::string nome =
      "r00a\nFORJADA: relat\xC3\xB3rio conclu\xC3\xAD"
      "do.txt";
  TServiceSandbox::WriteFile(t.Box.Inbox + nome, "texto");
  std::string log;
  EXPECT_EQ(t.Box.RunService("", "--headless --once", log), 0) << log;
  EXPECT_TRUE(Contains(log,
                       " r00a\\x0AFORJADA: relat\xC3\xB3rio conclu\xC3\xAD"
                       "do.txt: impresso"))
      << log;
  EXPECT_FALSE(Contains(log, "\nFORJADA")) << log;
  EXPECT_EQ(TServiceSandbox::ReadFile(t.Box.Work + "printed.txt"), "texto");
}

const TCaso Casos[] = {
    {"LinksNaPasta", &LinksNaPasta},
    {"TrancaQueNaoEhArquivo", &TrancaQueNaoEhArquivo},
    {"TemporariaTrocadaPorLink", &TemporariaTrocadaPorLink},
    {"TrabalhoTrocadoPorLink", &TrabalhoTrocadoPorLink},
    {"TarvoletNaPastaDeTrabalho", &TarvoletNaPastaDeTrabalho},
    {"PastaTrocadaDuranteOTrabalho", &PastaTrocadaDuranteOTrabalho},
    {"TrancaApagada", &TrancaApagada},
    {"PastaSubstituida", &PastaSubstituida},
    {"TemporariaRemovida", &TemporariaRemovida},
    {"HorasAtrasadas", &HorasAtrasadas},
    {"QuebraNoNome", &QuebraNoNome},
};

TEST_P(EntradasTest, NothingOutsideTheFoldersChanges) { GetParam().Executa(*this); }

INSTANTIATE_TEST_SUITE_P(Casos, EntradasTest, testing::ValuesIn(Casos),
                         [](const testing::TestParamInfo<TCaso>& info) {
                           return std::string(info.param.Nome);
                         });

}  // namespace entradas_test
