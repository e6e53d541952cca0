// The grammar documents the program carries, kept as XML files beside the sources and compiled
// in by the build.
#pragma once

// The PascalScript grammar (qs_ipascal.xml).
const char* PascalScriptGrammar();
