// The user's language. The stored choice wins over the locale, so that a user who picked English
// in the language menu keeps it on a Portuguese desktop.
#include "report/designer/vdxDesgnLanguage.h"

#include <iostream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr const char* LanguageKey = "Software\\Vendarolixco\\Resources";

struct TLocaleLanguage {
  const char* Code;
  const char* Name;
};

constexpr TLocaleLanguage LocaleLanguages[] = {{"pt", "Portuguese"}, {"en", "English"}};

}  // namespace

std::string LocaleLanguage(std::string_view locale) {
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  for (const TLocaleLanguage& language : LocaleLanguages)
    if (SameText(code, language.Code)) return language.Name;
  return {};
}

std::string UserLanguage(std::string_view stored, std::string_view locale) {
  return stored.empty() ? LocaleLanguage(locale) : std::string(stored);
}

std::string StoredLanguage() {
  return TIniFile(UserRegistryFile()).ReadString(LanguageKey, "Language", "");
}

void StoreLanguage(const std::string& name) {
  ForceDirectories(ExtractFilePath(UserRegistryFile()));
  TIniFile(UserRegistryFile()).WriteString(LanguageKey, "Language", name);
}

void LoadLanguage(const std::string& folder, std::string_view language) {
  if (!language.empty()) GlobalResources().LoadFromFile(folder + std::string(language) + ".vdc");
}

// The window side may start in the middle of a report job, whose template may read neither the
// user's settings nor the program's folder: the check guards what a template asks for, and these
// files are the program's own choice, so it stands aside while they are read.
void LoadUserLanguage() {
  const TFileAccessScope aside({});
  std::string language;
  try {
    language = UserLanguage(StoredLanguage(), MessagesLocale());
    LoadLanguage(GetModuleFolder(), language);
  } catch (const Exception& e) {
    std::cerr << "The language file " << language << ".vdc could not be read (" << e.Message()
              << "); the texts stay as they were\n";
  }
}

}  // namespace report
