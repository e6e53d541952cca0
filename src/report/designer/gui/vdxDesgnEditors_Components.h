// The component editors of the standard report objects: what a double click opens (the editor
// dialogs of the designer, the page of a subreport, a dialog control's click handler in the script)
// and which check items each adds to the designer's context menu. Items act on the designer's
// selection; objects restricted by rfDontModify are never changed.
#pragma once

#include "report/designer/gui/vdxCustomEditors.h"
#include "report/model/gui/vdxComponentEditor.h"

namespace report {

// A report page that is no subreport's: the page dialog; true on OK.
class TvdxPageEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  bool Edit() override;
  bool HasEditor() const override { return true; }
};

// The memo dialog; on OK the memo takes its text and loses its data field.
class TvdxMemoEditor : public TvdxCustomMemoEditor {
public:
  using TvdxCustomMemoEditor::TvdxCustomMemoEditor;
  bool Edit() override;
  bool HasEditor() const override { return true; }
};

// The system memo dialog on the memo's text in single-byte characters.
class TvdxSysMemoEditor : public TvdxCustomMemoEditor {
public:
  using TvdxCustomMemoEditor::TvdxCustomMemoEditor;
  bool Edit() override;
  bool HasEditor() const override { return true; }
};

// "Diagonal" (0, only for a report line) and "Stretch" (1, the maximum height), then the view
// items, applied to every selected line.
class TvdxLineEditor : public TvdxViewEditor {
public:
  using TvdxViewEditor::TvdxViewEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// The picture dialog on a copy of the picture, which on OK is stored anew in the designer's
// picture cache; "Auto Size", "Stretch", "Center" and "Keep Aspect Ratio" (0 to 3) for every
// selected picture, then the view items.
class TvdxPictureEditor : public TvdxViewEditor {
public:
  using TvdxViewEditor::TvdxViewEditor;
  bool Edit() override;
  bool HasEditor() const override { return true; }
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// The band items (tags 10 to 14) for a single selected band, by its kind and orientation; they
// change the first selected band.
class TvdxBandEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// The data band dialog; the band items, then "Print If Detail Empty", "Footer After Each Row" and
// for horizontal bands the three "Keep" items (0 to 4).
class TvdxDataBandEditor : public TvdxBandEditor {
public:
  using TvdxBandEditor::TvdxBandEditor;
  bool Edit() override;
  bool HasEditor() const override { return true; }
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// The band items, then "Reprint On New Page" (0).
class TvdxHeaderEditor : public TvdxBandEditor {
public:
  using TvdxBandEditor::TvdxBandEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// The band items, then "Print On First Page" (0).
class TvdxPageHeaderEditor : public TvdxBandEditor {
public:
  using TvdxBandEditor::TvdxBandEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// Only "Print On First Page" and "Print On Last Page" (0, 1), no band items.
class TvdxPageFooterEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// The group dialog; the band items, then "Keep Together", "Reprint On New Page", "Drill-Down" and
// "Reset Page Numbers" (0 to 3), which ticked also starts a new page.
class TvdxGroupHeaderEditor : public TvdxBandEditor {
public:
  using TvdxBandEditor::TvdxBandEditor;
  bool Edit() override;
  bool HasEditor() const override { return true; }
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// Only "Stretch" (10).
class TvdxColumnHeaderEditor : public TvdxBandEditor {
public:
  using TvdxBandEditor::TvdxBandEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// No items.
class TvdxColumnFooterEditor : public TvdxBandEditor {
public:
  using TvdxBandEditor::TvdxBandEditor;
  void GetMenuItems() override {}
  bool Execute(int, bool) override { return false; }
};

class TvdxOverlayEditor : public TvdxBandEditor {
public:
  using TvdxBandEditor::TvdxBandEditor;
  void GetMenuItems() override {}
  bool Execute(int, bool) override { return false; }
};

// The control's click handler in the report's script, made (as the control's name + "OnClick")
// when the control names none or names one the script lacks; the code page shows it with the
// caret in its body. True when the script or the control changed.
class TvdxDialogControlEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  bool Edit() override;
  bool HasEditor() const override { return true; }
};

// A double click shows the subreport's page; "Print On Parent" (0).
class TvdxSubreportEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  bool Edit() override;
  bool HasEditor() const override { return true; }
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// The designer window's start-up pair: the editors above join the component-editor registry,
// after the view editor the report model registers; a second call adds nothing.
void RegisterDesignerComponentEditors();
void UnregisterDesignerComponentEditors();

}  // namespace report
