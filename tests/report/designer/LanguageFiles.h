// The string tables of the report generator as the sources hold them, and the program's table in
// Portuguese for one test: the shipped language file loaded, and the English tables loaded back
// afterwards so that the next test reads the built-in texts.
#pragma once

#include <string>
#include <vector>

#include "report/designer/vdxDesgnLanguage.h"
#include "report/model/vdxRes.h"

namespace report {

inline const std::string LanguageFolder = std::string(QUELVIMO_DESIGNER_RES) + "/";

// The English tables a language file replaces: the designer's, the inspector's, the report
// model's and the exports'.
inline std::vector<std::string> EnglishTables() {
  return {LanguageFolder + "vdxrcDesgn.xml", LanguageFolder + "vdxrcInsp.xml",
          LanguageFolder + "../../model/res/vdxClassTable.xml",
          LanguageFolder + "../../export/res/vdxrcExports.xml"};
}

struct TPortugueseTexts {
  TPortugueseTexts() { LoadLanguage(LanguageFolder, "Portuguese"); }
  ~TPortugueseTexts() {
    for (const std::string& table : EnglishTables()) GlobalResources().LoadFromFile(table);
  }
  TPortugueseTexts(const TPortugueseTexts&) = delete;
  TPortugueseTexts& operator=(const TPortugueseTexts&) = delete;
};

}  // namespace report
