// Components: owners free what they own (last first), free notifications reach those that
// asked exactly once and never a freed component, names are validated with the platform's
// texts, and persistent objects refuse assignments they do not know.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Fixtures.h"
#include "platform/rtti/LinkedRemovals.h"

namespace {

// Records its destruction, and whether it was marked as being destroyed by then.
class TLoggedComponent : public TComponent {
public:
  TLoggedComponent(TComponent* owner, std::string tag, std::vector<std::string>& log)
      : TComponent(owner), FTag(std::move(tag)), FLog(log) {}
  ~TLoggedComponent() override {
    FLog.push_back(FTag + (ComponentState().Contains(csDestroying) ? "" : "(live)"));
  }

private:
  std::string FTag;
  std::vector<std::string>& FLog;
};

// Records every notification it receives.
class TNoticeCounter : public TComponent {
public:
  using TComponent::TComponent;
  std::vector<std::pair<TComponent*, TOperation>> Notices;

protected:
  void Notification(TComponent* component, TOperation operation) override {
    Notices.emplace_back(component, operation);
    TComponent::Notification(component, operation);
  }
};

int CountRemovals(const TNoticeCounter& counter, const TComponent* component) {
  int count = 0;
  for (auto& [c, op] : counter.Notices) count += c == component && op == opRemove;
  return count;
}

}  // namespace

TEST(Component, OwnerFreesItsComponentsLastInsertedFirst) {
  std::vector<std::string> log;
  auto* owner = new TLoggedComponent(nullptr, "owner", log);
  new TLoggedComponent(owner, "a", log);
  auto* b = new TLoggedComponent(owner, "b", log);
  new TLoggedComponent(b, "b1", log);
  new TLoggedComponent(owner, "c", log);
  EXPECT_EQ(owner->ComponentCount(), 3);
  delete owner;
  EXPECT_EQ(log, (std::vector<std::string>{"owner(live)", "c", "b", "b1", "a"}));
}

TEST(Component, FreeingAComponentTellsThoseThatAskedAndLeavesNoDanglingLink) {
  auto* owner = new TComponent(nullptr);
  auto* target = new TTestView(owner);
  TTestView watcher(nullptr);
  watcher.SetLink(target);
  TObjectRef weak(target);
  delete owner;
  EXPECT_EQ(watcher.Link(), nullptr);
  EXPECT_EQ(weak.Get(), nullptr);

  // The other way round: the watcher goes first and the target must not tell it later.
  auto* target2 = new TTestView(nullptr);
  auto* watcher2 = new TTestView(nullptr);
  watcher2->SetLink(target2);
  delete watcher2;
  delete target2;
}

TEST(Component, ComponentsOfOneOwnerHearOfEachOtherOnce) {
  TComponent owner(nullptr);
  auto* listener = new TNoticeCounter(&owner);
  auto* linked = new TComponent(&owner);
  auto* unlinked = new TComponent(&owner);
  linked->FreeNotification(listener);
  delete linked;
  delete unlinked;
  EXPECT_EQ(CountRemovals(*listener, linked), 1);
  EXPECT_EQ(CountRemovals(*listener, unlinked), 1);

  // Freed by the owner, a linked sibling is still told once.
  auto* owner2 = new TComponent(nullptr);
  auto* linked2 = new TComponent(owner2);
  TNoticeCounter outsider(nullptr);
  linked2->FreeNotification(&outsider);
  auto* listener2 = new TNoticeCounter(owner2);
  linked2->FreeNotification(listener2);
  delete owner2;
  EXPECT_EQ(CountRemovals(outsider, linked2), 1);
}

// Keeps a pointer to another component, linked with it, and logs the end it hears of. Its
// destructor drops the link through the pointer, as a subreport does with its page: a lost
// notification leaves it reaching a freed component.
class THolder : public TComponent {
public:
  THolder(TComponent* owner, std::string_view name, std::vector<std::string>& log)
      : TComponent(owner), FLog(log) {
    SetName(name);
  }
  ~THolder() override { Hold(nullptr); }
  void Hold(TComponent* target) {
    if (FTarget) FTarget->RemoveFreeNotification(this);
    FTarget = target;
    if (FTarget) FTarget->FreeNotification(this);
  }
  TComponent* Target() const { return FTarget; }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != opRemove || component != FTarget) return;
    FLog.push_back(Name() + " heard " + component->Name());
    FTarget = nullptr;
  }

