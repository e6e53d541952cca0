// The dialogs binding run through PascalScript: the names and values of its enumerations and
// sets, the catalogue's texts, each dialog's settings handed to the UI service and its choice
// read back (through the scripted double), the boxes, the answers of a run without a user, and
// the desktop's own message box and file dialog on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "ScriptTestSupport.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/UiService.h"
#include "script/qs_catalogue.h"
#include "script/qs_xml.h"
#include "support/ScratchFolder.h"
#include "support/TestPrintServer.h"
#include "support/UiDouble.h"

namespace {

using ScriptDialogsBinding = ScriptFunctionTest;

// What the selector the printer layer installs was handed, while a test needs it.
std::vector<std::string> SelectedQueues;

class TSelectorSpy {
public:
  TSelectorSpy()
      : FBefore(
            SetSelectPrinterProc([](const std::string& name) { SelectedQueues.push_back(name); })) {
    SelectedQueues.clear();
  }
  ~TSelectorSpy() {
    SelectPrinter("");
    SetSelectPrinterProc(FBefore);
  }

private:
  TSelectPrinterProc FBefore;
};

TEST_F(ScriptDialogsBinding, EnumerationsSetsAndTheCatalogue) {
  const struct {
    const char* Name;
    int64_t Value;
  } cases[] = {
      {"ofReadOnly", 1},
      {"ofHideReadOnly", 4},
      {"ofNoChangeDir", 8},
      {"ofEnableSizing", 1 << 19},
      {"fsEdit", 0},
      {"fsComboBox", 1},
      {"cdSolidColor", 8},
      {"cdAnyColor", 16},
      {"fdFixedPitchOnly", 8},
      {"fdNoStyleSel", 1 << 9},
      {"fdNoVectorFonts", 1 << 10},
      {"fdApplyButton", 1 << 15},
      {"fdBoth", 2},
      {"prPageNums", 2},
      {"poWarning", 8},
      {"poDisablePrintToFile", 32},
      {"mtConfirmation", 3},
      {"mtCustom", 4},
      {"mbOK", 4},
      {"mbYesToAll", 512},
      {"mbHelp", 1024},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run("", std::string("Result := ") + c.Name + ";").AsInt64(), c.Value) << c.Name;
  EXPECT_EQ(Run("", "Result := mbYes + mbNo;").AsInteger(), 3);

  TqsXMLDocument document;
  DescribeScriptItemsAsXML(Script, document.Root(), false);
  const TqsXMLItem& other = document.Root().FindItem("Functions").FindItem("ctOther");
  std::vector<std::string> functions;
  for (int i = 0; i < other.Count(); ++i)
    for (const char* name : {"MessageDlg(", "InputBox(", "InputQuery("})
      if (other.Items(i).Prop("text").find(name) != std::string::npos)
        functions.push_back(other.Items(i).Prop("text") + " / " +
                            other.Items(i).Prop("description"));
  // The table is sorted by name.
  EXPECT_EQ(functions,
            (std::vector<std::string>{
                "function InputBox(ACaption, APrompt, ADefault: string): string / InputBox",
                "function InputQuery(ACaption, APrompt: string; var Value: string): Boolean / "
                "InputQuery",
                "function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; "
                "HelpCtx: Longint): Integer / MessageDlg"}));
  std::vector<std::string> types;
  const TqsXMLItem& typeList = document.Root().FindItem("Types");
  for (int i = 0; i < typeList.Count(); ++i)
    for (const char* name : {"TFontDialogOptions:", "TMsgDlgButtons:", "TOpenOptions:"})
      if (typeList.Items(i).Prop("text").starts_with(name))
        types.push_back(typeList.Items(i).Prop("text"));
  EXPECT_EQ(types,
            (std::vector<std::string>{
                "TFontDialogOptions: (fdAnsiOnly,fdTrueTypeOnly,fdEffects,fdFixedPitchOnly,"
                "fdForceFontExist,fdNoFaceSel,fdNoOEMFonts,fdNoSimulations,fdNoSizeSel,"
                "fdNoStyleSel,fdNoVectorFonts,fdShowHelp,fdWysiwyg,fdLimitSize,fdScalableOnly,"
                "fdApplyButton)",
                "TMsgDlgButtons: (mbYes,mbNo,mbOK,mbCancel,mbAbort,mbRetry,mbIgnore,mbAll,"
                "mbNoToAll,mbYesToAll,mbHelp)",
                "TOpenOptions: (ofReadOnly,ofOverwritePrompt,ofHideReadOnly,ofNoChangeDir,"
                "ofShowHelp,ofNoValidate,ofAllowMultiSelect,ofExtensionDifferent,ofPathMustExist,"
                "ofFileMustExist,ofCreatePrompt,ofShareAware,ofNoReadOnlyReturn,"
                "ofNoTestFileCreate,ofNoNetworkButton,ofNoLongNames,ofOldStyleDialog,"
                "ofNoDereferenceLinks,ofEnableIncludeNotify,ofEnableSizing)"}));
}

TEST_F(ScriptDialogsBinding, BoxesThroughTheUiService) {
  TScriptedUiService ui;
  ui.Answers = {{mrYes}, {mrCancel}, {mrOk, "Jo\xe3o"}, {mrCancel}, {mrOk, "novo"}};
  EXPECT_EQ(
      Run("", "Result := MessageDlg('Apagar?', mtConfirmation, mbYes + mbNo, 0);").AsInteger(), 6);
  EXPECT_EQ(Run("var v: string;",
                "v := 'antes'; Result := VarToStr(InputQuery('T', 'Nome', v)) + ' ' + v;")
                .AsString(),
            "False antes");
  EXPECT_EQ(Run("var v: string;",
                "v := 'antes'; Result := VarToStr(InputQuery('T', 'Nome', v)) + ' ' + v;")
                .AsString(),
            "True Jo\xe3o");
  EXPECT_EQ(Run("", "Result := InputBox('T', 'Nome', 'padr\xe3o');").AsString(), "padr\xe3o");
  EXPECT_EQ(Run("", "Result := InputBox('T', 'Nome', 'padr\xe3o');").AsString(), "novo");
  ASSERT_EQ(ui.Calls.size(), 5u);
  EXPECT_EQ(ui.Calls[0], (TUiCall{"MessageDlg", MessageDlgCaption(mtConfirmation), "Apagar?"}));
  EXPECT_EQ(ui.Calls[1], (TUiCall{"InputQuery", "T", "antes"}));
  EXPECT_EQ(Caught("", "MessageDlg('x', 7, mbOK, 0);"), "ERangeError: Range check error");
}

TEST_F(ScriptDialogsBinding, EachDialogHandsItsSettingsOverAndReadsTheChoiceBack) {
  TScriptedUiService ui;
  TSelectorSpy selector;
  ui.Answers.push_back({mrOk, "", [](TFileDialogOptions& o) {
                          EXPECT_EQ(o.Kind, TFileDialogKind::Open);
                          EXPECT_EQ(o.Title, "Abrir remessa");
                          EXPECT_EQ(o.Filter, "Remessa|*.rem|Todos|*.*");
                          EXPECT_EQ(o.FilterIndex, 2);
                          EXPECT_EQ(o.InitialDir, "/srv/remessas");
                          EXPECT_EQ(o.DefaultExt, "rem");
                          EXPECT_EQ(o.Options, (TOpenOptions{ofAllowMultiSelect, ofFileMustExist}));
                          o.FilterIndex = 1;
                          o.Files = {"/srv/remessas/a.rem", "/srv/remessas/b.rem"};
                          o.FileName = o.Files[0];
                        }});
  EXPECT_EQ(Run("var d: TOpenDialog;",
                "d := TOpenDialog.Create(nil); d.Title := 'Abrir remessa';\n"
                "d.Filter := 'Remessa|*.rem|Todos|*.*'; d.FilterIndex := 2;\n"
                "d.InitialDir := '/srv/remessas'; d.DefaultExt := 'rem';\n"
                "d.Options := ofAllowMultiSelect + ofFileMustExist;\n"
                "if d.Execute then Result := d.FileName + ' ' + IntToStr(d.FilterIndex) + ' ' +\n"
                "  IntToStr(d.Files.Count) + ' ' + d.Files[1];")
                .AsString(),
            "/srv/remessas/a.rem 1 2 /srv/remessas/b.rem");

  ui.Answers.push_back({mrOk,
                        "/tmp/sa\xed"
                        "do.pdf",
                        [](TFileDialogOptions& o) { EXPECT_EQ(o.Kind, TFileDialogKind::Save); }});
  ui.Answers.push_back({mrCancel});
  EXPECT_EQ(Run("var d: TSaveDialog;",
                "d := TSaveDialog.Create(nil); d.FileName := 'rel.pdf';\n"
                "if d.Execute then Result := d.FileName;\n"
                "d.FileName := 'outro.pdf'; if not d.Execute then Result := Result + ' ' + "
                "d.FileName;")
                .AsString(),
            "/tmp/sa\xed"
            "do.pdf outro.pdf");

  ui.Answers.push_back({mrOk, "", {}, {}, [](TColor& color, TStrings* custom) {
                          EXPECT_EQ(color, 0x0000FF);
                          ASSERT_NE(custom, nullptr);
                          EXPECT_EQ(custom->Values("ColorA"), "00FF00");
                          color = 0x123456;
                          custom->SetValues("ColorB", "ABCDEF");
                        }});
  EXPECT_EQ(Run("var d: TColorDialog;",
                "d := TColorDialog.Create(nil); d.Color := clRed;\n"
                "d.CustomColors.Add('ColorA=00FF00');\n"
                "if d.Execute then Result := IntToStr(d.Color) + ' ' + d.CustomColors.Values["
                "'ColorB'];")
                .AsString(),
            std::to_string(0x123456) + " ABCDEF");

  ui.Answers.push_back({mrOk, "", {}, {}, {}, [](TFont& font) {
                          EXPECT_EQ(font.Name(), "Courier New");
                          EXPECT_EQ(font.Size(), 12);
                          font.SetName("Arial");
                          font.SetSize(14);
                          font.SetStyle({fsBold});
                        }});
  EXPECT_EQ(Run("var d: TFontDialog;",
                "d := TFontDialog.Create(nil); d.Font.Name := 'Courier New'; d.Font.Size := 12;\n"
                "d.Device := fdPrinter;\n"
                "if d.Execute then Result := d.Font.Name + ' ' + IntToStr(d.Font.Size) + ' ' +\n"
                "  IntToStr(d.Font.Style) + ' ' + IntToStr(d.Device);")
                .AsString(),
            "Arial 14 1 1");

  ui.Answers.push_back({mrOk, "Fila2", {}, [](TPrintDialogOptions& o) {
                          EXPECT_EQ(o.Copies, 2);
                          EXPECT_EQ(o.MinPage, 1);
                          EXPECT_EQ(o.MaxPage, 10);
                          EXPECT_EQ(o.Options, (TPrintDialogOptionSet{poPageNums}));
                          o.Copies = 3;
                          o.Collate = true;
                          o.PrintRange = prPageNums;
                          o.FromPage = 2;
                          o.ToPage = 5;
                        }});
  EXPECT_EQ(Run("var d: TPrintDialog;",
                "d := TPrintDialog.Create(nil); d.Copies := 2; d.MinPage := 1; d.MaxPage := 10;\n"
                "d.Options := poPageNums;\n"
                "if d.Execute then Result := IntToStr(d.Copies) + ' ' + VarToStr(d.Collate) + "
                "' ' +\n"
                "  IntToStr(d.PrintRange) + ' ' + IntToStr(d.FromPage) + '-' + "
                "IntToStr(d.ToPage);")
                .AsString(),
            "3 True 2 2-5");
  EXPECT_EQ(SelectedQueues, (std::vector<std::string>{"Fila2"}));
  EXPECT_EQ(SelectedPrinter(), "Fila2");

  // The print dialog proposes the queue chosen last; a cancelled one selects nothing.
  ui.Answers.push_back({mrCancel});
  EXPECT_FALSE(Run("var d: TPrintDialog;", "d := TPrintDialog.Create(nil); Result := d.Execute;")
                   .AsBoolean());
  EXPECT_EQ(ui.Calls.back(), (TUiCall{"PrintDialog", "", "Fila2"}));
  EXPECT_EQ(SelectedQueues.size(), 1u);
}

// Without a user every dialog and box answers at once, each with a line of the log.
TEST_F(ScriptDialogsBinding, WithoutAUserEverythingAnswersAtOnce) {
  TUiService* const desktop = SetUiService(nullptr);
  SetClock([] { return EncodeDate(2026, 12, 13) + EncodeTime(5, 0, 0, 0); });
  testing::internal::CaptureStderr();
  const std::string answers =
      Run("var o: TOpenDialog; s: TSaveDialog; c: TColorDialog; f: TFontDialog;\n"
          "p: TPrintDialog; u: TPrinterSetupDialog; v: string;",
          "o := TOpenDialog.Create(nil); s := TSaveDialog.Create(nil);\n"
          "c := TColorDialog.Create(nil); f := TFontDialog.Create(nil);\n"
          "p := TPrintDialog.Create(nil); u := TPrinterSetupDialog.Create(nil);\n"
          "o.Title := 'Abrir'; s.Title := 'Salvar'; v := 'x';\n"
          "Result := VarToStr(o.Execute) + VarToStr(s.Execute) + VarToStr(c.Execute) +\n"
          "  VarToStr(f.Execute) + VarToStr(p.Execute) + VarToStr(u.Execute) + ' ' +\n"
          "  IntToStr(MessageDlg('Salvar?', mtConfirmation, mbYes + mbNo + mbCancel, 0)) +\n"
          "  IntToStr(MessageDlg('Apagar?', mtWarning, mbYes + mbNo, 0)) +\n"
          "  IntToStr(MessageDlg('Falhou', mtError, mbAbort + mbRetry + mbIgnore, 0)) +\n"
          "  IntToStr(MessageDlg('Pronto', mtInformation, mbOK + mbIgnore, 0)) + ' ' +\n"
          "  InputBox('T', 'Nome', 'padr\xe3o') + ' ' + VarToStr(InputQuery('T', 'Nome', v)) + v;")
          .AsString();
  const std::string log = testing::internal::GetCapturedStderr();
  SetClock(nullptr);
  SetUiService(desktop);
  EXPECT_EQ(answers, "FalseFalseFalseFalseFalseFalse 2731 padr\xe3o Falsex");
  const std::string stamp = "2026-12-13 05:00:00 ";
  for (const std::string& line : std::vector<std::string>{
           "Open file: Abrir -> Cancel", "Save file: Salvar -> Cancel",
           "Colour: $00000000 -> Cancel", "Font: -> Cancel", "Print: ", "Printer options: ",
           MessageDlgCaption(mtConfirmation) + ": Salvar? -> Cancel",
           MessageDlgCaption(mtWarning) + ": Apagar? -> No",
           MessageDlgCaption(mtError) + ": Falhou -> Abort",
           MessageDlgCaption(mtInformation) + ": Pronto -> OK", "T: Nome -> Cancel"})
    EXPECT_NE(log.find(AnsiToUtf8(stamp + line)), std::string::npos) << line << " in\n" << log;
}

// The desktop's own box, pressed the way a user presses it.
TEST_F(ScriptDialogsBinding, TheDesktopMessageBoxAnswersTheButtonPressed) {
  QString title;
  QStringList buttons;
  WhenModalAppears([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    box->grab().save(QString::fromStdString(testing::TempDir() + "message-dlg.png"));
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  });
  EXPECT_EQ(Run("", "Result := MessageDlg('Apagar o arquivo?', mtConfirmation, mbYes + mbNo, 0);")
                .AsInteger(),
            6);
  EXPECT_EQ(title.toStdString(), AnsiToUtf8(MessageDlgCaption(mtConfirmation)));
  EXPECT_EQ(buttons.size(), 2);
}

// The desktop's file dialog: the filter pairs it offers (an unpaired last text dropped, patterns
// shown once), and the file the user accepts coming back to the script.
TEST_F(ScriptDialogsBinding, TheDesktopOpenDialogGivesTheAcceptedFile) {
  TScratchFolder folder;
  const std::string file = folder.Path + "lote.rem";
  TFileStream(file, fmCreate).WriteBuffer("x", 1);
  QStringList filters;
  QString selectedFilter;
  WhenModalAppears([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    selectedFilter = dialog->selectedNameFilter();
    ChooseInFileDialog(dialog, QString::fromStdString(file));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_EQ(Run("var d: TOpenDialog;",
                "d := TOpenDialog.Create(nil); d.InitialDir := '" + folder.Path +
                    "';\n"
                    "d.Filter := 'Remessa|*.rem|Todos|*.*|Modelo (*.vd3)|*.vd3|Sem padr\xe3o';\n"
                    "d.FilterIndex := 2; d.Options := ofFileMustExist;\n"
                    "if d.Execute then Result := d.FileName + ' ' + IntToStr(d.FilterIndex);")
                .AsString(),
            file + " 2");
  // A description that names its patterns already keeps them once.
  EXPECT_EQ(filters, (QStringList{"Remessa (*.rem)", "Todos (*.*)", "Modelo (*.vd3)"}));
  EXPECT_EQ(selectedFilter, "Todos (*.*)");
}

// The desktop's print dialog lists the queues of the print server (the tests' own), and the
// queue chosen there reaches the printer layer's selector; the printer set-up dialog then shows
// that queue's options.
TEST_F(ScriptDialogsBinding, ThePrintDialogsChooseAQueueOfThePrintServer) {
  if (!UseTestPrintServer(QUELVIMO_CUPS_TEST_DIR)) GTEST_SKIP() << "no test print server";
  TSelectorSpy selector;
  QStringList queues;
  WhenModalAppears([&](QWidget* modal) {
    auto* queue = modal->findChild<QComboBox*>();
    ASSERT_NE(queue, nullptr);
    for (int i = 0; i < queue->count(); ++i) queues << queue->itemText(i);
    queue->setCurrentText("raw");
    modal->findChild<QSpinBox*>()->setValue(2);
    modal->findChild<QCheckBox*>()->setChecked(true);
    ExpectCaptionsWhole(modal);
    modal->grab().save(QString::fromStdString(testing::TempDir() + "print-dialog.png"));
    auto* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ok->click();
  });
  EXPECT_EQ(Run("var d: TPrintDialog;",
                "d := TPrintDialog.Create(nil);\n"
                "if d.Execute then Result := IntToStr(d.Copies) + ' ' + VarToStr(d.Collate);")
                .AsString(),
            "2 True");
  EXPECT_EQ(queues, (QStringList{"pdf", "raw"}));
  EXPECT_EQ(SelectedQueues, (std::vector<std::string>{"raw"}));

  QString title;
  WhenModalAppears([&](QWidget* modal) {
    title = modal->windowTitle();
    modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_TRUE(Run("var d: TPrinterSetupDialog;",
                  "d := TPrinterSetupDialog.Create(nil); Result := d.Execute;")
                  .AsBoolean());
  EXPECT_TRUE(title.contains("raw")) << title.toStdString();
  EXPECT_EQ(SelectedQueues, (std::vector<std::string>{"raw", "raw"}));
}

}  // namespace
