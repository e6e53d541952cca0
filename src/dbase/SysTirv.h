// The operating-system layer of the dBase table library: text comparison and case by the
// platform's ANSI rules, the library's wildcard match, OEM/ANSI conversion of record bytes, and
// flush, truncate and byte-range locks on a POSIX descriptor. It raises nothing: callers turn
// the success flags into the library's messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/CodePages.h"

// Three-way comparison, < 0, 0, > 0, case-sensitive and case-insensitive.
inline int TirvCompareStr(std::string_view a, std::string_view b) { return AnsiCompareStr(a, b); }
inline int TirvCompareText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b); }
inline std::string TirvUpperCase(std::string_view s) { return AnsiUpperCase(s); }
inline std::string TirvLowerCase(std::string_view s) { return AnsiLowerCase(s); }
// Position (from 1) of sub in s, 0 when it does not occur.
int TirvPos(std::string_view sub, std::string_view s);

// Position (from 1) at which pattern matches inside text, 0 for no match. A leading and a
// trailing "*" let the pattern float; without a leading "*", each "?" matches the character at
// the same position of the text. An empty pattern or a text shorter than the whole pattern
// (stars counted) never matches; "*" alone matches any text of at least one character.
int WildcardMatch(std::string_view pattern, std::string_view text);

// Code page 850 <-> ANSI of count bytes; source and dest may be the same buffer.
void OemToAnsiBuff(const char* source, char* dest, size_t count);
void AnsiToOemBuff(const char* source, char* dest, size_t count);

// Writes the descriptor's buffered data to the disk; false on failure.
bool TirvFlush(int fd);
// Sets the end of the file at size: 0 on success, -1 on failure.
int TirvTruncate(int fd, int64_t size);
// Byte-range locks owned by the descriptor (not the process): two descriptors of one file
// exclude each other, and closing one descriptor never drops another's locks. A descriptor
// opened read-write places a write lock, one opened read-only a shared lock, which excludes
// writers' locks but not other shared ones. TirvWaitLockRange waits up to ms milliseconds (0:
// one attempt) among the system's waiters for the range, as the other programs sharing the
// files wait: the lock goes to a waiter the moment it is free, where a caller trying again
// after a pause finds it taken again and again. Both return whether the call succeeded; a lock
// held elsewhere (past the wait) is a refusal.
bool TirvUnlockRange(int fd, uint64_t offset, uint64_t length);
bool TirvWaitLockRange(int fd, bool writable, uint64_t offset, uint64_t length, int ms);
