// Lines, pictures, shapes and subreports: their published properties, drawing at any scale, the
// picture's loading by content and its prepared-page attributes.
#include "report/model/vdxClass_Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Diff.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxpngimage.h"

namespace report {

using vdxdiff::Attr;
using vdxdiff::Rnd;

namespace {

TPoint RoundPoint(double x, double y) { return TPoint{Rnd(x), Rnd(y)}; }

std::uint32_t LE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

enum class TPictureKind { None, Bitmap, Jpeg, Png, Metafile, Icon };

// The picture class the bytes at the stream's position stand for; the position is kept.
TPictureKind SniffPicture(TStream& stream) {
  const std::int64_t start = stream.Position();
  std::uint8_t head[100] = {};
  const std::int64_t got = stream.Read(head, sizeof head);
  stream.SetPosition(start);
  static const std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (got >= 14 && head[0] == 'B' && head[1] == 'M') return TPictureKind::Bitmap;
  if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8) return TPictureKind::Jpeg;
  if (got >= 8 && std::memcmp(head, PngSignature, 8) == 0) return TPictureKind::Png;
  if (got >= 22 && LE32(head) == 0x9AC6CDD7) return TPictureKind::Metafile;
  if (got >= 100 && LE32(head + 40) == 0x464D4520) return TPictureKind::Metafile;
  if (got >= 6 && (head[2] | (head[3] << 8)) < 2) return TPictureKind::Icon;
  return TPictureKind::None;
}

std::unique_ptr<TGraphic> NewGraphic(TPictureKind kind) {
  switch (kind) {
    case TPictureKind::Bitmap:
      return std::make_unique<TBitmap>();
    case TPictureKind::Jpeg:
      return std::make_unique<TJPEGImage>();
    case TPictureKind::Png:
      return std::make_unique<TPNGObject>();
    case TPictureKind::Icon:
      return std::make_unique<TIcon>();
    case TPictureKind::Metafile:
      return std::make_unique<TRecordedPicture>();
    default:
      return nullptr;
  }
}

// The box's own frame style as a pen: the dashed styles keep their dashes.
void UseFramePen(TCanvas& canvas, const TvdxFrame& frame, int width) {
  canvas.Pen().SetColor(frame.Color());
  canvas.Pen().SetWidth(width);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetStyle(frame.Color() == clTransparent ? psClear : DashedPen(frame.Style()));
}

void IntersectClip(TCanvas& canvas, const TRect& r) {
  if (!canvas.ClipRegion()) {
    canvas.SetClipRect(r);
    return;
  }
  std::vector<TRect> rects;
  for (const TRect& c : *canvas.ClipRegion())
    rects.push_back(TRect{std::max(c.Left, r.Left), std::max(c.Top, r.Top),
                          std::min(c.Right, r.Right), std::min(c.Bottom, r.Bottom)});
  canvas.SetClipRegion(rects);
}

}  // namespace

// TvdxCustomLineView

TvdxCustomLineView::TvdxCustomLineView(TComponent* owner) : TvdxStretcheable(owner) {
  StoredWhole = false;
}

TClass TvdxCustomLineView::StaticClass() {
  return DefineClass<TvdxCustomLineView, TvdxStretcheable>(
      "TvdxCustomLineView", [](TClassBuilder<TvdxCustomLineView>& c) {
        using L = TvdxCustomLineView;
        c.Prop("StretchMode", &L::StretchMode).Default(smDontStretch);
        c.Prop("TagStr", &L::TagStr);
      });
}

TClass TvdxLineView::StaticClass() {
  return DefineClass<TvdxLineView, TvdxCustomLineView>(
      "TvdxLineView", [](TClassBuilder<TvdxLineView>& c) {
        using L = TvdxLineView;
        c.Prop("ArrowEnd", &L::ArrowEnd).Default(false);
        c.Prop("ArrowLength", &L::ArrowLength).Default(20);
        c.Prop("ArrowSolid", &L::ArrowSolid).Default(false);
        c.Prop("ArrowStart", &L::ArrowStart).Default(false);
        c.Prop("ArrowWidth", &L::ArrowWidth).Default(5);
        c.Prop("Diagonal", &L::Diagonal).Default(false);
        c.Prop("Frame", &L::Frame, &L::SetFrame);
      });
}

std::string TvdxLineView::GetObjectCaption() const { return GlobalResources().Get("obLine"); }

