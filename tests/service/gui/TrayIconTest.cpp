// The notification-area icon against a test double of the shell, and the desktop shell on a
// platform without a notification area.
#include <gtest/gtest.h>

#include <memory>

#include "GuiTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "service/gui/TrayIcon.h"

namespace {

struct TShellCall {
  TNotifyIconMessage Message;
  std::string Tip;
};

// Records every request and answers with Accept; the record outlives the icon.
class TFakeShell : public TTrayShell {
public:
  explicit TFakeShell(std::shared_ptr<std::vector<TShellCall>> calls) : Calls(std::move(calls)) {}
  bool NotifyIcon(TNotifyIconMessage message, const TNotifyIconData& data) override {
    Calls->push_back({message, data.Tip});
    LastData = data;
    return Accept;
  }
  std::shared_ptr<std::vector<TShellCall>> Calls;
  TNotifyIconData LastData;
  bool Accept = true;
};

struct TrayIconTest : testing::Test {
  std::shared_ptr<std::vector<TShellCall>> Calls = std::make_shared<std::vector<TShellCall>>();
  TFakeShell* Shell = new TFakeShell(Calls);
  std::unique_ptr<TTrayIcon> Icon =
      std::make_unique<TTrayIcon>(nullptr, std::unique_ptr<TTrayShell>(Shell));

  int Count(TNotifyIconMessage message) const {
    return int(std::count_if(Calls->begin(), Calls->end(),
                             [&](const TShellCall& c) { return c.Message == message; }));
  }
};

TEST_F(TrayIconTest, TheTipKeeps63CharactersAndReachesAVisibleIcon) {
  Icon->SetVisible(true);
  const std::string hint(70, 'x');
  Icon->SetHint(hint);
  EXPECT_EQ(Icon->Hint(), hint.substr(0, 63));
  ASSERT_EQ(Calls->back().Message, NIM_MODIFY);
  EXPECT_EQ(Calls->back().Tip, hint.substr(0, 63));
  Icon->SetHint("Quelvimo - V.4");
  EXPECT_EQ(Icon->Hint(), "Quelvimo - V.4");
}

TEST_F(TrayIconTest, VisibleFollowsTheShellsAnswers) {
  Icon->SetVisible(true);
  Icon->SetVisible(true);
  EXPECT_EQ(Count(NIM_ADD), 1);
  EXPECT_TRUE(Icon->Visible());

  Shell->Accept = false;
  Icon->SetVisible(false);
  EXPECT_TRUE(Icon->Visible());  // the shell refused to delete it
  Shell->Accept = true;
  Icon->SetVisible(false);
  EXPECT_FALSE(Icon->Visible());

  Shell->Accept = false;
  Icon->SetVisible(true);
  EXPECT_FALSE(Icon->Visible());
  Icon->SetHint("sem modificar");
  EXPECT_EQ(Count(NIM_MODIFY), 0);  // nothing is modified while not shown
}

TEST_F(TrayIconTest, AnIconAssignedRightAfterShowingIsAppliedByThePostedRefresh) {
  Icon->SetVisible(true);
  const std::size_t afterAdd = Calls->size();
  ASSERT_TRUE(PumpUntil([&] { return Calls->size() > afterAdd; })) << "no refresh came";
  ASSERT_EQ(Calls->size(), afterAdd + 1);
  EXPECT_EQ(Calls->back().Message, NIM_MODIFY);
  EXPECT_EQ(Shell->LastData.Icon, &Icon->Icon());
}

TEST_F(TrayIconTest, MouseMessagesBecomeEventsAndTheMenu) {
  int clicks = 0, doubleClicks = 0, popups = 0;
  Icon->OnClick = [&](TObject*) { ++clicks; };
  Icon->OnDblClick = [&](TObject*) { ++doubleClicks; };
  Icon->SetVisible(true);
  TTrayIcon* wnd = Shell->LastData.Wnd;
  const uint32_t callback = Shell->LastData.CallbackMessage;
  ASSERT_EQ(wnd, Icon.get());
  EXPECT_EQ(callback, WM_USER + 1);

  wnd->WndProc(callback, 0, WM_LBUTTONUP);
  wnd->WndProc(callback, 0, WM_LBUTTONDBLCLK);
  wnd->WndProc(callback, 0, 0x0200);        // a mouse move: ignored
  wnd->WndProc(callback, 0, WM_RBUTTONUP);  // no menu: nothing
  {
    TPopupMenu menu(nullptr);
    menu.OnPopup = [&](TObject*) { ++popups; };
    Icon->SetPopupMenu(&menu);
    wnd->WndProc(callback, 0, WM_RBUTTONUP);
  }
  EXPECT_EQ(Icon->PopupMenu(), nullptr);  // the freed menu was dropped
  wnd->WndProc(callback, 0, WM_RBUTTONUP);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(popups, 1);
}

TEST_F(TrayIconTest, DestroyingAHiddenIconStillAsksTheShellToDeleteIt) {
  Icon.reset();
  ASSERT_EQ(Calls->size(), 1u);
  EXPECT_EQ(Calls->front().Message, NIM_DELETE);
}

TEST_F(TrayIconTest, AtDesignTimeVisibleIsOnlyStored) {
  Icon->SetDesigning(true);
  Icon->SetVisible(true);
  EXPECT_TRUE(Icon->Visible());
  EXPECT_EQ(Count(NIM_ADD), 0);
}

TEST(DesktopTrayShellTest, APlatformWithoutNotificationAreaRefusesTheIcon) {
  TTrayIcon icon(nullptr);
  icon.SetVisible(true);
  EXPECT_FALSE(icon.Visible());
}

}  // namespace

namespace {

// A desktop whose notification area appears after the service started: the refused icon is
// offered again until the shell takes it, with its tip, and hiding stops that.
TEST_F(TrayIconTest, ARefusedIconIsAddedOnceTheShellTakesIt) {
  Icon->SetHint("Quelvimo - V.4");
  Shell->Accept = false;
  Icon->SetVisible(true);
  EXPECT_FALSE(Icon->Visible());
  EXPECT_TRUE(Icon->Retrying());
  Shell->Accept = true;
  ASSERT_TRUE(PumpUntil([&] { return Icon->Visible(); },
                        std::chrono::milliseconds(TTrayIcon::RetryInterval) + GuiPatience))
      << Count(NIM_ADD) << " adds";
  EXPECT_FALSE(Icon->Retrying());
  EXPECT_EQ(Count(NIM_ADD), 2);
  EXPECT_EQ(Shell->LastData.Icon, &Icon->Icon());
  EXPECT_EQ(std::string(Shell->LastData.Tip), "Quelvimo - V.4");

  Icon->SetVisible(false);
  Shell->Accept = false;
  Icon->SetVisible(true);
  Icon->SetVisible(false);
  EXPECT_FALSE(Icon->Retrying());
}

}  // namespace
