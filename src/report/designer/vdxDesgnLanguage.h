// The language the report generator's texts are shown in: the language files beside the program
// ("Portuguese.vdc" and "English.vdc", each replacing every text of the string tables), the
// choice the designer's language menu stores, and the locale that picks one when the user never
// chose. The designer's start loads it, so that every window of the generator takes its texts.
#pragma once

#include <string>
#include <string_view>

namespace report {

// The language file a locale name asks for: "Portuguese" for the language "pt"
// ("pt_BR.UTF-8"), "English" for "en"; empty for any other name, which keeps the built-in texts.
std::string LocaleLanguage(std::string_view locale);
// The language shown: stored (the language menu's choice) when not empty, else the locale's.
std::string UserLanguage(std::string_view stored, std::string_view locale);

// The language menu's choice, the value "Language" of the user's registry key
// "Software\Vendarolixco\Resources"; empty when none was made.
std::string StoredLanguage();
void StoreLanguage(const std::string& name);

// Loads folder + language + ".vdc" into the program's string table; nothing for an empty name
// or a missing file. A damaged file raises and leaves every text as it was.
void LoadLanguage(const std::string& folder, std::string_view language);
// Loads the user's language (UserLanguage of StoredLanguage and MessagesLocale) from the
// program's folder. A damaged file is said on stderr; the texts stay as they were.
void LoadUserLanguage();

}  // namespace report
