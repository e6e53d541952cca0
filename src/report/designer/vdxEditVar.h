// The variables dialog without its window: a working copy of the report's variables shown as a
// tree of categories and variables, and every action of the dialog on that copy. Variables
// standing before the first category (reports built in code make them) show directly under the
// root and are edited like any other; the report gets the copy only through ApplyTo.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/model/vdxVariables.h"

namespace report {

// A node of the tree. Nodes are named by their item's name in the collection: a category's
// begins with its blank, the root's is empty.
struct TvdxVarNode {
  std::string Item;
  // What the tree shows: the name without the category's blank; the root's text.
  std::string Text;
  std::vector<TvdxVarNode> Children;
  bool IsCategory() const { return !Item.empty() && Item[0] == ' '; }
  bool IsVariable() const { return !Item.empty() && Item[0] != ' '; }
};

// Runs read, which reads fileName; a reader's error that does not name the file (a damaged
// document) is raised again as Exception "<fileName>: <message>".
void ReadNamedFile(const std::string& fileName, const std::function<void()>& read);

class TvdxVarEditorModel {
public:
  // Takes a copy of the report's variables.
  void Show(const TvdxVariables& source);
  // The report's variables become the working copy.
  void ApplyTo(TvdxVariables& target) const { target.Assign(&FVars); }
  const TvdxVariables& Variables() const { return FVars; }

  // The root: the variables before the first category, then each category with its variables.
  // Titled "Variables" when it has children, else "(no variables defined)".
  TvdxVarNode Tree() const;

  // Appends " New Category<n>" with the smallest free n from 1; answers the new item's name.
  std::string NewCategory();
  // A variable "New Variable<n>" (the smallest n free among all items) with an empty text, at the
  // end of the category of selected (a category, or a variable's own), else of the last
  // category, else among the variables before the first category. Nothing ("") while the tree
  // is empty.
  std::string NewVariable(const std::string& selected);
  // Renames the item of a node to text (a category's gets its blank). Raises Exception
  // "Duplicate name" when another item carries the new name; then nothing changes.
  void Rename(const std::string& item, const std::string& text);
  // A category with its variables, or a variable.
  void Delete(const std::string& item);

  // A variable's expression as text ("" for Null) and its new expression.
  std::string Expression(const std::string& item) const;
  void SetExpression(const std::string& item, const std::string& text);

  // One line per item in order: a category's name, a variable's name after one blank.
  std::vector<std::string> ListLines() const;
  // Rebuilds the items from such lines: blank lines skipped, names cut to 255 characters, a name
  // already there keeping its value, a new one an empty text.
  void SetListLines(const std::vector<std::string>& lines);

  // The working copy from a dictionary file; the reader's error leaves it as it was.
  void Load(const std::string& fileName);
  void Save(const std::string& fileName);

private:
  TvdxVariables FVars;
};

}  // namespace report
