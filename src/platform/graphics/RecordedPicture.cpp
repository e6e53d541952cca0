// The recorded picture: a canvas whose primitives become replayable calls, each with a copy of
// the tools it painted with, and their replay through the public calls of another canvas.
#include "platform/graphics/RecordedPicture.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileWriter.h"
#include "platform/rtl/Streams.h"

namespace {

inline constexpr const char* NoFileForm = "A recorded picture cannot be written as a file";

}  // namespace

// The tools a call painted with.
struct TRecordedPicture::TTools {
  TPen Pen;
  TBrush Brush;
  TFont Font;
};

struct TRecordedPicture::TMapping {
  TRect Target;
  int Width = 1;
  int Height = 1;
  // The target's own clip region, which every recorded clip stays inside.
  std::optional<std::vector<TRect>> BaseClip;
  // States the replayed calls saved and have not restored yet.
  mutable int Saved = 0;

  int X(int x) const { return Target.Left + MulDiv(x, Target.Width(), Width); }
  int Y(int y) const { return Target.Top + MulDiv(y, Target.Height(), Height); }
  TPoint Map(TPoint p) const { return {X(p.X), Y(p.Y)}; }
  TRect Map(const TRect& r) const { return {X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }
  int ScaleX(int length) const { return MulDiv(length, Target.Width(), Width); }
  int ScaleY(int length) const { return MulDiv(length, Target.Height(), Height); }

  // The recorded clip region mapped and kept inside the base clip; none: the base clip.
  void Clip(TCanvas& target, const std::optional<std::vector<TRect>>& recorded) const {
    if (!recorded) {
      if (BaseClip)
        target.SetClipRegion(*BaseClip);
      else
        target.ResetClip();
      return;
    }
    std::vector<TRect> region;
    for (const TRect& r : *recorded) {
      const TRect mapped = Map(r);
      if (!BaseClip) {
        region.push_back(mapped);
        continue;
      }
      for (const TRect& base : *BaseClip)
        if (TRect common; IntersectRect(common, mapped, base)) region.push_back(common);
    }
    target.SetClipRegion(region);
  }

  void Apply(TCanvas& target, const TTools& tools) const {
    target.Pen().Assign(tools.Pen);
    if (tools.Pen.Width() > 1) target.Pen().SetWidth(std::max(1, ScaleY(tools.Pen.Width())));
    target.Brush().Assign(tools.Brush);
    target.Font().Assign(tools.Font);
    target.Font().SetHeight(ScaleY(target.Font().Height()));
    // The recorded text is already the symbol font's characters in the face that draws them.
    if (IsSymbolFamily(tools.Font.Name())) target.Font().SetName("DejaVu Sans");
  }
};

// Records into the picture's call list.
class TRecordedPicture::TRecorder : public TCanvas {
public:
  explicit TRecorder(std::vector<TCall>& calls) : TCanvas(96, 96), FCalls(calls) {}

protected:
  void DoLine(TPoint from, TPoint to) override {
    Paint([=](TCanvas& t, const TMapping& m) {
      const TPoint a = m.Map(from), b = m.Map(to);
      t.MoveTo(a.X, a.Y);
      t.LineTo(b.X, b.Y);
    });
  }
  void DoRectangle(const TRect& r) override {
    Paint([=](TCanvas& t, const TMapping& m) { t.Rectangle(m.Map(r)); });
  }
  void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) override {
    Paint([=](TCanvas& t, const TMapping& m) {
      const TRect d = m.Map(r);
      t.RoundRect(d.Left, d.Top, d.Right, d.Bottom, m.ScaleX(cornerWidth), m.ScaleY(cornerHeight));
    });
  }
  void DoEllipse(const TRect& r) override {
    Paint([=](TCanvas& t, const TMapping& m) { t.Ellipse(m.Map(r)); });
  }
  void DoArc(const TRect& r, TPoint start, TPoint end, bool pie) override {
    Paint([=](TCanvas& t, const TMapping& m) {
      const TRect d = m.Map(r);
      const TPoint s = m.Map(start), e = m.Map(end);
      if (pie)
        t.Pie(d.Left, d.Top, d.Right, d.Bottom, s.X, s.Y, e.X, e.Y);
      else
        t.Arc(d.Left, d.Top, d.Right, d.Bottom, s.X, s.Y, e.X, e.Y);
    });
  }
  void DoPolygon(std::span<const TPoint> points) override { PaintPoints(points, true); }
  void DoPolyline(std::span<const TPoint> points) override { PaintPoints(points, false); }
  void DoFillRect(const TRect& r) override {
    Paint([=](TCanvas& t, const TMapping& m) { t.FillRect(m.Map(r)); });
  }
  void DoFrameRect(const TRect& r) override {
    Paint([=](TCanvas& t, const TMapping& m) { t.FrameRect(m.Map(r)); });
  }
  void DoText(const TTextRun& run) override {
    const std::u16string text(run.Text);
    const std::vector<int> advances(run.Advances.begin(), run.Advances.end());
    Paint([=, x = run.X, y = run.Y, options = run.Options, rect = run.Rect](TCanvas& t,
                                                                            const TMapping& m) {
      // Scaled from the running sum, so that rounding does not pile up along the line.
      std::vector<int> scaled;
      int sum = 0;
      int placed = 0;
      for (int advance : advances) {
        sum += advance;
        const int next = m.ScaleX(sum);
        scaled.push_back(next - placed);
        placed = next;
      }
      const TRect mapped = m.Map(rect);
      t.ExtTextOut(m.X(x), m.Y(y), options, options ? &mapped : nullptr, text, scaled);
    });
  }
  void DoDrawImage(const TRect& dest, const TImageData& image, TColor transparent) override {
    auto pixels = std::make_shared<TPixelImage>(image.Width, image.Height);
    for (int y = 0; y < image.Height; ++y)
      std::copy_n(
          reinterpret_cast<const std::uint8_t*>(image.Pixels) + std::size_t(y) * image.Stride,
          std::size_t(image.Width) * 4, reinterpret_cast<std::uint8_t*>(pixels->Row(y)));
    Paint([=](TCanvas& t, const TMapping& m) {
      t.DrawImage(m.Map(dest), pixels->Data(), transparent);
    });
  }
  TColor DoGetPixel(int, int) override { return clNone; }
  void DoSetPixel(int x, int y, TColor color) override {
    FCalls.push_back([=](TCanvas& t, const TMapping& m) { t.SetPixel(m.X(x), m.Y(y), color); });
  }
  void ClipChanged() override {
    FCalls.push_back([region = ClipRegion()](TCanvas& t, const TMapping& m) { m.Clip(t, region); });
  }
  void DoSave() override {
    FCalls.push_back([](TCanvas& t, const TMapping& m) {
      t.Save();
      ++m.Saved;
    });
  }
  void DoRestore() override {
    // Only the states the calls saved: the one the replay saved for its caller stays.
    FCalls.push_back([](TCanvas& t, const TMapping& m) {
      if (m.Saved == 0) return;
      t.Restore();
      --m.Saved;
    });
  }

private:
  template <typename F>
  void Paint(F paint) {
    auto tools = std::make_shared<TTools>();
    tools->Pen.Assign(Pen());
    tools->Brush.Assign(Brush());
    tools->Font.Assign(Font());
    FCalls.push_back([tools, paint](TCanvas& t, const TMapping& m) {
      m.Apply(t, *tools);
      paint(t, m);
    });
  }

