// The script engine's message texts, with which the compiler and the run time report their
// errors. They start as the engine's own English texts; a host with localized texts replaces
// them (the report model copies the texts of its language files in).
#pragma once

#include <string>
#include <string_view>

enum class TqsMessage {
  LangNotFound,
  InvalidLanguage,
  IdRedeclared,
  UnknownType,
  IncompatibleTypes,
  IdUndeclared,
  ClassRequired,
  IndexRequired,
  StringError,
  ClassError,
  ArrayRequired,
  VarRequired,
  NotEnoughParams,
  TooManyParams,
  LeftCantAssigned,
  ForError,
  EventError
};
inline constexpr int qsMessageCount = 17;

// The current text. LangNotFound is a format taking the language name, ClassError one taking
// the class name; IdRedeclared, UnknownType and IdUndeclared are followed by the name in
// single quotes.
const std::string& ScriptMessage(TqsMessage message);
void SetScriptMessage(TqsMessage message, std::string_view text);
// Puts the engine's own texts back.
void ResetScriptMessages();
