// How the workspace and its margins panel look: paper and grid, the page background, every
// object through its own Draw, band frames and captions, corner and event marks, selection
// marks in XOR, and the rubber band, insertion rectangle and line crosshair drawn over the kept
// page image. Everything goes through the platform canvas, so a test or a benchmark paints the
// same on an image.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDesignerWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr TColor BandFrameColor = 0x808080;
constexpr TColor HorizontalDataCaption = 0x30A7E0;
constexpr TColor VerticalDataCaption = 0xEEBB00;
constexpr TColor DotColor = 0x808080;
constexpr TColor ScalingCornerColor = 0x808000;
constexpr TColor TransientColor = 0xC0C0C0;
constexpr int DataBandImage = 53;
constexpr int InheritedImage = 99;

void UseCaptionFont(TCanvas& canvas, double scale, bool bold, int orientation) {
  TFont& font = canvas.Font();
  font.SetName("Tahoma");
  font.SetSize(std::max(1, int(std::lround(8 * scale))));
  font.SetColor(clBlack);
  font.SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
  font.SetOrientation(orientation);
}

void DrawImageIfThere(TCanvas& canvas, int x, int y, int index) {
  const TImageList& images = GlobalResources().MainButtonImages();
  if (index < images.Count()) images.Draw(canvas, x, y, index);
}

bool HasEventHandler(const TvdxComponent& object) {
  const auto* component = ClassCast<const TvdxReportComponent>(&object);
  if (!component) return false;
  if (!component->OnBeforePrint.empty() || !component->OnAfterPrint.empty() ||
      !component->OnAfterData.empty() || !component->OnPreviewClick.empty())
    return true;
  const auto* band = ClassCast<const TvdxBand>(&object);
  return band && !band->OnAfterCalcHeight.empty();
}

bool FullyFramed(const TvdxView& view) {
  const TvdxFrameTypes& lines = view.Frame()->Typ;
  return lines.Contains(ftLeft) && lines.Contains(ftRight) && lines.Contains(ftTop) &&
         lines.Contains(ftBottom);
}

// A solid one-pixel pen of color, painting over what is there.
void UseSolidPen(TCanvas& canvas, TColor color) {
  canvas.Pen().SetColor(color);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmCopy);
}

void Stroke(TCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

int MarkSize(double scale) {
  if (scale < 0.7) return 3;
  return scale <= 1.7 ? 5 : 7;
}

}  // namespace

// ---- the workspace

void TvdxDesignerWorkspace::paintEvent(QPaintEvent* event) {
  const QRect clip = event->rect();
  const QRect visible = visibleRegion().boundingRect().united(clip);
  if (FPageImage.isNull() || FPageImageRect != visible) {
    FPageImage = QImage(visible.size(), QImage::Format_RGB32);
    FPageImageRect = visible;
    FDirty = visible;
  }
  const QRect dirty = (FDirty & clip).boundingRect();
  if (!dirty.isEmpty()) {
    TQtCanvas canvas(&FPageImage);
    canvas.Painter().translate(-FPageImageRect.topLeft());
    const TRect area{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};
    canvas.SetClipRect(area);
    RunEventHandler([&] { PaintTo(canvas, area); });
    FDirty -= dirty;
  }
  QImage frame = FPageImage.copy(clip.translated(-FPageImageRect.topLeft()));
  {
    TQtCanvas canvas(&frame);
    canvas.Painter().translate(-clip.topLeft());
    DrawTransient(canvas);
  }
  QPainter(this).drawImage(clip.topLeft(), frame);
}

void TvdxDesignerWorkspace::PaintTo(TCanvas& canvas, const TRect& clip) {
  PaintBackground(canvas, clip);
  if (Locked || !Page) return;
  if (auto* page = ClassCast<TvdxReportPage>(Page))
    page->DrawBackground(canvas, Scale, Scale, -MarginLeft * Scale, -MarginTop * Scale);
  DrawObjects(canvas);
}

void TvdxDesignerWorkspace::PaintBackground(TCanvas& canvas, const TRect& clip) {
  canvas.Brush().SetColor(PageColor);
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(clip);
  if (!ShowGrid) return;
  if (GridType == 1 || GridType == 2)
    PaintLineGrid(canvas, clip);
  else
    PaintDotGrid(canvas, clip);
}

