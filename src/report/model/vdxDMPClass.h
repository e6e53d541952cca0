// Objects of reports for character printers: a page measured in whole character cells, and a
// memo, a line and a raw printer command whose bounds snap to that grid in their setters, so
// every path that places them (templates, designer, scripts, engine) yields grid positions. The
// grid font is always "Courier New" 12; the printer-side attributes are a set of styles that
// the dot-matrix export turns into escape sequences.
#pragma once

#include <string>

#include "platform/rtti/Sets.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"

namespace report {

PUBLISHED_ENUM(TvdxDMPFontStyle, fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript,
               fsxCondensed, fsxWide, fsx12cpi, fsx15cpi);
using TvdxDMPFontStyles = TSet<TvdxDMPFontStyle>;

// The character cell in pixels at 96 dpi: a tenth of an inch wide, 17 pixels high.
inline constexpr double vd1CharX = 9.6;
inline constexpr double vd1CharY = 17;

class TvdxDMPPage : public TvdxReportPage {
public:
  explicit TvdxDMPPage(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The report page's setters, then the paper rounded to whole cells.
  void SetPaperSize(int32_t value) override;
  void SetPaperWidth(double value) override;
  void SetPaperHeight(double value) override;
  // One cell of margin on every side and the printer's paper cut down to whole cells.
  void LoadPrinterDefaults() override;

  TvdxDMPFontStyles FontStyle() const { return FFontStyle; }
  // Rebuilds the grid font, and every object below that follows its parent's font takes it.
  void SetFontStyle(TvdxDMPFontStyles value);

private:
  void SnapPaperWidth();
  void SnapPaperHeight();

  TvdxDMPFontStyles FFontStyle;
};

class TvdxDMPMemoView : public TvdxCustomMemoView {
public:
  explicit TvdxDMPMemoView(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  std::string GetObjectCaption() const override;

  void SetLeft(double value) override;
  void SetTop(double value) override;
  void SetWidth(double value) override;
  void SetHeight(double value) override;
  // On a dot-matrix page, following the parent's font also takes the page's styles.
  void SetParentFont(bool value) override;
  std::string DiffAttributes(const TvdxComponent* reference) const override;
  // Half a cell outside the box on every side, so that frames printed with box characters
  // run through the cell centres.
  void DrawFrame() override;
  double CalcHeight() override;
  double CalcWidth() override;

  TvdxDMPFontStyles FontStyle() const { return FFontStyle; }
  // The memo's own styles: it stops following its parent's font.
  void SetFontStyle(TvdxDMPFontStyles value);
  bool IsFontStyleStored() const { return !ParentFont(); }

  bool TruncOutboundText = false;

private:
  void ApplyGridFont();

  TvdxDMPFontStyles FFontStyle;
};

class TvdxDMPLineView : public TvdxCustomLineView {
public:
  explicit TvdxDMPLineView(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  std::string GetObjectCaption() const override;

  // A line runs through the middle of a cell.
  void SetLeft(double value) override;
  void SetTop(double value) override;
  void SetWidth(double value) override;
  void SetParentFont(bool value) override;
  std::string DiffAttributes(const TvdxComponent* reference) const override;

  TvdxDMPFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TvdxDMPFontStyles value);
  bool IsFontStyleStored() const { return !ParentFont(); }

private:
  TvdxDMPFontStyles FFontStyle;
};

// Raw text sent to the printer where the object stands.
class TvdxDMPCommand : public TvdxView {
public:
  explicit TvdxDMPCommand(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  std::string GetObjectCaption() const override;

  void SetLeft(double value) override;
  void SetTop(double value) override;
  std::string DiffAttributes(const TvdxComponent* reference) const override;

  std::string Command;
};

// The page class by name and the three objects in the designer's registry as dot-matrix
// objects (kind 8); both once however often called.
void RegisterDMPClasses();
void UnregisterDMPClasses();

}  // namespace report
