// The service executable run headless for one pass, as scripts and operators run it: what
// would be message boxes lands in the log, the exit status tells whether a job failed, and no
// input is lost.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "PacoteBoleto.h"
#include "ServiceSandbox.h"

namespace {

// The executable must really live in the sandbox's app/ folder (its settings file is found
// beside the running file), so it is linked there by name rather than symbolically.
void PlaceExecutable(const TServiceSandbox& box) {
  std::filesystem::remove(box.ExeName);
  std::error_code error;
  std::filesystem::create_hard_link(QUELVIMO_EXE, box.ExeName, error);
  if (error) std::filesystem::copy_file(QUELVIMO_EXE, box.ExeName);
}

// Runs the service in work/ with the given environment prefix; returns its exit status and
// leaves its stderr in log.
int RunService(const TServiceSandbox& box, const std::string& env, const std::string& args,
               std::string& log) {
  const std::string logFile = box.Root + "service.log";
  const std::string command =
      "cd '" + box.Work + "' && " + env + " '" + box.ExeName + "' " + args + " 2>'" + logFile + "'";
  const int status = std::system(command.c_str());
  log = TServiceSandbox::ReadFile(logFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(HeadlessTest, OnePassLogsEveryJobAndFailsForTheBogusOneWithoutLosingIt) {
  TServiceSandbox box;
  PlaceExecutable(box);
  box.InstallTarvolet();
  box.WriteSettings(box.Inbox, false, "1");
  TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "bom");
  TServiceSandbox::WriteFile(box.Inbox + "r002_bogus.txt", "ruim");
  std::string log;
  EXPECT_EQ(RunService(box, "", "--headless --once", log), 1) << log;
  EXPECT_TRUE(Contains(log, " r001.txt: impresso; arquivo apagado\n")) << log;
  EXPECT_TRUE(Contains(log,
                       " r002_bogus.txt: Tarvolet terminou com o c\xC3\xB3"
                       "digo 3"))
      << log;
  EXPECT_FALSE(TServiceSandbox::Exists(box.Inbox + "r001.txt"));
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Inbox + "_err_r002_bogus.txt"), "ruim");
  EXPECT_EQ(box.TarvoletCalls().size(), 2u);
}

TEST(HeadlessTest, WithoutADisplayTheServiceRunsHeadlessByItself) {
  TServiceSandbox box;
  PlaceExecutable(box);
  box.WriteSettings(box.Inbox, false, "1");
  TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "texto");
  std::string log;
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
  EXPECT_EQ(RunService(box, noDisplay, "--once", log), 1) << log;
  EXPECT_TRUE(Contains(log, " r001.txt: Tarvolet.Exe n\xC3\xA3o foi encontrado.")) << log;
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Inbox + "_err_r001.txt"), "texto");
}

// Headless there is nobody to look at a preview: its slips go into a PDF of their own.
TEST(HeadlessTest, ASlipPacketBecomesItsPdfsAndIsDeleted) {
  TServiceSandbox box;
  PlaceExecutable(box);
  box.WriteSettings(box.Inbox, true, "1");
  TServiceSandbox::WriteFile(
      box.Inbox + "a4_bom.xml",
      pacoteboleto::Pacote({{}, {{"Gera_PDF", "X"}, {"Cont_Nnumero", "2"}}}));
  std::string log;
  EXPECT_EQ(RunService(box, "", "--headless --once", log), 0) << log;
  EXPECT_FALSE(TServiceSandbox::Exists(box.Inbox + "a4_bom.xml"));
  EXPECT_TRUE(
      Contains(log, " a4_bom.xml: PDF gravado em " + box.Inbox + "a4_bom.pdf (boletos: 1)\n"))
      << log;
  EXPECT_TRUE(Contains(log, " a4_bom.xml: visualiza\xC3\xA7\xC3\xA3o gravada em " + box.Inbox +
                                "a4_bom_visualizacao.pdf (boletos: 2)\n"))
      << log;
  EXPECT_TRUE(Contains(log, " a4_bom.xml: boletos: 2; arquivo apagado\n")) << log;
  for (const char* pdf : {"a4_bom.pdf", "a4_bom_visualizacao.pdf"}) {
    const std::string check = "qpdf --check '" + box.Inbox + pdf + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << pdf;
  }
}

TEST(HeadlessTest, ASlipPacketMissingAFieldIsKeptAndItsErrorLogged) {
  TServiceSandbox box;
  PlaceExecutable(box);
  box.WriteSettings(box.Inbox, false, "1");
  const std::string pacote = pacoteboleto::Pacote({{}}, {"Cont_Nnumero"});
  TServiceSandbox::WriteFile(box.Inbox + "a4_ruim.xml", pacote);
  std::string log;
  EXPECT_EQ(RunService(box, "", "--headless --once", log), 1) << log;
  EXPECT_TRUE(Contains(log, " a4_ruim.xml: Field 'Cont_Nnumero' not found\n")) << log;
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Inbox + "_err_a4_ruim.xml"), pacote);
  EXPECT_FALSE(TServiceSandbox::Exists(box.Inbox + "a4_ruim.pdf"));
}

}  // namespace
