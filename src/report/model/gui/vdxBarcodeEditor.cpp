// The barcode editor's context menu.
#include "report/model/gui/vdxBarcodeEditor.h"

#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxRes.h"

void TvdxBarcodeEditor::GetMenuItems() {
  const auto* view = dynamic_cast<const TvdxBarCodeView*>(Component);
  AddMenuItem(GlobalResources().Get("bcCalcChecksum"), BarcodeMenuCalcCheckSum,
              view && view->CalcCheckSum);
  AddMenuItem(GlobalResources().Get("bcShowText"), BarcodeMenuShowText, view && view->ShowText);
  TvdxViewEditor::GetMenuItems();
}

bool TvdxBarcodeEditor::Execute(int tag, bool checked) {
  const bool changed = TvdxViewEditor::Execute(tag, checked);
  return (Designer && ApplyBarcodeMenuItem(Designer->SelectionList, tag, checked)) || changed;
}
