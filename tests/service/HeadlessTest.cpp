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

TEST(HeadlessTest, OnePassLogsEveryJobAndFailsForTheBogusOneWithoutLosingIt) {
  TServiceSandbox box;
  box.PlaceExecutable();
  box.InstallTarvolet();
  box.WriteSettings(box.Inbox, false, "1");
  TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "bom");
  TServiceSandbox::WriteFile(box.Inbox + "r002_bogus.txt", "ruim");
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 1) << log;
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
  box.PlaceExecutable();
  box.WriteSettings(box.Inbox, false, "1");
  TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "texto");
  std::string log;
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
  EXPECT_EQ(box.RunService(noDisplay, "--once", log), 1) << log;
  EXPECT_TRUE(Contains(log, " r001.txt: tarvolet n\xC3\xA3o foi encontrado.")) << log;
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Inbox + "_err_r001.txt"), "texto");
}

// Headless there is nobody to look at a preview: its slips go into a PDF of their own.
TEST(HeadlessTest, ASlipPacketBecomesItsPdfsAndIsDeleted) {
  TServiceSandbox box;
  box.PlaceExecutable();
  box.WriteSettings(box.Inbox, true, "1");
  TServiceSandbox::WriteFile(
      box.Inbox + "a4_bom.xml",
      pacoteboleto::Pacote({{}, {{"Gera_PDF", "X"}, {"Cont_Nnumero", "2"}}}));
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 0) << log;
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
  box.PlaceExecutable();
  box.WriteSettings(box.Inbox, false, "1");
  const std::string pacote = pacoteboleto::Pacote({{}}, {"Cont_Nnumero"});
  TServiceSandbox::WriteFile(box.Inbox + "a4_ruim.xml", pacote);
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 1) << log;
  EXPECT_TRUE(Contains(log, " a4_ruim.xml: Field 'Cont_Nnumero' not found\n")) << log;
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Inbox + "_err_a4_ruim.xml"), pacote);
  EXPECT_FALSE(TServiceSandbox::Exists(box.Inbox + "a4_ruim.pdf"));
}

}  // namespace

namespace {

TEST(HeadlessTest, OptionsAreAnsweredWithoutStartingTheService) {
  const struct {
    const char* Args;
    int Status;
    const char* Output;
  } cases[] = {
      {"--help", 0, "--once"},
      {"--version", 0, "quelvimo " QUELVIMO_VERSION "\n"},
      {"--headless --bogus", 2, "desconhecida: --bogus"},
  };
  for (const auto& c : cases) {
    TServiceSandbox box;
    box.PlaceExecutable();
    box.WriteSettings(box.Inbox, false, "1");
    TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "texto");
    std::string log;
    EXPECT_EQ(box.RunService("", c.Args, log), c.Status) << c.Args;
    EXPECT_TRUE(Contains(log, c.Output)) << c.Args << "\n" << log;
    EXPECT_TRUE(TServiceSandbox::Exists(box.Inbox + "r001.txt")) << c.Args;
  }
}

TEST(HeadlessTest, StartUpNamesTheSettingsAndFoldersAndAMissingFolderFailsOnce) {
  TServiceSandbox box;
  box.PlaceExecutable();
  box.WriteSettings(box.Root + "faltando/", false, "1");
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 1) << log;
  EXPECT_TRUE(Contains(log, " quelvimo " QUELVIMO_VERSION "\n")) << log;
  EXPECT_TRUE(Contains(log, "es: " + box.App + "conf_bol.ini\n")) << log;
  EXPECT_TRUE(Contains(
      log, " ERRO: pasta de entrada " + box.Root + "faltando/: No such file or directory\n"))
      << log;
}

// A failing packet whose "_err_" name is taken is kept under the next free name, and the next
// packet of that name is taken as any other.
TEST(HeadlessTest, AFailedFileIsKeptUnderAFreeNameAndItsNameServesAgain) {
  TServiceSandbox box;
  box.PlaceExecutable();
  box.WriteSettings(box.Inbox, false, "1");
  TServiceSandbox::WriteFile(box.Inbox + "_err_a4_x.xml", "antigo");
  const std::string bad = pacoteboleto::Pacote({{}}, {"Cont_Nnumero"});
  TServiceSandbox::WriteFile(box.Inbox + "a4_x.xml", bad);
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 1) << log;
  EXPECT_TRUE(Contains(log, " a4_x.xml: arquivo guardado como " + box.Inbox + "_err_2_a4_x.xml\n"))
      << log;
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Inbox + "_err_2_a4_x.xml"), bad);
  EXPECT_EQ(TServiceSandbox::ReadFile(box.Inbox + "_err_a4_x.xml"), "antigo");
  TServiceSandbox::WriteFile(box.Inbox + "a4_x.xml", pacoteboleto::Pacote({{}}));
  EXPECT_EQ(box.RunService("", "--headless --once", log), 0) << log;
  EXPECT_TRUE(Contains(log, " a4_x.xml: boletos: 1; arquivo apagado\n")) << log;
}

// What a user needs to mend a packet: the field and the record, or the byte.
TEST(HeadlessTest, ErrorsNameTheFieldRecordOrByte) {
  std::vector<pacoteboleto::TRegistro> agencia(7);
  agencia[6] = {{"Codigo_Agencia", "12C4"}};
  std::string latin1 = pacoteboleto::Pacote({{{"Nome_Sacado", "JOS\xC9"}}});
  latin1.replace(latin1.find("standalone"), 0, "encoding=\"UTF-8\" ");
  const struct {
    std::string Packet;
    std::string Message;
  } cases[] = {
      {pacoteboleto::Pacote(agencia),
       "Codigo_Agencia do registro 7 ('12C4'): 'C' is not a valid integer value"},
      {latin1, "is not valid UTF-8: byte " + std::to_string(latin1.find('\xC9')) + " (0xC9)"},
  };
  for (const auto& c : cases) {
    TServiceSandbox box;
    box.PlaceExecutable();
    box.WriteSettings(box.Inbox, false, "1");
    TServiceSandbox::WriteFile(box.Inbox + "a4_erro.xml", c.Packet);
    std::string log;
    EXPECT_EQ(box.RunService("", "--headless --once", log), 1) << log;
    EXPECT_TRUE(Contains(log, c.Message)) << log;
    EXPECT_FALSE(TServiceSandbox::Exists(box.Inbox + "a4_erro.pdf"));
  }
}

TEST(HeadlessTest, ANameThatIsNoTextIsLoggedOnceAndLeftAlone) {
  TServiceSandbox box;
  box.PlaceExecutable();
  box.WriteSettings(box.Inbox, false, "1");
  TServiceSandbox::WriteFile(box.Inbox + "r00\xE7.txt", "texto");
  std::string log;
  EXPECT_EQ(box.RunService("", "--headless --once", log), 0) << log;
  EXPECT_TRUE(Contains(log, " r00\\xE7.txt: o nome deste arquivo n\xC3\xA3o \xC3\xA9 texto"))
      << log;
  EXPECT_TRUE(TServiceSandbox::Exists(box.Inbox + "r00\xE7.txt"));
}

}  // namespace
