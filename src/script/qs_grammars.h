// The grammar documents the program carries, kept as XML files beside the sources and compiled
// in by the build.
#pragma once

// The PascalScript grammar (qs_ipascal.xml).
const char* PascalScriptGrammar();

// The C++Script grammar (qs_icpp.xml).
const char* CppScriptGrammar();

// The BasicScript grammar (qs_ibasic.xml).
const char* BasicScriptGrammar();

// The JScript grammar (qs_ijs.xml).
const char* JScriptGrammar();
