// The application object (message boxes, the handler of uncaught exceptions, the log line, the
// calls other threads hand to the main thread, the loop's end) and forms made hidden, on Qt's
// offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <stdexcept>

#include "GuiTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Threads.h"
#include "support/ThreadTools.h"
#include "platform/rtl/FormatSettings.h"

namespace {

TEST(ApplicationTest, ShowExceptionAddsThePlatformsPeriodAndTitlesTheBox) {
  Application->SetTitle("Zovidov i Vazuvirede V.4");
  const struct {
    const char* Message;
    const char* Shown;
  } cases[] = {
      {"Falhou", "Falhou."},
      {"Fim.", "Fim."},
      {"Pergunta?", "Pergunta?."},
      {" N\xE3o \xE9 poss\xEDvel imprimir!  ", " N\xE3o \xE9 poss\xEDvel imprimir!  "},
      {"", ""},
  };
  for (const auto& c : cases) {
    TMessageBoxCatcher catcher;
    Application->ShowException(Exception(c.Message));
    ASSERT_EQ(catcher.Texts.size(), 1u) << c.Message;
    EXPECT_EQ(catcher.Texts[0], c.Shown);
    EXPECT_EQ(catcher.Titles[0], "Zovidov i Vazuvirede V.4");
  }
}

TEST(ApplicationTest, MessageBoxBreaksLinesAtTheSystemsLoneCarriageReturns) {
  const struct {
    const char* Text;
    const char* Shown;
  } cases[] = {
      {"Quelvimo j\xE1 est\xE1 atualizado!\rVers\xE3o 4.0.0.0",
       "Quelvimo j\xE1 est\xE1 atualizado!\nVers\xE3o 4.0.0.0"},
      {"Um\r\nDois", "Um\nDois"},
  };
  for (const auto& c : cases) {
    TMessageBoxCatcher catcher;
    Application->MessageBox(c.Text, "T", MB_OK);
    ASSERT_EQ(catcher.Texts.size(), 1u);
    EXPECT_EQ(catcher.Texts[0], c.Shown);
  }
}

TEST(ApplicationTest, HandleExceptionDropsTheAbortAndPassesTheRestToOnException) {
  std::vector<std::string> handled;
  Application->OnException = [&](TObject*, const Exception& e) { handled.push_back(e.Message()); };
  const auto raise = [](auto error) {
    try {
      throw error;
    } catch (...) {
      Application->HandleException(nullptr);
    }
  };
  raise(EAbort());
  raise(Exception("Field 'X' not found"));
  raise(std::runtime_error("bad_alloc"));
  raise(42);
  Application->OnException = nullptr;
  EXPECT_EQ(handled,
            (std::vector<std::string>{"Field 'X' not found", "bad_alloc", "Unknown exception"}));
}

TEST(ApplicationTest, UncaughtHandlerExceptionShowsABoxWithoutOnException) {
  TMessageBoxCatcher catcher;
  RunEventHandler([] { throw Exception("Falha no trabalho"); });
  EXPECT_EQ(catcher.Texts, std::vector<std::string>{"Falha no trabalho."});
}

TEST(ApplicationTest, LogWritesOneLineWithTimeSubjectAndMessage) {
  SetClock([] { return EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0); });
  testing::internal::CaptureStderr();
  Application->Log("r001.txt", " Tarvolet n\xE3o\r\nencontrado  ");
  Application->Log({}, "sem assunto");
  const std::string log = testing::internal::GetCapturedStderr();
  SetClock(nullptr);
  EXPECT_EQ(log,
            "2024-05-06 07:08:09 r001.txt: Tarvolet n\xC3\xA3o encontrado\n"
            "2024-05-06 07:08:09 sem assunto\n");
}

// A modal window's loop knows nothing of the queue; the application object pumps it.
TEST(ApplicationTest, TheEventLoopRunsTheCallsAThreadHandsToTheMainThread) {
  QEventLoop loop;
  QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
  bool ranOnMainThread = false;
  thread_tools::StartThread([&] {
    TThread::CurrentThread()->Synchronize([&] {
      ranOnMainThread = IsMainThread();
      loop.exit(0);
    });
  });
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_TRUE(ranOnMainThread);
}

// No window shows the window manager's default icon: the program's own printer is every
// window's icon (and the tray's).
TEST(ApplicationTest, EveryWindowShowsTheProgramsIcon) {
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
  QWidget window;
  QFileDialog dialog(&window);
  for (QWidget* w : std::initializer_list<QWidget*>{&window, &dialog})
    EXPECT_EQ(w->windowIcon().pixmap(32).toImage(), icon.pixmap(32).toImage());
}

// Qt's own dialogs follow the locale of the message tables. CTest runs this under each locale
// named in tests/platform/gui/CMakeLists.txt with the Cancel text expected there; a locale
// Qt has no catalog for keeps Qt's English.
TEST(QtTranslations, TheFolderBrowserSpeaksTheLanguageOfTheLocale) {
  const char* expected = std::getenv("QUELVIMO_EXPECTED_CANCEL");
  if (!expected) GTEST_SKIP() << "run by the CTest entries of each locale";
  QFileDialog browser(nullptr, "", "/");
  browser.setOption(QFileDialog::DontUseNativeDialog);
  browser.setFileMode(QFileDialog::Directory);
  auto* buttons = browser.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), expected)
      << MessagesLocale();
}

TEST(FormTest, IsMadeHiddenAndGetsItsWindowAtTheFirstShow) {
  TForm form(nullptr);
  form.SetCaption(
      " Configura\xE7\xF5"
      "es ");
  form.SetBorderStyle(bsSingle);
  form.SetBorderIcons({});
  form.SetClientSize(507, 334);
  int shown = 0;
  form.OnShow = [&](TObject*) { ++shown; };
  EXPECT_EQ(form.Widget(), nullptr);
  EXPECT_FALSE(form.Visible());

  form.Show();
  form.Show();
  ASSERT_NE(form.Widget(), nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(form.Widget()->isVisible());
  EXPECT_EQ(form.Widget()->windowTitle(), QString::fromUtf8(" Configura\xC3\xA7\xC3\xB5"
                                                            "es "));
  EXPECT_EQ(form.Widget()->size(), QSize(507, 334));
  EXPECT_EQ(form.Widget()->minimumSize(), form.Widget()->maximumSize());
  EXPECT_FALSE(form.Widget()->windowFlags() & Qt::WindowCloseButtonHint);

  form.Hide();
  EXPECT_FALSE(form.Widget()->isVisible());
  form.Show();
  EXPECT_EQ(shown, 2);
}

TEST(FormTest, ClosingIsRefusedWithoutSystemMenuAndHidesWithIt) {
  for (const bool systemMenu : {false, true}) {
    TForm form(nullptr);
    if (!systemMenu) form.SetBorderIcons({});
    form.Show();
    QCloseEvent close;
    QCoreApplication::sendEvent(form.Widget(), &close);
    EXPECT_EQ(form.Visible(), !systemMenu);
    EXPECT_EQ(form.Widget()->isVisible(), !systemMenu);
  }
}

// Runs last of this file: once terminated, the loop does not run again.
TEST(ApplicationTest, TerminateEndsTheLoopAfterTheCurrentMessage) {
  QTimer::singleShot(0, [] { Application->Terminate(); });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  Application->Run();  // returns at once
}

}  // namespace
