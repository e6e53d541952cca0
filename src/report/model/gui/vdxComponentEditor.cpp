// The editor base over the platform's popup menu, and the view editor. The editor owns the items
// it adds, as they call back into it; the menu forgets an item when it is freed.
#include "report/model/gui/vdxComponentEditor.h"

#include "platform/gui/Menus.h"
#include "report/model/gui/vdxBarcodeEditor.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxRes.h"

namespace report {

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

void TvdxViewEditor::GetMenuItems() {
  static constexpr const char* Captions[] = {"mvShift", "mvShiftOver", "mvVisible", "mvPrintable"};
  const auto* view = dynamic_cast<const TvdxView*>(Component);
  for (int tag = ViewMenuFirstTag; tag <= ViewMenuLastTag; ++tag)
    AddMenuItem(GlobalResources().Get(Captions[tag - ViewMenuFirstTag]), tag,
                view && ViewMenuItemChecked(*view, tag));
}

bool TvdxViewEditor::Execute(int tag, bool checked) {
  return Designer && ApplyViewMenuItem(Designer->SelectionList, tag, checked);
}

void RegisterComponentEditors() {
  ComponentEditorRegistry().Register(TvdxView::StaticClass(), MakeComponentEditor<TvdxViewEditor>);
  ComponentEditorRegistry().Register(TvdxBarCodeView::StaticClass(),
                                     MakeComponentEditor<TvdxBarcodeEditor>);
}

void UnregisterComponentEditors() {
  ComponentEditorRegistry().Unregister(TvdxBarCodeView::StaticClass(),
                                       MakeComponentEditor<TvdxBarcodeEditor>);
  ComponentEditorRegistry().Unregister(TvdxView::StaticClass(),
                                       MakeComponentEditor<TvdxViewEditor>);
}

}  // namespace report
