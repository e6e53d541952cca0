// What a page of the PDF export shows: lines with arrows, shapes and check boxes as paths, memos
// as text (vdxExportPDF_Memo.cpp), and every other view drawn by itself onto a bitmap that goes
// into the content as an inline JPEG.
// Coordinates come from pixels at 96 dpi measured from the paper's corner; PDF's y axis runs up.
#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportPDF_Emitter.h"
#include "report/model/vdxChBox.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"

namespace report {

using vdxpdf::AppendNumber;
using vdxpdf::Number;
using vdxpdf::PdfPointsPerPixel;

namespace {

// The most a view's picture may take: beyond it the view is refused, not drawn.
constexpr double PdfMaxPictureBytes = 256.0 * 1024 * 1024;
constexpr double PdfCurveOut = 1.5522847498;
constexpr double PdfCurveIn = 0.4477152502;

// A point already in PDF points.
std::string PdfPoint(double x, double y) {
  std::string text;
  AppendNumber(text, x);
  text += ' ';
  AppendNumber(text, y);
  return text;
}

std::string PdfWidthLine(double width) { return Number(width) + " w"; }

// Halves go to the even neighbour, as everywhere in the export.
double PdfRoundEven(double value) { return std::nearbyint(value); }

// The picture path draws a view without its frame, which is drawn as paths afterwards; the
// frame's width comes back however the drawing ends.
class TFrameWidthHidden {
public:
  explicit TFrameWidthHidden(TvdxFrame& frame) : FFrame(frame), FWidth(frame.Width()) {
    if (FWidth > 0) FFrame.SetWidth(0);
  }
  ~TFrameWidthHidden() {
    if (FWidth > 0) FFrame.SetWidth(FWidth);
  }
  TFrameWidthHidden(const TFrameWidthHidden&) = delete;
  TFrameWidthHidden& operator=(const TFrameWidthHidden&) = delete;

private:
  TvdxFrame& FFrame;
  const double FWidth;
};

}  // namespace

std::string TvdxPDFExport::ColorText(TColor color) {
  if (!FLastColorText.empty() && color == FLastColor) return FLastColorText;
  FLastColor = color;
  if (color == 0) {
    FLastColorText = "0 0 0";
  } else if (color == 0xFFFFFF) {
    FLastColorText = "1 1 1";
  } else {
    const TColor rgb = ColorToRGB(color);
    FLastColorText = Number((rgb & 0xFF) / 255.0) + " " + Number(((rgb >> 8) & 0xFF) / 255.0) +
                     " " + Number(((rgb >> 16) & 0xFF) / 255.0);
  }
  return FLastColorText;
}

std::string TvdxPDFExport::DashPattern(TvdxFrameStyle style, double width) {
  const double l6 = width * 6;
  const double l2 = width * 2;
  std::vector<double> dashes;
  switch (style) {
    case fsDash:
      dashes = {l6};
      break;
    case fsDot:
      dashes = {l2, l6};
      break;
    case fsDashDot:
      dashes = {l6, l6, l2, l6};
      break;
    case fsDashDotDot:
      dashes = {l6, l6, l2, l6, l2, l6};
      break;
    default:
      break;
  }
  std::string text = "[";
  for (const double dash : dashes) {
    AppendNumber(text, dash);
    text += ' ';
  }
  return text + "] 0 d";
}

double TvdxPDFExport::X(double x) const { return x * PdfPointsPerPixel + FMarginLeft; }

double TvdxPDFExport::Y(double y) const {
  return (FPageHeight - FMarginTop) - y * PdfPointsPerPixel;
}

std::string TvdxPDFExport::Pt(double x, double y) const { return PdfPoint(X(x), Y(y)); }

void TvdxPDFExport::Op(std::string_view text) {
  EndText();
  FDraft.Ops.append(text).append("\r\n");
}

void TvdxPDFExport::Op(std::string_view operands, std::string_view op) {
  EndText();
  vdxpdf::AppendOp(FDraft.Ops, operands, op);
}

void TvdxPDFExport::FillColorOp(const std::string& color) {
  Op(color, "rg");
  const size_t at = FDraft.Ops.size();
  FDraft.Steps.push_back(
      {TvdxPDFPageDraft::TStepKind::FillColor, at, at - color.size() - 5, color.size()});
}

void TvdxPDFExport::EndText() {
  if (!FTextMayBeOpen) return;
  FTextMayBeOpen = false;
  FDraft.Steps.push_back({TvdxPDFPageDraft::TStepKind::EndText, FDraft.Ops.size(), 0, 0});
}

void TvdxPDFExport::OpNumbers(std::initializer_list<double> operands, std::string_view op) {
  EndText();
  vdxpdf::AppendOpNumbers(FDraft.Ops, operands, op);
}

void TvdxPDFExport::ExportView(TvdxView& view) {
  const double left = view.AbsLeft();
  const double top = view.AbsTop();
  const TvdxPDFCorners corners{X(left), Y(top), X(left + view.Width()), Y(top + view.Height())};
  if (!view.URL.empty()) AddLink(view.URL, corners);
  auto* memo = ClassCast<TvdxCustomMemoView>(&view);
  const bool solidOrClear = view.BrushStyle == bsSolid || view.BrushStyle == bsClear;
  if (memo && solidOrClear &&
      !(memo->AllowHTMLTags && HTMLTags && memo->GetText().find(u'<') != std::u16string::npos)) {
    DrawMemo(*memo);
  } else if (auto* line = ClassCast<TvdxCustomLineView>(&view)) {
    DrawLine(*line);
  } else if (auto* shape = ClassCast<TvdxShapeView>(&view)) {
    DrawShape(*shape, corners);
  } else if (auto* box = ClassCast<TvdxCheckBoxView>(&view)) {
    DrawCheckBox(*box);
  } else if ((view.Name() != "_pagebackground" || Background) && view.Width() > 0 &&
             view.Height() > 0) {
    DrawPicture(view, corners);
  }
}

void TvdxPDFExport::DrawLine(TvdxCustomLineView& line) {
  const TvdxFrame& frame = *line.Frame();
  const double left = line.AbsLeft();
  const double top = line.AbsTop();
  const double right = left + line.Width();
  const double bottom = top + line.Height();
  Op(DashPattern(frame.Style(), frame.Width()));
  Op(ColorText(frame.Color()) + " RG");
  Op(PdfWidthLine(frame.Width() * PdfPointsPerPixel));
  Op(Pt(left, top) + " m");
  Op(Pt(right, bottom) + " l");
  Op("S");
  if (line.ArrowStart) DrawArrow(line, X(left), Y(top), X(right), Y(bottom));
  if (line.ArrowEnd) DrawArrow(line, X(right), Y(bottom), X(left), Y(top));
}

// The arrowhead's base lies on the line at the arrow's length from the tip, towards the other
// end; its corners stand off the line by half the arrow's width on either side.
void TvdxPDFExport::DrawArrow(TvdxCustomLineView& line, double tipX, double tipY, double otherX,
                              double otherY) {
  const double length = line.ArrowLength * PdfPointsPerPixel;
  const double halfWidth = line.ArrowWidth * PdfPointsPerPixel;
  double baseX = tipX;
  double baseY = tipY;
  double c1x, c1y, c2x, c2y;
  if (otherX == tipX) {
    baseY = otherY > tipY - length ? tipY + length : tipY - length;
    c1x = baseX - halfWidth;
    c2x = baseX + halfWidth;
    c1y = c2y = baseY;
  } else {
    const double slope = (otherY - tipY) / (otherX - tipX);
    const double step = length / std::sqrt(1 + slope * slope);
    baseX = tipX + step;
    if (baseX < std::min(tipX, otherX) || baseX > std::max(tipX, otherX)) baseX = tipX - step;
    baseY = tipY + slope * (baseX - tipX);
    if (slope == 0) {
      c1x = c2x = baseX;
      c1y = baseY - halfWidth;
      c2y = baseY + halfWidth;
    } else {
      const double angle = std::atan(slope);
      c1x = baseX + halfWidth * std::sin(angle);
      c1y = baseY - halfWidth * std::cos(angle);
      c2x = baseX - halfWidth * std::sin(angle);
      c2y = baseY + halfWidth * std::cos(angle);
    }
  }
  const TvdxFrame& frame = *line.Frame();
  Op(DashPattern(frame.Style(), frame.Width()));
  Op(PdfPoint(c1x, c1y) + " m");
  Op(PdfPoint(tipX, tipY) + " l");
  Op(PdfPoint(c2x, c2y) + " l");
  if (line.ArrowSolid) {
    Op("1 j");
    FillColorOp(ColorText(frame.Color()));
    Op("b");
  } else {
    Op("S");
  }
}

void TvdxPDFExport::DrawShape(TvdxShapeView& shape, const TvdxPDFCorners& corners) {
  const TvdxFrame& frame = *shape.Frame();
  const double l = shape.AbsLeft();
  const double t = shape.AbsTop();
  const double w = shape.Width();
  const double h = shape.Height();
  const double r = l + w;
  const double b = t + h;
  Op(DashPattern(frame.Style(), frame.Width()));
  Op(ColorText(frame.Color()) + " RG");
  Op(PdfWidthLine(frame.Width() * PdfPointsPerPixel));
  if (shape.Shape == skDiagonal1 || shape.Shape == skDiagonal2) {
    const bool rising = shape.Shape == skDiagonal1;
    Op(Pt(l, rising ? b : t) + " m");
    Op(Pt(r, rising ? t : b) + " l");
    Op("S");
    return;
  }
  FillColorOp(ColorText(shape.Color));
  const auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
    Op(Pt(x1, y1) + " " + Pt(x2, y2) + " " + Pt(x3, y3) + " c");
  };
  switch (shape.Shape) {
    case skRoundRectangle: {
      const double radius = shape.Curve != 0 ? shape.Curve * 3.74 : 7.48;
      const double q = radius / 2;
      Op(Pt(l + radius, b) + " m");
      Op(Pt(r - radius, b) + " l");
      curve(r - q, b, r, b - q, r, b - radius);
      Op(Pt(r, t + radius) + " l");
      curve(r, t + q, r - q, t, r - radius, t);
      Op(Pt(l + radius, t) + " l");
      curve(l + q, t, l, t + q, l, t + radius);
      Op(Pt(l, b - radius) + " l");
      curve(l, b - q, l + q, b, l + radius, b);
      break;
    }
    case skEllipse: {
      const double a = w / 2;
      const double e = h / 2;
      Op(Pt(l + 2 * a, t + e) + " m");
      curve(l + 2 * a, t + PdfCurveOut * e, l + PdfCurveOut * a, t + 2 * e, l + a, t + 2 * e);
      curve(l + PdfCurveIn * a, t + 2 * e, l, t + PdfCurveOut * e, l, t + e);
      curve(l, t + PdfCurveIn * e, l + PdfCurveIn * a, t, l + a, t);
      curve(l + PdfCurveOut * a, t, l + 2 * a, t + PdfCurveIn * e, l + 2 * a, t + e);
      break;
    }
    case skTriangle:
      Op(Pt(l + w / 2, t) + " m " + Pt(r, b) + " l " + Pt(l, b) + " l " + Pt(l + w / 2, t) + " l");
      break;
    case skDiamond:
      Op(Pt(l + w / 2, t) + " m " + Pt(r, t + h / 2) + " l " + Pt(l + w / 2, b) + " l " +
         Pt(l, t + h / 2) + " l " + Pt(l + w / 2, t) + " l");
      break;
    default: {
      Op(PdfPoint(corners.Left, corners.Bottom) + " ");
      Op(PdfPoint(w * PdfPointsPerPixel, h * PdfPointsPerPixel) + " re");
      break;
    }
  }
  Op(shape.Color == clTransparent ? "S" : "B");
}