void TvdxCustomLineView::ApplyDesignerFlags(int flags) {
  Diagonal = flags != 0;
  ArrowEnd = flags == 2 || flags == 4;
  ArrowStart = flags == 3 || flags == 4;
}

void TvdxCustomLineView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                              double offsetY) {
  if (!Diagonal) {
    if (Width() <= Height()) {
      SetWidth(0);
      Frame()->Typ = TvdxFrameTypes{ftLeft};
    } else {
      SetHeight(0);
      Frame()->Typ = TvdxFrameTypes{ftTop};
    }
  }
  BeginDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
  if (!Diagonal) {
    DrawFrame();
  } else {
    const TvdxFrame& frame = *Frame();
    if (frame.Color() == clTransparent || frame.Width() == 0) return;
    canvas.Brush().SetStyle(Color == clTransparent ? bsClear : bsSolid);
    if (Color != clTransparent) canvas.Brush().SetColor(Color);
    UseFramePen(canvas, frame, 1);
    DrawThickLine(canvas, FX, FY, FX1, FY1, FFrameWidth);
  }
  if (ArrowStart) DrawArrow(FX, FY, FX1, FY1);
  if (ArrowEnd) DrawArrow(FX1, FY1, FX, FY);
}

void TvdxCustomLineView::DrawArrow(double xt, double yt, double xo, double yo) {
  TCanvas& canvas = *FCanvas;
  const double length = FScaleX * ArrowLength, half = FScaleX * ArrowWidth;
  double x, y;
  TPoint corners[2];
  if (std::fabs(xt - xo) > 8) {
    // The base point lies on the line at distance `length` from the tip, toward the other end.
    const double k = (yt - yo) / (xt - xo), u = (xt * yo - yt * xo) / (xt - xo);
    const double a = 1 + k * k, b = 2 * (k * (u - yt) - xt),
                 c = xt * xt + (u - yt) * (u - yt) - length * length;
    const double root = std::sqrt(std::max(0.0, b * b - 4 * a * c));
    x = (root - b) / (2 * a);
    if ((xt < x && xo < x) || (xt > x && xo > x)) x = (-b - root) / (2 * a);
    y = u + k * x;
    if (yt != yo) {
      const double t = std::atan(k);
      corners[0] = RoundPoint(x + half * std::sin(t), y - half * std::cos(t));
      corners[1] = RoundPoint(x - half * std::sin(t), y + half * std::cos(t));
    } else {
      corners[0] = RoundPoint(x, y - half);
      corners[1] = RoundPoint(x, y + half);
    }
  } else {
    x = xt;
    y = yt - length;
    if (y < std::min(yt, yo) || y > std::max(yt, yo)) y = yt + length;
    corners[0] = RoundPoint(xt - half, y);
    corners[1] = RoundPoint(xt + half, y);
  }
  const TPoint tip = RoundPoint(xt, yt);
  if (ArrowSolid) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Frame()->Color());
    const TPoint points[] = {tip, corners[0], corners[1]};
    canvas.Polygon(points);
  } else {
    canvas.Pen().SetWidth(Rnd(Frame()->Width() * FScaleX));
    const TPoint points[] = {corners[0], tip, corners[1]};
    canvas.Polyline(points);
  }
}

// TvdxPictureView

TvdxPictureView::TvdxPictureView(TComponent* owner)
    : TvdxView(owner), FPicture(std::make_unique<TPicture>()) {
  StoredWhole = false;
  Color = clWhite;
  FPicture->OnChange = [this](TObject*) { PictureChange(); };
}

TvdxPictureView::~TvdxPictureView() = default;

TClass TvdxPictureView::StaticClass() {
  return DefineClass<TvdxPictureView, TvdxView>(
      "TvdxPictureView", [](TClassBuilder<TvdxPictureView>& c) {
        using P = TvdxPictureView;
        c.Prop("AutoSize", &P::AutoSize, &P::SetAutoSize).Default(false);
        c.Prop("Center", &P::Center).Default(false);
        c.Prop("Color", &P::Color).TypeName("TColor").Default(clWhite);
        c.Prop("Cursor", &P::Cursor).TypeName("TCursor").Default(0);
        c.Prop("DataField", &P::DataField);
        c.Prop("DataSetName", &P::DataSetName, &P::SetDataSetName);
        c.Prop("FileLink", &P::FileLink);
        c.Prop("Frame", &P::Frame, &P::SetFrame);
        c.Prop("HightQuality", &P::HightQuality).Default(false);
        c.Prop("ImageIndex", &P::ImageIndex).Stored(&P::IsImageIndexStored).Default(0);
        c.Prop("KeepAspectRatio", &P::KeepAspectRatio).Default(true);
        c.Prop("Picture", &P::Picture, &P::SetPicture).Stored(&P::IsPictureStored);
        c.Prop("Stretched", &P::Stretched).Default(true);
        c.Prop("TagStr", &P::TagStr);
        c.Prop("Transparent", &P::Transparent, &P::SetTransparent).Default(false);
        c.Prop("TransparentColor", &P::TransparentColor).TypeName("TColor").Default(clWhite);
        c.Prop("URL", &P::URL);
      });
}

