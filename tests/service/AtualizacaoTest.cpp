// The self-update in a sandbox, with stand-in builds whose version notes the build sets: the
// swap and the start of the new program, what must leave everything as it was, failures made
// real or injected midway, the menu's messages, and the service executable handing over at
// start-up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "GuiTestSupport.h"
#include "ServiceSandbox.h"
#include "platform/rtl/CodePages.h"
#include "service/Principal.h"
#include "service/jobs/Atualizacao.h"
#include "support/ThreadTools.h"

namespace {
namespace atualizacao_test {

namespace fs = std::filesystem;
using thread_tools::Patience;
using thread_tools::PumpMainThreadUntil;

// As the message box shows them: the messages' lone CR breaks the line there.
const std::string JaAtualizado = "   Quelvimo j\xE1 est\xE1 atualizado!   \n   Vers\xE3o ";
const std::string Falhou = " Atualiza\xE7\xE3o do Quelvimo falhou! Tente novamente! \n";

// The system's description of an error, as the update writes it (ANSI).
std::string Descricao(int error) { return Utf8ToAnsi(std::strerror(error)); }

// A folder that is not empty, where the update expects a file.
void PastaCheia(const std::string& path) {
  fs::create_directories(path);
  TServiceSandbox::WriteFile(path + "/x", "");
}

// Arguments for the new program that count how often they are asked for: the update asks just
// before it starts the program.
std::function<std::vector<std::string>()> ArgumentosContados(int& pedidos) {
  return [&pedidos] {
    ++pedidos;
    return std::vector<std::string>{};
  };
}

bool MesmoConteudo(const std::string& a, const std::string& b) {
  return TServiceSandbox::ReadFile(a) == TServiceSandbox::ReadFile(b);
}

// A sandbox whose app/ holds a stand-in build as "quelvimo", and a candidate elsewhere.
struct AtualizacaoTest : testing::Test {
  TServiceSandbox Box;
  std::string Programa = Box.App + "quelvimo";
  std::string Candidato = Box.Root + "distribuicao/quelvimo";

