// The report model's forms on Qt's offscreen platform: the progress window's bar, layout and
// Cancel, the two questions' texts in the loaded language, and the password asked through the
// installed forms when a template is opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/model/gui/vdxFormWindows.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"

using namespace report;

namespace {

std::string Ansi(const QString& text) { return QStringToAnsi(text); }

TvdxProgressForm& FormOf(const TvdxProgress& progress) {
  auto* form = dynamic_cast<TvdxProgressForm*>(progress.Window());
  EXPECT_NE(form, nullptr);
  return *form;
}

TEST(FormsTest, TickStopsAtTheMaximum) {
  TvdxProgress progress;
  EXPECT_EQ(progress.Max(), 100);
  progress.Execute(3, "Preparando", true, true);
  QProgressBar* bar = FormOf(progress).Bar();
  for (int i = 0; i < 5; ++i) progress.Tick();
  EXPECT_EQ(progress.Position(), 3);
  EXPECT_EQ(bar->value(), 3);
  EXPECT_EQ(bar->maximum(), 3);
  progress.SetPosition(-4);
  EXPECT_EQ(progress.Position(), 0);
  progress.Execute(0, "", false, true);
  progress.Tick();
  EXPECT_EQ(progress.Position(), 0);
}

TEST(FormsTest, MessageMovesDownWithoutTheBar) {
  struct TCase {
    bool ShowProgress;
    bool ShowCancel;
    int Top;
  } cases[] = {{true, true, 15}, {false, true, 35}, {false, false, 35}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bar " << c.ShowProgress << " cancel " << c.ShowCancel);
    TvdxProgress progress;
    progress.Execute(10, "Exporting page 1", c.ShowCancel, c.ShowProgress);
    TvdxProgressForm& form = FormOf(progress);
    EXPECT_TRUE(form.Window()->isVisible());
    EXPECT_EQ(form.Window()->size(), QSize(271, 101));
    EXPECT_EQ(form.LMessage()->geometry().top(), c.Top);
    EXPECT_EQ(form.LMessage()->geometry().left(), 16);
    EXPECT_EQ(form.LMessage()->width(), 237);
    EXPECT_EQ(form.Bar()->isVisible(), c.ShowProgress);
    EXPECT_EQ(form.CancelB()->isVisible(), c.ShowCancel);
    EXPECT_EQ(Ansi(form.CancelB()->text()), "Cancel");
    progress.SetMessage("Exporting page 2");
    EXPECT_EQ(Ansi(form.LMessage()->text()), "Exporting page 2");
    ExpectCaptionsWhole(form.Window());
  }
}

// Notes whether the progress was terminated when its window was hidden.
class THideProbe : public QObject {
public:
  explicit THideProbe(const TvdxProgress& progress) : FProgress(progress) {}
  bool Hidden = false;
  bool TerminatedWhenHidden = false;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      Hidden = true;
      TerminatedWhenHidden = FProgress.Terminated();
    }
    return false;
  }

private:
  const TvdxProgress& FProgress;
};

TEST(FormsTest, CancelSetsTheFlagBeforeTheWindowClosesAndEnablesTheActiveForm) {
  QWidget active;
  active.resize(300, 200);
  active.show();
  active.activateWindow();
  ASSERT_TRUE(WaitActive(&active));
  {
    TvdxProgress progress;
    EXPECT_FALSE(active.isEnabled());
    progress.Execute(5, "Printing page 1", true, true);
    THideProbe probe(progress);
    FormOf(progress).Window()->installEventFilter(&probe);
    EXPECT_FALSE(progress.Terminated());
    QTest::mouseClick(FormOf(progress).CancelB(), Qt::LeftButton);
    EXPECT_TRUE(progress.Terminated());
    EXPECT_TRUE(probe.Hidden);
    EXPECT_TRUE(probe.TerminatedWhenHidden);
    EXPECT_FALSE(FormOf(progress).Window()->isVisible());
    EXPECT_TRUE(active.isEnabled());
    progress.Execute(5, "Printing page 1", true, true);
    EXPECT_FALSE(progress.Terminated());
  }
  EXPECT_TRUE(active.isEnabled());
}

// Loads a Portuguese table over the built-in texts for one test and puts the built-in ones back.
class TPortugueseTexts {
public:
  TPortugueseTexts() {
    GlobalResources().AddXML(R"(<?xml version="1.1" encoding="utf-8"?>)"
                             R"(<Resources CodePage="1252">)"
                             R"(<StrRes Name="2" Text="Cancelar"/>)"
                             R"(<StrRes Name="5000" Text="Senha"/>)"
                             R"(<StrRes Name="5001" Text="Digite a senha:"/>)"
                             R"(<StrRes Name="6000" Text="Erro de herança"/>)"
                             R"(<StrRes Name="6001" Text="O relatório base e o herdado têm )"
                             R"(objetos com o mesmo nome. O que devemos fazer?"/>)"
                             R"(<StrRes Name="6002" Text="Excluir os duplicados"/>)"
                             R"(<StrRes Name="6003" Text="Renomear os duplicados"/>)"
                             R"(</Resources>)");
  }
  ~TPortugueseTexts() {
    FreeGlobalResources();
    GlobalResources().AddXML(ClassStringTable());
    GlobalResources().AddXML(DesignerStringTable());
  }
};

