// The property editors the object inspector drives: each turns one published property of the
// selected objects into a text, a list of choices and an action, and writes what the user chose
// to every selected object. They draw on a platform canvas, so the inspector's window is the
// only part that knows the widgets.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/ui/ShortCuts.h"
#include "report/model/vdxDsgnIntf.h"

class TCanvas;

namespace report {

class TvdxComponent;
class TvdxCustomDesigner;

// Attribute bits of an editor.
using TvdxEditorAttributes = int;
inline constexpr TvdxEditorAttributes eaValueList = 1;
inline constexpr TvdxEditorAttributes eaSortedList = 2;
inline constexpr TvdxEditorAttributes eaDialog = 4;
inline constexpr TvdxEditorAttributes eaMultiSelect = 8;
inline constexpr TvdxEditorAttributes eaSubProperties = 16;
inline constexpr TvdxEditorAttributes eaReadOnly = 32;
inline constexpr TvdxEditorAttributes eaOwnerDrawn = 64;

class TvdxPropertyEditor {
public:
  explicit TvdxPropertyEditor(TvdxCustomDesigner* designer) : Designer(designer) {}
  virtual ~TvdxPropertyEditor() = default;
  TvdxPropertyEditor(const TvdxPropertyEditor&) = delete;
  TvdxPropertyEditor& operator=(const TvdxPropertyEditor&) = delete;

  // The editor's action; true when the value changed. By default the value steps to the entry
  // after the current one in Values, the last wrapping to the first.
  virtual bool Edit();
  virtual TvdxEditorAttributes Attributes() const { return eaMultiSelect; }
  virtual std::string PropertyName() const;
  // Room beside the entries of an owner-drawn list for their swatch.
  virtual int ExtraListWidth() const { return ItemHeight + 2; }
  virtual std::string ValueText() const { return "(Unknown)"; }
  // Clears Values, sorted exactly when the attributes ask for it; descendants then add.
  virtual void FillValues();
  // Raises the resource text "prInvProp" or the platform's conversion error for a text the
  // property cannot take, having written nothing.
  virtual void SetValueText(const std::string& text);
  // Entry index of Values in rect of a drop-down list.
  virtual void DrawListItem(TCanvas& canvas, int index, const TRect& rect);
  virtual void DrawValue(TCanvas& canvas, const TRect& rect);

  TObject* FirstObject() const { return Objects.front(); }
  TvdxComponent* FirstComponent() const;
  const TPropInfo* FirstPropInfo() const { return PropInfos.front(); }
  // The property of the first object. Integers, characters, enumerations and sets are ordinals;
  // objects are read and written as objects, since neither an address nor an integer is one.
  double ReadFloat() const;
  int64_t ReadOrd() const;
  std::string ReadStr() const;
  TObject* ReadObject() const;
  // Writes to the property of every edited object that has a setter.
  void WriteFloat(double value);
  void WriteOrd(int64_t value);
  void WriteStr(const std::string& value);
  void WriteObject(TObject* value);
  void AddValue(const std::string& text) { Values.Add(text); }

  TvdxCustomDesigner* const Designer;
  std::vector<TObject*> Objects;
  std::vector<const TPropInfo*> PropInfos;
  int ItemHeight = 0;
  // The screen's resolution; owner-drawn marks move by 2 pixels above 96.
  int PixelsPerInch = 96;
  TStringList Values;
};

// Raises the resource text "prInvProp".
[[noreturn]] void RaiseInvalidProperty();

class TvdxIntegerProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
};

class TvdxFloatProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
};

class TvdxCharProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
};

class TvdxStringProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  std::string ValueText() const override { return ReadStr(); }
  void SetValueText(const std::string& text) override { WriteStr(text); }
};

class TvdxEnumProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaValueList | eaSortedList;
  }
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
  void FillValues() override;
};

class TvdxSetProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaSubProperties | eaReadOnly;
  }
  std::string ValueText() const override;
};

class TvdxSetElementProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaValueList | eaSortedList;
  }
  std::string PropertyName() const override;
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
  void FillValues() override;

  int ElementOrdinal = 0;
};

class TvdxClassProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaSubProperties | eaReadOnly;
  }
  std::string ValueText() const override;
};

class TvdxComponentProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaValueList | eaSortedList;
  }
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
  void FillValues() override;
};

// A name belongs to one object, so it is offered for a single selection only.
class TvdxNameProperty : public TvdxStringProperty {
public:
  using TvdxStringProperty::TvdxStringProperty;
  TvdxEditorAttributes Attributes() const override { return 0; }
};

// An integer shown by its name in a platform name table, else as the number; the list holds the
// table's names.
class TvdxNamedIntegerProperty : public TvdxIntegerProperty {
public:
  using TvdxIntegerProperty::TvdxIntegerProperty;
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
  void FillValues() override;

protected:
  virtual std::span<const TIdentMapEntry> NameMap() const = 0;
};

class TvdxColorProperty : public TvdxNamedIntegerProperty {
public:
  using TvdxNamedIntegerProperty::TvdxNamedIntegerProperty;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaValueList | eaOwnerDrawn;
  }
  // Opens the platform's colour dialog on the current colour; true when a colour was chosen.
  bool Edit() override;
  void DrawListItem(TCanvas& canvas, int index, const TRect& rect) override;
  void DrawValue(TCanvas& canvas, const TRect& rect) override;

protected:
  std::span<const TIdentMapEntry> NameMap() const override { return ColorNameMap(); }
};

class TvdxFontProperty : public TvdxClassProperty {
public:
  using TvdxClassProperty::TvdxClassProperty;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaDialog | eaSubProperties | eaReadOnly;
  }
  // Opens the platform's font dialog on the property's font and on OK writes the chosen font
  // object, which every object's setter copies.
  bool Edit() override;
};

class TvdxFontNameProperty : public TvdxStringProperty {
public:
  using TvdxStringProperty::TvdxStringProperty;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaValueList | eaSortedList;
  }
  void FillValues() override;
};

class TvdxFontCharsetProperty : public TvdxNamedIntegerProperty {
public:
  using TvdxNamedIntegerProperty::TvdxNamedIntegerProperty;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaValueList | eaSortedList;
  }

protected:
  std::span<const TIdentMapEntry> NameMap() const override { return CharsetNameMap(); }
};

class TvdxModalResultProperty : public TvdxIntegerProperty {
public:
  using TvdxIntegerProperty::TvdxIntegerProperty;
  TvdxEditorAttributes Attributes() const override { return eaMultiSelect | eaValueList; }
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
  void FillValues() override;
};

class TvdxShortCutProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  TvdxEditorAttributes Attributes() const override { return eaMultiSelect | eaValueList; }
  std::string ValueText() const override;
  // A text naming no shortcut is refused rather than taken as none.
  void SetValueText(const std::string& text) override;
  void FillValues() override;
};

class TvdxCursorProperty : public TvdxNamedIntegerProperty {
public:
  using TvdxNamedIntegerProperty::TvdxNamedIntegerProperty;
  TvdxEditorAttributes Attributes() const override {
    return eaMultiSelect | eaValueList | eaSortedList;
  }

protected:
  std::span<const TIdentMapEntry> NameMap() const override { return CursorNameMap(); }
};

// The shortcuts the shortcut editor offers after "(None)", in their order.
const std::vector<TShortCut>& ShortCutChoices();

class TvdxDateTimeProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
};

class TvdxDateProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
};

class TvdxTimeProperty : public TvdxPropertyEditor {
public:
  using TvdxPropertyEditor::TvdxPropertyEditor;
  std::string ValueText() const override;
  void SetValueText(const std::string& text) override;
};

// The maker of editor class E, as the registry holds it.
template <typename E>
TvdxPropertyEditor* MakePropertyEditor(TvdxCustomDesigner* designer) {
  return new E(designer);
}

// Part of the designer's start (vdxDesignerLibrary.h): the editors of platform types join the
// property editor registry, which the teardown empties again.
void RegisterPropertyEditors();
void UnregisterPropertyEditors();

}  // namespace report