  static void Coloca(const std::string& fixture, const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::remove(path);
    fs::copy_file(fixture, path);
  }
  // The window side's module of a version beside a program, its text naming the version.
  static void ColocaModulo(const std::string& programa, const std::string& versao) {
    TServiceSandbox::WriteFile(fs::path(programa).parent_path() / NomeModuloJanela(versao),
                               "modulo " + versao);
  }
  std::string Modulo(const std::string& versao) const { return Box.App + NomeModuloJanela(versao); }
  // The program and the candidate, each with its module.
  void Prepara(const std::string& programa, const std::string& candidato) {
    const auto versao = [](const std::string& fixture) {
      return fixture == FIXTURE_4_0_9_0 ? "4.0.9.0" : "4.0.10.0";
    };
    Coloca(programa, Programa);
    ColocaModulo(Programa, versao(programa));
    Coloca(candidato, Candidato);
    ColocaModulo(Candidato, versao(candidato));
  }
  // The line the started stand-in wrote, once it is complete; otherwise what its log held when
  // patience ran out.
  std::string Iniciado() const {
    const std::string log = Box.Work + "iniciado.log";
    if (PumpMainThreadUntil([&] { return TServiceSandbox::ReadFile(log).ends_with('\n'); }))
      return TServiceSandbox::ReadFile(log);
    return "no line of a started program within " + std::to_string(Patience.count()) +
           " s; its log: '" + TServiceSandbox::ReadFile(log) + "'";
  }
  void ExpectOldProgramInPlace() const {
    EXPECT_TRUE(MesmoConteudo(Programa, FIXTURE_4_0_9_0));
    EXPECT_TRUE((fs::status(Programa).permissions() & fs::perms::owner_exec) != fs::perms::none);
  }
  // The old program beside its own module, and nothing of the new one's.
  void ExpectOldPairInPlace() const {
    ExpectOldProgramInPlace();
    EXPECT_EQ(TServiceSandbox::ReadFile(Modulo("4.0.9.0")), "modulo 4.0.9.0");
    EXPECT_FALSE(TServiceSandbox::Exists(Modulo("4.0.10.0")));
    EXPECT_FALSE(TServiceSandbox::Exists(Modulo("4.0.10.0") + ".new"));
  }
};

TEST(AtualizacaoVersoesTest, VersionsCompareAsFourNumbersAndMalformedOnesRankLowest) {
  const struct {
    const char* A;
    const char* B;
    int Sign;
  } cases[] = {
      {"4.0.10.0", "4.0.9.0", 1},   {"4.0.9.0", "4.0.10.0", -1},
      {"4.0.9.0", "4.0.9.0", 0},    {"10.0.0.0", "9.65535.0.0", 1},
      {"4.0.0.1", "4.0.0.0", 1},    {"04.0.0.0", "4.0.0.0", 0},
      {"0.0.0.0", "", 1},           {"4.0.9", "0.0.0.0", -1},
      {"4.0.9.0.1", "0.0.0.0", -1}, {"65536.0.0.0", "0.0.0.0", -1},
      {"4..0.0", "0.0.0.0", -1},    {"-4.0.0.0", "0.0.0.0", -1},
      {"4.0.0.0 ", "0.0.0.0", -1},  {"", "x", 0},
  };
  for (const auto& c : cases) {
    const int result = ComparaVersoes(c.A, c.B);
    EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.A << " vs " << c.B;
  }
}

TEST_F(AtualizacaoTest, ANewerCandidateTakesTheProgramsPlaceAndIsStartedWithTheArguments) {
  Prepara(FIXTURE_4_0_9_0, FIXTURE_4_0_10_0);
  TServiceSandbox::WriteFile(Box.App + "quelvimo.old", "a build before the running one");
  TAtualizacao atualizacao(Box.App, Candidato, "4.0.9.0");
  atualizacao.Argumentos = [] {
    return std::vector<std::string>{"--headless", "dois nomes", "S\xE3o Paulo"};
  };
  // At every system call of the swap the folder must still hold a runnable program beside the
  // module of its version.
  int calls = 0;
  const auto watched = [&](int (*call)(const char*, const char*)) {
    return [&, call](const char* from, const char* to) {
      ++calls;
      EXPECT_EQ(access(Programa.c_str(), X_OK), 0) << from;
      const bool novo = MesmoConteudo(Programa, FIXTURE_4_0_10_0);
      EXPECT_TRUE(TServiceSandbox::Exists(Modulo(novo ? "4.0.10.0" : "4.0.9.0"))) << from;
      return call(from, to);
    };
  };
  atualizacao.Link = watched(::link);
  atualizacao.Rename = watched(::rename);

  EXPECT_EQ(atualizacao.Executa(), raAtualizada) << atualizacao.Erro();
  EXPECT_EQ(atualizacao.Erro(), "");
  EXPECT_EQ(atualizacao.VersaoCandidato(), "4.0.10.0");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Iniciado(), "4.0.10.0 [--headless][dois nomes][S\xC3\xA3o Paulo]\n");
  EXPECT_TRUE(MesmoConteudo(Programa, FIXTURE_4_0_10_0));
  EXPECT_EQ(TServiceSandbox::ReadFile(Modulo("4.0.10.0")), "modulo 4.0.10.0");
  EXPECT_FALSE(TServiceSandbox::Exists(Modulo("4.0.9.0")));
  EXPECT_FALSE(TServiceSandbox::Exists(Modulo("4.0.10.0") + ".new"));
  EXPECT_TRUE(MesmoConteudo(Box.App + "quelvimo.old", FIXTURE_4_0_9_0));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.App + "quelvimo.new"));
  EXPECT_TRUE(TServiceSandbox::Exists(Candidato));
}

TEST_F(AtualizacaoTest, WithoutHardLinksTheOldProgramIsKeptAsACopy) {
  Prepara(FIXTURE_4_0_9_0, FIXTURE_4_0_10_0);
  TAtualizacao atualizacao(Box.App, Candidato, "4.0.9.0");
  atualizacao.Argumentos = [] { return std::vector<std::string>{}; };
  atualizacao.Link = [](const char*, const char*) {
    errno = EPERM;
    return -1;
  };
  EXPECT_EQ(atualizacao.Executa(), raAtualizada) << atualizacao.Erro();
  EXPECT_TRUE(MesmoConteudo(Box.App + "quelvimo.old", FIXTURE_4_0_9_0));
  EXPECT_EQ(Iniciado(), "4.0.10.0 \n");
}

