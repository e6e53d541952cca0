// The general functions of xBase expressions (ABS to VAL), registered in the global function
// registry at library start-up in their fixed order.
#pragma once

// Registers every general function into GlobalFunctions(); called once by the library's
// start-up after StartExpressions.
void RegisterExpressionFunctions();
