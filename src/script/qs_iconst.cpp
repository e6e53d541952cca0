// One table for the process: messages are read while compiling on the main thread and replaced
// only when a host loads its texts.
#include "script/qs_iconst.h"

#include <array>

#include "script/qs_entries.h"
#include "script/qs_tools.h"

namespace {

constexpr std::array<const char*, qsMessageCount> Defaults = {
    qstext::LanguageNotFound,
    "Invalid language definition",
    "Identifier redeclared: ",
    "Unknown type: ",
    "Incompatible types",
    "Undeclared identifier: ",
    "Class type required",
    "Index required",
    "Strings doesn't have properties or methods",
    "Class %s does not have a default property",
    "Array type required",
    "Variable required",
    "Not enough actual parameters",
    qstext::TooManyParams,
    "Left side cannot be assigned to",
    "For loop variable must be numeric variable",
    qstext::EventHandlerNeedsProc};

std::array<std::string, qsMessageCount>& Messages() {
  static std::array<std::string, qsMessageCount> messages = [] {
    std::array<std::string, qsMessageCount> texts;
    for (int i = 0; i < qsMessageCount; ++i) texts[size_t(i)] = Defaults[size_t(i)];
    return texts;
  }();
  return messages;
}

}  // namespace

const std::string& ScriptMessage(TqsMessage message) { return Messages()[size_t(message)]; }

void SetScriptMessage(TqsMessage message, std::string_view text) {
  Messages()[size_t(message)] = std::string(text);
}

void ResetScriptMessages() {
  for (int i = 0; i < qsMessageCount; ++i) Messages()[size_t(i)] = Defaults[size_t(i)];
}