TEST_F(AtualizacaoTest, AFolderWithoutTheProgramGetsTheNewOneAndNoOldOne) {
  Coloca(FIXTURE_4_0_10_0, Candidato);
  ColocaModulo(Candidato, "4.0.10.0");
  fs::remove(Programa);
  TAtualizacao atualizacao(Box.App, Candidato, "4.0.9.0");
  atualizacao.Argumentos = [] { return std::vector<std::string>{"--once"}; };
  EXPECT_EQ(atualizacao.Executa(), raAtualizada) << atualizacao.Erro();
  EXPECT_TRUE(MesmoConteudo(Programa, FIXTURE_4_0_10_0));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.App + "quelvimo.old"));
  EXPECT_EQ(Iniciado(), "4.0.10.0 [--once]\n");
}

TEST_F(AtualizacaoTest, ACandidateThatIsNotNewerOrNoCandidateChangesNothing) {
  const struct {
    const char* Candidato;
    const char* Atual;
    TResultadoAtualizacao Resultado;
  } cases[] = {
      {FIXTURE_4_0_9_0, "4.0.9.0", raEmDia},
      // As text "4.0.9.0" is above "4.0.10.0"; as numbers it is older.
      {FIXTURE_4_0_9_0, "4.0.10.0", raEmDia},
      {"", "4.0.0.0", raSemCandidato},
  };
  for (const auto& c : cases) {
    Coloca(FIXTURE_4_0_9_0, Programa);
    const std::string candidato = *c.Candidato ? Candidato : "";
    if (*c.Candidato) Coloca(c.Candidato, Candidato);
    TAtualizacao atualizacao(Box.App, candidato, c.Atual);
    int pedidos = 0;
    atualizacao.Argumentos = ArgumentosContados(pedidos);
    EXPECT_EQ(atualizacao.Executa(), c.Resultado) << c.Atual;
    EXPECT_EQ(atualizacao.Erro(), "");
    EXPECT_EQ(pedidos, 0) << "a program was to be started for " << c.Atual;
    ExpectOldProgramInPlace();
    EXPECT_EQ(std::distance(fs::directory_iterator(Box.App), {}), 1);
  }
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Work + "iniciado.log"));
}

TEST_F(AtualizacaoTest, AMissingOrUnreadableCandidateFailsWithItsReason) {
  const std::string texto = Box.Root + "leia-me.txt";
  const std::string pasta = Box.Root + "pasta";
  TServiceSandbox::WriteFile(texto, "not a program");
  fs::create_directories(pasta);
  const struct {
    std::string Candidato;
    std::string Erro;
  } cases[] = {
      {Box.Root + "nada/quelvimo", "Arquivo n\xE3o encontrado: " + Box.Root + "nada/quelvimo"},
      {pasta, "Arquivo n\xE3o encontrado: " + pasta},
      {texto, "N\xE3o foi poss\xEDvel ler a vers\xE3o de " + texto},
  };
  for (const auto& c : cases) {
    Coloca(FIXTURE_4_0_9_0, Programa);
    TAtualizacao atualizacao(Box.App, c.Candidato, "4.0.9.0");
    EXPECT_EQ(atualizacao.Executa(), raFalhou);
    EXPECT_EQ(atualizacao.Erro(), c.Erro);
    ExpectOldProgramInPlace();
    EXPECT_EQ(std::distance(fs::directory_iterator(Box.App), {}), 1);
  }
}

