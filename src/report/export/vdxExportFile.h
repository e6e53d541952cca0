// Where an export filter writes: the name its settings give the output file.
#pragma once

#include <string>

class TvdxCustomExportFilter;

// With ExportToTemp the report file's name in the temporary folder, or a new temporary name,
// with extension; else FileName. A name without a folder is joined to DefaultPath when that is
// set. Empty when the filter names no file.
std::string ExportTargetFileName(const TvdxCustomExportFilter& filter,
                                 const std::string& extension);
// A new name in the temporary folder with extension; no file of that name is left behind.
std::string NewTempExportFileName(const std::string& extension);
