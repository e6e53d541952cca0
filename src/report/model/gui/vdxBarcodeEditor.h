// The designer's editor of barcode views: the view editor's context-menu items and the barcode's
// own two, applied to the whole selection.
#pragma once

#include "report/model/gui/vdxDsgnIntf.h"

class TvdxBarcodeEditor : public TvdxViewEditor {
public:
  using TvdxViewEditor::TvdxViewEditor;
  // Adds "Calc Checksum" (tag 1) and "Show Text" (tag 2) checked as the edited view stands,
  // then the view editor's items.
  void GetMenuItems() override;
  // The view editor's step, then the barcode items on every selected barcode view that may be
  // modified.
  bool Execute(int tag, bool checked) override;
};
