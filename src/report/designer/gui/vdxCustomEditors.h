// The memo editors' shared context menu: the display format, clearing the text, the text switches
// and the stretch modes, followed by the view items, each applied to every selected memo. The
// double-click editing of each memo kind is in vdxDesgnEditors_Components.h.
#pragma once

#include "report/model/gui/vdxComponentEditor.h"

namespace report {

class TvdxCustomMemoEditor : public TvdxViewEditor {
public:
  using TvdxViewEditor::TvdxViewEditor;
  // "Display Format..." (1), "Clear Contents" (2), the switches 3 to 8 (no "Allow HTML Tags" for a
  // dot-matrix memo), "Stretch" (40) and "Stretch to Max Height" (41), checked as the edited memo
  // stands, then the view items.
  void GetMenuItems() override;
  // The view items first; tag 1 asks for the format once, starting from the edited memo's, and a
  // cancelled dialog changes no memo. Every selected memo that may be modified takes the item.
  bool Execute(int tag, bool checked) override;
};

}  // namespace report
