// The script catalogue for the designer. Texts go through SetProp, which escapes them: a
// declaration or a constant holding a double quote, "<" or "&" must not break the document.
#include "script/qs_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"
#include "script/qs_classes.h"
#include "script/qs_script.h"
#include "script/qs_xml.h"

namespace {

constexpr const char* UncategorisedFunctions = "ctOther";

void AddItem(TqsXMLItem& parent, const std::string& text) {
  TqsXMLItem& item = parent.Add();
  item.Name = "item";
  item.SetProp("text", text);
}

void DescribeMember(TqsCustomHelper& member, TqsXMLItem& parent) {
  if (dynamic_cast<TqsPropertyHelper*>(&member)) {
    AddItem(parent, "property " + member.EntryName + ": " + member.TypeNameText());
  } else if (auto* method = dynamic_cast<TqsMethodHelper*>(&member)) {
    std::string text = method->DeclarationText;
    if (method->IsIndexProperty) {
      size_t blank = text.find(' ');
      text = "index property" + (blank == std::string::npos ? std::string() : text.substr(blank));
    }
    AddItem(parent, text);
  } else if (dynamic_cast<TqsEventHelper*>(&member)) {
    AddItem(parent, "event " + member.EntryName);
  }
}

// A category is most often a resource key ("ctDate"), but a host may name one in words
// ("Fun\xE7\xF5es Especiais"): its element then gets a name XML takes, each other character
// an underscore, and the words stay in its text.
std::string GroupName(const std::string& category) {
  std::string name = category;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127)
      c = '_';
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(0, "_");
  return name;
}

void DescribeFunction(const TqsMethodHelper& function, TqsXMLItem& functions) {
  const std::string category =
      function.CategoryText.empty() ? UncategorisedFunctions : function.CategoryText;
  TqsXMLItem& group = functions.FindItem(GroupName(category));
  group.SetProp("text", category);
  TqsXMLItem& item = group.Add();
  item.Name = "item";
  item.SetProp("text", function.DeclarationText);
  item.SetProp("description", function.DescriptionText);
}

void DescribeClass(TqsClassVariable& entry, TqsXMLItem& classes) {
  TqsXMLItem& item = classes.Add();
  item.Name = "item";
  item.SetProp("text", entry.EntryName + " = class(" + entry.AncestorName + ")");
  for (int i = 0; i < entry.MemberCount(); ++i) DescribeMember(*entry.Member(i), item);
}

// The table is sorted by name, so an enumeration's values are put back in the order of their
// ordinals (or bits), the order in which they were declared.
struct TEnumType {
  std::string Name;
  std::vector<std::pair<int64_t, std::string>> Values;
};

void CollectEnumValue(TqsCustomVariable& value, std::vector<TEnumType>& enums) {
  if (value.EntryName == value.TypeText) return;
  auto type = std::find_if(enums.begin(), enums.end(),
                           [&](const TEnumType& e) { return e.Name == value.TypeText; });
  if (type == enums.end()) type = enums.insert(enums.end(), TEnumType{value.TypeText, {}});
  type->Values.emplace_back(value.GetValue().AsInt64(), value.EntryName);
}

void DescribeEnums(std::vector<TEnumType>& enums, TqsXMLItem& types) {
  for (TEnumType& type : enums) {
    std::stable_sort(type.Values.begin(), type.Values.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string names;
    for (const auto& value : type.Values) names += (names.empty() ? "" : ",") + value.second;
    AddItem(types, type.Name + ": (" + names + ")");
  }
}

int ClassDepth(TClass cls) {
  int depth = 0;
  for (; cls; cls = cls->ClassParent()) ++depth;
  return depth;
}

}  // namespace

void DescribeScriptItemsAsXML(TqsScript& script, TqsXMLItem& root, bool functionsOnly) {
  TqsXMLItem& functions = root.FindItem("Functions");
  TqsXMLItem& classes = root.FindItem("Classes");
  TqsXMLItem& types = root.FindItem("Types");
  TqsXMLItem& variables = root.FindItem("Variables");
  TqsXMLItem& constants = root.FindItem("Constants");
  std::vector<TEnumType> enums;
  for (int i = 0; i < script.Count(); ++i) {
    TqsCustomVariable& entry = *script.Items(i);
    if (auto* function = dynamic_cast<TqsMethodHelper*>(&entry)) {
      if (!function->HostClass) DescribeFunction(*function, functions);
      continue;
    }
    if (functionsOnly) continue;
    if (auto* registered = dynamic_cast<TqsClassVariable*>(&entry)) {
      DescribeClass(*registered, classes);
    } else if (dynamic_cast<TqsVariable*>(&entry)) {
      if (entry.BaseType == fvtEnum)
        CollectEnumValue(entry, enums);
      else if (entry.ReadOnly)
        AddItem(constants,
                entry.EntryName + ": " + entry.TypeNameText() + " = " + VarToStr(entry.GetValue()));
      else
        AddItem(variables, entry.EntryName + ": " + entry.TypeNameText());
    }
  }
  DescribeEnums(enums, types);
}

void DescribeClassMembersAsXML(TqsScript& script, TClass hostClass, TqsXMLItem& parent) {
  if (!hostClass) return;
  std::vector<TqsClassVariable*> entries;
  for (int i = 0; i < script.Count(); ++i) {
    auto* entry = dynamic_cast<TqsClassVariable*>(script.Items(i));
    if (entry && hostClass->InheritsFrom(entry->HostClass)) entries.push_back(entry);
  }
  // Ancestors first, as they are registered before the classes that descend from them.
  std::stable_sort(entries.begin(), entries.end(), [](TqsClassVariable* a, TqsClassVariable* b) {
    return ClassDepth(a->HostClass) < ClassDepth(b->HostClass);
  });
  for (TqsClassVariable* entry : entries)
    for (int m = 0; m < entry->MemberCount(); ++m) DescribeMember(*entry->Member(m), parent);
}

TPoint PositionTextToPoint(std::string_view text) {
  if (text.empty()) return {};
  const size_t colon = text.find(':');
  const std::string_view line = text.substr(0, colon);
  const std::string_view column =
      colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  return TPoint{StrToInt(column), StrToInt(line)};
}
