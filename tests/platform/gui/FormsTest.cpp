// The application object (message boxes, the handler of uncaught exceptions, the log line, the
// calls other threads hand to the main thread, the loop's end) and forms made hidden, shown
// modally, activated, closed and typed in, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Threads.h"
#include "support/ThreadTools.h"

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
  // A name may hold control characters: none may start a line or drive the terminal.
  Application->Log("r00a\nFORJADA\t.txt", "cor \x1B[31m\x7F");
  const std::string log = testing::internal::GetCapturedStderr();
  SetClock(nullptr);
  EXPECT_EQ(log,
            "2024-05-06 07:08:09 r001.txt: Tarvolet n\xC3\xA3o encontrado\n"
            "2024-05-06 07:08:09 sem assunto\n"
            "2024-05-06 07:08:09 r00a\\x0AFORJADA\\x09.txt: cor \\x1B[31m\\x7F\n");
}

// A modal window's loop knows nothing of the queue; the application object pumps it.
TEST(ApplicationTest, TheEventLoopRunsTheCallsAThreadHandsToTheMainThread) {
  QEventLoop loop;
  QTimer::singleShot(GuiPatience, &loop, [&loop] { loop.exit(1); });
  bool ranOnMainThread = false;
  thread_tools::StartThread([&] {
    TThread::CurrentThread()->Synchronize([&] {
      ranOnMainThread = IsMainThread();
      loop.exit(0);
    });
  });
  EXPECT_EQ(loop.exec(), 0) << "the thread's call never ran";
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

// A form that lays its controls out once its window exists, as the service's settings window
// does, and so takes another size then.
class TLaidOutForm : public TForm {
public:
  using TForm::TForm;

protected:
  void WindowCreated() override {
    TForm::WindowCreated();
    SetClientSize(600, 400);
  }
};

// Centred on the screen at the size its layout gave it, and kept there when its bounds change
// again, never taken back to the designed corner.
void ExpectFormCentredAtItsLaidOutSize() {
  TLaidOutForm form(nullptr);
  form.SetBorderStyle(bsSingle);
  form.SetClientSize(100, 50);
  form.Show();
  ASSERT_TRUE(WaitExposed(form.Widget()));
  const QRect screen = form.Widget()->screen()->availableGeometry();
  const QRect frame = form.Widget()->frameGeometry();
  EXPECT_EQ(form.Widget()->size(), QSize(600, 400));
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
  // The frame is known only once shown: the window was centred by its client area.
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 10) << frame.x();
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 40) << frame.y();
  const QPoint place = form.Widget()->geometry().topLeft();
  form.SetClientSize(600, 400);
  EXPECT_EQ(form.Widget()->geometry().topLeft(), place);
}

TEST(FormTest, IsCentredAtTheSizeItsLayoutGaveIt) { ExpectFormCentredAtItsLaidOutSize(); }

TEST(Desktop, AFormIsCentredAtTheSizeItsLayoutGaveIt) { ExpectFormCentredAtItsLaidOutSize(); }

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

// A timer that does what a user of a modal form would, every few milliseconds while the form's
// loop runs.
class TModalDriver {
public:
  explicit TModalDriver(std::function<void()> tick) {
    FTimer.SetInterval(10);
    FTimer.OnTimer = [tick = std::move(tick)](TObject*) { tick(); };
  }

private:
  TTimer FTimer{nullptr};
};

