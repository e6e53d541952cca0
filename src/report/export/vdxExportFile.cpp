// The output file name of the export filters.
#include "report/export/vdxExportFile.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUtils.h"

namespace report {

std::string ExportTargetFileName(const TvdxCustomExportFilter& filter,
                                 const std::string& extension) {
  std::string name = filter.FileName;
  if (filter.ExportToTemp) {
    if (filter.Report && !filter.Report->FileName.empty()) {
      name = GetTempFolder() + ChangeFileExt(ExtractFileName(filter.Report->FileName), extension);
    } else {
      name = NewTempExportFileName(extension);
    }
  }
  if (!name.empty() && ExtractFilePath(name).empty() && !filter.DefaultPath.empty())
    name = IncludeTrailingPathDelimiter(filter.DefaultPath) + name;
  return name;
}

std::string NewTempExportFileName(const std::string& extension) {
  // The empty file made to claim a unique name would be left behind beside the export.
  const std::string claimed = NewTempFileNameIn("");
  DeleteFile(claimed);
  return ChangeFileExt(claimed, extension);
}

void WriteExportOutput(const TvdxCustomExportFilter& filter,
                       const std::function<void(TStream& out)>& write) {
  if (filter.OutputStream) {
    write(*filter.OutputStream);
    return;
  }
  if (!filter.WalkStopped) SaveFileSafely(filter.FileName, write);
}

}  // namespace report
