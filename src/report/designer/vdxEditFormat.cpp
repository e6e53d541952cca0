// The display-format dialog's fill and apply steps. The format lists live in the string table so
// that a language file can give samples in its own conventions.
#include "report/designer/vdxEditFormat.h"

#include "platform/rtl/Exceptions.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

const char* const CategoryKeys[] = {"fkText", "fkNumber", "fkDateTime", "fkBoolean"};
constexpr int MaxFormatEntries = 10;

}  // namespace

std::vector<std::string> FormatEntries(int category) {
  std::vector<std::string> entries;
  if (category < fkNumeric || category > fkBoolean) return entries;
  for (int i = 1; i <= MaxFormatEntries; ++i) {
    std::string text = GlobalResources().Get(CategoryKeys[category] + std::to_string(i));
    // A missing key reads as itself.
    if (text.find("fk") == std::string::npos) entries.push_back(std::move(text));
  }
  return entries;
}

std::string_view FormatEntrySample(std::string_view entry) {
  return entry.substr(0, entry.find(';'));
}

std::string_view FormatEntryFormat(std::string_view entry) {
  const size_t at = entry.find(';');
  return at == std::string_view::npos ? std::string_view() : entry.substr(at + 1);
}

std::vector<std::string> FormatCategories() {
  std::vector<std::string> names;
  for (const char* key : CategoryKeys) names.push_back(GlobalResources().Get(key));
  return names;
}

void TvdxFormatEditorModel::Show() {
  SelectCategory(Format.Kind);
  for (size_t i = 0; i < Entries.size(); ++i)
    if (FormatEntryFormat(Entries[i]) == Format.FormatStr) EntryIndex = static_cast<int>(i);
  FormatText = Format.FormatStr;
  SeparatorText = Format.DecimalSeparator;
}

void TvdxFormatEditorModel::SelectCategory(int category) {
  Category = category;
  Entries = FormatEntries(category);
  EntryIndex = -1;
}

void TvdxFormatEditorModel::SelectEntry(int index) {
  if (index < 0 || index >= static_cast<int>(Entries.size())) return;
  EntryIndex = index;
  FormatText = FormatEntryFormat(Entries[index]);
}

void TvdxFormatEditorModel::Check() const {
  TvdxFormat checked;
  checked.Assign(&Format);
  WriteFields(checked);
  const auto refuse = [](int label) {
    std::string field = GetResourceText(label);
    if (!field.empty() && field.back() == ':') field.pop_back();
    throw EConvertError(field + ": " + GlobalResources().Get("prInvProp"));
  };
  if (SeparatorEnabled() && SeparatorText.size() != 1) refuse(4504);
  if (!FormatTakesItsKind(checked)) refuse(4503);
}

void TvdxFormatEditorModel::Hide() { WriteFields(Format); }

void TvdxFormatEditorModel::WriteFields(TvdxFormat& format) const {
  format.Kind = static_cast<TvdxFormatKind>(Category < 0 ? 0 : Category);
  format.FormatStr = format.Kind == fkText ? std::string() : FormatText;
  format.DecimalSeparator = SeparatorText.substr(0, SeparatorText.empty() ? 0 : 1);
  if (format.Kind == fkText) {
    format.DecimalSeparator.clear();
    format.ThousandSeparator.clear();
  }
}

}  // namespace report
