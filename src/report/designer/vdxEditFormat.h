// The display-format dialog without its window: the category's format entries from the string
// table, the show step that selects them and the hide step that writes the dialog's own format.
// The window in gui/ mirrors these fields in its controls; it draws the entries' samples.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/model/vdxClass_Views.h"

namespace report {

// The texts "sample;format" of category (a TvdxFormatKind ordinal): the string table's entries
// named by the category key and 1 to 10, those that are missing (and so read as their key) left
// out. Text and numbers outside the four list nothing.
std::vector<std::string> FormatEntries(int category);
// The part of an entry before the first ";" (the whole entry without one).
std::string_view FormatEntrySample(std::string_view entry);
// The part after the first ";" (empty without one).
std::string_view FormatEntryFormat(std::string_view entry);

// The four category names, in TvdxFormatKind order.
std::vector<std::string> FormatCategories();

class TvdxFormatEditorModel {
public:
  // The dialog's own format: callers copy theirs in before Show and out after OK.
  TvdxFormat Format;

  int Category = -1;
  std::vector<std::string> Entries;
  // The selected entry, -1 for none.
  int EntryIndex = -1;
  std::string FormatText;
  std::string SeparatorText = ",";

  // Selects Format's kind and the last entry whose format equals Format.FormatStr, and shows
  // its format string and decimal separator.
  void Show();
  // Lists the category's entries, none selected.
  void SelectCategory(int category);
  // Selects entry index and shows its format string.
  void SelectEntry(int index);
  // The separator box is used by numbers only.
  bool SeparatorEnabled() const { return Category == fkNumeric; }
  // Raises EConvertError naming the field, before OK closes the dialog, for a format string the
  // category cannot format with (FormatTakesItsKind) or a number's decimal separator that is not
  // one character.
  void Check() const;
  // Writes Format from the fields whatever the dialog's result: the text kind keeps no format
  // string and no separators; the decimal separator is the box's first character.
  void Hide();

private:
  void WriteFields(TvdxFormat& format) const;
};

}  // namespace report
