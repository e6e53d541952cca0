// A designer that is also the window the report's property and component editors talk to: its
// dialogs answer as DialogOk says, without showing anything.
#pragma once

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxReportPropEditors.h"
#include "report/model/DesignerDouble.h"
#include "report/model/vdxClass_Views.h"

// The designer window as the editors see it: the script it hands out is a copy, as the window's
// is, so an editor must give its changes back.
class THostDesigner : public TTestDesigner, public report::TvdxPropertyEditorHost {
public:
  explicit THostDesigner(report::TvdxReport* report) : TTestDesigner(nullptr, report, false) {}
  TStrings* GetScriptLines() override {
    FHanded.Assign(Script);
    return &FHanded;
  }
  void SetPage(report::TvdxPage* page) override {
    TTestDesigner::SetPage(page);
    CodePageShown = page == nullptr;
  }
  report::TvdxRulerUnits Units() const override { return UnitsShown; }
  bool ScriptEditingRestricted() const override { return Restricted; }
  void SetScriptLines(const TStrings& lines) override { Script.Assign(lines); }
  void SetScriptPos(int column, int line) override { Caret = {column, line}; }
  // The dialogs: OK turns the text "Edited", the frame 3 wide, the picture a
  // 4 x 3 bitmap and the format "#,##0.00".
  bool EditMemoText(report::TvdxCustomMemoView&, std::u16string& text) override {
    if (DialogOk) text = u"Edited";
    return DialogOk;
  }
  bool EditFrame(report::TvdxFrame& frame) override {
    if (DialogOk) frame.SetWidth(3);
    return DialogOk;
  }
  bool EditPicture(TPicture& picture) override {
    if (DialogOk) {
      TBitmap bitmap;
      bitmap.SetSize(4, 3);
      picture.SetGraphic(&bitmap);
    }
    return DialogOk;
  }
  bool EditStrings(TStrings& lines) override {
    if (DialogOk) lines.Add("Edited");
    return DialogOk;
  }
  bool EditDisplayFormat(report::TvdxFormat& format) override {
    if (DialogOk) format.FormatStr = "#,##0.00";
    return DialogOk;
  }

  TStringList Script;
  bool DialogOk = false;
  report::TvdxRulerUnits UnitsShown = report::ruPixels;
  bool Restricted = false;
  bool CodePageShown = false;
  TPoint Caret{0, 0};

private:
  TStringList FHanded;
};