void TvdxPDFExport::DrawCheckBox(TvdxCheckBoxView& box) {
  if (!box.Checked) return;
  const TvdxFrame& frame = *box.Frame();
  const double l = box.AbsLeft();
  const double t = box.AbsTop();
  const double w = box.Width();
  const double h = box.Height();
  Op("[] 0 d");
  Op(ColorText(frame.Color()) + " RG");
  Op(PdfWidthLine(frame.Width() * PdfPointsPerPixel * 2));
  FillColorOp(ColorText(box.Color));
  Op(Pt(l + w / 8, t + h / 2) + " m " + Pt(l + w / 3, t + h - h / 4) + " l " +
     Pt(l + w - w / 4, t + h / 7) + " l");
  const TvdxFrameTypes all{ftLeft, ftRight, ftTop, ftBottom};
  if (frame.Typ * all == all)
    Op(Pt(l, t) + " m " + Pt(l + w, t) + " l " + Pt(l + w, t + h - 3) + " l " + Pt(l, t + h - 3) +
       " l " + Pt(l, t) + " l");
  Op(box.Color == clTransparent ? "S" : "B");
}

void TvdxPDFExport::DrawPicture(TvdxView& view, const TvdxPDFCorners& corners) {
  {
    TFrameWidthHidden hidden(*view.Frame());
    const double left = view.AbsLeft();
    const double top = view.AbsTop();
    const TvdxFloatRect rect = view.GetAbsRect();
    const double rw = rect.Right - rect.Left;
    const double rh = rect.Bottom - rect.Top;
    // A view that paints beyond its bounds (a barcode's digits) moves the picture's corner.
    double dx = 0;
    if (rw != view.Width() && rect.Left != left)
      dx = rect.Right != left + view.Width() ? (rw - view.Width()) / 2 : rw - view.Width();
    double dy = 0;
    if (rh != view.Height() && rect.Top != top)
      dy = rect.Bottom != top + view.Height() ? (rh - view.Height()) / 2 : rh - view.Height();

    const bool solidOrClear = view.BrushStyle == bsSolid || view.BrushStyle == bsClear;
    double scale = (PrintOptimized || ClassCast<TvdxCustomMemoView>(&view)) && solidOrClear ? 3 : 1;
    double extraX = 0;
    const bool barcode = view.ClassName() == "TvdxBarCodeView";
    if (barcode && !PrintOptimized) {
      scale = 2;
      extraX = 2;
    }
    const double width = PdfRoundEven(scale + scale * rw);
    const double height = PdfRoundEven(scale + scale * rh);
    if (!(width >= 1 && height >= 1)) return;
    if (width * height * 3 > PdfMaxPictureBytes)
      throw Exception("The picture of \"" + view.Name() + "\" would take " +
                      std::to_string(int64_t(width)) + " x " + std::to_string(int64_t(height)) +
                      " pixels, more than 256 MiB");

    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(int(width), int(height));
    view.Draw(bitmap.Canvas(), scale, scale, extraX - PdfRoundEven((left - dx) * scale),
              -PdfRoundEven((top - dy) * scale));

    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    const bool vector =
        barcode || ClassCast<TvdxCustomLineView>(&view) || ClassCast<TvdxShapeView>(&view);
    jpeg.SetCompressionQuality(std::clamp(Quality + (vector ? 5 : 0), 1, 100));
    TMemoryStream encoded;
    jpeg.SaveToStream(encoded);

    Op("q");
    Op((rw == 0 ? std::string("1") : Number(rw * PdfPointsPerPixel)) + " 0 0 " +
       (rh == 0 ? std::string("1") : Number(rh * PdfPointsPerPixel)) + " " +
       Pt(left - dx, top - dy + rh) + " cm");
    Op("BI");
    Op("/W " + std::to_string(int(width)));
    Op("/H " + std::to_string(int(height)));
    Op("/CS /RGB");
    Op("/BPC 8");
    Op("/I true");
    Op("/F [/DCT]");
    // One blank, and only one, separates the operator from the image's first byte.
    FDraft.Ops.append("ID ");
    FDraft.Ops.append(reinterpret_cast<const char*>(encoded.Memory()), size_t(encoded.Size()));
    Op("");
    Op("EI");
    Op("Q");
  }
  DrawFrame(view, corners);
}

