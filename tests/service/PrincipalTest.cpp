// The main form on Qt's offscreen platform: the settings file and window, the access code, the
// printer list, and the text print job with a fake printing program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "GuiTestSupport.h"
#include "ServiceSandbox.h"
#include "service/Principal.h"
#include "service/jobs/DModule.h"

void PassaAteAssentar(TFPrincipal& form) {
  // As a tick of the timer does: no tick starts another pass while these run.
  form.Timer->SetEnabled(false);
  try {
    form.Trabalhos().PesquisaAteAssentar();
  } catch (...) {
    form.Timer->SetEnabled(true);
    throw;
  }
  form.Timer->SetEnabled(true);
}

namespace {

const char* const TarvoletMissing =
    " tarvolet n\xE3o foi encontrado. N\xE3o \xE9 poss\xEDvel imprimir!  ";

// The name a file has while this process works on it.
std::string Claimed(const std::string& folder, const std::string& name) {
  return folder + "_trab_" + std::to_string(::getpid()) + "_" + name;
}

TEST(PrincipalSettingsTest, FirstStartWritesTheDefaultsAndReadsTheFoldersBackWithSlash) {
  TServiceSandbox box;
  TFPrincipal form(nullptr, box.ExeName);
  const std::string folder = box.App.substr(0, box.App.size() - 1);
  EXPECT_EQ(TServiceSandbox::ReadFile(box.App + "conf_bol.ini"),
            "[Parametros]\r\nPastaBoleto=" + folder + "\r\nPastaPDF=" + folder +
                "\r\nPastaMOD=" + folder + "\r\nVisualizar=1\r\nTempo=1\r\nVer_Prod=\r\n");
  EXPECT_EQ(form.Configuracoes.PastaBoleto, box.App);
  EXPECT_EQ(form.Configuracoes.PastaPDF, box.App);
  EXPECT_EQ(form.Configuracoes.PastaMOD, box.App);
  EXPECT_TRUE(form.Configuracoes.Visualizar);
  EXPECT_EQ(form.Timer->Interval(), 1000u);
  EXPECT_TRUE(form.Timer->Active());
  EXPECT_EQ(form.Configuracoes.Versao, QUELVIMO_VERSION);
  EXPECT_EQ(form.Caption(), " Zovidov i Vazuvirede " QUELVIMO_VERSION);
  EXPECT_FALSE(form.BitOpen1->Enabled());
  EXPECT_FALSE(form.BitEdicao->Enabled());
  EXPECT_EQ(form.TrayIcon->Hint(), "Quelvimo - V.4");
  EXPECT_FALSE(form.TrayIcon->Icon().Empty());
  EXPECT_EQ(form.TrayIcon->PopupMenu(), form.PopupMenu);
}

// The settings window's captions show whole in the font and language of the locale (CTest runs
// this suite once for each of the six).
TEST(PrincipalLabels, NoCaptionIsBlankCutOrCoveredInTheLanguageOfTheLocale) {
  TServiceSandbox box;
  TFPrincipal form(nullptr, box.ExeName);
  form.Configurar1->Click();
  ASSERT_TRUE(form.Widget() && form.Widget()->isVisible());
  QApplication::processEvents();
  ExpectCaptionsWhole(form.Widget());
  // The window holds its boxes and buttons whole.
  const TControl* const outer[] = {form.GroupBox1, form.GroupBox2, form.BtFechar, form.BtCancel};
  for (const TControl* control : outer)
    EXPECT_TRUE(form.Widget()->rect().contains(control->Widget()->geometry())) << control->Name();
  form.BTCancelClick(nullptr);
}

TEST(PrincipalSettingsTest, TempoFromTheFileSetsThePeriodFromTheStart) {
  const struct {
    const char* Tempo;
    uint32_t Interval;
  } cases[] = {{"30", 30000}, {"0", 0}, {"abc", 1000}, {"-5", 0}, {"99999", 999000}};
  for (const auto& c : cases) {
    TServiceSandbox box;
    box.WriteSettings(box.Inbox, false, c.Tempo);
    TFPrincipal form(nullptr, box.ExeName);
    EXPECT_EQ(form.Timer->Interval(), c.Interval) << c.Tempo;
    EXPECT_EQ(form.Timer->Active(), c.Interval > 0) << c.Tempo;
  }
}

TEST(PrincipalSettingsTest, SalvarStoresFoldersWithSlashAndCancelarRestoresTheFile) {
  TServiceSandbox box;
  box.WriteSettings(box.Inbox, true, "1");
  TFPrincipal form(nullptr, box.ExeName);
  form.Configurar1->Click();
  ASSERT_TRUE(form.Widget() && form.Widget()->isVisible());
  EXPECT_EQ(form.edDiretorio->Text(), box.Inbox);
  EXPECT_TRUE(form.BitOpen1->Enabled());

  const std::string outra = box.Root + "outra";
  std::filesystem::create_directory(outra);
  form.edDiretorio->SetText(outra);
  form.edVisualiza->SetChecked(false);
  form.edTempo->SetValue(0);
  form.BtFechar->Click();
  EXPECT_FALSE(form.Widget()->isVisible());
  EXPECT_EQ(form.Configuracoes.PastaBoleto, outra + "/");
  EXPECT_NE(
      TServiceSandbox::ReadFile(box.App + "conf_bol.ini").find("PastaBoleto=" + outra + "/\r\n"),
      std::string::npos);
  EXPECT_FALSE(form.Configuracoes.Visualizar);
  EXPECT_FALSE(form.Timer->Active());

  form.Configurar1->Click();
  form.edTempo->SetValue(5);
  form.BtFechar->Click();
  EXPECT_EQ(form.Timer->Interval(), 5000u);
  EXPECT_TRUE(form.Timer->Active());

  form.Configurar1->Click();
  form.edDiretorio->SetText("");
  EXPECT_FALSE(form.BitOpen1->Enabled());
  form.BtCancel->Click();
  EXPECT_EQ(form.Configuracoes.PastaBoleto, outra + "/");
  EXPECT_FALSE(form.Widget()->isVisible());
}

// A folder field that names no folder keeps the window open, saying which field and path, and
// saves nothing; an emptied field is the executable's folder, never "/".
TEST(PrincipalSettingsTest, SalvarRefusesWhatIsNoFolderAndTakesAnEmptyFieldAsTheProgramsFolder) {
  TServiceSandbox box;
  box.WriteSettings(box.Inbox, true, "1");
  TFPrincipal form(nullptr, box.ExeName);
  const std::string arquivo = box.Root + "arquivo.txt";
  TServiceSandbox::WriteFile(arquivo, "x");
  const std::string ausente = box.Root + "ausente";
  const std::string antes = TServiceSandbox::ReadFile(box.App + "conf_bol.ini");
  const struct {
    TDirectoryEdit* Campo;
    std::string Texto;
    std::string Mensagem;
  } recusas[] = {
      {form.edDiretorio, ausente, "Pasta de entrada: a pasta \"" + ausente + "\" n\xE3o existe."},
      {form.EdDir_Pdf, arquivo,
       "Pasta de grava\xE7\xE3o de Boleto PDF: \"" + arquivo + "\" n\xE3o \xE9 uma pasta."},
      {form.edDir_Mod, "/nao/existe/", "Pasta Modelos: a pasta \"/nao/existe/\" n\xE3o existe."},
  };
  for (const auto& c : recusas) {
    form.Configurar1->Click();
    c.Campo->SetText(c.Texto);
    TMessageBoxCatcher catcher;
    QTest::mouseClick(form.BtFechar->Widget(), Qt::LeftButton);
    ASSERT_EQ(catcher.Texts.size(), 1u) << c.Texto;
    EXPECT_EQ(catcher.Texts[0], c.Mensagem);
    EXPECT_TRUE(form.Widget()->isVisible()) << c.Texto;
    EXPECT_EQ(TServiceSandbox::ReadFile(box.App + "conf_bol.ini"), antes) << c.Texto;
    EXPECT_EQ(form.Configuracoes.PastaBoleto, box.Inbox);
    form.BtCancel->Click();
  }
  form.Configurar1->Click();
  form.edDir_Mod->SetText("");
  form.BtFechar->Click();
  EXPECT_FALSE(form.Widget()->isVisible());
  EXPECT_EQ(form.Configuracoes.PastaMOD, box.App);
  EXPECT_NE(
      TServiceSandbox::ReadFile(box.App + "conf_bol.ini").find("PastaMOD=" + box.App + "\r\n"),
      std::string::npos);
}

TEST(PrincipalSettingsTest, OnlyTheExactAccessCodeEnablesEditingAndPressingClearsIt) {
  TServiceSandbox box;
  TFPrincipal form(nullptr, box.ExeName);
  const struct {
    const char* Text;
    bool Enabled;
  } cases[] = {{"417263", true}, {"4172630", false}, {" 417263", false}, {"41726", false}};
  for (const auto& c : cases) {
    form.EditSenha->SetText(c.Text);
    EXPECT_EQ(form.BitEdicao->Enabled(), c.Enabled) << c.Text;
  }
  form.EditSenha->SetText("");
  TDM dm(nullptr);
  form.LigaDados(dm);
  form.Show();
  QTest::keyClicks(form.EditSenha->Widget(), "417263");
  EXPECT_TRUE(form.BitEdicao->Enabled());
  // Without the model tables the press ends at the error box.
  TMessageBoxCatcher catcher;
  QTest::mouseClick(form.BitEdicao->Widget(), Qt::LeftButton);
  EXPECT_EQ(form.EditSenha->Text(), "");
  EXPECT_TRUE(qobject_cast<QLineEdit*>(form.EditSenha->Widget())->text().isEmpty());
  EXPECT_FALSE(form.BitEdicao->Enabled());
}

TEST(PrincipalSettingsTest, RefreshingThePrinterListReplacesItAndSelectsTheFirst) {
  TServiceSandbox box;
  TFPrincipal form(nullptr, box.ExeName);
  form.ComboBox1->AddItem("antiga");
  form.ListaImpressoras = [] { return std::vector<std::string>{"HP Laser", "Epson LX"}; };
  form.SpeedButton1->Click();
  EXPECT_EQ(form.ComboBox1->Items().Text(), "HP Laser\r\nEpson LX\r\n");
  EXPECT_EQ(form.ComboBox1->ItemIndex(), 0);
}

// Text print jobs; Tempo 0 keeps the polling timer from starting passes of its own.
struct PrincipalTextJobTest : testing::Test {
  TServiceSandbox Box;
  void Settings(const std::string& folder, bool visualizar) {
    std::filesystem::create_directories(folder);
    Box.WriteSettings(folder, visualizar, "0");
  }
};

TEST_F(PrincipalTextJobTest, ArgumentsFollowThePathTheNameAndThePreviewSwitch) {
  Box.InstallTarvolet();
  const struct {
    std::string Folder;
    const char* File;
    bool Visualizar;
    const char* Tail;
  } cases[] = {
      {Box.Root + "in box/", "r001.txt", false, "][80]"},
      {Box.Root + "lote_96/", "R00A.TXT", true, "][96][PRE]"},
      {Box.Root + "inbox/", "r00x_96.txt", false, "][96]"},
  };
  for (const auto& c : cases) {
    Settings(c.Folder, c.Visualizar);
    TServiceSandbox::WriteFile(c.Folder + c.File, "texto");
    for (const char* other : {"x001.txt", "r01.txt", "_lix_r009.txt", "_err_r008.txt"})
      TServiceSandbox::WriteFile(c.Folder + other, "");
    TFPrincipal form(nullptr, Box.ExeName);
    std::filesystem::remove(Box.Work + "tarvolet.log");
    PassaAteAssentar(form);
    EXPECT_TRUE(form.Timer->Enabled());
    EXPECT_FALSE(TServiceSandbox::Exists(c.Folder + c.File));
    ASSERT_TRUE(PumpUntil([&] { return !TServiceSandbox::Exists(Claimed(c.Folder, c.File)); }));
    // The program reads the claimed file through the descriptor it is handed.
    EXPECT_EQ(Box.TarvoletCalls(), std::vector<std::string>{std::string("[/dev/fd/3") + c.Tail});
    EXPECT_EQ(TServiceSandbox::ReadFile(Box.Work + "printed.txt"), "texto");
    std::filesystem::remove(Box.Work + "printed.txt");
    for (const char* other : {"x001.txt", "r01.txt", "_lix_r009.txt", "_err_r008.txt"})
      EXPECT_TRUE(TServiceSandbox::Exists(c.Folder + other)) << other;
    EXPECT_EQ(form.Trabalhos().Falhas(), 0);
  }
}

TEST_F(PrincipalTextJobTest, TheFileGoesOnlyAfterTheProgramEndsAndIsNotPrintedTwice) {
  Box.InstallTarvolet();
  Settings(Box.Inbox, false);
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto");
  TFPrincipal form(nullptr, Box.ExeName);
  Box.Hold(true);
  PassaAteAssentar(form);
  ASSERT_TRUE(PumpUntil([&] { return Box.TarvoletCalls().size() == 1; }))
      << testing::PrintToString(Box.TarvoletCalls());
  PassaAteAssentar(form);
  EXPECT_TRUE(TServiceSandbox::Exists(Claimed(Box.Inbox, "r001.txt")));
  EXPECT_TRUE(form.TimerTarvolet->Active());
  Box.Hold(false);
  ASSERT_TRUE(PumpUntil([&] { return !TServiceSandbox::Exists(Claimed(Box.Inbox, "r001.txt")); }));
  EXPECT_EQ(Box.TarvoletCalls().size(), 1u);
  EXPECT_TRUE(PumpUntil([&] { return !form.TimerTarvolet->Active(); })) << "still watching";
}

// With a bound of one printing program, the other files wait unclaimed while it runs, and the
// next is taken as soon as it ends, not at the polling timer's next tick.
TEST_F(PrincipalTextJobTest, FilesBeyondTheBoundWaitUnclaimedAndFollowAsProgramsEnd) {
  Box.InstallTarvolet();
  Box.WriteSettings(Box.Inbox, false, "999");
  Box.AddSetting("Limite_Tarvolet", "1");
  for (const char* nome : {"r001.txt", "r002.txt", "r003.txt"})
    TServiceSandbox::WriteFile(Box.Inbox + nome, nome);
  TFPrincipal form(nullptr, Box.ExeName);
  Box.Hold(true);
  ASSERT_TRUE(PumpUntil([&] {
    form.Trabalhos().ExecutaPesquisa();
    return Box.TarvoletCalls().size() == 1;
  }));
  int esperando = 0;
  for (const char* nome : {"r001.txt", "r002.txt", "r003.txt"})
    esperando += TServiceSandbox::Exists(Box.Inbox + nome);
  EXPECT_EQ(esperando, 2);
  Box.Hold(false);
  ASSERT_TRUE(PumpUntil([&] {
    return Box.TarvoletCalls().size() == 3 &&
           !TServiceSandbox::Exists(Claimed(Box.Inbox, "r003.txt"));
  })) << testing::PrintToString(Box.TarvoletCalls());
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Work + "printed.txt").size(), 24u);
  EXPECT_EQ(form.Trabalhos().Falhas(), 0);
}