private:
  TComponent* FTarget = nullptr;
  std::vector<std::string>& FLog;
};

// Two holders print one page and the page holds the latest of them: the page dropping the first
// one withdraws its own request on that pair, not the first holder's, which still holds the page.
// Each holder hears of the page's end however the page goes, also when its owner frees it and
// tells none of the others.
TEST(Component, APartnerThatHoldsAPointerIsAlwaysTold) {
  enum class TEnd {
    OwnersTeardown,
    FreedWhileTheOwnerLives,
    FreedWithoutOwner,
    FreedWhileTheOwnerTellsTheLinkedAlone
  };
  for (const TEnd end : {TEnd::OwnersTeardown, TEnd::FreedWhileTheOwnerLives,
                         TEnd::FreedWithoutOwner, TEnd::FreedWhileTheOwnerTellsTheLinkedAlone}) {
    SCOPED_TRACE(int(end));
    std::vector<std::string> log;
    auto* owner = end == TEnd::FreedWithoutOwner ? nullptr : new TComponent(nullptr);
    auto* first = new THolder(owner, "First", log);
    auto* second = new THolder(owner, "Second", log);
    auto* page = new THolder(owner, "Page", log);
    for (THolder* holder : {first, second}) {
      holder->Hold(page);
      page->Hold(holder);
    }
    if (end == TEnd::OwnersTeardown) {
      delete owner;
    } else {
      std::optional<TLinkedRemovals> linked;
      if (end == TEnd::FreedWhileTheOwnerTellsTheLinkedAlone) linked.emplace(*owner);
      delete page;
      EXPECT_EQ(first->Target(), nullptr);
      EXPECT_EQ(second->Target(), nullptr);
      delete first;
      delete second;
      delete owner;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"Second heard Page", "First heard Page"}));
  }
}

// Counts every notification its components hear.
class TTally : public TComponent {
public:
  TTally(TComponent* owner, int& heard) : TComponent(owner), FHeard(heard) {}

protected:
  void Notification(TComponent* component, TOperation operation) override {
    ++FHeard;
    TComponent::Notification(component, operation);
  }

private:
  int& FHeard;
};

// Loading and freeing n components is linear in the notifications sent: an insert is told to
// the owner alone, and a component its owner's teardown frees is told only to the one it is
// linked with; telling every sibling of every insert and removal made both quadratic.
TEST(Component, LoadingAndFreeingSendNotificationsLinearInTheComponents) {
  for (const int n : {10, 1000}) {
    SCOPED_TRACE(n);
    int heard = 0;
    auto* owner = new TComponent(nullptr);
    auto* source = new TTally(owner, heard);
    for (int i = 0; i < n; ++i) source->FreeNotification(new TTally(owner, heard));
    EXPECT_EQ(heard, 0);
    delete owner;
    EXPECT_EQ(heard, n);
  }
}

// An owner that removes its components one by one, under TLinkedRemovals, tells each removal to
// the one linked with it alone; passing each on to all of them made removing them quadratic.
TEST(Component, RemovalsOfAnOwnerTellingTheLinkedAloneAreLinear) {
  for (const int n : {10, 1000}) {
    SCOPED_TRACE(n);
    int heard = 0;
    TComponent owner(nullptr);
    auto* source = new TTally(&owner, heard);
    std::vector<TTally*> partners;
    for (int i = 0; i < n; ++i)
      source->FreeNotification(partners.emplace_back(new TTally(&owner, heard)));
    {
      const TLinkedRemovals linked(owner);
      for (TTally* partner : partners) delete partner;
    }
    EXPECT_EQ(heard, n);
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_FALSE(TLinkedRemovals::For(&owner));
  }
}

