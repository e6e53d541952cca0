// The designer's program-wide registries the model relies on: the palette's object classes
// (their image indexes and kinds) and the component editors by component class. Each lives
// until the program ends and is made empty on first use.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/ClassInfo.h"

class TBitmap;
class TPopupMenu;

namespace report {

class TvdxComponent;
class TvdxComponentEditor;
class TvdxCustomDesigner;
class TvdxCustomExportFilter;
class TvdxCustomWizard;
class TvdxPropertyEditor;
class TvdxReport;

// The palette kinds of object entries.
inline constexpr int ObjectKindDataSet = 1;
inline constexpr int ObjectKindReport = 2;
inline constexpr int ObjectKindDialog = 4;
inline constexpr int ObjectKindDotMatrix = 8;

struct TvdxObjectItem {
  TClass ClassRef = nullptr;  // null for a category entry
  TBitmap* ButtonBmp = nullptr;
  int ImageIndex = -1;
  std::string CategoryName;
  std::string ButtonHint;
  int Flags = 0;
  int Kind = 0;
};

class TvdxObjectCollection {
public:
  // Nothing when the same class with the same flags is registered; otherwise the class also
  // joins the platform's class registry, and a kind of 0 given with a class becomes the kind
  // of its family: datasets and databases 1, dialog objects 4, report objects 2.
  void RegisterObject(TClass classRef, TBitmap* buttonBmp, int kind, int imageIndex, int flags,
                      std::string categoryName, std::string buttonHint);
  // Appends a toolbar category entry (no class, flags and kind 0); categories are never
  // repeats of one another.
  void RegisterCategory(std::string categoryName, TBitmap* buttonBmp, std::string buttonHint,
                        int imageIndex);
  // Removes every entry of the class; the others keep their order.
  void Unregister(TClass classRef);
  int Count() const { return int(FItems.size()); }
  const TvdxObjectItem& GetItems(int index) const { return FItems.at(size_t(index)); }

private:
  std::vector<TvdxObjectItem> FItems;
};

// Makes the editor of component for the designer window and its context menu (the editor base
// is in report/model/gui/vdxComponentEditor.h); the caller owns the editor.
using TvdxComponentEditorClass = TvdxComponentEditor* (*)(TvdxComponent* component,
                                                          TvdxCustomDesigner* designer,
                                                          TPopupMenu* menu);

class TvdxComponentEditorCollection {
public:
  // Appends the pair; no duplicate check.
  void Register(TClass componentClass, TvdxComponentEditorClass editorClass);
  // Removes every item holding the pair; the others keep their order.
  void Unregister(TClass componentClass, TvdxComponentEditorClass editorClass);
  // The editor of the class itself, else of its last registered ancestor; null when none.
  TvdxComponentEditorClass FindEditor(TClass componentClass) const;

private:
  std::vector<std::pair<TClass, TvdxComponentEditorClass>> FItems;
};

// Makes a property editor working for designer (report/designer's TvdxPropertyEditor); the
// caller owns it.
using TvdxPropertyEditorClass = TvdxPropertyEditor* (*)(TvdxCustomDesigner* designer);

struct TvdxPropertyEditorItem {
  // The declared type name of the property records it applies to ("TColor"); empty for any.
  std::string PropertyType;
  TClass ObjectClass = nullptr;
  std::string MatchName;
  // Null hides the matching properties from the inspector.
  TvdxPropertyEditorClass EditorClass = nullptr;
};

// Which editor edits which property: by type, by type and name, or by class and name.
class TvdxPropertyEditorCollection {
public:
  // Appends; no duplicate check.
  void Register(std::string propertyType, TClass objectClass, std::string propertyName,
                TvdxPropertyEditorClass editorClass);
  // Appends an item with only the editor and makes it the editor of every script event.
  void RegisterEventEditor(TvdxPropertyEditorClass editorClass);
  // The index of the item that applies to the property, -1 when none. An event type (a name
  // "Tvdx...Event") takes the event editor alone. Otherwise the most recent name-specific item
  // wins over every type-only one, and among type-only items the first registered is used.
  int FindEditor(std::string_view propertyType, const TObject* object,
                 std::string_view propertyName) const;
  // Empties the registry (at shutdown), the event editor included.
  void Clear();
  int Count() const { return int(FItems.size()); }
  const TvdxPropertyEditorItem& GetItems(int index) const { return FItems.at(size_t(index)); }
  int EventEditorIndex() const { return FEventEditorIndex; }

private:
  std::vector<TvdxPropertyEditorItem> FItems;
  int FEventEditorIndex = -1;
};

// Hides the properties named in names (separated by ";") of objectClass and its descendants.
void HideProperties(TClass objectClass, std::string_view names);

// Makes a wizard for the designer window owner.
using TvdxWizardClass = TvdxCustomWizard* (*)(TComponent* owner);

struct TvdxWizardItem {
  TvdxWizardClass WizardClass = nullptr;
  TBitmap* Bitmap = nullptr;
  int ImageIndex = -1;
  bool OnToolbar = false;
};

// The wizards of the new-item list, in registration order.
class TvdxWizardCollection {
public:
  // Nothing when the wizard is registered already.
  void Register(TvdxWizardClass wizardClass, int imageIndex);
  // Removes every item of the wizard; the others keep their order.
  void Unregister(TvdxWizardClass wizardClass);
  int Count() const { return int(FItems.size()); }
  const TvdxWizardItem& GetItems(int index) const { return FItems.at(size_t(index)); }

private:
  std::vector<TvdxWizardItem> FItems;
};

// The export filters alive in the program, in the order they were made. Filters are made and
// freed by whichever thread runs an export, so the list is behind a mutex.
class TvdxExportFilterCollection {
public:
  // Appends the filter unless it is already listed; null is ignored.
  void Register(TvdxCustomExportFilter* filter);
  // Removes every entry of the filter; the others keep their order.
  void Unregister(TvdxCustomExportFilter* filter);
  int Count() const;
  // The filter at index; raises std::out_of_range past the end.
  TvdxCustomExportFilter* GetItems(int index) const;

private:
  mutable std::mutex FLock;
  std::vector<TvdxCustomExportFilter*> FItems;
};

// Makes the designer window for report (owner null, editsPreviewPage true when the window edits
// one prepared page); the caller owns the window unless it frees itself on closing.
using TvdxDesignerClass = TvdxCustomDesigner* (*)(TComponent* owner, TvdxReport* report,
                                                  bool editsPreviewPage);
// The designer window's maker; null until the designer library sets it at start-up, and while it
// is null the report's design entry points do nothing.
inline TvdxDesignerClass DesignerClass = nullptr;

// The five registries, made together on first use of any of them and freed together when the
// program ends, in this order.
TvdxObjectCollection& ObjectRegistry();
TvdxComponentEditorCollection& ComponentEditorRegistry();
TvdxExportFilterCollection& ExportFilterRegistry();
TvdxPropertyEditorCollection& PropertyEditorRegistry();
TvdxWizardCollection& WizardRegistry();

}  // namespace report
