// Dialog controls for the designer's tests, as concrete ones wrap their platform controls: an
// edit, which has a window and so a place in the tab order, and a label, which has none. Their
// classes are registered while a TStandInControlClasses lives, so that templates holding them load.
#pragma once

#include "platform/gui/StdCtrls.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Published.h"
#include "report/model/gui/vdxClass_Dialog.h"

class TStandInEditControl : public report::TvdxDialogControl {
public:
  explicit TStandInEditControl(TComponent* owner) : report::TvdxDialogControl(owner) {
    SetControl(new TEdit(nullptr));
  }
  static TClass StaticClass() {
    return DefineClass<TStandInEditControl, report::TvdxDialogControl>(
        "TStandInEditControl", [](TClassBuilder<TStandInEditControl>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

class TStandInLabelControl : public report::TvdxDialogControl {
public:
  explicit TStandInLabelControl(TComponent* owner) : report::TvdxDialogControl(owner) {
    SetControl(new TLabel(nullptr));
  }
  static TClass StaticClass() {
    return DefineClass<TStandInLabelControl, report::TvdxDialogControl>(
        "TStandInLabelControl", [](TClassBuilder<TStandInLabelControl>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

struct TStandInControlClasses {
  TStandInControlClasses() {
    RegisterClasses({TStandInEditControl::StaticClass(), TStandInLabelControl::StaticClass()});
  }
  ~TStandInControlClasses() {
    UnRegisterClass(TStandInEditControl::StaticClass());
    UnRegisterClass(TStandInLabelControl::StaticClass());
  }
};

// Gives page the edits Edit1, Edit2 and Edit3 with the label Label1 between the first two.
inline void AddEditsAndALabel(report::TvdxDialogPage& page) {
  for (const char* name : {"Edit1", "Label1", "Edit2", "Edit3"}) {
    report::TvdxDialogControl* control =
        name[0] == 'E' ? static_cast<report::TvdxDialogControl*>(new TStandInEditControl(&page))
                       : new TStandInLabelControl(&page);
    control->SetName(name);
  }
}
