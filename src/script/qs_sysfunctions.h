// The built-in module every script gets first: base types, the basic constants, the string
// and array accessors, the exception variables, the built-in functions and the Variant type
// codes. It needs no GUI: ShowMessage goes through a hook the host sets.
#pragma once

#include <functional>
#include <string>

#include "script/qs_classes.h"

class TqsSysFunctions : public TqsRTTIModule {
public:
  explicit TqsSysFunctions(TqsScript& script);
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script);
};

// What ShowMessage does with its text; by default the text goes to stderr as one line. Set by
// a host with a user interface. An empty function restores the default.
void SetShowMessageHook(std::function<void(const std::string& text)> hook);

// The text of value formatted by an edit mask "mask[;keep literals[;blank]]": mask characters
// 0 9 # L l A a C c take the next character of value, "\" makes the next one literal, < > !
// are ignored; literals are taken from value too unless the second field is "0".
std::string FormatMaskText(const std::string& editMask, const std::string& value);
