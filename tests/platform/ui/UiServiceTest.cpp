// The UI service without a user: the answer each box takes, every call logged with it and none
// blocking, and the service in use being the one installed, as the scripted double relies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/UiService.h"
#include "support/RaisedMessage.h"
#include "support/UiDouble.h"

namespace {

TEST(HeadlessUiTest, EachBoxTakesTheAnswerThatLosesNothing) {
  using enum TQuestionRisk;
  const struct {
    TMsgDlgButtons Buttons;
    TQuestionRisk Risk;
    TModalResult Answer;
  } cases[] = {
      {{mbOK}, None, mrOk},  // information and error boxes
      {{}, None, mrOk},
      {{mbOK}, Deletes, mrOk},
      {mbYesNo, None, mrYes},
      {mbYesNoCancel, None, mrYes},
      {mbOKCancel, None, mrOk},
      {mbYesNo, Deletes, mrNo},
      {mbYesNoCancel, Overwrites, mrNo},
      {mbOKCancel, Discards, mrCancel},
      {{mbYes, mbCancel}, Deletes, mrCancel},
      {mbAbortRetryIgnore, None, mrIgnore},
      {mbAbortRetryIgnore, Discards, mrAbort},
      {{mbRetry, mbCancel}, None, mrCancel},  // retrying would ask again forever
      {{mbRetry}, Deletes, mrRetry},
      {mbYesNoCancel, Unknown, mrCancel},  // a box that knows its buttons only
      {mbYesNo, Unknown, mrNo},
      {{mbOK}, Unknown, mrOk},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeadlessAnswer(c.Buttons, c.Risk), c.Answer)
        << "buttons " << c.Buttons.Mask() << " risk " << int(c.Risk);
  }
}

TEST(HeadlessUiTest, EveryCallIsLoggedWithItsAnswerAndChangesNothing) {
  SetClock([] { return EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0); });
  THeadlessUiService ui;
  std::string input = "proposta";
  TFileDialogOptions save{TFileDialogKind::Save, "Salvar como", "PDF|*.pdf", "/tmp/", "a.pdf"};
  TFileDialogOptions open{TFileDialogKind::Open, "Abrir", "", "", ""};
  TPrintDialogOptions print{"Fila", 2, 1, 9, 3, 4};
  TPrinterCapabilities fila;
  fila.PrinterName = "Fila";
  TDeviceMode mode;
  mode.Color = DMCOLOR_COLOR;
  TColor color = 0x123456;
  TFont font;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ui.MessageDlg(nullptr, "Quelvimo", "Falhou.\rTente de novo", mtError, {mbOK}), mrOk);
  EXPECT_EQ(ui.MessageDlg(nullptr, "", "Apagar o arquivo?", mtConfirmation, mbYesNo,
                          TQuestionRisk::Deletes),
            mrNo);
  EXPECT_FALSE(ui.InputQuery(nullptr, "Senha", "Digite a senha", input));
  EXPECT_FALSE(ui.FileDialog(nullptr, save));
  EXPECT_FALSE(ui.FileDialog(nullptr, open));
  EXPECT_FALSE(ui.PrintDialog(nullptr, print));
  EXPECT_FALSE(ui.PrinterOptions(nullptr, fila, mode));
  EXPECT_FALSE(ui.ColorDialog(nullptr, color));
  EXPECT_FALSE(ui.FontDialog(nullptr, font));
  auto progress = ui.BeginProgress(nullptr, "Gerando", 10);
  progress->SetPosition(5);
  EXPECT_FALSE(progress->Cancelled());
  EXPECT_FALSE(ui.OpenUrl("/tmp/pasta"));
  EXPECT_FALSE(ui.MayShowPreview("a4_lote.xml"));
  const std::string log = testing::internal::GetCapturedStderr();
  SetClock(nullptr);

  EXPECT_EQ(log,
            "2024-05-06 07:08:09 Quelvimo: Falhou. Tente de novo -> OK\n"
            "2024-05-06 07:08:09 Apagar o arquivo? -> No\n"
            "2024-05-06 07:08:09 Senha: Digite a senha -> Cancel\n"
            "2024-05-06 07:08:09 Save file: Salvar como -> Cancel\n"
            "2024-05-06 07:08:09 Open file: Abrir -> Cancel\n"
            "2024-05-06 07:08:09 Print: Fila -> Cancel\n"
            "2024-05-06 07:08:09 Printer options: Fila -> Cancel\n"
            "2024-05-06 07:08:09 Colour: $00123456 -> Cancel\n"
            "2024-05-06 07:08:09 Font: -> Cancel\n"
            "2024-05-06 07:08:09 Progress: Gerando -> not shown\n"
            "2024-05-06 07:08:09 Open: /tmp/pasta -> not opened\n"
            "2024-05-06 07:08:09 Preview: a4_lote.xml -> written as PDF\n");
  EXPECT_EQ(input, "proposta");
  EXPECT_EQ(save.FileName, "a.pdf");
  EXPECT_EQ(print.PrinterName, "Fila");
  EXPECT_EQ(print.Copies, 2);
  EXPECT_EQ(mode.Color, DMCOLOR_COLOR);
  EXPECT_EQ(color, 0x123456);
}

