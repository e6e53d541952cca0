// A designer for the editor dialogs' tests: the report, page objects and memo font settings a
// dialog reads, and an expression editor that answers from a queue (empty: cancelled).
#pragma once

#include <deque>
#include <string>

#include "platform/rtl/StringList.h"
#include "report/model/vdxInterfaces.h"

class TStandInDesigner : public TvdxCustomDesigner {
public:
  explicit TStandInDesigner(TvdxReport* report) : TvdxCustomDesigner(report, false) {}
  TStrings* GetScriptLines() override { return &FScript; }
  std::string EditExpression(const std::string&) override {
    if (Expressions.empty()) return {};
    std::string next = Expressions.front();
    Expressions.pop_front();
    return next;
  }
  void LockSelection() override {}
  void ReloadPages(int) override {}
  void ReloadReport() override {}
  void UpdateDataTree() override {}
  void RepaintWorkspace() override {}
  void SetMDIChild() override {}
  void ShowModal() override {}
  void Show() override {}
  void StartUp() override {}

  std::deque<std::string> Expressions;

private:
  TStringList FScript;
};
