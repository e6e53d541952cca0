// The designer's program-wide registries the model relies on: the palette's object classes
// (their image indexes and kinds) and the component editors by component class. Each lives
// until the program ends and is made empty on first use.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtti/ClassInfo.h"

class TBitmap;
class TPopupMenu;
class TvdxComponent;
class TvdxComponentEditor;
class TvdxCustomDesigner;
class TvdxCustomExportFilter;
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
  // Removes every entry of the class; the others keep their order.
  void Unregister(TClass classRef);
  int Count() const { return int(FItems.size()); }
  const TvdxObjectItem& GetItems(int index) const { return FItems.at(size_t(index)); }

private:
  std::vector<TvdxObjectItem> FItems;
};

// Makes the editor of component for the designer window and its context menu (the editor base
// is in report/model/gui/vdxDsgnIntf.h); the caller owns the editor.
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

TvdxObjectCollection& ObjectRegistry();
TvdxComponentEditorCollection& ComponentEditorRegistry();
TvdxExportFilterCollection& ExportFilterRegistry();
