// Declarations are matched on upper-cased text in their first column, as the templates write
// them. Which lines lie inside block comments is worked out by scanning each line's markers
// in order, outside quoted strings, so that one-line comments close themselves, a marker
// inside a string literal changes nothing, and a language whose two markers are the same
// text (BasicScript) toggles in and out.
#include "report/designer/vdxCodeUtils.h"

#include <cstring>
#include <map>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "script/qs_catalogue.h"
#include "script/qs_classes.h"
#include "script/qs_script.h"
#include "script/qs_xml.h"

namespace report {

namespace {

struct TTemplateEntry {
  const char* Name;
  const char* Text;
};

const TTemplateEntry LanguageTemplates[] = {
    {"PascalScript",
     "proc=\"procedure\" begin=\"begin\" end=\"end;\" lastend=\"end.\" openquote=\"{\" "
     "closequote=\"}\""},
    {"C++Script",
     "proc=\"void\" begin=\"{\" end=\"}\" lastend=\"}\" openquote=\"/*\" closequote=\"*/\""},
    {"BasicScript",
     "proc=\"sub\" begin=\"\" end=\"end sub\" lastend=\"\" openquote=\"/\\\" "
     "closequote=\"/\\\""},
    {"JScript",
     "proc=\"function\" begin=\"{\" end=\"}\" lastend=\"\" openquote=\"/*\" closequote=\"*/\""},
};

const TTemplateEntry EventParams[] = {
    {"TvdxNotifyEvent",
     "PascalScript=(Sender: TvdxComponent);\r\nC++Script=(TvdxComponent Sender)\r\n"
     "BasicScript=(Sender)\r\nJScript=(Sender)"},
    {"TvdxCloseQueryEvent",
     "PascalScript=(Sender: TvdxComponent; var CanClose: Boolean);\r\n"
     "C++Script=(TvdxComponent Sender, bool &CanClose)\r\n"
     "BasicScript=(Sender, byref CanClose)\r\nJScript=(Sender, &CanClose)"},
    {"TvdxKeyEvent",
     "PascalScript=(Sender: TvdxComponent; var Key: Word; Shift: Integer);\r\n"
     "C++Script=(TvdxComponent Sender, word &Key, int Shift)\r\n"
     "BasicScript=(Sender, byref Key, Shift)\r\nJScript=(Sender, &Key, Shift)"},
    {"TvdxKeyPressEvent",
     "PascalScript=(Sender: TvdxComponent; var Key: Char);\r\n"
     "C++Script=(TvdxComponent Sender, char &Key)\r\n"
     "BasicScript=(Sender, byref Key)\r\nJScript=(Sender, &Key)"},
    {"TvdxMouseEvent",
     "PascalScript=(Sender: TvdxComponent; Button: TMouseButton; Shift: Integer; X, Y: "
     "Integer);\r\n"
     "C++Script=(TvdxComponent Sender, TMouseButton Button, int Shift, int X, int Y)\r\n"
     "BasicScript=(Sender, Button, Shift, X, Y)\r\nJScript=(Sender, Button, Shift, X, Y)"},
    {"TvdxMouseMoveEvent",
     "PascalScript=(Sender: TvdxComponent; Shift: Integer; X, Y: Integer);\r\n"
     "C++Script=(TvdxComponent Sender, int Shift, int X, int Y)\r\n"
     "BasicScript=(Sender, Shift, X, Y)\r\nJScript=(Sender, Shift, X, Y)"},
    {"TvdxPreviewClickEvent",
     "PascalScript=(Sender: TvdxView; Button: TMouseButton; Shift: Integer; var Modified: "
     "Boolean);\r\n"
     "C++Script=(TvdxView Sender, TMouseButton Button, int Shift, bool &Modified)\r\n"
     "BasicScript=(Sender, Button, Shift, byref Modified)\r\n"
     "JScript=(Sender, Button, Shift, &Modified)"},
    {"TvdxRunDialogsEvent",
     "PascalScript=(var Result: Boolean);\r\nC++Script=(bool &Result)\r\n"
     "BasicScript=(byref Result)\r\nJScript=(&Result)"},
};

// The resource table answers a name it does not hold with the name itself.
bool FindEntry(std::string_view name, std::string& text) {
  text = GlobalResources().Get(name);
  return text != name;
}

bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         u >= 192;
}

// word occurs in line (both upper-cased) with no word character joined to it, so that
// "Table.Append;" holds no "END;" and "BeginUpdate" no "BEGIN".
bool ContainsWord(const std::string& line, const std::string& word) {
  if (word.empty()) return false;
  for (size_t p = line.find(word); p != std::string::npos; p = line.find(word, p + 1)) {
    const bool joinedBefore = p > 0 && IsWordChar(word.front()) && IsWordChar(line[p - 1]);
    const size_t after = p + word.size();
    const bool joinedAfter =
        after < line.size() && IsWordChar(word.back()) && IsWordChar(line[after]);
    if (!joinedBefore && !joinedAfter) return true;
  }
  return false;
}

// For each line, whether it starts outside a block comment.
std::vector<bool> LinesOutsideComments(const TStrings& lines, std::string_view language) {
  const std::string open = GetTemplateAttribute(language, "openquote");
  const std::string close = GetTemplateAttribute(language, "closequote");
  std::vector<bool> outside(size_t(lines.Count()));
  bool inComment = false;
  for (int i = 0; i < lines.Count(); ++i) {
    outside[size_t(i)] = !inComment;
    const std::string_view line = lines.Get(i);
    char quote = 0;
    for (size_t p = 0; p < line.size();) {
      const std::string& marker = inComment ? close : open;
      if (!inComment && quote == 0 && (line[p] == '\'' || line[p] == '"')) {
        quote = line[p++];
      } else if (quote != 0) {
        if (line[p++] == quote) quote = 0;
      } else if (!marker.empty() && line.compare(p, marker.size(), marker) == 0) {
        inComment = !inComment;
        p += marker.size();
      } else {
        ++p;
      }
    }
  }
  return outside;
}

}  // namespace