TEST(FormTest, ShowModalRunsUntilModalResultIsSetAndAnswersIt) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  int activated = 0;
  form.OnActivate = [&](TObject* sender) {
    EXPECT_EQ(sender, &form);
    ++activated;
  };
  // Closed once the form was activated, or with another result once the tests' patience ran out.
  bool modal = false;
  const auto deadline = std::chrono::steady_clock::now() + GuiPatience;
  {
    TModalDriver driver([&] {
      modal = QApplication::activeModalWidget() == form.Widget() && form.Widget()->isVisible();
      if (activated > 0 || std::chrono::steady_clock::now() > deadline)
        form.SetModalResult(activated > 0 ? mrRetry : mrAbort);
    });
    EXPECT_EQ(form.ShowModal(), mrRetry);
  }
  EXPECT_EQ(form.ModalResult(), mrRetry);
  EXPECT_EQ(activated, 1);
  EXPECT_TRUE(modal);
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Widget()->isVisible());
  EXPECT_EQ(form.Widget()->windowModality(), Qt::NonModal);

  // Shown again, it starts without a result; any integer ends the show.
  std::vector<int> seen;
  {
    TModalDriver driver([&] {
      seen.push_back(form.ModalResult());
      form.SetModalResult(100);
    });
    EXPECT_EQ(form.ShowModal(), 100);
  }
  EXPECT_EQ(seen, std::vector<int>{mrNone});

  form.Show();
  EXPECT_THROW(form.ShowModal(), Exception);
  form.Hide();

  // The user's close button ends a modal show with Cancel.
  TModalDriver closer([&] {
    QCloseEvent close;
    QCoreApplication::sendEvent(form.Widget(), &close);
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

// A close query that raises refuses too: the error is shown and the form stays.
TEST(FormTest, ACloseQueryThatRefusesKeepsTheModalFormOpenUntilItConsents) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  int queries = 0;
  form.OnCloseQuery = [&](TObject* sender, bool& canClose) {
    EXPECT_EQ(sender, &form);
    EXPECT_TRUE(canClose);
    if (++queries == 2) throw Exception("Falhou");
    canClose = queries > 2;
  };
  // Each refusal takes the result back, so the user (the timer) asks again, seeing the form.
  int asked = 0;
  bool shown = true;
  TModalDriver driver([&] {
    if (form.ModalResult() != mrNone) return;  // a close being decided, or the error box up
    ++asked;
    shown = shown && form.Widget()->isVisible();
    form.SetModalResult(mrOk);
  });
  TMessageBoxCatcher catcher;
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(shown);
  EXPECT_EQ(catcher.Texts, std::vector<std::string>{"Falhou."});
  EXPECT_FALSE(form.Visible());
}

TEST(FormTest, OnCloseDecidesWhatClosingDoes) {
  // Modal: caNone keeps the form open (and takes back the result); the other actions end the
  // show and hide the form, which stays alive.
  for (const TCloseAction last : {caHide, caFree, caMinimize}) {
    TForm form(nullptr);
    std::vector<TCloseAction> offered;
    form.OnClose = [&](TObject*, TCloseAction& action) {
      offered.push_back(action);
      action = offered.size() == 1 ? caNone : last;
    };
    int ticks = 0;
    TModalDriver driver([&] {
      ++ticks;
      form.SetModalResult(mrYes);
    });
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(offered, (std::vector<TCloseAction>{caHide, caHide}));
    EXPECT_FALSE(form.Widget()->isVisible());
  }
  // Not modal: Close does what the action says.
  const struct {
    TCloseAction Action;
    bool Visible;
    bool Minimized;
  } cases[] = {
      {caNone, true, false},
      {caHide, false, false},
      {caFree, false, false},
      {caMinimize, true, true},
  };
  for (const auto& c : cases) {
    TForm form(nullptr);
    form.OnClose = [&](TObject*, TCloseAction& action) { action = c.Action; };
    form.Show();
    form.Close();
    EXPECT_EQ(form.Visible(), c.Visible) << c.Action;
    EXPECT_EQ(form.Widget()->isVisible(), c.Visible) << c.Action;
    EXPECT_EQ(form.Widget()->isMinimized(), c.Minimized) << c.Action;
  }
}

TEST(FormTest, OnKeyPressSeesEachCharacterOnceAndMayChangeOrSwallowIt) {
  for (const bool preview : {true, false}) {
    TForm form(nullptr);
    form.SetClientSize(200, 60);
    TEdit edit(&form);
    edit.SetParent(&form);
    edit.SetBounds(8, 8, 150, 24);
    form.SetKeyPreview(preview);
    std::string typed;
    form.OnKeyPress = [&](TObject* sender, char& key) {
      EXPECT_EQ(sender, &form);
      typed += key;
      if (key == 'a') key = 'B';
      if (key == 'x') key = 0;
    };
    form.Show();
    QTest::keyClicks(edit.Widget(), "axc");
    // Return is left by the edit and goes on to the window: still one call.
    QTest::keyClick(edit.Widget(), Qt::Key_Return);
    QTest::keyClick(form.Widget(), 'q');
    EXPECT_EQ(edit.Text(), preview ? "Bc" : "axc") << preview;
    EXPECT_EQ(typed, preview ? "axc\rq" : "q") << preview;
  }
}

TEST(FormTest, KeyPreviewSeesAKeyPressedWhileAModifierIsHeld) {
  TForm form(nullptr);
  form.SetClientSize(200, 60);
  TEdit edit(&form);
  edit.SetParent(&form);
  form.SetKeyPreview(true);
  std::vector<std::pair<int, bool>> seen;
  form.OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState shift) {
    seen.emplace_back(key, shift.Contains(ssCtrl));
  };
  form.Show();
  QTest::keyClick(edit.Widget(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(edit.Widget(), Qt::Key_Y, Qt::ControlModifier);
  const std::vector<std::pair<int, bool>> expected = {
      {0x11, true}, {'Z', true}, {0x11, true}, {'Y', true}};
  EXPECT_EQ(seen, expected);
}

// Nothing is shown or fired, the answer is what Enter would give (the default button's result,
// else Cancel), and the log names the form and the answer.
TEST(FormTest, WithoutADisplayShowModalAnswersWhatEnterWouldGive) {
  struct Case {
    bool withDefault;
    int buttonResult;
    int answer;
    const char* logged;
  };
  const Case cases[] = {
      {false, mrOk, mrCancel, "Cancel"},
      {true, mrOk, mrOk, "OK"},
      {true, mrNone, mrCancel, "Cancel"},
      {true, 10, 10, "10"},
  };
  SetClock([] { return EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0); });
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetName("Pedido1");
    auto* box = new TGroupBox(&form);
    box->SetParent(&form);
    auto* button = new TButton(&form);
    button->SetParent(box);
    button->SetModalResult(c.buttonResult);
    button->SetDefault(c.withDefault);
    int fired = 0;
    form.OnShow = form.OnActivate = [&](TObject*) { ++fired; };
    form.OnCloseQuery = [&](TObject*, bool&) { ++fired; };
    form.OnClose = [&](TObject*, TCloseAction&) { ++fired; };
    TApplication* const application = std::exchange(Application, nullptr);
    testing::internal::CaptureStderr();
    const int result = form.ShowModal();
    const std::string log = testing::internal::GetCapturedStderr();
    Application = application;
    EXPECT_EQ(result, c.answer) << c.logged;
    EXPECT_EQ(form.ModalResult(), c.answer);
    EXPECT_EQ(form.Widget(), nullptr);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(log, std::string("2024-05-06 07:08:09 Form: Pedido1 -> ") + c.logged + "\n");
  }
  SetClock(nullptr);
}

// Runs last of this file (the suites run in the order they first appear): once terminated, the
// loop does not run again, nor does a modal form's.
TEST(ApplicationEndTest, TerminateEndsTheLoopAfterTheCurrentMessage) {
  QTimer::singleShot(0, [] { Application->Terminate(); });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  Application->Run();  // returns at once
  TForm form(nullptr);
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_FALSE(form.Visible());
}

}  // namespace