void TvdxDesignerWorkspace::PaintDotGrid(TCanvas& canvas, const TRect& clip) {
  const double sx = GridX * Scale, sy = GridY * Scale;
  if (!(sx > 2) || !(sy > 2)) return;
  const TColor page = ColorToRGB(PageColor);
  const TColor dot = GridType == 3 ? clBlack : DotColor;
  const auto argb = [](TColor c) {
    return 0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  };
  // One row of dots is made once and drawn at every grid row within the clip.
  const int rowWidth = clip.Right - clip.Left;
  if (rowWidth <= 0) return;
  std::vector<uint32_t> row(size_t(rowWidth), argb(page));
  for (double k = std::ceil(clip.Left / sx); k * sx < std::min<double>(width(), clip.Right); ++k) {
    const int x = int(std::lround(k * sx)) - clip.Left;
    if (x >= 0 && x < rowWidth) row[size_t(x)] = argb(dot);
  }
  const TImageData image{rowWidth, 1, rowWidth * 4, row.data()};
  for (double k = std::ceil(clip.Top / sy); k * sy < std::min<double>(height(), clip.Bottom); ++k) {
    const int y = int(std::lround(k * sy));
    canvas.DrawImage({clip.Left, y, clip.Right, y + 1}, image);
  }
}

void TvdxDesignerWorkspace::PaintLineGrid(TCanvas& canvas, const TRect& clip) {
  const double step = (GridType == 1 ? 3.77953 : 9.6) * Scale;
  if (!(step > 0)) return;
  const TColor major = GridLCD ? 0xE2E2E2 : 0xE8E8E8;
  const TColor minor = major + 0x101010;
  const double extent = std::max(width(), height());
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  // Line n lies at Round(n x step); only the lines within the clip are drawn.
  const auto lines = [&](int from, int to, const std::function<void(int)>& draw) {
    for (long n = std::max(0L, long(std::floor(from / step))); n * step < extent; ++n) {
      const int at = int(std::lround(n * step));
      if (at >= to) break;
      if (at < from || (n % 10 != 0 && GridType == 1 && n % 5 != 0)) continue;
      canvas.Pen().SetColor(n % 10 == 0 ? major : minor);
      draw(at);
    }
  };
  lines(clip.Left, clip.Right, [&](int x) { Stroke(canvas, x, clip.Top, x, clip.Bottom); });
  lines(clip.Top, clip.Bottom, [&](int y) { Stroke(canvas, clip.Left, y, clip.Right, y); });
}

void TvdxDesignerWorkspace::DrawObjects(TCanvas& canvas) {
  if (IsReportPage()) Page->AlignChildren();
  for (TvdxComponent* object : ObjectList())
    if (ClassCast<TvdxReportComponent>(object)) DrawObject(canvas, object);
  if (MouseIsDown) return;
  for (TvdxComponent* object : Selection())
    if (ClassCast<TvdxReportComponent>(object)) DrawSelectionMarks(canvas, object);
}

void TvdxDesignerWorkspace::DrawObject(TCanvas& canvas, TvdxComponent* object) {
  auto* view = ClassCast<TvdxView>(object);
  if (view) view->Draw(canvas, Scale, Scale, 0, 0);
  if (auto* band = ClassCast<TvdxBand>(object)) {
    if (band->Vertical)
      DrawVerticalBand(canvas, band);
    else
      DrawHorizontalBand(canvas, band);
  } else if (view && !ClassCast<TvdxCustomLineView>(view) && ShowEdges &&
             !ClassCast<TvdxDataPage>(Page) && !FullyFramed(*view)) {
    DrawCornerMarks(canvas, object);
  }
  DrawEventMarker(canvas, object);
  if (object->IsAncestor())
    DrawImageIfThere(canvas, ScreenPixels(object->AbsLeft() + 2, Scale),
                     ScreenPixels(object->AbsTop() + 1, Scale), InheritedImage);
}

void TvdxDesignerWorkspace::DrawVerticalBand(TCanvas& canvas, TvdxComponent* object) {
  auto* band = static_cast<TvdxBand*>(object);
  band->SetTop(0);
  const int x1 = ScreenPixels(band->Left() - BandCaptionHeight, Scale);
  const int bottom = ScreenPixels(band->Height(), Scale);
  UseSolidPen(canvas, BandFrameColor);
  canvas.Brush().SetStyle(bsClear);
  canvas.Rectangle(x1, 0, ScreenPixels(band->Left() + band->Width(), Scale) + 1, bottom);
  if (ShowBandCaptions) {
    canvas.Brush().SetColor(ClassCast<TvdxDataBand>(band) ? VerticalDataCaption : clBtnFace);
    canvas.FillRect({x1 + 1, 1, ScreenPixels(band->Left(), Scale), bottom});
  }
  canvas.Brush().SetStyle(bsClear);
  UseCaptionFont(canvas, Scale, false, 900);
  const int w1 = canvas.TextWidth(band->Name());
  canvas.TextOut(x1 + 2, w1 + 4, band->Name());
  UseCaptionFont(canvas, Scale, true, 900);
  const std::string title = GlobalResources().Get(band->GetBandTitle()) + ": ";
  const int w2 = canvas.TextWidth(title);
  canvas.TextOut(x1 + 2, w2 + w1 + 6, title);
  UseCaptionFont(canvas, Scale, false, 0);
}