  void PaintPoints(std::span<const TPoint> points, bool closed) {
    Paint([recorded = std::vector<TPoint>(points.begin(), points.end()), closed](
              TCanvas& t, const TMapping& m) {
      std::vector<TPoint> mapped;
      for (TPoint p : recorded) mapped.push_back(m.Map(p));
      if (closed)
        t.Polygon(mapped);
      else
        t.Polyline(mapped);
    });
  }

  std::vector<TCall>& FCalls;
};

TRecordedPicture::TRecordedPicture() = default;

TRecordedPicture::~TRecordedPicture() = default;

std::unique_ptr<TGraphic> TRecordedPicture::CreateNew() const {
  return std::make_unique<TRecordedPicture>();
}

void TRecordedPicture::SetWidth(int value) {
  FWidth = value;
  Changed();
}

void TRecordedPicture::SetHeight(int value) {
  FHeight = value;
  Changed();
}

TCanvas& TRecordedPicture::Canvas() {
  if (!FRecorder) FRecorder = std::make_unique<TRecorder>(FCalls);
  return *FRecorder;
}

void TRecordedPicture::LoadFromStream(TStream& stream) {
  std::string bytes(std::size_t(std::max<std::int64_t>(0, stream.Size() - stream.Position())), '\0');
  stream.ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
  auto file = std::make_shared<const TMetafileImage>(std::move(bytes));
  FFile = std::move(file);
  FCalls.clear();
  FWidth = FFile->Width();
  FHeight = FFile->Height();
  Changed();
}

void TRecordedPicture::SaveToStream(TStream& stream) const {
  if (FFile && FCalls.empty()) {
    stream.WriteBuffer(FFile->Bytes().data(), std::int64_t(FFile->Bytes().size()));
    return;
  }
  if (Empty()) throw EInvalidGraphicOperation(NoFileForm);
  TEmfWriter file(FWidth, FHeight);
  Draw(file, {0, 0, FWidth, FHeight});
  const std::string bytes = file.Finish();
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}

int TRecordedPicture::SkippedRecords() const { return FFile ? FFile->SkippedRecords() : 0; }

void TRecordedPicture::Assign(const TGraphic& source) {
  const auto* recorded = dynamic_cast<const TRecordedPicture*>(&source);
  if (!recorded) RaiseAssignError(source);
  if (recorded == this) return;
  FWidth = recorded->FWidth;
  FHeight = recorded->FHeight;
  FCalls = recorded->FCalls;
  FFile = recorded->FFile;
  Changed();
}

TPixelImage TRecordedPicture::ToImage() const {
  TBitmap bitmap;
  bitmap.SetSize(FWidth, FHeight);
  if (!Empty()) Draw(bitmap.Canvas(), {0, 0, FWidth, FHeight});
  return bitmap.ToImage();
}

void TRecordedPicture::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty()) return;
  const TMapping mapping{rect, FWidth, FHeight, canvas.ClipRegion()};
  canvas.Save();
  if (FFile) FFile->Play(canvas, rect);
  for (const TCall& call : FCalls) call(canvas, mapping);
  for (; mapping.Saved > 0; --mapping.Saved) canvas.Restore();
  canvas.Restore();
}
