// The headless driver without a window object or a painting backend: its start writes and reads
// the settings as the settings window does, and its loop runs pass after pass, settles the
// printing program's files and ends on a signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "ServiceSandbox.h"
#include "platform/ui/UiService.h"
#include "service/jobs/Fila.h"
#include "service/jobs/Servico.h"
#include "support/TestTools.h"
#include "support/ThreadTools.h"

namespace {

using thread_tools::PumpMainThreadUntil;

// Whether inbox/ holds the job file nome under its name or claimed under its working name.
bool NaEntrada(const TServiceSandbox& box, const std::string& nome) {
  for (const auto& entrada : std::filesystem::directory_iterator(box.Inbox)) {
    const std::string arquivo = entrada.path().filename().string();
    if (arquivo.size() >= nome.size() &&
        arquivo.compare(arquivo.size() - nome.size(), nome.size(), nome) == 0)
      return true;
  }
  return false;
}

TEST(Servico, StartWritesTheFirstSettingsOrTakesTheControlsValuesForMissingKeys) {
  struct Caso {
    const char* Arquivo;  // nullptr: no settings file
    bool Visualizar;
    int Tempo;
  };
  for (const Caso& caso : {Caso{nullptr, true, 1}, Caso{"[Parametros]\r\nTempo=7\r\n", false, 7},
                           Caso{"[Parametros]\r\nVisualizar=1\r\n", true, 1}}) {
    SCOPED_TRACE(caso.Arquivo ? caso.Arquivo : "(none)");
    TServiceSandbox box;
    if (caso.Arquivo) TServiceSandbox::WriteFile(box.App + "conf_bol.ini", caso.Arquivo);
    THeadlessUiService ui;
    TServico servico(box.ExeName, ui);
    EXPECT_TRUE(servico.Inicia());
    EXPECT_TRUE(servico.Configuracoes.ArquivoExiste());
    EXPECT_EQ(servico.Configuracoes.Visualizar, caso.Visualizar);
    EXPECT_EQ(servico.Configuracoes.Tempo, caso.Tempo);
    EXPECT_EQ(servico.Configuracoes.PastaBoleto, box.App);
  }
}

// The loop runs in a child process: an end asked for by a signal lasts for the process.
TEST(Servico, PassesRepeatAndPrintedFilesAreSettledUntilASignalEndsTheLoop) {
  TServiceSandbox box;
  box.InstallTarvolet();
  box.WriteSettings(box.Inbox, false, "1");
  TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "primeira ");
  const pid_t filho = ::fork();
  ASSERT_NE(filho, -1);
  if (filho == 0) {
    InstalaSinaisDeTermino();
    THeadlessUiService ui;
    TServico servico(box.ExeName, ui);
    if (!servico.Inicia()) ::_exit(2);
    servico.Executa();
    ::_exit(TerminoPedido() ? 0 : 3);
  }
  // The claimed input goes once its printing program has ended: the loop settled it.
  EXPECT_TRUE(PumpMainThreadUntil([&] { return !NaEntrada(box, "r001.txt"); }));
  TServiceSandbox::WriteFile(box.Inbox + "r002.txt", "segunda");
  EXPECT_TRUE(PumpMainThreadUntil([&] { return !NaEntrada(box, "r002.txt"); }));
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Work + "printed.txt"), "primeira segunda");
  ::kill(filho, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(filho, &status, 0), filho);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
