// The system clipboard's text for tests of the designer's clipboard: what it holds, and a flag
// that makes asking it fail as a clipboard another program holds open does.
#pragma once

#include <string>

#include "platform/rtl/Exceptions.h"
#include "report/designer/vdxDesgnCtrls.h"

class TTextClipboardDouble : public TvdxTextClipboard {
public:
  std::string Held;
  bool Busy = false;
  std::string Text() override {
    if (Busy) throw Exception("The clipboard is held by another program");
    return Held;
  }
  void SetText(const std::string& text) override { Held = text; }
};