void TvdxDesignerWorkspace::DrawHorizontalBand(TCanvas& canvas, TvdxComponent* object) {
  auto* band = static_cast<TvdxBand*>(object);
  band->SetLeft(0);
  const int y1 = ScreenPixels(band->Top() - BandCaptionHeight, Scale);
  const int right = ScreenPixels(band->Width(), Scale);
  UseSolidPen(canvas, BandFrameColor);
  canvas.Brush().SetStyle(bsClear);
  canvas.Rectangle(0, y1, right + 1, ScreenPixels(band->Top() + band->Height(), Scale) + 1);
  auto* data = ClassCast<TvdxDataBand>(band);
  if (ShowBandCaptions) {
    canvas.Brush().SetColor(data ? HorizontalDataCaption : clBtnFace);
    canvas.FillRect({1, y1 + 1, right, ScreenPixels(band->Top(), Scale)});
  }
  canvas.Brush().SetStyle(bsClear);
  UseCaptionFont(canvas, Scale, true, 0);
  canvas.TextOut(6, y1 + 2, GlobalResources().Get(band->GetBandTitle()));
  UseCaptionFont(canvas, Scale, false, 0);
  canvas.TextOut(canvas.PenPos().X, y1 + 2, ": " + band->Name());
  if (data && ShowBandCaptions) {
    const auto* report = dynamic_cast<const TvdxReport*>(band->GetReport());
    std::string alias;
    if (data->DataSet())
      alias = report ? report->GetAlias(data->DataSet()) : data->DataSetName();
    else if (data->RowCount() != 0)
      alias = std::to_string(data->RowCount());
    if (!alias.empty()) {
      const int w = canvas.TextWidth(alias);
      canvas.TextOut(right - w - 3, y1 + 3, alias);
      if (Scale > 0.7)
        DrawImageIfThere(canvas, right - w - 24, y1 + int(std::lround(2 * Scale)), DataBandImage);
    }
  }
  if (data && data->Columns > 1) {
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetStyle(psDot);
    for (int i = 0; i < data->Columns; ++i) {
      const double left = i * (data->ColumnWidth + data->ColumnGap);
      canvas.Rectangle(ScreenPixels(left, Scale), ScreenPixels(band->Top(), Scale),
                       ScreenPixels(left + data->ColumnWidth, Scale),
                       ScreenPixels(band->Top() + band->Height(), Scale));
    }
    canvas.Pen().SetStyle(psSolid);
  }
  if (const auto* group = ClassCast<TvdxGroupHeader>(band); group && ShowBandCaptions) {
    const int w = canvas.TextWidth(group->Condition);
    canvas.TextOut(right - w - 3, y1 + 3, group->Condition);
  }
}

void TvdxDesignerWorkspace::DrawCornerMarks(TCanvas& canvas, TvdxComponent* object) {
  const double l = object->AbsLeft(), t = object->AbsTop();
  const double r = l + object->Width(), b = t + object->Height();
  const auto px = [this](double v) { return ScreenPixels(v, Scale); };
  UseSolidPen(canvas, clBlack);
  const double strokes[8][4] = {{l, t + 3, l, t}, {l, t, l + 4, t}, {l, b - 3, l, b},
                                {l, b, l + 4, b}, {r - 3, t, r, t}, {r, t, r, t + 4},
                                {r - 3, b, r, b}, {r, b, r, b - 4}};
  for (const auto& s : strokes) Stroke(canvas, px(s[0]), px(s[1]), px(s[2]), px(s[3]));
}

void TvdxDesignerWorkspace::DrawEventMarker(TCanvas& canvas, TvdxComponent* object) {
  if (!HasEventHandler(*object)) return;
  const auto* band = ClassCast<const TvdxBand>(object);
  const double d = band && !band->Vertical ? 2 - BandCaptionHeight : 0;
  const double l = object->AbsLeft(), t = object->AbsTop();
  UseSolidPen(canvas, clRed);
  for (int i = 0; i < 4; ++i) {
    const double x = l + 2 + i, y = t + d + 1 + i;
    Stroke(canvas, ScreenPixels(x, Scale), ScreenPixels(y, Scale), ScreenPixels(x, Scale),
           ScreenPixels(y + 7 - 2 * i, Scale));
  }
}

