// The version of an executable, as the service shows it in its caption and compares it for
// updates: four 16-bit numbers kept in an ELF note of our own (name "Quelvimo", type 1), which
// the build writes into the service's executable from the project's version. Only
// little-endian ELF files are read; other executables simply have no version.
#pragma once

#include <string>

class TStream;

inline constexpr const char* BuildInfoNoteName = "Quelvimo";
inline constexpr unsigned BuildInfoNoteType = 1;

// The version text of the executable file at path (ANSI): major, minor, release and build in
// decimal joined by "." (4.0.2.17). Empty when the file cannot be read, is not a little-endian
// ELF file, or carries no version note.
std::string GetBuildInfo(const std::string& path);

// The same from an executable's bytes in image (read from its beginning). Damaged headers and
// notes that run past the data mean no version; nothing is read outside the stream.
std::string ReadBuildInfo(TStream& image);
