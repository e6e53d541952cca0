// The designer's texts: its string table (window captions, hints, menus, messages, palette
// descriptions, script function categories and descriptions, the report model's forms' texts;
// also the texts of windows this system lacks, so that a language file has every key to replace)
// and the object inspector's description table, one English sentence per property ("prop" + name,
// or "prop" + name + "." + class name for a text of one class). A language file replaces them like
// any other text. The designer's start adds both.
#pragma once

#include <string_view>

namespace report {

// The string table as XML, compiled in from res/vdxrcDesgn.xml.
std::string_view DesignerStringTable();
// The description table as XML, compiled in from res/vdxrcInsp.xml.
std::string_view InspectorDescriptionTable();

// Adds both tables to the program's string table. The teardown has nothing of its own to undo:
// the report model's teardown frees the whole table.
void RegisterDesignerTexts();
void UnregisterDesignerTexts();

}  // namespace report
