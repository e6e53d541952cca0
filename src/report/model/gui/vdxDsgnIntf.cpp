// The editor base over the platform's popup menu. The editor owns the items it adds, as they call
// back into it; the menu forgets an item when it is freed.
#include "report/model/gui/vdxDsgnIntf.h"

#include "platform/gui/Menus.h"
#include "report/model/vdxInterfaces.h"

TvdxComponentEditor::TvdxComponentEditor(TvdxComponent* component, TvdxCustomDesigner* designer,
                                         TPopupMenu* menu)
    : Component(component), Designer(designer), Menu(menu) {}

TvdxComponentEditor::~TvdxComponentEditor() {
  for (TMenuItem* item : FItems) delete item;
}

TMenuItem* TvdxComponentEditor::AddMenuItem(std::string_view caption, int tag, bool checked) {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(caption);
  item->SetTag(tag);
  item->SetChecked(checked);
  item->OnClick = [this, item](TObject*) {
    item->SetChecked(!item->Checked());
    if (Execute(item->Tag(), item->Checked()) && Designer) Designer->SetModified(true);
  };
  Menu->Add(item);
  FItems.push_back(item);
  return item;
}
