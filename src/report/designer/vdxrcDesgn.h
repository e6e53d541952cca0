// The designer's texts: the object inspector's description table, one English sentence per
// property ("prop" + name, or "prop" + name + "." + class name for a text of one class). A
// language file replaces them like any other text. The start-up list adds the table.
#pragma once

#include <string_view>

// The table as XML, compiled in from res/vdxrcInsp.xml.
std::string_view InspectorDescriptionTable();

// Adds the table to the program's string table. The teardown has nothing of its own to undo:
// the report model's teardown frees the whole table.
void RegisterDesignerTexts();
void UnregisterDesignerTexts();
