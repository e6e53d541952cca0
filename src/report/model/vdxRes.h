// The table of localized texts every user-visible text of the report generator is looked up in,
// the language files that replace its texts, the icon lists cut on first use from the packed
// strips, and the help file. One table for the program (GlobalResources); filled at start-up.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/graphics/ImageList.h"
#include "platform/rtl/StringList.h"
#include "report/model/vdxUnicodeUtils.h"

class TBitmap;
class TStream;

namespace report {

// The names of the script engine's message texts, which every loaded table refreshes.
inline constexpr const char* ScriptMessageNames[] = {
    "SLangNotFound",      "SInvalidLanguage", "SIdRedeclared",     "SUnknownType",
    "SIncompatibleTypes", "SIdUndeclared",    "SClassRequired",    "SIndexRequired",
    "SStringError",       "SClassError",      "SArrayRequired",    "SVarRequired",
    "SNotEnoughParams",   "STooManyParams",   "SLeftCantAssigned", "SForError",
    "SEventError"};

// Opens the help file at a topic: path is the help file's full name, "::/" and the topic when
// the form has one.
using THelpOpener = std::function<void(const std::string& path)>;

class TvdxResources {
public:
  // An empty table; Languages lists the "*.vdc" files beside the program.
  TvdxResources();
  TvdxResources(const TvdxResources&) = delete;
  TvdxResources& operator=(const TvdxResources&) = delete;

  // The text of name (ignoring case) as ANSI in the table's code page, or name itself when no
  // table holds it; one leading "!" is dropped either way.
  std::string Get(std::string_view name) const;
  // Adds name or replaces its text in place.
  void AddWide(std::string_view name, std::u16string_view text);
  // The same for ANSI text in the table's code page.
  void Add(std::string_view name, std::string_view text);
  // Loads a string table: root "Resources" with "CodePage", "StrRes" entries with "Name" and
  // "Text" (escaped twice, UTF-8). Entries replace those of the same name. Malformed XML raises
  // "Invalid file format"; a missing, non-numeric or unknown "CodePage" raises EConvertError
  // naming the table's source. Either way the table stays as it was.
  void AddXML(std::string_view xml);
  // A language file of the same form; nothing when the file does not exist.
  void LoadFromFile(const std::string& fileName);
  void LoadXMLStream(TStream& stream, std::string_view sourceName);
  int TableCodePage() const { return FTableCodePage; }

  // The language names of the "*.vdc" files beside the program ("ENGLISH.VDC" gives
  // "English"), sorted.
  const TStringList& Languages() const { return FLanguages; }
  const std::string& HelpFile() const { return FHelpFile; }

  // The icon lists, cut from the packed strips on first use: 16 x 16 designer buttons with their
  // disabled looks, preview buttons and object icons; 32 x 32 wizard icons.
  TImageList& MainButtonImages();
  TImageList& DisabledButtonImages();
  TImageList& PreviewButtonImages();
  TImageList& ObjectImages();
  TImageList& WizardImages();
  // Append the cells of a strip (emptying the list(s) first with clear).
  void SetButtonImages(const TBitmap& bitmap, bool clear);
  void SetPreviewImages(const TBitmap& bitmap, bool clear);
  void SetObjectImages(const TBitmap& bitmap, bool clear);
  void SetWizardImages(const TBitmap& bitmap, bool clear);

  // Opens the help file beside the program at the topic of formClassName, through the opener
  // SetHelpOpener installed; nothing without an opener (a run without a desktop has none) or
  // without the file.
  void Help(std::string_view formClassName) const;

  // Called after every table loaded, so that the script engine takes its message texts
  // (ScriptMessageNames) from the table. Returns an id for RemoveScriptMessagesListener.
  int AddScriptMessagesListener(std::function<void(const TvdxResources&)> listener);
  void RemoveScriptMessagesListener(int id);
  void UpdateScriptMessages() const;

private:
  struct TNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  void FillFromStrip(std::string_view name, TImageList& main, TImageList* second, int size);
  void FindLanguages();

  std::map<std::string, int, TNameLess> FNames;  // name -> index in FTexts
  TWideStrings FTexts;
  int FTableCodePage = 0;
  TStringList FLanguages;
  std::string FHelpFile = "DEZuvi.daz";
  TImageList FMainButtons, FDisabledButtons, FPreviewButtons, FObjects, FWizard;
  std::map<int, std::function<void(const TvdxResources&)>> FListeners;
  int FNextListener = 1;
};

// The program's table, made on first use.
TvdxResources& GlobalResources();
// Frees the program's table (at shutdown).
void FreeGlobalResources();
// GlobalResources().Get of the decimal text of id.
std::string GetResourceText(int id);
// Installs the help opener (empty: none). The desktop program installs one; headless runs never.
void SetHelpOpener(THelpOpener opener);

}  // namespace report
