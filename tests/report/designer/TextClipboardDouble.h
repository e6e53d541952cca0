// The system clipboard's text for tests of the designer's clipboard: what it holds (ANSI, as the
// designer writes it), and a flag that makes asking it fail as a clipboard another program holds
// open does.
#pragma once

#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "report/designer/vdxSynMemo.h"

class TTextClipboardDouble : public report::TvdxTextClipboard {
public:
  std::string Held;
  bool Busy = false;
  std::u16string GetText() const override {
    if (Busy) throw Exception("The clipboard is held by another program");
    return AnsiToWide(Held);
  }
  void SetText(const std::u16string& text) override { Held = WideToAnsi(text); }
};
