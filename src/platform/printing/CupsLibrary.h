// The print server's client library, loaded when printing or a printer list is first needed:
// it pulls in TLS, Kerberos and service discovery, which a program that never prints (an export,
// a tool) should not carry in its memory. Internal to platform/printing.
#pragma once

#include <cups/cups.h>
#include <cups/pwg.h>

// The library's functions this layer calls.
#define QUELVIMO_CUPS_FUNCTIONS(F) \
  F(cupsAddOption)                 \
  F(cupsCancelJob2)                \
  F(cupsCopyDestInfo)              \
  F(cupsCreateJob)                 \
  F(cupsDoRequest)                 \
  F(cupsEncryption)                \
  F(cupsFindDestDefault)           \
  F(cupsFindDestSupported)         \
  F(cupsFinishDocument)            \
  F(cupsFreeDestInfo)              \
  F(cupsFreeDests)                 \
  F(cupsFreeOptions)               \
  F(cupsGetDestMediaByIndex)       \
  F(cupsGetDestMediaByName)        \
  F(cupsGetDestMediaCount)         \
  F(cupsGetDests2)                 \
  F(cupsGetNamedDest)              \
  F(cupsGetOption)                 \
  F(cupsLastError)                 \
  F(cupsLastErrorString)           \
  F(cupsLocalizeDestMedia)         \
  F(cupsLocalizeDestValue)         \
  F(cupsServer)                    \
  F(cupsStartDocument)             \
  F(cupsWriteRequestData)          \
  F(httpClose)                     \
  F(httpConnect2)                  \
  F(httpError)                     \
  F(httpReconnect2)                \
  F(ippAddString)                  \
  F(ippAddStrings)                 \
  F(ippContainsString)             \
  F(ippDelete)                     \
  F(ippFindAttribute)              \
  F(ippGetCollection)              \
  F(ippGetCount)                   \
  F(ippGetInteger)                 \
  F(ippGetResolution)              \
  F(ippGetString)                  \
  F(ippGetValueTag)                \
  F(ippNewRequest)                 \
  F(ippPort)                       \
  F(pwgMediaForPWG)                \
  F(pwgMediaForSize)

namespace printing_detail {

// The functions, each under its own name.
struct TCupsLibrary {
#define QUELVIMO_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  QUELVIMO_CUPS_FUNCTIONS(QUELVIMO_CUPS_MEMBER)
#undef QUELVIMO_CUPS_MEMBER
};

// The library's file name.
inline constexpr const char* CupsLibraryName = "libcups.so.2";

// The functions of the library fileName, loaded now (and kept loaded). A library that is missing
// or lacks a function raises EPrinter "The print library %s could not be loaded: %s" with the
// loader's reason.
TCupsLibrary LoadCupsLibrary(const char* fileName);

// The library CupsLibraryName, loaded on the first call (thread-safe); when that fails, each call
// raises the failure again.
const TCupsLibrary& Cups();

}  // namespace printing_detail