void TvdxPDFExport::DrawFrame(TvdxView& view, const TvdxPDFCorners& c) {
  const TvdxFrame& frame = *view.Frame();
  if (frame.Typ.Empty() || frame.Color() == clTransparent) return;
  Op(ColorText(frame.Color()) + " RG");
  const auto stroke = [&](double x1, double y1, double x2, double y2) {
    Op(PdfPoint(x1, y1) + " m");
    Op(PdfPoint(x2, y2) + " l");
    Op("S");
  };
  // (dx, dy): the unit step from the side out of the box. A double side is two lines of the
  // side's width, one line's width outside and inside it, as the preview draws it: the outer
  // one reaches past the corners and the inner one stops short of them where the sides meet.
  const auto side = [&](TvdxFrameType type, const TvdxFrameLine& line, double x1, double y1,
                        double x2, double y2, double dx, double dy) {
    if (!frame.Typ.Contains(type)) return;
    Op(DashPattern(line.Style, line.Width));
    const double w = line.Width * PdfPointsPerPixel;
    Op(PdfWidthLine(w));
    if (line.Style != fsDouble) return stroke(x1, y1, x2, y2);
    const double ux = (x2 - x1) / std::max(std::hypot(x2 - x1, y2 - y1), 1e-9);
    const double uy = (y2 - y1) / std::max(std::hypot(x2 - x1, y2 - y1), 1e-9);
    for (const double out : {w, -w})
      stroke(x1 + dx * out - ux * out, y1 + dy * out - uy * out, x2 + dx * out + ux * out,
             y2 + dy * out + uy * out);
  };
  side(ftTop, *frame.TopLine(), c.Left, c.Top, c.Right, c.Top, 0, 1);
  side(ftRight, *frame.RightLine(), c.Right, c.Top, c.Right, c.Bottom, 1, 0);
  side(ftBottom, *frame.BottomLine(), c.Left, c.Bottom, c.Right, c.Bottom, 0, -1);
  side(ftLeft, *frame.LeftLine(), c.Left, c.Top, c.Left, c.Bottom, -1, 0);
}

}  // namespace report
