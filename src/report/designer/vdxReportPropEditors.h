// The editors of the report's own properties in the object inspector: lengths in the designer's
// unit, paper sizes and margins, event handlers in the report script, datasets and fields,
// printers, papers and styles, the dialog editors of memo texts, frames, pictures, string lists
// and display formats, and brush, frame-style and Boolean rows drawn as samples. They know the
// designer window only through TvdxPropertyEditorHost, so they stay free of widgets.
#pragma once

#include <string>
#include <string_view>

#include "report/designer/vdxDesgnSettings.h"
#include "report/designer/vdxPropEditors.h"

class TStrings;
class TPicture;

namespace report {

class TvdxCustomMemoView;
class TvdxFrame;
class TvdxFormat;

// What the report's editors ask of the designer window beyond TvdxCustomDesigner.
class TvdxPropertyEditorHost {
public:
  virtual ~TvdxPropertyEditorHost() = default;
  virtual TvdxRulerUnits Units() const = 0;
  // The designer's restrictions forbid editing the report script.
  virtual bool ScriptEditingRestricted() const = 0;
  // The code editor takes lines (the script GetScriptLines gave, changed) and repaints.
  virtual void SetScriptLines(const TStrings& lines) = 0;
  // The code editor's caret, column and line from 1.
  virtual void SetScriptPos(int column, int line) = 0;
  // The designer's dialogs, shown modally over the window; each true when it closed with OK,
  // having written the edited value back into its argument.
  virtual bool EditMemoText(TvdxCustomMemoView& memo, std::u16string& text) = 0;
  virtual bool EditFrame(TvdxFrame& frame) = 0;
  virtual bool EditPicture(TPicture& picture) = 0;
  virtual bool EditStrings(TStrings& lines) = 0;
  virtual bool EditDisplayFormat(TvdxFormat& format) = 0;
};

// The designer window behind designer, or null when there is none (a designer made in a test).
TvdxPropertyEditorHost* PropertyEditorHost(TvdxCustomDesigner* designer);

// How ShowEventHandler left the code page.
enum class TvdxHandlerShown { Found, Made, NoMainBlock };

// Shows an event's handler on the code page. An existing handler called name gets the caret at
// its start (Found). An empty name becomes defaultName; the handler, made before the main block
// when the script lacks it, gets the caret at column 3 of its body (Made). A script without a
// main block leaves the page as it was (NoMainBlock). name returns the handler's name.
TvdxHandlerShown ShowEventHandler(TvdxCustomDesigner& designer, TvdxPropertyEditorHost& host,
                                  std::string_view eventType, std::string& name,
                                  const std::string& defaultName);

// A position or size stored in pixels at 96 per inch, shown in the designer's unit; Ratio is a
// dot-matrix character cell in pixels.
class TvdxLocSizeXProperty : public TvdxFloatProperty {
public:
  explicit TvdxLocSizeXProperty(TvdxCustomDesigner* designer);
  std::string ValueText() const override;
  // Raises the platform's conversion error for text that is no number, having written nothing.
  void SetValueText(const std::string& text) override;

  double Ratio;
};

class TvdxLocSizeYProperty : public TvdxLocSizeXProperty {
public:
  explicit TvdxLocSizeYProperty(TvdxCustomDesigner* designer);
};

// A paper length or margin stored in millimetres, shown in the designer's unit.
class TvdxPaperXProperty : public TvdxFloatProperty {
public:
  explicit TvdxPaperXProperty(TvdxCustomDesigner* designer);
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;

  double Ratio;
};

class TvdxPaperYProperty : public TvdxPaperXProperty {
public:
  explicit TvdxPaperYProperty(TvdxCustomDesigner* designer);
};

// An event's handler name; editing shows the handler in the code page, making it first when
// the script lacks it.
class TvdxEventProperty : public TvdxStringProperty {
public:
  using TvdxStringProperty::TvdxStringProperty;
  TvdxEditorAttributes Attributes() const override { return eaValueList | eaMultiSelect; }
  // The script's handlers whose parameters fit the event.
  void FillValues() override;
  // Raises "dsCantFindProc" with the event emptied when the script has no place for a handler.
  bool Edit() override;
};

class TvdxDataSetProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  TvdxEditorAttributes Attributes() const override { return eaValueList | eaMultiSelect; }
  std::string ValueText() const override;
  // The report's aliases, a dataset's own left out.
  void FillValues() override;
  // Raises "prInvProp" for an alias the report lacks, having written nothing.
  void SetValueText(const std::string& text) override;
};

class TvdxDataFieldProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  TvdxEditorAttributes Attributes() const override { return eaValueList | eaMultiSelect; }
  std::string ValueText() const override { return ReadStr(); }
  void FillValues() override;
  void SetValueText(const std::string& text) override;
};

class TvdxPrinterProperty : public TvdxStringProperty {
public:
  using TvdxStringProperty::TvdxStringProperty;
  TvdxEditorAttributes Attributes() const override { return eaValueList; }
  void FillValues() override;
};

// A paper number shown and chosen by the active printer's paper names.
class TvdxPaperProperty : public TvdxIntegerProperty {
public:
  using TvdxIntegerProperty::TvdxIntegerProperty;
  TvdxEditorAttributes Attributes() const override { return eaValueList; }
  std::string ValueText() const override;
  void FillValues() override;
  // A name the printer lacks writes the custom size, 256.
  void SetValueText(const std::string& text) override;
};

class TvdxStyleProperty : public TvdxStringProperty {
public:
  using TvdxStringProperty::TvdxStringProperty;
  TvdxEditorAttributes Attributes() const override { return eaValueList | eaMultiSelect; }
  void FillValues() override;
};

class TvdxMemoProperty : public TvdxClassProperty {
public:
  using TvdxClassProperty::TvdxClassProperty;
  TvdxEditorAttributes Attributes() const override { return eaDialog | eaReadOnly; }
  bool Edit() override;
};

class TvdxFrameProperty : public TvdxClassProperty {
public:
  using TvdxClassProperty::TvdxClassProperty;
  TvdxEditorAttributes Attributes() const override { return eaDialog | eaMultiSelect | eaReadOnly; }
  bool Edit() override;
};

class TvdxPictureProperty : public TvdxClassProperty {
public:
  using TvdxClassProperty::TvdxClassProperty;
  TvdxEditorAttributes Attributes() const override { return eaDialog | eaReadOnly; }
  bool Edit() override;
  std::string ValueText() const override;
};

class TvdxBitmapProperty : public TvdxClassProperty {
public:
  using TvdxClassProperty::TvdxClassProperty;
  TvdxEditorAttributes Attributes() const override { return eaDialog | eaReadOnly; }
  bool Edit() override;
  std::string ValueText() const override;
};

class TvdxStringsProperty : public TvdxClassProperty {
public:
  using TvdxClassProperty::TvdxClassProperty;
  TvdxEditorAttributes Attributes() const override { return eaDialog | eaReadOnly; }
  bool Edit() override;
};

// The display format is an object of its own here, so the row names its class.
class TvdxDisplayFormatProperty : public TvdxClassProperty {
public:
  using TvdxClassProperty::TvdxClassProperty;
  TvdxEditorAttributes Attributes() const override { return eaDialog | eaMultiSelect | eaReadOnly; }
  // The chosen format reaches every selected memo that may be modified.
  bool Edit() override;
};

class TvdxBrushProperty : public TvdxEnumProperty {
public:
  using TvdxEnumProperty::TvdxEnumProperty;
  TvdxEditorAttributes Attributes() const override {
    return eaValueList | eaMultiSelect | eaOwnerDrawn;
  }
  void DrawListItem(TCanvas& canvas, int index, const TRect& rect) override;
  void DrawValue(TCanvas& canvas, const TRect& rect) override;
};

class TvdxFrameStyleProperty : public TvdxEnumProperty {
public:
  using TvdxEnumProperty::TvdxEnumProperty;
  TvdxEditorAttributes Attributes() const override {
    return eaValueList | eaMultiSelect | eaOwnerDrawn;
  }
  int ExtraListWidth() const override { return 36; }
  void DrawListItem(TCanvas& canvas, int index, const TRect& rect) override;
  void DrawValue(TCanvas& canvas, const TRect& rect) override;
};

// A check box; the inspector's click on it runs Edit, which flips the value.
class TvdxBooleanProperty : public TvdxEnumProperty {
public:
  using TvdxEnumProperty::TvdxEnumProperty;
  TvdxEditorAttributes Attributes() const override {
    return eaValueList | eaMultiSelect | eaOwnerDrawn;
  }
  void DrawListItem(TCanvas& canvas, int index, const TRect& rect) override;
  void DrawValue(TCanvas& canvas, const TRect& rect) override;
};

// The report's property editors and hidden properties in the property editor registry, for
// RegisterDesignerEditors.
void RegisterReportPropertyEditors();

}  // namespace report
