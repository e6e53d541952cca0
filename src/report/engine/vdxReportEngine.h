// The report engine's place in the program's start-up list: pages ask the printer layer for the
// current printer's default paper through the function installed here.
#pragma once

void RegisterReportEngine();
void UnregisterReportEngine();
