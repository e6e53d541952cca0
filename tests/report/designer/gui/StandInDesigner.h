// The designer of the editor dialogs' tests: the test designer whose expression editor answers
// from a queue (empty: cancelled).
#pragma once

#include <deque>
#include <string>

#include "report/model/DesignerDouble.h"

class TStandInDesigner : public TTestDesigner {
public:
  explicit TStandInDesigner(report::TvdxReport* report) : TTestDesigner(nullptr, report, false) {}
  std::string EditExpression(const std::string&) override {
    if (Expressions.empty()) return {};
    std::string next = Expressions.front();
    Expressions.pop_front();
    return next;
  }

  std::deque<std::string> Expressions;
};
