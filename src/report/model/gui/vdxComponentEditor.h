// The component editors' base: what the designer asks of the editor of a selected object (open
// its dialog, add items to the context menu, apply a chosen item), and the editor of views. The
// registry that finds an object's editor is in report/model/vdxDsgnIntf.h; the menu is the
// platform's popup menu, which makes its Qt menu only when it pops up.
#pragma once

#include <string_view>
#include <vector>

class TMenuItem;
class TPopupMenu;

namespace report {

class TvdxComponent;
class TvdxCustomDesigner;

class TvdxComponentEditor {
public:
  // component: the object edited; designer: its window; menu: the designer's context menu.
  TvdxComponentEditor(TvdxComponent* component, TvdxCustomDesigner* designer, TPopupMenu* menu);
  // Frees the menu items the editor added (it owns them), so no item calls a gone editor.
  virtual ~TvdxComponentEditor();
  TvdxComponentEditor(const TvdxComponentEditor&) = delete;
  TvdxComponentEditor& operator=(const TvdxComponentEditor&) = delete;

  // Opens the editor's dialog; true when the object changed.
  virtual bool Edit() { return false; }
  virtual bool HasEditor() const { return false; }
  // Adds the editor's items to the context menu (AddMenuItem).
  virtual void GetMenuItems() {}
  // Applies the item tagged tag, whose check mark is now checked; true when the report changed.
  virtual bool Execute(int /*tag*/, bool /*checked*/) { return false; }

  // Appends an item with caption, tag and check mark to the menu. Choosing it turns its mark
  // over and calls Execute with the tag and the new mark; a change marks the designer modified.
  TMenuItem* AddMenuItem(std::string_view caption, int tag, bool checked);

  TvdxComponent* const Component;
  TvdxCustomDesigner* const Designer;
  TPopupMenu* const Menu;

private:
  std::vector<TMenuItem*> FItems;
};

// The maker to register for editor class E (ComponentEditorRegistry().Register).
template <class E>
TvdxComponentEditor* MakeComponentEditor(TvdxComponent* component, TvdxCustomDesigner* designer,
                                         TPopupMenu* menu) {
  return new E(component, designer, menu);
}

// The editor of every view: the shift, visibility and printing items of the context menu, applied
// to the whole selection.
class TvdxViewEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  // Adds "Shift", "Shift When Overlapped", "Visible" and "Printable" (tags 50 to 53) checked as
  // the edited view stands.
  void GetMenuItems() override;
  // Applies the item to every selected view that may be modified.
  bool Execute(int tag, bool checked) override;
};

// Part of the model windows' start (vdxModelGuiLibrary.h): the editors above join the
// component-editor registry.
void RegisterComponentEditors();
void UnregisterComponentEditors();

}  // namespace report
