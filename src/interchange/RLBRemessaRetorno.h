// Remittance and return files of the slip engine's banks: the component that holds a file's
// data, its lines and its titles (RLBRemessaRetorno_Arquivo.h), and the start-up call that
// registers each bank's file operations under its code. Record layouts live in the banks'
// modules (CNAB001.cpp ..); nothing here knows a bank's positions.
#pragma once

#include "interchange/RLBRemessaRetorno_Arquivo.h"
#include "platform/rtl/LibraryStart.h"

// The interchange library's entry in a program's start-up list, after the slip engine's:
// registers each bank's GerarRemessa, LerRetorno and its per-layout and code-text operations
// under the bank's code. UnregisterInterchange removes them and the component's class.
void RegisterInterchange();
void UnregisterInterchange();

inline constexpr TLibraryStart InterchangeStart{RegisterInterchange, UnregisterInterchange};
