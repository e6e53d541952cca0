// The report model's place in the program's start-up list: the class string table and the
// designer texts go into the global string table and the model's classes into the platform's
// class registry, so that templates create them by name, and the model's script bindings join
// the script engine's module list; at the end the table is freed.
#pragma once

void RegisterReportModel();
// Registers the report model's classes by name; each part of the model adds its own here.
void RegisterVdxClass();
void UnregisterReportModel();
