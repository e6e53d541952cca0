// The designer window's command rules without the window: which commands the current page,
// selection and undo state allow, the status text of a single selection, the scale box's
// percent, Select All's container, z-order, and find and replace over the page's memos. The
// window gathers the state, calls these and applies the answers to its actions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class TvdxComponent;
class TvdxPage;
class TvdxReport;

// What the window knows when it refreshes its commands. Page is null on the code page; Selection
// and Objects are the window's lists (Objects holds the page's objects, the report and the page).
struct TvdxCommandContext {
  const TvdxReport* Report = nullptr;
  const TvdxPage* Page = nullptr;
  const std::vector<TvdxComponent*>* Selection = nullptr;
  const std::vector<TvdxComponent*>* Objects = nullptr;
  int UndoCount = 0;
  int RedoCount = 0;
  bool Modified = false;
  // The designer clipboard holds designer objects.
  bool ClipboardHasObjects = false;
  // The restrictions of the designer component that bear on the rules below.
  bool DontChangePageOptions = false;
  bool DontDeletePage = false;
  bool DontSaveReport = false;
};

// Enabled (or, for TabOrderVisible, visible) states of the commands.
struct TvdxCommandStates {
  bool Undo = false;
  bool Redo = false;
  bool Cut = false;
  bool Copy = false;
  bool Paste = false;
  bool PageSettings = false;
  bool DeletePage = false;
  bool Save = false;
  // Delete, Bring to Front, Send to Back and fit to grid.
  bool Delete = false;
  bool SelectAll = false;
  bool Edit = false;
  // Group and Ungroup.
  bool Group = false;
  // The scale box and the hand, zoom and text tools.
  bool ReportPageTools = false;
  bool TabOrderVisible = false;
  friend bool operator==(const TvdxCommandStates&, const TvdxCommandStates&) = default;
};

TvdxCommandStates CommandStates(const TvdxCommandContext& context);

// Paste is possible on the code page (the editor pastes text) and wherever the designer
// clipboard holds objects.
bool PasteEnabled(const TvdxPage* page, bool clipboardHasObjects);

// The status bar's text for selection: the one selected object's name, with its data binding,
// the start of its text, its band's dataset alias or its group condition; empty otherwise.
std::string SelectionStatusText(const TvdxReport& report,
                                const std::vector<TvdxComponent*>& selection);

// The scale box's items: 0 to 5 the fixed percents, then these two.
inline constexpr int ScalePageWidthItem = 6;
inline constexpr int ScaleWholePageItem = 7;

// The scale box's choice as a percent: the page width or the whole page fitted into a scroll box
// of boxWidth by boxHeight pixels for paper of paperWidth by paperHeight millimetres, else the
// number typed (with or without "%" and blanks). Nothing for an empty text or for text that is
// no finite number above 0, which leaves the scale as it is.
std::optional<double> ScaleBoxPercent(int itemIndex, std::string_view text, int boxWidth,
                                      int boxHeight, double paperWidth, double paperHeight);

// Select All's container: the selected band, the band holding the one selected object, else the
// page.
TvdxComponent* SelectAllContainer(TvdxPage& page, const std::vector<TvdxComponent*>& selection);
// Selects the container's objects; the selection is kept when the container has none. True when
// the selection changed.
bool SelectAllObjects(TvdxPage& page, std::vector<TvdxComponent*>& selection);

// Moves every selected report object its parent holds and whose place is not locked to the end
// of its parent's list (front) or to its start (back). True when anything was eligible.
bool ChangeZOrder(const std::vector<TvdxComponent*>& selection, bool front);

// text contains what, ignoring case (both upper-cased) unless matchCase; every character of what
// is taken literally.
bool ContainsText(std::u16string_view text, std::u16string_view what, bool matchCase);
// text with every occurrence of what replaced by with, ignoring case unless matchCase; the search
// goes on after each replacement, so a replacement containing what is never searched again.
std::u16string ReplaceEveryOccurrence(std::u16string_view text, std::u16string_view what,
                                      std::u16string_view with, bool matchCase);
// The index of the first memo view of objects from start on whose text contains what; -1 when
// none.
int FindMemo(const std::vector<TvdxComponent*>& objects, int start, std::u16string_view what,
             bool matchCase);

}  // namespace report
