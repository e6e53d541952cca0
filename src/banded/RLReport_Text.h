// The text controls of the banded library: labels (one line, their Caption) and memos (Lines
// broken into lines that fit their width), and the line-breaking helpers that memos use on a
// page surface, on a screen canvas and when they measure themselves. Text is measured only
// through the font module. Fields bound to data are not here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "banded/RLReport_Controls.h"
#include "platform/graphics/Fonts.h"

class TStrings;
class TStringList;

namespace banded {

// ---------------------------------------------------------------------------------------------
// Multi-line helpers

// Character widths and the line height of one font, each character measured once per thread:
// every measure of the same face, size and style shares one table.
class TRLTextMeasure {
public:
  // The font as a page surface measures it: at 96 pixels per inch.
  explicit TRLTextMeasure(const TFont& font);
  // The font as a canvas resolved it for its device.
  explicit TRLTextMeasure(const TScaledFont& font);

  // Width of one character (Windows-1252) alone, and of a text as the sum of its characters.
  int CharWidth(unsigned char c);
  int64_t TextWidth(std::string_view text);
  // The height of a line (the letter "A").
  int LineHeight() const;

  struct TWidths;
  // The thread's table for font, made on first use.
  static TWidths& KnownWidths(const TScaledFont& font);

private:
  TWidths* FWidths;
};

// The next line of text from pos (0-based; moved past the line and its end). wrapped tells
// whether the line ended because the next word did not fit maxWidth; lineWidth is the width
// measured up to the end of the line, including the word that did not fit. A carriage return
// (with a following line feed) ends a line; a lone line feed belongs to its word. A word is
// never split, and a word that ends exactly at maxWidth fits.
void NextLine(std::string_view text, std::size_t& pos, bool& wrapped, std::string& line,
              int64_t maxWidth, TRLTextMeasure& measure, int64_t& lineWidth);

// Lays text out in rect and draws each line (text objects on a surface, text on a canvas), in
// the surface's or canvas's current font and brush. Lines wrap at the rectangle's width when
// wordWrap is set; a justified paragraph's last line is drawn left-aligned. Lines are laid out
// while their top is not below the rectangle's height, so the last may reach below it. Every
// line's rectangle ends at rect's right edge, also for long lines that do not wrap, which only
// overhang it. Returns the widest line's width and the height of the lines laid out.
TSize WrapText(std::string_view text, TRLGraphicSurface& surface, TRLTextAlignment alignment,
               bool wordWrap, const TRect& rect);
TSize WrapText(std::string_view text, TCanvas& canvas, TRLTextAlignment alignment, bool wordWrap,
               const TRect& rect);
// The size WrapText would give for text in font wrapped at width, with no height limit.
TSize MeasureWrappedText(std::string_view text, const TFont& font, int width);
// One line in lineRect, aligned by alignment (justify drawn from the left with its own code).
void DrawAlignedLine(TRLGraphicSurface& surface, const TRect& lineRect, std::string_view line,
                     TRLTextAlignment alignment);
void DrawAlignedLine(TCanvas& canvas, const TRect& lineRect, std::string_view line,
                     TRLTextAlignment alignment);

// The page-stream codes of an alignment and a layout.
uint8_t TextAlignmentCode(TRLTextAlignment alignment);
uint8_t TextLayoutCode(TRLTextLayout layout);

// ---------------------------------------------------------------------------------------------
// Labels

// One line of text, 65 x 17 pixels, sized to its caption (AutoSize on, width direction).
class TRLCustomLabel : public TRLCustomControl {
public:
  explicit TRLCustomLabel(TComponent* owner);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The extent of the caption (Name on screen when it is empty) plus one blank, plus the
  // border allowances.
  TSize CalcSize() override;
  void InternalPrint() override;
  void InternalPaint(TCanvas& canvas) override;

protected:
  // The text a label shows and measures: Caption, or Name when that is empty outside
  // generation.
  const std::string& ShownText() const;
};

class TRLLabel : public TRLCustomLabel {
public:
  explicit TRLLabel(TComponent* owner) : TRLCustomLabel(owner) {}

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// ---------------------------------------------------------------------------------------------
// Memos

// A block of wrapped lines, 185 x 89 pixels, whose height follows its text (AutoSize on,
// height direction) and whose growth expands its site.
class TRLCustomMultiLine : public TRLCustomControl {
public:
  explicit TRLCustomMultiLine(TComponent* owner);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool WordWrap() const { return FWordWrap; }
  // Runs RefreshCaption.
  void SetWordWrap(bool value);
  // Kept and stored only; it changes nothing.
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool value) { FIntegralHeight = value; }

  // The width stays; the height is the wrapped text's (one blank's without text) plus the
  // top and bottom border allowances.
  TSize CalcSize() override;
  void InternalPrint() override;
  void InternalPaint(TCanvas& canvas) override;

protected:
  const std::string& ShownText() const;

private:
  bool FWordWrap = true;
  bool FIntegralHeight = false;
};

class TRLCustomMemo : public TRLCustomMultiLine {
public:
  explicit TRLCustomMemo(TComponent* owner);
  ~TRLCustomMemo() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Any change of the lines runs RefreshCaption.
  TStrings& Lines();
  // Copies the given lines (null: none).
  void SetLines(const TStrings* value);

  // The lines, each followed by CR LF; on screen, the Name when they hold nothing but blanks.
  std::string InternalMakeCaption() override;

protected:
  TStrings* LinesProperty() const;

private:
  std::unique_ptr<TStringList> FLines;
};

class TRLMemo : public TRLCustomMemo {
public:
  explicit TRLMemo(TComponent* owner) : TRLCustomMemo(owner) {}

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

}  // namespace banded
