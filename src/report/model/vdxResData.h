// What the library carries from its res folder, compiled in by the build: the class string table
// and the gzip-packed icon strips.
#pragma once

#include <string_view>

namespace report {

// The class string table (178 entries and the keys shown to users that no other table holds).
std::string_view ClassStringTable();
// The gzip-packed BMP strip named "DesgnButtons", "PreviewButtons", "ObjectButtons" or
// "WizardButtons"; empty for any other name.
std::string_view PackedImageStrip(std::string_view name);

}  // namespace report