std::string TvdxPictureView::GetObjectCaption() const { return GlobalResources().Get("obPicture"); }

void TvdxPictureView::SetPicture(const TPicture* value) {
  if (value) FPicture->Assign(*value);
}

void TvdxPictureView::PictureChange() {
  SetAutoSize(FAutoSize);
  PictureChanged = true;
}

void TvdxPictureView::SetAutoSize(bool value) {
  FAutoSize = value;
  if (FAutoSize && FPicture->Graphic() && !FPicture->Graphic()->Empty()) {
    SetWidth(FPicture->Width());
    SetHeight(FPicture->Height());
  }
}

void TvdxPictureView::SetTransparent(bool value) {
  FTransparent = value;
  Color = value ? clTransparent : clWhite;
}

void TvdxPictureView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                           double offsetY) {
  BeginDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  TGraphic* graphic = FPicture->Graphic();
  TRect r{FX, FY, FX1, FY1};
  if (graphic && !graphic->Empty()) {
    const double w = graphic->Width(), h = graphic->Height();
    const bool printing = canvas.IsPrinter();
    if (Stretched) {
      if (KeepAspectRatio) {
        const double kx = FDX / w, ky = FDY / h;
        if (ky > kx)
          r.Bottom = r.Top + Rnd(h * kx);
        else
          r.Right = r.Left + Rnd(w * ky);
        if (Center) {
          const int dx = (FDX + r.Left - r.Right) / 2, dy = (FDY + r.Top - r.Bottom) / 2;
          r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
        }
      }
      StretchDrawGraphic(canvas, r, graphic, printing, HightQuality, FTransparent,
                         TransparentColor);
    } else {
      canvas.Save();
      IntersectClip(canvas, TRect{FX, FY, FX1, FY1});
      if (Center) {
        r.Left += (FDX - Rnd(scaleX * w)) / 2;
        r.Top += (FDY - Rnd(scaleY * h)) / 2;
      }
      r.Right = r.Left + Rnd(scaleX * w);
      r.Bottom = r.Top + Rnd(scaleY * h);
      StretchDrawGraphic(canvas, r, graphic, printing, HightQuality, FTransparent,
                         TransparentColor);
      canvas.Restore();
    }
  }
  DrawFrame();
}

void TvdxPictureView::EvaluateData() {
  TvdxView::EvaluateData();
  if (!FileLink.empty()) {
    std::string fileName = FileLink;
    if (fileName.find('[') != std::string::npos) ExpandBrackets(fileName);
    fileName = FindFileIgnoringCase(fileName);
    if (FileExists(fileName))
      FPicture->LoadFromFile(fileName);
    else
      FPicture->TakeGraphic(nullptr);
  } else if (IsDataField() && DataSet()->IsBlobField(DataField)) {
    // An empty field reads as null: no picture, as for empty bytes.
    LoadBlob(VarToStr(DataSet()->Value(DataField)));
  }
  ReportSkippedRecords();
}

// Bytes that are no picture, or a picture that cannot be decoded, leave this row without one:
// a bad blob of one record must not cost the rows around it. An empty field is no picture to
// report.
void TvdxPictureView::LoadBlob(const std::string& content) {
  TStringStream blob(content);
  std::string reason;
  try {
    if (LoadPictureFromStream(blob, true) == vdxS_OK || content.empty()) return;
    reason = "not a picture of a known kind";
  } catch (const Exception& e) {
    FPicture->TakeGraphic(nullptr);
    reason = e.Message();
  }
  auto* report = dynamic_cast<TvdxReport*>(GetReport());
  if (report && report->OnPictureUnreadable) report->OnPictureUnreadable(this, reason);
}

