// Statements: a compiled script is a tree of them; the base class is the statement list.
#pragma once

#include <string>

#include "script/qs_entries.h"

class TqsScript;

// A list of statements run in order. Each statement belongs to the script whose entry table
// resolved its names, and knows where it stands in the source.
class TqsStatement : public TqsItemList {
public:
  TqsStatement(TqsScript& script, std::string sourcePosition = {}, std::string unitName = {});

  // Runs the children in order; stops before a child when the run is stopped, and after one
  // that asked to break, continue or exit. The list neither notifies nor clears any flag.
  virtual void Execute();
  // Tells the script's host that this statement is about to run.
  void NotifyRunLine();

  TqsStatement* Child(int index) const { return static_cast<TqsStatement*>(Item(index)); }

  TqsScript& Script;
  std::string SourcePosition;
  std::string UnitName;
};
