// Popup menus: items with captions and click events, shown at a screen position. The Qt menu is
// made each time the menu pops up, so a headless program can own menus it never shows.
// Main menus, sub-menus, shortcuts and images are not here: nothing uses them yet.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"

class QMenu;

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner);

  // "&" marks the accelerator; the caption "-" makes the item a separator.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view caption) { FCaption = caption; }
  bool IsLine() const { return FCaption == "-"; }
  // A check mark before the caption.
  bool Checked() const { return FChecked; }
  void SetChecked(bool value) { FChecked = value; }

  // Fires OnClick; choosing the item in a shown menu comes through here.
  void Click();
  std::function<void(TObject* sender)> OnClick;

private:
  std::string FCaption;
  bool FChecked = false;
};

// Which part of a popup menu stands at the point it pops up at.
PUBLISHED_ENUM(TPopupAlignment, paLeft, paRight, paCenter);

class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // Appends item (owned by whoever owns it, typically the form) to the menu.
  void Add(TMenuItem* item);
  int Count() const { return int(FItems.size()); }
  // The item at index; raises EListError "List index out of bounds (%d)".
  TMenuItem* Items(int index) const;

  // The menu's left edge, right edge or middle stands at the popup point.
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment value) { FAlignment = value; }

  // Fires OnPopup, then shows the menu at the screen position (pixels), placed by Alignment,
  // without waiting for the choice. Nothing is shown without a graphical application object.
  void Popup(int x, int y);
  std::function<void(TObject* sender)> OnPopup;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::vector<TMenuItem*> FItems;
  std::unique_ptr<QMenu> FMenu;
  TPopupAlignment FAlignment = paLeft;
};
