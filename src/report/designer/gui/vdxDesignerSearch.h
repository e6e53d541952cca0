// Find, Replace and Find Next of the designer window: the search dialog, then the searches over
// the current page's memos or, on the code page, the script's text, with replace mode's question
// at each hit. The window owns one and its commands call it; the search keeps only what the next
// Find Next needs, and reaches the page, the selection and the code editor through the window.
#pragma once

#include <string>

namespace report {

class TvdxDesignerForm;

class TvdxDesignerSearch {
public:
  // form owns the search.
  explicit TvdxDesignerSearch(TvdxDesignerForm& form) : FForm(form) {}
  TvdxDesignerSearch(const TvdxDesignerSearch&) = delete;
  TvdxDesignerSearch& operator=(const TvdxDesignerSearch&) = delete;

  // Find... and Replace...: the search dialog, then the first search; Find Next is enabled once
  // the dialog was confirmed. On a page every search starts at its first object; on the code page
  // at the caret, or at the top when the dialog says so.
  void Find(bool replace);
  // Searches again from where the last search stopped; after All in replace mode, on to the last
  // match without asking. Whatever was replaced is one change of the report. Nothing found is
  // told in a message naming the text.
  void FindAgain();

private:
  // One search from the stored start; false when nothing was found.
  bool SearchOnce();
  // Replace mode's question; true to replace.
  bool ConfirmReplace();

  TvdxDesignerForm& FForm;
  std::u16string FText, FReplacement;
  bool FMatchCase = false;
  bool FReplaceMode = false;
  bool FAll = false;
  bool FCancelled = false;
  bool FReplaced = false;
  // The object index on a page, the 1-based text offset on the code page.
  int FStart = 0;
};

}  // namespace report