struct TQuestionTexts {
  const char* Language;
  const char* Password;
  const char* Prompt;
  const char* Cancel;
  const char* InheritError;
  const char* Delete;
  const char* Rename;
};

void ExpectQuestionTexts(const TQuestionTexts& texts) {
  SCOPED_TRACE(texts.Language);
  TvdxPasswordForm password(nullptr);
  password.Window()->show();
  EXPECT_EQ(Ansi(password.Window()->windowTitle()), texts.Password);
  EXPECT_EQ(Ansi(password.PasswordL()->text()), texts.Prompt);
  EXPECT_EQ(Ansi(password.OkB()->text()), "OK");
  EXPECT_EQ(Ansi(password.CancelB()->text()), texts.Cancel);
  EXPECT_EQ(password.PasswordE()->echoMode(), QLineEdit::Password);
  EXPECT_GE(password.Window()->width(), 252);
  ExpectCaptionsWhole(password.Window());

  TvdxInheritErrorForm inherit(nullptr);
  inherit.Window()->show();
  EXPECT_EQ(Ansi(inherit.Window()->windowTitle()), texts.InheritError);
  EXPECT_EQ(Ansi(inherit.DeleteRB()->text()), texts.Delete);
  EXPECT_EQ(Ansi(inherit.RenameRB()->text()), texts.Rename);
  EXPECT_TRUE(inherit.MessageL()->wordWrap());
  EXPECT_EQ(inherit.Choice(), TvdxInheritChoice::DeleteDuplicates);
  ExpectCaptionsWhole(inherit.Window());
}

TEST(FormsTest, QuestionsTakeTheirTextsFromTheStringTable) {
  ExpectQuestionTexts({"English", "Password", "Enter the password:", "Cancel", "Inherit error",
                       "Delete duplicates", "Rename duplicates"});
  const TPortugueseTexts portuguese;
  ExpectQuestionTexts({"Portuguese", "Senha", "Digite a senha:", "Cancelar",
                       "Erro de heran\xE7"
                       "a",
                       "Excluir os duplicados", "Renomear os duplicados"});
}

TEST(FormsTest, TemplatePasswordIsTypedIntoThePasswordForm) {
  TvdxReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  report.ReportOptions()->Password = "s3cret";
  for (const char* typed : {"s3cret", "S3CRET"}) {
    SCOPED_TRACE(typed);
    report.Errors()->Clear();
    WhenModalAppears([typed](QWidget* modal) {
      EXPECT_EQ(Ansi(modal->windowTitle()), "Password");
      auto* edit = modal->findChild<QLineEdit*>("PasswordE");
      ASSERT_NE(edit, nullptr);
      QTest::keyClicks(edit, typed);
      modal->findChild<QPushButton*>("OkB")->click();
    });
    const bool opens = report.ReportOptions()->CheckPassword();
    EXPECT_EQ(opens, std::string(typed) == "s3cret");
    EXPECT_EQ(report.Errors()->Text(), opens ? "" : "Invalid password\r\n");
  }
}

TEST(FormsTest, InheritErrorAnswersTheCheckedChoiceOrCancel) {
  struct TCase {
    bool Rename;
    bool Ok;
    TvdxInheritChoice Choice;
  } cases[] = {{false, true, TvdxInheritChoice::DeleteDuplicates},
               {true, true, TvdxInheritChoice::RenameDuplicates},
               {true, false, TvdxInheritChoice::Cancel}};
  for (const TCase& c : cases) {
    WhenModalAppears([c](QWidget* modal) {
      EXPECT_EQ(Ansi(modal->windowTitle()), "Inherit error");
      if (c.Rename) modal->findChild<QRadioButton*>("RenameRB")->click();
      modal->findChild<QPushButton*>(c.Ok ? "OkB" : "CancelB")->click();
    });
    EXPECT_EQ(VdxForms().AskInheritError(nullptr), c.Choice);
  }
}

}  // namespace

namespace {

TEST(FormsTest, DialogFormClosesOnlyAsThePagesHandlerSaysAndTellsOfTheUsersMoves) {
  TComponent page(nullptr);
  page.SetTag(318);
  TvdxDialogForm safe(&page);
  EXPECT_TRUE(safe.ThreadSafe());
  page.SetTag(0);
  TvdxDialogForm form(&page);
  EXPECT_FALSE(form.ThreadSafe());
  EXPECT_EQ(form.Caption(), " ");

  int told = 0;
  form.OnBoundsChanged = [&](TObject* sender) {
    EXPECT_EQ(sender, &form);
    ++told;
  };
  form.SetBounds(10, 10, 200, 120);
  form.Show();
  ASSERT_TRUE(WaitExposed(form.Widget()));
  const int toldAtShow = told;
  EXPECT_FALSE(form.Widget()->close());
  EXPECT_TRUE(form.Widget()->isVisible());

  form.Widget()->windowHandle()->setGeometry(QRect(40, 50, 220, 130));
  EXPECT_TRUE(PumpUntil([&] { return told > toldAtShow; }));
  EXPECT_EQ(form.Left(), 40);
  EXPECT_EQ(form.Width(), 220);

  // Once the dialog page has installed its handler, that handler decides.
  EXPECT_TRUE(form.KeyPreview());
  bool allow = false;
  form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  form.Widget()->close();
  EXPECT_TRUE(form.Visible());
  allow = true;
  form.Widget()->close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Widget()->isVisible());
}

}  // namespace
