// The new item dialog without its window: the wizards it offers and the template step of its OK.
// Asking the save question before the report is replaced is the window's business.
#pragma once

#include <string>
#include <vector>

namespace report {

class TvdxCustomDesigner;
struct TvdxWizardItem;

// The caption a wizard shows in the new item list and on the Extra Tools bar.
std::string WizardDescription(const TvdxWizardItem& item);

struct TvdxNewItemEntry {
  std::string Caption;
  int ImageIndex = -1;
};
// One entry per registered wizard, in the registry's order (the entry's index is the wizard's).
std::vector<TvdxNewItemEntry> NewItemWizards();

// The image of a template entry among the wizard images.
inline constexpr int TemplateImage = 5;

// Replaces the designer's report by the template fileName: inherited from it (ParentReport the
// file relative to the report's application folder), else read through the report's
// OnLoadTemplate, else from the file (a missing one leaves the report empty). What the reader
// could not take is shown in an error box, whatever silent mode the host set. The result has no
// file name and the designer reloads it, also when loading raises; the exception then goes on.
void LoadTemplate(TvdxCustomDesigner& designer, const std::string& fileName, bool inherit);

}  // namespace report
