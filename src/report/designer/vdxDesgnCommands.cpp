#include "report/designer/vdxDesgnCommands.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/CodePages.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/vdxDesgnSettings.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

bool IsReportPage(const TvdxPage* page) { return dynamic_cast<const TvdxReportPage*>(page); }
bool IsDataPage(const TvdxPage* page) { return dynamic_cast<const TvdxDataPage*>(page); }
// The pages are report, data and dialog pages.
bool IsDialogPage(const TvdxPage* page) { return page && !IsReportPage(page) && !IsDataPage(page); }

// Upper case through the report's code page, one UTF-16 unit for one, so that positions in the
// upper-cased text are positions in the text; a character the code page lacks stays as it is.
char16_t UpperChar(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
  const std::string ansi = WideToAnsi(std::u16string_view(&c, 1));
  if (ansi.size() != 1 || AnsiCharToWide(static_cast<unsigned char>(ansi[0])) != c) return c;
  return AnsiCharToWide(static_cast<unsigned char>(AnsiUpperChar(ansi[0])));
}

std::u16string Folded(std::u16string_view text, bool matchCase) {
  std::u16string result(text);
  if (!matchCase) std::transform(result.begin(), result.end(), result.begin(), UpperChar);
  return result;
}

}  // namespace

bool PasteEnabled(const TvdxPage* page, bool clipboardHasObjects) {
  return !page || clipboardHasObjects;
}

TvdxCommandStates CommandStates(const TvdxCommandContext& c) {
  TvdxCommandStates s;
  const TvdxPage* page = c.Page;
  const size_t count = c.Selection ? c.Selection->size() : 0;
  const TvdxComponent* first = count > 0 ? c.Selection->front() : nullptr;
  const bool objectSelected = count > 0 && page && first != page;
  // The code page's Undo is the editor's own.
  s.Undo = page ? c.UndoCount > 1 : true;
  s.Redo = c.RedoCount >= 1 && page;
  s.Cut = s.Copy = count > 0 ? first != page || !page : !page;
  s.Paste = PasteEnabled(page, c.ClipboardHasObjects);
  s.PageSettings = IsReportPage(page) && !c.DontChangePageOptions;
  s.DeletePage = c.Report && c.Report->GetPagesCount() >= 3 && page && !IsDataPage(page) &&
                 !c.DontDeletePage && !page->IsInherited;
  s.Save = c.Modified && !c.DontSaveReport;
  s.Delete = objectSelected;
  // The objects list always holds the report and the page besides the page's objects.
  s.SelectAll = !(page && c.Objects && c.Objects->size() <= 2);
  s.Edit = count == 1 && page;
  s.Group = objectSelected && first != c.Report;
  s.ReportPageTools = IsReportPage(page);
  s.TabOrderVisible = IsDialogPage(page);
  return s;
}

std::string SelectionStatusText(const TvdxReport& report,
                                const std::vector<TvdxComponent*>& selection) {
  if (selection.size() != 1 || !selection.front()) return {};
  const TvdxComponent* first = selection.front();
  std::string text = first->Name();
  const auto* view = dynamic_cast<const TvdxView*>(first);
  if (view && view->DataSet() && !view->DataField.empty())
    return text + ": " + report.GetAlias(view->DataSet()) + ".\"" + view->DataField + "\"";
  if (const auto* memo = dynamic_cast<const TvdxCustomMemoView*>(first)) {
    // The memo's lines end in CR LF; the last one's would only break the status line.
    std::u16string memoText = memo->GetText();
    if (memoText.ends_with(u"\r\n")) memoText.resize(memoText.size() - 2);
    return text + ": " + WideToAnsi(std::u16string_view(memoText).substr(0, 128));
  }
  if (const auto* band = dynamic_cast<const TvdxDataBand*>(first); band && band->DataSet())
    return text + ": " + report.GetAlias(band->DataSet());
  if (const auto* group = dynamic_cast<const TvdxGroupHeader*>(first))
    return text + ": " + group->Condition;
  return text;
}

std::optional<double> ScaleBoxPercent(int itemIndex, std::string_view text, int boxWidth,
                                      int boxHeight, double paperWidth, double paperHeight) {
  const double width = paperWidth * 96 / 25.4, height = paperHeight * 96 / 25.4;
  if (itemIndex == ScalePageWidthItem && width > 0)
    return std::round((boxWidth - 40) / width * 100);
  if (itemIndex == ScaleWholePageItem && width > 0 && height > 0) {
    const double across = (boxWidth - 20) / width, down = (boxHeight - 20) / height;
    return std::round((down > across ? across : down) * 100);
  }
  std::string number;
  for (const char ch : text)
    if (ch != '%' && ch != ' ') number += ch;
  if (number.empty()) return std::nullopt;
  try {
    const double percent = ReadTypedNumber(number);
    if (percent > 0) return percent;
  } catch (const std::exception&) {
    // A text that is no number is no zoom: the caller keeps the current one.
  }
  return std::nullopt;
}

TvdxComponent* SelectAllContainer(TvdxPage& page, const std::vector<TvdxComponent*>& selection) {
  if (selection.size() == 1 && selection.front()) {
    TvdxComponent* only = selection.front();
    if (dynamic_cast<TvdxBand*>(only)) return only;
    if (dynamic_cast<TvdxBand*>(only->Parent())) return only->Parent();
  }
  return &page;
}

bool SelectAllObjects(TvdxPage& page, std::vector<TvdxComponent*>& selection) {
  const TvdxComponent* container = SelectAllContainer(page, selection);
  if (container->Objects().empty()) return false;
  selection = container->Objects();
  return true;
}

bool ChangeZOrder(const std::vector<TvdxComponent*>& selection, bool front) {
  bool moved = false;
  for (TvdxComponent* object : selection) {
    if (!object || !object->Parent() || !dynamic_cast<TvdxReportComponent*>(object) ||
        object->Restrictions.Contains(rfDontMove))
      continue;
    object->SetIndex(front ? int(object->Parent()->Objects().size()) - 1 : 0);
    moved = true;
  }
  return moved;
}

bool ContainsText(std::u16string_view text, std::u16string_view what, bool matchCase) {
  return !what.empty() &&
         Folded(text, matchCase).find(Folded(what, matchCase)) != std::u16string::npos;
}

std::u16string ReplaceEveryOccurrence(std::u16string_view text, std::u16string_view what,
                                      std::u16string_view with, bool matchCase) {
  if (what.empty()) return std::u16string(text);
  const std::u16string folded = Folded(text, matchCase), wanted = Folded(what, matchCase);
  std::u16string result;
  size_t from = 0;
  for (size_t at = folded.find(wanted); at != std::u16string::npos;
       at = folded.find(wanted, from)) {
    result.append(text.substr(from, at - from)).append(with);
    from = at + wanted.size();
  }
  return result.append(text.substr(from));
}

int FindMemo(const std::vector<TvdxComponent*>& objects, int start, std::u16string_view what,
             bool matchCase) {
  for (int i = std::max(start, 0); i < int(objects.size()); ++i)
    if (const auto* memo = dynamic_cast<const TvdxCustomMemoView*>(objects[size_t(i)]);
        memo && ContainsText(memo->GetText(), what, matchCase))
      return i;
  return -1;
}

}  // namespace report
