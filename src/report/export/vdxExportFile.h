// Where an export filter writes: the name its settings give the output file.
#pragma once

#include <functional>
#include <string>

class TStream;

namespace report {

class TvdxCustomExportFilter;

// With ExportToTemp the report file's name in the temporary folder, or a new temporary name,
// with extension; else FileName. A name without a folder is joined to DefaultPath when that is
// set. Empty when the filter names no file.
std::string ExportTargetFileName(const TvdxCustomExportFilter& filter,
                                 const std::string& extension);
// A new name in the temporary folder with extension; no file of that name is left behind.
std::string NewTempExportFileName(const std::string& extension);
// Runs write on the filter's OutputStream, or on a new file that takes FileName's place only
// when write is done (TSafeFileStream): a failure leaves an earlier file of that name as it was
// and no partial file, so that half a document never passes for the export, and is raised again
// for the caller to report. A walk that stopped early (WalkStopped) writes no file at all.
void WriteExportOutput(const TvdxCustomExportFilter& filter,
                       const std::function<void(TStream& out)>& write);

}  // namespace report