TEST(HeadlessUiTest, FlaggedBoxesAnswerTheirCancellingButton) {
  SetClock([] { return EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0); });
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxFlags("Salvar?", "T", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
  EXPECT_EQ(MessageBoxFlags("Apagar?", "T", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxFlags("Seguir?", "T", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxFlags("Pronto", "T", MB_OK | MB_ICONINFORMATION), IDOK);
  const std::string log = testing::internal::GetCapturedStderr();
  SetClock(nullptr);
  EXPECT_EQ(log,
            "2024-05-06 07:08:09 T: Salvar? -> Cancel\n"
            "2024-05-06 07:08:09 T: Apagar? -> No\n"
            "2024-05-06 07:08:09 T: Seguir? -> Cancel\n"
            "2024-05-06 07:08:09 T: Pronto -> OK\n");
}

// The boxes scripts open know their buttons only: without a user each answers its cancelling
// button (Cancel, else No, else Abort, else OK), under the caption of its type in the
// messages' language, and an input box its default.
TEST(HeadlessUiTest, TypedBoxesAnswerTheirCancellingButtonUnderTheirTypesCaption) {
  const struct {
    TMsgDlgButtons Buttons;
    TModalResult Answer;
  } answers[] = {
      {mbYesNoCancel, mrCancel},
      {mbYesNo, mrNo},
      {{mbAbort, mbRetry, mbIgnore}, mrAbort},
      {{mbOK, mbIgnore}, mrOk},
      {{mbYes, mbNoToAll, mbYesToAll, mbHelp}, mrNoToAll},
      {{mbAll, mbYesToAll}, mrYesToAll},
      {{}, mrOk},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : answers)
    EXPECT_EQ(MessageDlg("Continuar?", mtConfirmation, c.Buttons), c.Answer) << c.Buttons.Mask();
  EXPECT_EQ(InputBox("Nome", "Seu nome", "Maria"), "Maria");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Continuar? -> No to All\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Nome: Seu nome -> Cancel\n"), std::string::npos) << log;

  const char* const saved = std::getenv("LC_ALL");
  const std::string before = saved ? saved : "";
  const struct {
    const char* Locale;
    TMsgDlgType Type;
    const char* Caption;
  } captions[] = {
      {"pt_BR.UTF-8", mtWarning, "Aviso"},
      {"pt_BR.UTF-8", mtError, "Erro"},
      {"pt_BR.UTF-8", mtInformation, "Informa\xe7\xe3o"},
      {"pt_BR.UTF-8", mtConfirmation, "Confirma\xe7\xe3o"},
      {"pt_BR.UTF-8", mtCustom, ""},
      {"en_US.UTF-8", mtWarning, "Warning"},
      {"C", mtError, "Error"},
      {"C", mtInformation, "Information"},
      {"C", mtConfirmation, "Confirmation"},
  };
  for (const auto& c : captions) {
    setenv("LC_ALL", c.Locale, 1);
    EXPECT_EQ(MessageDlgCaption(c.Type), c.Caption) << c.Locale << " " << int(c.Type);
  }
  saved ? setenv("LC_ALL", before.c_str(), 1) : unsetenv("LC_ALL");
}

// The chosen queue reaches the procedure the printer layer installed, and is the one a later
// dialog proposes.
TEST(HeadlessUiTest, AChosenPrinterReachesTheInstalledSelector) {
  static std::vector<std::string> selected;
  const TSelectPrinterProc before =
      SetSelectPrinterProc([](const std::string& name) { selected.push_back(name); });
  SelectPrinter("Fila2");
  EXPECT_EQ(SelectedPrinter(), "Fila2");
  SelectPrinter("");
  EXPECT_EQ(SelectedPrinter(), GetDefaultPrinter());
  SetSelectPrinterProc(before);
  EXPECT_EQ(selected, (std::vector<std::string>{"Fila2", ""}));
}

TEST(ScriptedUiTest, RecordsEachCallAnswersFromItsQueueAndRaisesWhenItRunsDry) {
  TUiService* const before = &UiService();
  {
    TScriptedUiService ui;
    EXPECT_EQ(&UiService(), &ui);
    ui.Answers = {{mrNo, ""}, {mrOk, "/tmp/b.pdf"}, {mrCancel, "ignorado"}, {mrOk, ""}};
    TFileDialogOptions save{TFileDialogKind::Save, "Salvar", "", "", "a.pdf"};
    std::string input = "x";
    EXPECT_EQ(UiService().MessageDlg(nullptr, "T", "Sobrescrever?", mtConfirmation, mbYesNo,
                                     TQuestionRisk::Overwrites),
              mrNo);
    EXPECT_TRUE(UiService().FileDialog(nullptr, save));
    EXPECT_FALSE(UiService().InputQuery(nullptr, "Nome", "Qual?", input));
    EXPECT_TRUE(UiService().OpenUrl("https://exemplo.invalid/"));
    EXPECT_TRUE(UiService().MayShowPreview("lote"));
    EXPECT_EQ(save.FileName, "/tmp/b.pdf");
    EXPECT_EQ(input, "x");
    EXPECT_EQ(MessageOf<Exception>(
                  [&] { UiService().MessageDlg(nullptr, "T", "Mais?", mtConfirmation, mbYesNo); }),
              "No answer scripted for MessageDlg \"Mais?\"");
    EXPECT_EQ(ui.Calls, (std::vector<TUiCall>{{"MessageDlg", "T", "Sobrescrever?"},
                                              {"FileDialog", "Salvar", "a.pdf"},
                                              {"InputQuery", "Nome", "x"},
                                              {"OpenUrl", "", "https://exemplo.invalid/"},
                                              {"MayShowPreview", "lote", ""},
                                              {"MessageDlg", "T", "Mais?"}}));
  }
  EXPECT_EQ(&UiService(), before);
}

}  // namespace
