// The report model's place in the program's start-up list: the class string table and the
// designer texts go into the global string table; at the end the table is freed.
#pragma once

void RegisterReportModel();
void UnregisterReportModel();
