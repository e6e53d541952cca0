// A designer window as the designer library makes one, a component that is also the designer,
// doing nothing but keep the flags the base keeps; for the tests of what designers are given.
#pragma once

#include <string>

#include "platform/rtti/Component.h"
#include "report/model/vdxInterfaces.h"

class TTestDesigner : public TComponent, public report::TvdxCustomDesigner {
public:
  TTestDesigner(TComponent* owner, report::TvdxReport* report, bool editsPreviewPage)
      : TComponent(owner), report::TvdxCustomDesigner(report, editsPreviewPage) {}
  TStrings* GetScriptLines() override { return nullptr; }
  std::string EditExpression(const std::string& expr) override { return expr; }
  void LockSelection() override {}
  void ReloadPages(int) override {}
  void ReloadReport() override {}
  void UpdateDataTree() override {}
  void RepaintWorkspace() override {}
  void SetMDIChild() override {}
  void ShowModal() override {}
  void Show() override {}
  void StartUp() override {}
};
