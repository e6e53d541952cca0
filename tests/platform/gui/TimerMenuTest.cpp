// The timer component (interval 0 stops it, a failing handler does not) and popup menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "GuiTestSupport.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

TEST(TimerTest, FiresOnlyWhileEnabledWithAnIntervalAboveZero) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    ++ticks;
  };
  EXPECT_TRUE(timer.Active());
  EXPECT_EQ(timer.Interval(), 1000u);

  timer.SetInterval(0);
  EXPECT_FALSE(timer.Active());
  timer.SetInterval(5);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Active());
  // A timer of the same period, started later, ticking twice shows that this one had its time.
  QTimer witness;
  int witnessTicks = 0;
  QObject::connect(&witness, &QTimer::timeout, [&] { ++witnessTicks; });
  witness.start(5);
  ASSERT_TRUE(PumpUntil([&] { return witnessTicks >= 2; }));
  EXPECT_EQ(ticks, 0);

  timer.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; })) << ticks << " ticks";
}

TEST(TimerTest, AFailingHandlerIsReportedAndTheTimerGoesOn) {
  TTimer timer(nullptr);
  timer.SetInterval(5);
  int ticks = 0;
  std::vector<std::string> handled;
  Application->OnException = [&](TObject*, const Exception& e) { handled.push_back(e.Message()); };
  timer.OnTimer = [&](TObject*) {
    if (++ticks == 1) throw Exception("primeira falha");
  };
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; })) << ticks << " ticks";
  Application->OnException = nullptr;
  EXPECT_EQ(handled, std::vector<std::string>{"primeira falha"});
}

TEST(PopupMenuTest, PopupShowsTheItemsAndChoosingOneClicksIt) {
  TComponent owner(nullptr);
  TPopupMenu menu(&owner);
  auto* open = new TMenuItem(&owner);
  open->SetCaption("&Configurar");
  auto* line = new TMenuItem(&owner);
  line->SetCaption("-");
  auto* gone = new TMenuItem(&owner);
  gone->SetCaption("Removido");
  for (TMenuItem* item : {open, line, gone}) menu.Add(item);
  int popups = 0, clicks = 0;
  menu.OnPopup = [&](TObject*) { ++popups; };
  open->OnClick = [&](TObject*) { ++clicks; };
  delete gone;
  ASSERT_EQ(menu.Count(), 2);
  EXPECT_EQ(menu.Items(1), line);
  EXPECT_THROW(menu.Items(2), EListError);

  menu.Popup(10, 10);
  QMenu* shown = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(widget); m && m->isVisible()) shown = m;
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->actions().size(), 2);
  EXPECT_EQ(shown->actions()[0]->text(), QStringLiteral("&Configurar"));
  EXPECT_TRUE(shown->actions()[1]->isSeparator());
  shown->actions()[0]->trigger();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