void TvdxPictureView::ReportSkippedRecords() {
  // Once per picture: a run over many records would otherwise repeat the line for each.
  const auto* metafile = dynamic_cast<const TRecordedPicture*>(FPicture->Graphic());
  if (!metafile || metafile == FSkipsReported || metafile->SkippedRecords() == 0) return;
  FSkipsReported = metafile;
  if (auto* report = dynamic_cast<TvdxReport*>(GetReport()))
    report->Errors()->Add(Name() + ": " + IntToStr(metafile->SkippedRecords()) +
                          " metafile records of kinds not drawn were skipped");
}

std::int32_t TvdxPictureView::LoadPictureFromStream(TStream& stream, bool fromStart) {
  const std::int64_t start = fromStart ? 0 : stream.Position();
  stream.SetPosition(start);
  const std::int64_t size = stream.Size();
  TPictureKind kind = TPictureKind::None;
  if (size > 0) {
    if (size >= 8) {
      // A database blob header: 1, 256 and the length of what follows.
      std::uint8_t head[8];
      if (stream.Read(head, 8) != 8 || head[0] != 1 || head[1] != 0 || head[2] != 0 ||
          head[3] != 1 || std::int64_t(LE32(head + 4)) != size - 8)
        stream.SetPosition(start);
    }
    kind = SniffPicture(stream);
  }
  std::unique_ptr<TGraphic> graphic = NewGraphic(kind);
  if (!graphic) {
    FPicture->TakeGraphic(nullptr);
    return vdxE_INVALIDARG;
  }
  graphic->LoadFromStream(stream);
  FPicture->TakeGraphic(std::move(graphic));
  return vdxS_OK;
}

std::string TvdxPictureView::DiffAttributes(const TvdxComponent* reference) const {
  std::string out = TvdxView::DiffAttributes(reference);
  out += Attr("ImageIndex", IntToStr(ImageIndex));
  if (FTransparent) out += Attr("Transparent", "1");
  if (TransparentColor != clWhite)
    out += Attr("TransparentColor", IntToStr(std::int64_t(TransparentColor)));
  return out;
}

// TvdxShapeView

TvdxShapeView::TvdxShapeView(TComponent* owner) : TvdxView(owner) { StoredWhole = false; }

TClass TvdxShapeView::StaticClass() {
  return DefineClass<TvdxShapeView, TvdxView>("TvdxShapeView", [](TClassBuilder<TvdxShapeView>& c) {
    using S = TvdxShapeView;
    c.Prop("BrushStyle", &S::BrushStyle).Default(bsSolid);
    c.Prop("Color", &S::Color).TypeName("TColor").Default(clTransparent);
    c.Prop("Cursor", &S::Cursor).TypeName("TCursor").Default(0);
    c.Prop("Curve", &S::Curve).Default(0);
    c.Prop("Frame", &S::Frame, &S::SetFrame);
    c.Prop("Shape", &S::Shape).Default(skRectangle);
    c.Prop("TagStr", &S::TagStr);
    c.Prop("URL", &S::URL);
  });
}

std::string TvdxShapeView::GetObjectCaption() const { return GlobalResources().Get("obShape"); }

void TvdxShapeView::ApplyDesignerFlags(int flags) {
  if (flags > skRectangle && flags <= skDiagonal2) Shape = TvdxShapeKind(flags);
}

void TvdxShapeView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                         double offsetY) {
  TvdxFrame& frame = *Frame();
  if (frame.Style() != fsDouble) {
    DrawShape(canvas, scaleX, scaleY, offsetX, offsetY);
    return;
  }
  frame.SetStyle(fsSolid);
  const double left = Left(), top = Top(), width = Width(), height = Height();
  const double w = frame.Width();
  DrawShape(canvas, scaleX, scaleY, offsetX, offsetY);
  switch (Shape) {
    case skTriangle:
      SetBounds(left + 4 * w, top + 4 * w, width - 8 * w, height - 6 * w);
      break;
    case skDiamond:
      SetBounds(left + 3 * w, top + 3 * w, width - 6 * w, height - 6 * w);
      break;
    case skDiagonal1:
    case skDiagonal2:
      SetLeft(left + 2 * w);
      break;
    default:
      SetBounds(left + 2 * w, top + 2 * w, width - 4 * w, height - 4 * w);
  }
  DrawShape(canvas, scaleX, scaleY, offsetX, offsetY);
  frame.SetStyle(fsDouble);
  SetBounds(left, top, width, height);
}