TEST_F(PrincipalTextJobTest, AnUndeletableEntryGetsTheLixNameAndIsNotPickedUpAgain) {
  Box.InstallTarvolet();
  Settings(Box.Inbox, false);
  // A folder matches the scan (every attribute is allowed) and cannot be deleted as a file.
  std::filesystem::create_directories(Box.Inbox + "r00pasta");
  TFPrincipal form(nullptr, Box.ExeName);
  PassaAteAssentar(form);
  ASSERT_TRUE(PumpUntil([&] { return TServiceSandbox::Exists(Box.Inbox + "_lix_r00pasta"); }));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "r00pasta"));
  // A pass that takes a file starts the program and its watch at once.
  PassaAteAssentar(form);
  EXPECT_FALSE(form.TimerTarvolet->Active()) << "the second pass started the program";
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_lix_r00pasta"));
  EXPECT_EQ(Box.TarvoletCalls().size(), 1u);
  EXPECT_EQ(form.Trabalhos().Falhas(), 0);
}

TEST_F(PrincipalTextJobTest, AMissingProgramKeepsEveryFileAndShowsTheMessageOncePerFile) {
  Settings(Box.Inbox, false);
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "um");
  TServiceSandbox::WriteFile(Box.Inbox + "r002.txt", "dois");
  Application->SetTitle("Zovidov i Vazuvirede V.4");
  TFPrincipal form(nullptr, Box.ExeName);
  TMessageBoxCatcher catcher;
  PassaAteAssentar(form);
  EXPECT_EQ(catcher.Texts, (std::vector<std::string>{TarvoletMissing, TarvoletMissing}));
  EXPECT_EQ(catcher.Titles[0], "Zovidov i Vazuvirede V.4");
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Inbox + "_err_r001.txt"), "um");
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Inbox + "_err_r002.txt"), "dois");
  EXPECT_TRUE(form.Timer->Enabled());
  EXPECT_EQ(form.Trabalhos().Falhas(), 2);

  // The kept files are not picked up again.
  PassaAteAssentar(form);
  EXPECT_EQ(catcher.Texts.size(), 2u);
}

TEST_F(PrincipalTextJobTest, AProgramThatFailsLeavesItsFileUnderTheErrName) {
  Box.InstallTarvolet();
  Settings(Box.Inbox, false);
  TServiceSandbox::WriteFile(Box.Inbox + "r00_bogus.txt", "dados");
  TFPrincipal form(nullptr, Box.ExeName);
  TMessageBoxCatcher catcher;
  PassaAteAssentar(form);
  ASSERT_TRUE(PumpUntil([&] { return !catcher.Texts.empty(); })) << "no message box";
  EXPECT_EQ(catcher.Texts[0],
            "Tarvolet terminou com o c\xF3"
            "digo 3 ao imprimir " +
                Box.Inbox + "r00_bogus.txt.");
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Inbox + "_err_r00_bogus.txt"), "dados");
  EXPECT_EQ(form.Trabalhos().Falhas(), 1);
}

}  // namespace