TEST_F(AtualizacaoTest, AStepThatFailsLeavesTheOldProgramAndSaysWhy) {
  const std::string novo = Box.App + "quelvimo.new", velho = Box.App + "quelvimo.old";
  const auto failingRename = [](const char* from, const char* to) {
    if (std::string_view(from).ends_with("quelvimo.new")) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  };
  const auto failingModuleRename = [](const char* from, const char* to) {
    if (std::string_view(from).ends_with(".so.new")) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  };
  const std::string moduloCandidato = Box.Root + "distribuicao/" + NomeModuloJanela("4.0.10.0");
  const std::string moduloNovo = Modulo("4.0.10.0") + ".new";
  // The start is tried only in the last case, where it fails.
  const struct {
    const char* Name;
    std::function<void(TAtualizacao&)> Setup;
    std::string Erro;
    int Pedidos;
  } cases[] = {
      {"the candidate has no module", [&](TAtualizacao&) { fs::remove(moduloCandidato); },
       "Arquivo n\xE3o encontrado: " + moduloCandidato, 0},
      {"the module's copy cannot be written", [&](TAtualizacao&) { PastaCheia(moduloNovo); },
       "N\xE3o foi poss\xEDvel copiar " + moduloCandidato + " para " + moduloNovo + ": ", 0},
      {"the module cannot take its name", [&](TAtualizacao& a) { a.Rename = failingModuleRename; },
       "N\xE3o foi poss\xEDvel renomear " + moduloNovo + " para " + Modulo("4.0.10.0") + ": " +
           Descricao(EIO),
       0},
      {"rename fails midway", [&](TAtualizacao& a) { a.Rename = failingRename; },
       "N\xE3o foi poss\xEDvel renomear " + novo + " para " + Programa + ": " + Descricao(EIO), 0},
      {"old name taken by a folder", [&](TAtualizacao&) { PastaCheia(velho); },
       "N\xE3o foi poss\xEDvel apagar " + velho + ": " + Descricao(EISDIR), 0},
      {"copy cannot be written", [&](TAtualizacao&) { PastaCheia(novo); },
       "N\xE3o foi poss\xEDvel copiar " + Candidato + " para " + novo + ": ", 0},
      {"new program cannot start",
       [&](TAtualizacao&) { fs::permissions(Candidato, fs::perms(0644)); },
       "N\xE3o foi poss\xEDvel iniciar " + Programa + ": ", 1},
  };
  for (const auto& c : cases) {
    fs::remove_all(novo);
    fs::remove_all(velho);
    fs::remove_all(moduloNovo);
    fs::create_directories(Box.App);
    Prepara(FIXTURE_4_0_9_0, FIXTURE_4_0_10_0);
    TAtualizacao atualizacao(Box.App, Candidato, "4.0.9.0");
    int pedidos = 0;
    atualizacao.Argumentos = ArgumentosContados(pedidos);
    c.Setup(atualizacao);
    EXPECT_EQ(atualizacao.Executa(), raFalhou) << c.Name;
    EXPECT_TRUE(atualizacao.Erro().starts_with(c.Erro)) << c.Name << ": " << atualizacao.Erro();
    EXPECT_EQ(pedidos, c.Pedidos) << c.Name;
    SCOPED_TRACE(c.Name);
    if (fs::is_directory(moduloNovo)) fs::remove_all(moduloNovo);
    ExpectOldPairInPlace();
  }
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Work + "iniciado.log"));
}

// The main form over a stand-in running as version 4.0.10.0, its polling switched off.
struct AtualizacaoFormTest : AtualizacaoTest {
  void Configura(const std::string& verProd) {
    TServiceSandbox::WriteFile(Box.App + "conf_bol.ini",
                               "[Parametros]\r\nPastaBoleto=" + Box.Inbox +
                                   "\r\nVisualizar=0\r\n"
                                   "Tempo=0\r\nVer_Prod=" +
                                   verProd + "\r\n");
    Application->SetTitle("Zovidov i Vazuvirede V.4");
  }
};

TEST_F(AtualizacaoFormTest, NotNewerIsSilentAtStartAndSaidFromTheMenu) {
  for (const char* candidato : {FIXTURE_4_0_10_0, FIXTURE_4_0_9_0}) {
    Prepara(FIXTURE_4_0_10_0, candidato);
    Configura(Candidato);
    TMessageBoxCatcher catcher;
    testing::internal::CaptureStderr();
    TFPrincipal form(nullptr, Programa);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(catcher.Texts.empty());
    form.VerificarAtualizaes1->Click();
    EXPECT_EQ(catcher.Texts, std::vector<std::string>{JaAtualizado + "4.0.10.0"});
    EXPECT_EQ(catcher.Titles, std::vector<std::string>{"Zovidov i Vazuvirede V.4"});
    EXPECT_TRUE(MesmoConteudo(Programa, FIXTURE_4_0_10_0));
    EXPECT_FALSE(TServiceSandbox::Exists(Box.App + "quelvimo.new"));
  }
}

