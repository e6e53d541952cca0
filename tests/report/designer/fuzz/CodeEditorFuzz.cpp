// Drives the script editor's model with a script file from disk and a run of keys, typed
// characters, mouse steps, compositions, marks and searches, then hands the lines to the
// event-handler routines. Input: a language byte, the text's length in three bytes, the text,
// then four-byte steps. A crash, a sanitizer report, a caret or map outside the text, text
// grown beyond what the steps can add, or highlighting from a grammar without rules are
// findings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/StringList.h"
#include "report/designer/vdxCodeUtils.h"
#include "report/designer/vdxSynMemo.h"
#include "report/model/vdxRes.h"
#include "script/qs_tools.h"

using namespace report;

namespace {

const char* const Languages[] = {"PascalScript", "C++Script", "BasicScript",
                                 "JScript",      "SQL",       "NoRulesGrammar"};
const char* const Events[] = {"TvdxNotifyEvent", "TvdxMouseEvent", "TvdxNoSuchEvent"};
const uint16_t Keys[] = {8,  9,  13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45,
                         46, 48, 51, 57, 65, 67, 73, 85, 86, 88, 89, 90, 112};
// Each step adds at most a line's padding, an indentation or a pasted clipboard.
constexpr size_t ClipboardLimit = 4096;
constexpr size_t GrowthPerStep = 2 * TvdxSyntaxMemoModel::MaxColumns + ClipboardLimit + 16;

class TLimitedClipboard : public TvdxTextClipboard {
public:
  std::u16string GetText() const override { return FText; }
  void SetText(const std::u16string& text) override { FText = text.substr(0, ClipboardLimit); }

private:
  std::u16string FText;
};

size_t TextSize(TvdxSyntaxMemoModel& memo) {
  size_t size = 0;
  for (int y = 1; y <= memo.LineCount(); ++y) size += memo.Line(y).size() + 2;
  return size;
}

void Step(TvdxSyntaxMemoModel& memo, const uint8_t* s, std::string_view text) {
  const TShiftState shift = TShiftState::FromMask(s[2] & 0x47u);
  const int a = s[1], b = s[2], c = s[3];
  switch (s[0] % 10) {
    case 0:
      memo.KeyDown(Keys[a % std::size(Keys)], shift);
      break;
    case 1:
      memo.KeyPress(char16_t(a | (c << 8)), shift);
      break;
    case 2:
      memo.MouseDown(a * 4 - 40, c * 4 - 40, shift);
      break;
    case 3:
      memo.MouseMove(a * 4 - 40, c * 4 - 40);
      break;
    case 4:
      memo.MouseUp(a * 4 - 40, c * 4 - 40);
      if (b & 1) memo.DoubleClick();
      break;
    case 5:
      memo.SetPos((a << 8 | b) - 1000, c * 300 - 1000);
      break;
    case 6:
      if (b & 1)
        memo.CommitComposition(std::u16string(size_t(a % 4), char16_t(0xE0 + c)));
      else
        memo.UpdateComposition(std::u16string(size_t(a % 4), char16_t(c | (b << 8))), c % 5);
      break;
    case 7: {
      int position = a * 16;
      memo.SearchText(text.substr(size_t(b) % (text.size() + 1), size_t(c % 8)), a & 1, position);
      break;
    }
    case 8:
      memo.SetBookmark(a % 12, b % 11);
      memo.ToggleBreakpoint(c, "");
      memo.MarkCodeLine(c, true);
      memo.SetActiveLine(a);
      memo.ShowCompletionList();
      if (memo.CompletionOpen()) memo.ChooseCompletion(b % 3 - 1);
      break;
    default:
      memo.SetClientSize(a * 8, c * 8);
      memo.SetTopLine(b * 40 - 100);
      memo.SetLeftCol(a * 8 - 100);
      memo.Classify(c * 50);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterScriptLanguages();
  RegisterLanguageGrammar("NoRulesGrammar",
                          "<?xml version=\"1.0\"?><language><program/></language>");
  RegisterScriptTemplates();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const char* language = Languages[data[0] % std::size(Languages)];
  const size_t length = std::min(size - 4, size_t(data[1] | data[2] << 8 | data[3] << 16));
  const std::string_view text(reinterpret_cast<const char*>(data + 4), length);
  TvdxSyntaxMemoModel memo;
  TLimitedClipboard clipboard;
  memo.Clipboard = &clipboard;
  memo.OnCompletionList = [](const std::string& prefix, std::vector<TvdxCompletionItem>& items) {
    items.push_back({prefix + "(x)", 2});
    items.push_back({"Create: Constructor", 3});
  };
  memo.SetCellSize(8, 16);
  memo.SetClientSize(640, 480);
  memo.SetSyntax(language);
  memo.GetLines().SetText(text);
  const size_t loaded = TextSize(memo);
  size_t steps = 0;
  for (size_t p = 4 + length; p + 4 <= size; p += 4, ++steps) Step(memo, data + p, text);

  const TPoint caret = memo.GetPos();
  if (caret.Y < 1 || caret.Y > memo.LineCount() || caret.X < 1 ||
      caret.X > TvdxSyntaxMemoModel::MaxColumns)
    std::abort();
  if (TextSize(memo) > loaded + steps * GrowthPerStep) std::abort();
  memo.Classify(memo.LineCount() - 1);
  const bool noRules = std::string_view(language) == "NoRulesGrammar";
  for (int i = 0; i < memo.MapCount(); ++i) {
    const std::string& map = memo.MapLine(i);
    const std::string_view line = memo.Line(i + 1);
    if (map.size() != line.size()) std::abort();
    for (size_t x = 0; noRules && x < map.size(); ++x) {
      // Control characters keep their own byte in the map; a blank is code 3 anywhere.
      if (static_cast<unsigned char>(line[x]) <= 32) continue;
      if (map[x] == saKeyword || map[x] == saString || map[x] == saComment) std::abort();
    }
  }

  TStrings& lines = memo.GetLines();
  TStringList listed;
  for (const char* event : Events) {
    ListEventHandlers(lines, language, event, listed);
    FindEventHandler(lines, language, "OnFuzz");
    const int count = lines.Count();
    const int body = AddEventHandler(lines, language, event, "OnFuzz");
    if (body != -1 && (lines.Count() != count + 5 || body < 3 || body > lines.Count()))
      std::abort();
  }
  GetEmptyScript(lines, language);
  return 0;
}
