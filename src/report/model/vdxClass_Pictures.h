// The printable objects besides text: lines with arrowheads, pictures (from the template, a file
// or a blob, recognised by their first bytes), geometric shapes and the subreport placeholder.
// What the engine does with a subreport, and the prepared pages' picture cache, live elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "report/model/vdxClass_Views.h"

class TPicture;
class TStream;

namespace report {

PUBLISHED_ENUM(TvdxShapeKind, skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond,
               skDiagonal1, skDiagonal2);

// The results LoadPictureFromStream answers, as the picture cache expects them.
inline constexpr std::int32_t vdxS_OK = 0;
inline constexpr std::int32_t vdxE_INVALIDARG = std::int32_t(0x80070057);

// A straight line along the object's box: horizontal or vertical (its frame's single side) unless
// Diagonal, from corner to corner; arrowheads at either end.
class TvdxCustomLineView : public TvdxStretcheable {
public:
  explicit TvdxCustomLineView(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // A line that is not Diagonal first becomes vertical (Width 0, left side) when Width <=
  // Height, else horizontal (Height 0, top side); the change stays on the object.
  void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
            double offsetY) override;

  bool Diagonal = false;
  bool ArrowStart = false;
  bool ArrowEnd = false;
  // Pixels at 96 dpi: tip to base, and half the base.
  std::int32_t ArrowLength = 20;
  std::int32_t ArrowWidth = 5;
  bool ArrowSolid = false;

protected:
  // The palette's line kinds: 0 straight, 1 diagonal, 2 diagonal with an arrowhead at the end,
  // 3 at the start, 4 at both ends.
  void ApplyDesignerFlags(int flags) override;

private:
  void DrawArrow(double xt, double yt, double xo, double yo);
};

class TvdxLineView : public TvdxCustomLineView {
public:
  using TvdxCustomLineView::TvdxCustomLineView;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // The designer's name of the kind, from the resources ("obLine").
  std::string GetObjectCaption() const override;
};

class TvdxPictureView : public TvdxView {
public:
  explicit TvdxPictureView(TComponent* owner);
  ~TvdxPictureView() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The designer's name of the kind, from the resources ("obPicture").
  std::string GetObjectCaption() const override;
  void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
            double offsetY) override;
  // Loads FileLink (its bracketed expressions expanded) or, for a blob field, the field's bytes;
  // a metafile whose records were not all drawn gets a line in the report's Errors, once.
  void EvaluateData() override;
  std::string DiffAttributes(const TvdxComponent* reference) const override;

  // Picks the picture class by the stream's first bytes (after a database blob header, which
  // is skipped) and loads the picture from there: vdxS_OK. An unrecognised stream clears the
  // picture: vdxE_INVALIDARG. A damaged picture of a recognised kind raises that kind's error.
  std::int32_t LoadPictureFromStream(TStream& stream, bool fromStart);

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture* value);
  bool AutoSize() const { return FAutoSize; }
  // On with a picture loaded: Width and Height become the picture's size in pixels.
  void SetAutoSize(bool value);
  bool Transparent() const { return FTransparent; }
  // Also sets Color: clTransparent when on, white when off.
  void SetTransparent(bool value);

  bool Center = false;
  bool Stretched = true;
  bool KeepAspectRatio = true;
  TColor TransparentColor = clWhite;
  bool HightQuality = false;
  std::string FileLink;
  // The entry of the prepared pages' picture cache that holds the picture.
  std::int32_t ImageIndex = 0;
  // Whether the template form carries the picture (on) and ImageIndex (off): the prepared-page
  // store switches both while it copies the view, since its pictures live in the picture cache.
  bool PictureStored = true;
  bool ImageIndexStored = false;
  bool IsPictureStored() const { return PictureStored; }
  bool IsImageIndexStored() const { return ImageIndexStored; }
  // Set by every change of the picture; the prepared pages' store clears it once it has cached
  // the picture under ImageIndex.
  bool PictureChanged = false;

private:
  void PictureChange();
  // A metafile picture whose player skipped records of kinds it does not draw gets a line in
  // the report's Errors naming the object and the count.
  void ReportSkippedRecords();
  void LoadBlob(const std::string& content);

  std::unique_ptr<TPicture> FPicture;
  bool FAutoSize = false;
  bool FTransparent = false;
  const TGraphic* FSkipsReported = nullptr;
};

class TvdxShapeView : public TvdxView {
public:
  explicit TvdxShapeView(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The designer's name of the kind, from the resources ("obShape").
  std::string GetObjectCaption() const override;
  // A frame of fsDouble draws the figure twice: at its bounds and inset by the frame width.
  void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
            double offsetY) override;
  std::string DiffAttributes(const TvdxComponent* reference) const override;

  TvdxShapeKind Shape = skRectangle;
  // The rounded rectangle's corner size is Curve x 10 pixels at 96 dpi; 0: a quarter of the
  // shorter side.
  std::int32_t Curve = 0;

protected:
  // The palette's flags are the figure; a number that is no figure keeps the rectangle.
  void ApplyDesignerFlags(int flags) override;

private:
  void DrawShape(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  void DrawFigure();
};

// The place where the engine prints another report page; never reaches prepared pages.
class TvdxSubreport : public TvdxView {
public:
  explicit TvdxSubreport(TComponent* owner);
  ~TvdxSubreport() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The designer's name of the kind, from the resources ("obSubRep").
  std::string GetObjectCaption() const override;
  // The view, then its name in its font at (X + 2, Y + 2).
  void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
            double offsetY) override;

  TvdxPage* Page() const { return FPage; }
  void SetPage(TvdxPage* value);
  bool PrintOnParent = false;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TvdxPage* FPage = nullptr;
};

}  // namespace report