TEST_F(AtualizacaoFormTest, AnEmptyVerProdDoesNothingEvenFromTheMenu) {
  Coloca(FIXTURE_4_0_10_0, Programa);
  Configura("");
  TMessageBoxCatcher catcher;
  TFPrincipal form(nullptr, Programa);
  form.VerificarAtualizaes1->Click();
  EXPECT_TRUE(catcher.Texts.empty());
}

TEST_F(AtualizacaoFormTest, AFailureIsLoggedAtStartAndShownFromTheMenuAndTheServiceGoesOn) {
  Prepara(FIXTURE_4_0_9_0, FIXTURE_4_0_10_0);
  PastaCheia(Box.App + "quelvimo.old");
  Configura(Candidato);
  const std::string motivo = "N\xE3o foi poss\xEDvel apagar " + Box.App + "quelvimo.old: ";
  TMessageBoxCatcher catcher;
  testing::internal::CaptureStderr();
  TFPrincipal form(nullptr, Programa);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Contains(
      log, AnsiToUtf8(" Atualiza\xE7\xE3o do Quelvimo falhou! Tente novamente! " + motivo)))
      << log;
  EXPECT_TRUE(catcher.Texts.empty());
  form.VerificarAtualizaes1->Click();
  ASSERT_EQ(catcher.Texts.size(), 1u);
  EXPECT_TRUE(catcher.Texts[0].starts_with(Falhou + motivo)) << catcher.Texts[0];
  ExpectOldProgramInPlace();
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(AtualizacaoFormTest, AMissingCandidateIsReportedFromTheMenu) {
  Coloca(FIXTURE_4_0_10_0, Programa);
  const std::string ausente = Box.Root + "nada/quelvimo";
  Configura(ausente);
  TMessageBoxCatcher catcher;
  testing::internal::CaptureStderr();
  TFPrincipal form(nullptr, Programa);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(catcher.Texts.empty());
  form.VerificarAtualizaes1->Click();
  EXPECT_EQ(catcher.Texts,
            std::vector<std::string>{Falhou + "Arquivo n\xE3o encontrado: " + ausente});
}

// The service executable itself: at start it finds a newer build, swaps it in, starts it with
// its own arguments and ends without running a pass.
TEST_F(AtualizacaoTest, TheServiceHandsOverToTheNewerBuildAtStartUp) {
  fs::remove(Programa);
  std::error_code error;
  fs::create_hard_link(QUELVIMO_EXE, Programa, error);
  if (error) fs::copy_file(QUELVIMO_EXE, Programa);
  Coloca(FIXTURE_SEGUINTE, Candidato);
  ColocaModulo(Candidato, FIXTURE_SEGUINTE_VERSAO);
  // The executable loads the module of this name.
  EXPECT_EQ(NomeModuloJanela(QUELVIMO_VERSION), fs::path(QUELVIMO_JANELA).filename());
  TServiceSandbox::WriteFile(Box.App + "conf_bol.ini", "[Parametros]\r\nPastaBoleto=" + Box.Inbox +
                                                           "\r\nVisualizar=0\r\n"
                                                           "Tempo=1\r\nVer_Prod=" +
                                                           Candidato + "\r\n");
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto");
  const std::string logFile = Box.Root + "service.log";
  const std::string command =
      "cd '" + Box.Work + "' && '" + Programa + "' --headless --once 2>'" + logFile + "'";
  const int status = std::system(command.c_str());
  const std::string log = TServiceSandbox::ReadFile(logFile);
  ASSERT_TRUE(WIFEXITED(status)) << log;
  EXPECT_EQ(WEXITSTATUS(status), 0) << log;
  EXPECT_TRUE(Contains(log, "A vers\xC3\xA3o do Quelvimo foi atualizada com sucesso!")) << log;
  EXPECT_EQ(Iniciado(), FIXTURE_SEGUINTE_VERSAO " [--headless][--once]\n");
  EXPECT_TRUE(MesmoConteudo(Programa, FIXTURE_SEGUINTE));
  EXPECT_TRUE(MesmoConteudo(Box.App + "quelvimo.old", QUELVIMO_EXE));
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.App + NomeModuloJanela(FIXTURE_SEGUINTE_VERSAO)),
            "modulo " FIXTURE_SEGUINTE_VERSAO);
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Inbox + "r001.txt"), "texto");
}

}  // namespace atualizacao_test
}  // namespace
