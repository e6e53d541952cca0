// The byte-wise cipher of enciphered tables: descriptors, records, memo contents and index
// pages each pass through it as one unit, so key position and byte index restart per unit.
#pragma once

#include <cstddef>
#include <string_view>

// Transforms count bytes of source into dest (which may be source). Enciphering and
// deciphering are the same transformation. Returns 0 for an empty key (the bytes are copied
// unchanged), 1 when enciphering, -1 when deciphering.
int Cipher(std::string_view key, const void* source, void* dest, size_t count, bool encipher);
