// Popup menus over QMenu. The menu is rebuilt on every popup from the items as they are then,
// and each action calls back by item pointer, which Notification keeps valid by dropping items
// that are freed.
#include "platform/gui/Menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Format.h"

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Add(TMenuItem* item) {
  FItems.push_back(item);
  item->FreeNotification(this);
}

TMenuItem* TPopupMenu::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format(rtltext::ListIndexError, {index}));
  return FItems[std::size_t(index)];
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // The item is half destroyed by now: compared as a component, never cast back.
  const auto isGone = [component](TMenuItem* item) { return item == component; };
  if (std::erase_if(FItems, isGone) > 0) FMenu.reset();
}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  FMenu = std::make_unique<QMenu>();
  for (TMenuItem* item : FItems) {
    if (item->IsLine()) {
      FMenu->addSeparator();
      continue;
    }
    QAction* action = FMenu->addAction(AnsiToQString(item->Caption()));
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
    QObject::connect(action, &QAction::triggered,
                     [item] { RunEventHandler([item] { item->Click(); }); });
  }
  const int width = FMenu->sizeHint().width();
  if (FAlignment == paRight) x -= width;
  if (FAlignment == paCenter) x -= width / 2;
  FMenu->popup(QPoint(x, y));
}
