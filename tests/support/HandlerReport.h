// The report of the code page's debugger tests: a master band over three rows whose
// OnBeforePrint handler holds three statements, so that every way of stopping and going on has
// a place to show.
#pragma once

#include <string>

namespace report {
class TvdxReport;
}  // namespace report

// Gives report a page "Page1" with the band "MasterData1" over "Customers" (fields Name and City,
// three rows) and the script of HandlerScript; the run shows no progress window.
void AddThreeRowHandler(report::TvdxReport& report);
// The script: the handler's three statements on lines 4, 5 and 6, adding 1, 10 and 100 to Hits.
extern const std::string HandlerScript;
// The same script with another handler: header is the routine's declaration line.
std::string ThreeStatementScript(const std::string& header);