void TvdxShapeView::DrawShape(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                              double offsetY) {
  BeginDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
  const TvdxFrame& frame = *Frame();
  UseFramePen(canvas, frame, FFrameWidth);
  canvas.Brush().SetStyle(bsSolid);
  if (BrushStyle == bsSolid) {
    if (Color == clTransparent)
      canvas.Brush().SetStyle(bsClear);
    else
      canvas.Brush().SetColor(Color);
    DrawFigure();
    return;
  }
  if (Color != clTransparent) {
    canvas.Brush().SetColor(Color);
    DrawFigure();
  }
  canvas.Brush().SetStyle(BrushStyle);
  canvas.Brush().SetColor(frame.Color());
  DrawFigure();
}

void TvdxShapeView::DrawFigure() {
  TCanvas& canvas = *FCanvas;
  switch (Shape) {
    case skRectangle:
      canvas.Rectangle(FX, FY, FX1 + 1, FY1 + 1);
      break;
    case skRoundRectangle: {
      const int corner = Curve == 0 ? std::min(FDX, FDY) / 4 : Rnd(Curve * FScaleX * 10);
      canvas.RoundRect(FX, FY, FX1 + 1, FY1 + 1, corner, corner);
      break;
    }
    case skEllipse:
      canvas.Ellipse(FX, FY, FX1 + 1, FY1 + 1);
      break;
    case skTriangle: {
      const TPoint points[] = {{FX1, FY1}, {FX, FY1}, {FX + FDX / 2, FY}};
      canvas.Polygon(points);
      break;
    }
    case skDiamond: {
      const TPoint points[] = {
          {FX + FDX / 2, FY}, {FX1, FY + FDY / 2}, {FX + FDX / 2, FY1}, {FX, FY + FDY / 2}};
      canvas.Polygon(points);
      break;
    }
    case skDiagonal1:
      DrawThickLine(canvas, FX, FY1, FX1, FY, FFrameWidth);
      break;
    case skDiagonal2:
      DrawThickLine(canvas, FX, FY, FX1, FY1, FFrameWidth);
      break;
  }
}

std::string TvdxShapeView::DiffAttributes(const TvdxComponent* reference) const {
  std::string out = TvdxView::DiffAttributes(reference);
  const auto* ref = dynamic_cast<const TvdxShapeView*>(reference);
  if (ref && Shape != ref->Shape) out += Attr("Shape", IntToStr(int(Shape)));
  return out;
}

// TvdxSubreport

TvdxSubreport::TvdxSubreport(TComponent* owner) : TvdxView(owner) {
  KeptInPreparedPages = false;
  Frame()->Typ = TvdxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
  TFont font;
  font.Assign(*Font());
  font.SetName("Tahoma");
  font.SetSize(8);
  SetFont(&font);
  Color = TColor(0xC0C0C0);
}

TvdxSubreport::~TvdxSubreport() { SetPage(nullptr); }

TClass TvdxSubreport::StaticClass() {
  return DefineClass<TvdxSubreport, TvdxView>("TvdxSubreport", [](TClassBuilder<TvdxSubreport>& c) {
    using S = TvdxSubreport;
    c.Prop("Page", &S::Page, &S::SetPage);
    c.Prop("PrintOnParent", &S::PrintOnParent).Default(false);
  });
}

std::string TvdxSubreport::GetObjectCaption() const { return GlobalResources().Get("obSubRep"); }

// The page knows the subreport that prints it, so both links are kept here.
void TvdxSubreport::SetPage(TvdxPage* value) {
  if (FPage) {
    FPage->RemoveFreeNotification(this);
    auto* page = FPage->ComponentState().Contains(csDestroying)
                     ? nullptr
                     : dynamic_cast<TvdxReportPage*>(FPage);
    if (page && page->SubReport() == this) page->SetSubReport(nullptr);
  }
  FPage = value;
  if (FPage) {
    FPage->FreeNotification(this);
    if (auto* page = dynamic_cast<TvdxReportPage*>(FPage)) page->SetSubReport(this);
  }
}

void TvdxSubreport::Notification(TComponent* component, TOperation operation) {
  TvdxView::Notification(component, operation);
  if (operation == opRemove && component == FPage) FPage = nullptr;
}

void TvdxSubreport::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                         double offsetY) {
  TvdxView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  canvas.Font().Assign(*Font());
  canvas.Brush().SetStyle(bsClear);
  canvas.TextOut(FX + 2, FY + 2, Name());
}

}  // namespace report