void RegisterScriptTemplates() {
  TvdxResources& resources = GlobalResources();
  for (const TTemplateEntry& entry : LanguageTemplates) resources.Add(entry.Name, entry.Text);
  for (const TTemplateEntry& entry : EventParams) resources.Add(entry.Name, entry.Text);
}

std::string GetTemplateAttribute(std::string_view language, std::string_view name) {
  std::string text;
  if (!FindEntry(language, text)) return {};
  const std::string upper = AnsiUpperCase(text);
  const std::string key = AnsiUpperCase(name) + "=\"";
  const size_t p = upper.find(key);
  if (p == std::string::npos || (p > 0 && text[p - 1] != ' ')) return {};
  const size_t start = p + key.size();
  const size_t end = text.find('"', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string GetEventParams(std::string_view eventType, std::string_view language) {
  std::string text;
  if (!FindEntry(eventType, text)) return {};
  TStringList entries;
  entries.SetText(text);
  return entries.Values(language);
}

void ListEventHandlers(const TStrings& lines, std::string_view language, std::string_view eventType,
                       TStrings& list) {
  list.Clear();
  const std::string params = GetEventParams(eventType, language);
  const std::string proc = AnsiUpperCase(GetTemplateAttribute(language, "proc"));
  const std::vector<bool> outside = LinesOutsideComments(lines, language);
  for (int i = 0; i < lines.Count(); ++i) {
    if (!outside[size_t(i)] || !AnsiUpperCase(lines.Get(i)).starts_with(proc)) continue;
    const std::string_view rest = lines.Get(i).substr(proc.size());
    const size_t paren = rest.find('(');
    const std::string name = Trim(rest.substr(0, paren));
    const std::string_view declared =
        paren == std::string_view::npos ? std::string_view() : rest.substr(paren);
    if (AnsiSameText(Trim(declared), params)) list.Add(name);
  }
}

int FindEventHandler(const TStrings& lines, std::string_view language, std::string_view name) {
  const std::string wanted =
      AnsiUpperCase(GetTemplateAttribute(language, "proc") + " " + std::string(name) + "(");
  const std::vector<bool> outside = LinesOutsideComments(lines, language);
  for (int i = 0; i < lines.Count(); ++i)
    if (outside[size_t(i)] && AnsiUpperCase(lines.Get(i)).starts_with(wanted)) return i;
  return -1;
}

int FindHandlerInsertLine(const TStrings& lines, std::string_view language) {
  const std::string lastEnd = AnsiUpperCase(GetTemplateAttribute(language, "lastend"));
  if (lastEnd.empty()) return lines.Count() - 1;
  const std::string begin = AnsiUpperCase(GetTemplateAttribute(language, "begin"));
  const std::string end = AnsiUpperCase(GetTemplateAttribute(language, "end"));
  const std::vector<bool> outside = LinesOutsideComments(lines, language);
  int last = lines.Count() - 1;
  while (last >= 0 &&
         !(outside[size_t(last)] && ContainsWord(AnsiUpperCase(lines.Get(last)), lastEnd)))
    --last;
  if (last <= 0) return -1;
  int counter = 1;
  for (int i = last - 1; i >= 0; --i) {
    const std::string line = AnsiUpperCase(lines.Get(i));
    if (ContainsWord(line, end)) ++counter;
    if (ContainsWord(line, begin)) --counter;
    if (counter == 0) return i;
  }
  return 0;
}

int AddEventHandler(TStrings& lines, std::string_view language, std::string_view eventType,
                    std::string_view name) {
  const int at = FindHandlerInsertLine(lines, language);
  if (at < 0) return -1;
  const std::string skeleton[] = {GetTemplateAttribute(language, "proc") + " " + std::string(name) +
                                      GetEventParams(eventType, language),
                                  GetTemplateAttribute(language, "begin"), "",
                                  GetTemplateAttribute(language, "end"), ""};
  for (int i = 0; i < 5; ++i) lines.Insert(at + i, skeleton[i]);
  return at + 3;
}

void GetEmptyScript(TStrings& lines, std::string_view language) {
  lines.Clear();
  const std::string lastEnd = GetTemplateAttribute(language, "lastend");
  if (lastEnd.empty()) return;
  lines.Add(GetTemplateAttribute(language, "begin"));
  lines.Add("");
  lines.Add(lastEnd);
}

namespace {

TClass StartType(TvdxReport& report, const std::string& name) {
  if (SameText(name, "Report")) return report.ClassType();
  if (SameText(name, "Engine")) return report.Engine() ? report.Engine()->ClassType() : nullptr;
  if (SameText(name, "Outline"))
    return report.PreviewPages() && report.PreviewPages()->Outline
               ? report.PreviewPages()->Outline->ClassType()
               : nullptr;
  TvdxComponent* object = report.FindObject(name);
  return object ? object->ClassType() : nullptr;
}

// A member entry's text without its kind word, and the kind.
TvdxCompletionItem CompletionEntry(const std::string& text) {
  const struct {
    const char* Word;
    int Kind;
  } words[] = {{"property ", 1}, {"index property ", 1}, {"procedure ", 2}, {"function ", 3}};
  for (const auto& word : words)
    if (text.rfind(word.Word, 0) == 0) return {text.substr(strlen(word.Word)), word.Kind};
  return {text, 0};
}

}  // namespace

void FillCompletionList(TvdxReport& report, const std::string& text,
                        std::vector<TvdxCompletionItem>& items) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t dot = text.find('.', start);
    parts.push_back(Trim(text.substr(start, dot - start)));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() == 1 && parts[0].empty()) {
    items.clear();
    for (TvdxComponent* object : report.AllObjects())
      items.push_back({object->Name() + " : " + object->ClassName(), 0});
    return;
  }
  // The path starts after the words before it on the line ("if Total > 100 then Memo3.").
  parts[0] = parts[0].substr(parts[0].find_last_of(' ') + 1);
  TqsScript* script = report.Script();
  const TClass start = StartType(report, parts[0]);
  if (!script || !start) return;
  std::string typeName = start->ClassName();
  for (size_t i = 1; i < parts.size() && !typeName.empty(); ++i) {
    if (parts[i].empty()) continue;
    TqsClassVariable* cls = script->FindClass(typeName);
    if (!cls) break;
    TqsCustomVariable* member = cls->FindMember(parts[i]);
    typeName = member ? member->TypeText : std::string();
  }
  TqsClassVariable* cls = typeName.empty() ? nullptr : script->FindClass(typeName);
  if (!cls) return;
  TqsXMLItem members;
  DescribeClassMembersAsXML(*script, cls->HostClass, members);
  auto byText = [](const std::string& a, const std::string& b) {
    return AnsiCompareText(a, b) < 0;
  };
  std::map<std::string, int, decltype(byText)> sorted(byText);
  for (int i = 0; i < members.Count(); ++i) {
    TvdxCompletionItem item = CompletionEntry(members.Items(i).Prop("text"));
    sorted.emplace(item.Text, item.Kind);
  }
  items.clear();
  for (const auto& [entry, kind] : sorted) items.push_back({entry, kind});
}

}  // namespace report