TEST(Component, RemovedFreeNotificationIsNotSent) {
  TNoticeCounter listener(nullptr);
  auto* target = new TComponent(nullptr);
  target->FreeNotification(&listener);
  EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));
  target->RemoveFreeNotification(&listener);
  delete target;
  EXPECT_TRUE(listener.Notices.empty());
}

TEST(Component, InsertAndRemoveAreAnnouncedToTheOwner) {
  TNoticeCounter first(nullptr), second(nullptr);
  auto* child = new TComponent(&first);
  ASSERT_EQ(first.Notices.size(), 1u);
  EXPECT_EQ(first.Notices[0], std::make_pair(child, opInsert));
  second.InsertComponent(child);
  EXPECT_EQ(child->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(first.Notices.back(), std::make_pair(child, opRemove));
  EXPECT_EQ(second.Notices.back(), std::make_pair(child, opInsert));
}

TEST(Component, NamesAreValidatedWithThePlatformTexts) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Memo1");
  EXPECT_EQ(MessageOf([&] { b->SetName("MEMO1"); }), "A component named MEMO1 already exists");
  EXPECT_EQ(MessageOf([&] { b->SetName("1Memo"); }), "'1Memo' is not a valid component name");
  EXPECT_EQ(MessageOf([&] { b->SetName("Memo 2"); }), "'Memo 2' is not a valid component name");
  EXPECT_EQ(b->Name(), "");
  a->SetName("memo1");
  EXPECT_EQ(a->Name(), "memo1");
  b->SetName("_Memo2");
  EXPECT_EQ(owner.FindComponent("MEMO1"), a);
  EXPECT_EQ(owner.FindComponent("_memo2"), b);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  new TComponent(&owner);  // unnamed components never clash
  new TComponent(&owner);

  TComponent other(nullptr);
  auto* clash = new TComponent(&other);
  clash->SetName("Memo1");
  EXPECT_EQ(MessageOf([&] { owner.InsertComponent(clash); }),
            "A component named Memo1 already exists");
  EXPECT_EQ(clash->Owner(), &other);
  owner.InsertComponent(a);  // taken again by its own owner: moved to the end, no clash
  EXPECT_EQ(a->ComponentIndex(), owner.ComponentCount() - 1);
}

TEST(Component, ComponentsAreIndexedInInsertionOrder) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  auto* c = new TComponent(&owner);
  EXPECT_EQ(b->ComponentIndex(), 1);
  c->SetComponentIndex(-5);
  EXPECT_EQ(owner.Components(0), c);
  EXPECT_EQ(owner.Components(1), a);
  a->SetComponentIndex(99);
  EXPECT_EQ(owner.Components(2), a);
  EXPECT_EQ(owner.ComponentIndex(), -1);
  EXPECT_EQ(MessageOf([&] { owner.Components(3); }), "List index out of bounds (3)");
}

TEST(Component, DesigningStateReachesOwnedAndInsertedComponents) {
  TComponent owner(nullptr);
  auto* before = new TComponent(&owner);
  owner.SetDesigning(true);
  auto* after = new TComponent(&owner);
  EXPECT_TRUE(before->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(after->ComponentState().Contains(csDesigning));
  owner.SetDesigning(false, false);
  EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(after->ComponentState().Contains(csDesigning));
}

TEST(Persistent, AssignmentBetweenUnrelatedClassesFails) {
  TTestFont font;
  TTestFrame frame;
  TStringList lines;
  EXPECT_EQ(MessageOf([&] { font.Assign(&frame); }), "Cannot assign a TTestFrame to a TTestFont");
  EXPECT_EQ(MessageOf([&] { font.Assign(nullptr); }), "Cannot assign a nil to a TTestFont");
  EXPECT_EQ(MessageOf([&] { frame.Assign(&lines); }),
            "Cannot assign a TStringList to a TTestFrame");
  TTestFont copy;
  copy.Name = "Verdana";
  font.Assign(&copy);
  EXPECT_EQ(font.Name, "Verdana");
  EXPECT_EQ(ClassNameOf(&lines), "TStringList");
  EXPECT_EQ(ClassOf(&lines)->ClassParent()->ClassName(), "TStrings");
}
