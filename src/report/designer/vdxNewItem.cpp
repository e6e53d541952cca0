// The new item dialog's wizard entries and its template step.
#include "report/designer/vdxNewItem.h"

#include <memory>

#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"

namespace report {

std::string WizardDescription(const TvdxWizardItem& item) {
  // A wizard made only to be asked: without an owner it knows no designer and changes nothing.
  const std::unique_ptr<TvdxCustomWizard> probe(item.WizardClass(nullptr));
  return probe->GetDescription();
}

std::vector<TvdxNewItemEntry> NewItemWizards() {
  std::vector<TvdxNewItemEntry> entries;
  const TvdxWizardCollection& wizards = WizardRegistry();
  for (int i = 0; i < wizards.Count(); ++i)
    entries.push_back({WizardDescription(wizards.GetItems(i)), wizards.GetItems(i).ImageIndex});
  return entries;
}

void LoadTemplate(TvdxCustomDesigner& designer, const std::string& fileName, bool inherit) {
  TvdxReport& report = *designer.Report;
  const TvdxSilentModeScope messageBoxes(report, simMessageBoxes);
  designer.ReplaceReport([&] {
    // Clearing empties the file name as well: the file the designer had open is no ancestor of
    // the new report, so inheriting from that very file is no circular reference.
    report.Clear();
    if (inherit)
      report.SetParentReport(
          TvdxReport::RelativeParentName(fileName, report.GetApplicationFolder()));
    else if (report.OnLoadTemplate)
      report.OnLoadTemplate(&report, fileName);
    else
      report.LoadFromFile(fileName);
  });
}

}  // namespace report