void TvdxDesignerWorkspace::DrawSelectionMarks(TCanvas& canvas, TvdxComponent* object) {
  const int n = MarkSize(Scale);
  const double l = object->AbsLeft(), t = object->AbsTop();
  const double w = object->Width(), h = object->Height();
  const bool line = ClassCast<TvdxCustomLineView>(object) != nullptr;
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmXor);
  const auto mark = [&](double x, double y, TColor color) {
    canvas.Pen().SetColor(color);
    const int left = ScreenPixels(x, Scale) - n / 2, top = ScreenPixels(y, Scale) - n / 2;
    for (int row = 0; row < n; ++row) Stroke(canvas, left, top + row, left + n, top + row);
  };
  mark(l, t, clWhite);
  if (!line) {
    mark(l + w, t, clWhite);
    mark(l, t + h, clWhite);
  }
  const bool scales = SelectedCount() > 1 && ScalingCorner(Selection()) == object;
  mark(l + w, t + h, scales ? ScalingCornerColor : clWhite);
  if (SelectedCount() == 1 && !line) {
    mark(l + w / 2, t, clWhite);
    mark(l + w / 2, t + h, clWhite);
    mark(l, t + h / 2, clWhite);
    mark(l + w, t + h / 2, clWhite);
  }
  canvas.Pen().SetMode(pmCopy);
}

void TvdxDesignerWorkspace::DrawTransient(TCanvas& canvas) {
  canvas.Brush().SetStyle(bsClear);
  canvas.Pen().SetWidth(1);
  if (Mode == wmRubberBand && MouseIsDown) {
    canvas.Pen().SetMode(pmXor);
    canvas.Pen().SetColor(TransientColor);
    canvas.Pen().SetStyle(psDot);
    canvas.Rectangle(int(std::lround(BandRect.Left)), int(std::lround(BandRect.Top)),
                     int(std::lround(BandRect.Right)), int(std::lround(BandRect.Bottom)));
  } else if (Mode == wmInsert && InsertState == 1) {
    canvas.Pen().SetMode(pmCopy);
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetStyle(psDot);
    const double l = std::min(InsertLeft, InsertLeft + InsertWidth);
    const double t = std::min(InsertTop, InsertTop + InsertHeight);
    const double r = std::max(InsertLeft, InsertLeft + InsertWidth);
    const double b = std::max(InsertTop, InsertTop + InsertHeight);
    canvas.Rectangle(ScreenPixels(l, Scale), ScreenPixels(t, Scale), ScreenPixels(r, Scale) + 1,
                     ScreenPixels(b, Scale) + 1);
  } else if (Mode == wmDrawLine && InsertState == 1) {
    canvas.Pen().SetMode(pmXor);
    canvas.Pen().SetColor(TransientColor);
    canvas.Pen().SetStyle(psSolid);
    const int sx = ScreenPixels(InsertLeft, Scale), sy = ScreenPixels(InsertTop, Scale);
    int x = sx, y = sy;
    if (MouseIsDown) {
      double w = InsertWidth, h = InsertHeight;
      if (InsertFlags == 0) (std::fabs(w) > std::fabs(h) ? h : w) = 0;
      x = ScreenPixels(InsertLeft + w, Scale);
      y = ScreenPixels(InsertTop + h, Scale);
      Stroke(canvas, sx, sy, x, y);
    }
    Stroke(canvas, x - 4, y, x + 5, y);
    Stroke(canvas, x, y - 4, x, y + 5);
  }
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetStyle(psSolid);
}

// ---- the margins panel

TMarginsPanel::TMarginsPanel(TvdxDesignerWorkspace* workspace, QWidget* parent)
    : QWidget(parent), Workspace(workspace) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void TMarginsPanel::paintEvent(QPaintEvent*) {
  TQtCanvas canvas(this);
  PaintTo(canvas);
}

void TMarginsPanel::PaintTo(TCanvas& canvas) {
  const int w = width(), h = height();
  const double scale = Workspace->Scale;
  canvas.Brush().SetColor(Color);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Pen().SetColor(0x505050);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmCopy);
  canvas.Rectangle(0, 0, w - 1, h - 1);
  const TPoint shadow[] = {{1, h - 1}, {w - 1, h - 1}, {w - 1, 0}};
  canvas.Polyline(shadow);
  canvas.Pen().SetColor(0x808080);
  Stroke(canvas, 0, h - 1, 1, h - 1);
  Stroke(canvas, w - 1, 0, w, 0);
  const int l = ScreenPixels(Workspace->MarginLeft, scale);
  const int t = ScreenPixels(Workspace->MarginTop, scale);
  const int r = w - ScreenPixels(Workspace->MarginRight, scale) + 1;
  const int b = h - ScreenPixels(Workspace->MarginBottom, scale) + 1;
  canvas.Pen().SetColor(TransientColor);
  canvas.Pen().SetStyle(psDot);
  canvas.Brush().SetStyle(bsClear);
  const TPoint frame[] = {{l - 1, t - 1}, {l - 1, b}, {r, b}, {r, t - 1}, {l - 1, t - 1}};
  canvas.Polyline(frame);
}

}  // namespace report
