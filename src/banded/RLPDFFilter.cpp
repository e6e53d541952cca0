// The PDF filter and the skeleton of its documents: file handling, object numbering, the
// Info dictionary, catalog, page objects and content streams, page tree, object streams and
// the cross-reference stream. Fonts and images have files of their own; syntax lives in the
// emitter. Coordinates are points with y flipped by the document height, not the page's own.
#include "banded/RLPDFFilter.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLPDFFilter_Document.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlpdf_detail {

namespace {

constexpr uint8_t PdfPenClear = 6;
constexpr uint8_t PdfBrushClear = 2;
constexpr int PdfEllipsePoints = 36;
// The most dictionaries an object stream holds, and the bytes after which it takes no more: a
// reader looking for one page parses the whole stream that holds it, and the page tree's nodes,
// each listing 64 kids, are four times the size of a page's dictionary.
constexpr size_t PdfObjectsPerStream = 100;
constexpr int64_t PdfObjectStreamBytes = 16384;
// The most kids a node of the page tree lists.
constexpr size_t PdfPageNodeKids = 64;

[[noreturn]] void RaisePdfCreateError(const std::string& fileName, int error) {
  throw EFCreateError(Format(rtltext::FCreateError, {fileName, Utf8ToAnsi(std::strerror(error))}));
}

double PdfPoints(double pixels) { return pixels / 96 * 72; }

// The dash pattern of a pen style; none for the clear pen, solid for unknown codes.
const char* PdfDashLine(uint8_t style) {
  switch (style) {
    case 2:
      return "[3] 0 d";
    case 3:
      return "[1] 0 d";
    case 4:
      return "[2 1] 0 d";
    case 5:
      return "[3 5] 6 d";
    case PdfPenClear:
      return nullptr;
    default:
      return "[] 0 d";
  }
}

// How a closed outline-and-fill path is painted: a clear pen is not stroked, a clear brush
// not filled, and a path with neither is only ended.
const char* PdfClosedPathPaint(const TRLMetaPen& pen, const TRLMetaBrush& brush) {
  const bool stroke = pen.Style != PdfPenClear;
  const bool fill = brush.Style != PdfBrushClear;
  if (stroke) return fill ? "b" : "s";
  return fill ? "f" : "n";
}

bool PdfCollinear(const std::vector<TPoint>& points) {
  int64_t dx = 0, dy = 0;
  for (const TPoint& p : points) {
    const int64_t x = int64_t(p.X) - points[0].X, y = int64_t(p.Y) - points[0].Y;
    if (dx == 0 && dy == 0) {
      dx = x;
      dy = y;
    } else if (dx * y != dy * x) {
      return false;
    }
  }
  return true;
}

// A page draws with a handful of fonts and images: a list beats a set.
void UsedOnPage(std::vector<int>& used, int number) {
  if (std::find(used.begin(), used.end(), number) == used.end()) used.push_back(number);
}

const char* PdfStrokePaint(const TRLMetaPen& pen) { return pen.Style != PdfPenClear ? "S" : "n"; }
const char* PdfFillPaint(const TRLMetaBrush& brush) {
  return brush.Style != PdfBrushClear ? "f" : "n";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The file

// The name must name a file in a folder; the folder and a name that is not a regular file are
// checked by the stream.
TRLPDFDocument::TRLPDFDocument(const std::string& fileName, int width, int height)
    : FWidth(width), FHeight(height) {
  if (fileName.empty() || fileName.back() == PathDelim)
    RaisePdfCreateError(fileName, fileName.empty() ? ENOENT : EISDIR);
  FStream = std::make_unique<TSafeFileStream>(fileName);
  FFile = std::make_unique<pdf::TPdfEmitter>(*FStream);
  FOut = FFile.get();
  FPackedStream = std::make_unique<TStringStream>();
  FPacked = std::make_unique<pdf::TPdfEmitter>(*FPackedStream);
}

// The emitters go first: they write into the streams.
TRLPDFDocument::~TRLPDFDocument() {
  FPacked.reset();
  FFile.reset();
}

// ---------------------------------------------------------------------------------------------
// Objects and streams

int TRLPDFDocument::NewObjectNumber() { return FObjects.New(); }

void TRLPDFDocument::BeginObject(int number) {
  FOut = FPacked.get();
  FPackedObjects.emplace_back(number, FPacked->Position());
  FOut->Line("<<");
}

void TRLPDFDocument::EndObject() {
  FOut->Line(">>");
  FOut = FFile.get();
  if (FPackedObjects.size() == PdfObjectsPerStream || FPacked->Position() >= PdfObjectStreamBytes)
    WriteObjectStream();
}

void TRLPDFDocument::BeginStreamObject(int number) {
  FObjects.Place(number, FFile->Position());
  FFile->Int(number).Line(" 0 obj <<");
}

// The stream's length is known once its data is compressed: it closes the dictionary directly,
// without an object of its own.
void TRLPDFDocument::EndDeflatedStream() {
  const int64_t length = FOut->EndDeflate();
  FOut->Text("/Length ").Int(length).Line().Line("/Filter /FlateDecode").Line(">>").Line("stream");
  FOut->WriteDeflated();
  FOut->Line("endstream").Line("endobj");
}

// ---------------------------------------------------------------------------------------------
// Document structure

// Object and cross-reference streams ask for version 1.5.
void TRLPDFDocument::Begin(const TRLPDFFilterDocumentInfo& info) {
  FOut->Line("%PDF-1.5");
  WriteInfo(info);
  WriteCatalog();
}

// The texts are escaped like page strings: a parenthesis in a title must not end the string.
void TRLPDFDocument::WriteInfo(const TRLPDFFilterDocumentInfo& info) {
  BeginObject(NewObjectNumber());
  FOut->Text("/CreationDate(");
  pdf::AppendDate(FOut->Buffer(), Now());
  FOut->Line(")");
  WriteInfoText("/Title", info.Title);
  WriteInfoText("/Subject", info.Subject);
  WriteInfoText("/Author", info.Author);
  WriteInfoText("/Keywords", info.KeyWords);
  WriteInfoText("/Creator", info.Creator);
  WriteInfoText("/Producer", info.Producer);
  if (info.ModDate != 0) {
    FOut->Text("/ModDate(");
    pdf::AppendDate(FOut->Buffer(), info.ModDate);
    FOut->Line(")");
  }
  EndObject();
}

void TRLPDFDocument::WriteInfoText(std::string_view key, const std::string& text) {
  if (!text.empty()) FOut->Text(key).String(text).Line();
}

// The Pages object's number is taken here, before any page exists, so pages can name it.
void TRLPDFDocument::WriteCatalog() {
  BeginObject(NewObjectNumber());
  FOut->Line("/Type/Catalog").Text("/Pages ").Ref(NewObjectNumber()).Line();
  EndObject();
}

// The page object follows its content stream, which tells which fonts and images it names. A
// page that starts a run of the page tree takes the number of the run's node first.
void TRLPDFDocument::DrawPage(TRLGraphicSurface& page) {
  const size_t index = FPageObjects.size();
  if (index >= PdfPageNodeKids && index % PdfPageNodeKids == 0)
    FPageNodes.push_back(NewObjectNumber());
  WriteImages(page);
  const int number = NewObjectNumber();
  const int contents = NewObjectNumber();
  WriteContents(page, contents);
  WritePage(page, number, contents);
  FPageObjects.push_back(number);
}

// The page tree gives every page the document's size; a page of another size has its own.
void TRLPDFDocument::WritePage(const TRLGraphicSurface& page, int number, int contents) {
  BeginObject(number);
  FOut->Line("/Type/Page");
  FOut->Text("/Parent ")
      .Ref(FPageObjects.size() < PdfPageNodeKids ? PagesObject : FPageNodes.back());
  FOut->Line();
  WritePageResources();
  if (page.Width() != FWidth || page.Height() != FHeight) {
    FOut->Text("/MediaBox [ 0 0 ").Real(PdfPoints(page.Width()), PdfDecimals).Text(" ");
    FOut->Real(PdfPoints(page.Height()), PdfDecimals).Line(" ]");
  }
  FOut->Text("/Contents ").Ref(contents).Line();
  EndObject();
}

// No procedure sets: they served printers of long ago, and readers ignore them.
void TRLPDFDocument::WritePageResources() {
  FOut->Line("/Resources <<");
  if (!FPageFonts.empty()) {
    FOut->Line("/Font <<");
    for (int font : FPageFonts)
      FOut->Text("/F").Int(font).Text(" ").Ref(FFonts[size_t(font) - 1].ObjectNumber).Line();
    FOut->Line(">>");
  }
  if (!FPageImages.empty()) {
    FOut->Line("/XObject <<");
    for (int image : FPageImages)
      FOut->Text("/Image").Int(image).Text(" ").Ref(FImageObjects[size_t(image) - 1]).Line();
    FOut->Line(">>");
  }
  FOut->Line(">>");
}

// Clip rectangles left open by the page are closed, and a reset without a clip is ignored, so
// that every content stream saves and restores the graphics state in pairs.
void TRLPDFDocument::WriteContents(TRLGraphicSurface& page, int contents) {
  BeginStreamObject(contents);
  FOut->BeginDeflate();
  FClipDepth = 0;
  FPendingClips.clear();
  FInText = false;
  FPageFonts.clear();
  FPageImages.clear();
  FState = {};
  FSavedStates.clear();
  for (int i = 0; i < page.ObjectCount(); ++i) WriteObject(page.Objects(i));
  while (FClipDepth > 0) WriteResetClipRect();
  EndText();
  EndDeflatedStream();
}

void TRLPDFDocument::Finish(TRLPDFFilterFontEncoding encoding, bool forceASCII) {
  WriteFonts(encoding, forceASCII);
  WritePages();
  WriteObjectStream();
  WriteXrefStream();
  FOut->Flush();
  FStream->Commit();
}

// The first pages hang from the root itself, so that a document of a few pages has the flat
// tree it always had; each further run of pages hangs from its own node, and runs of nodes
// from nodes above them, until few enough remain to hang from the root. A reader looking for
// page 500 of 50,000 slips then reads a few short lists of kids instead of one of 50,000.
void TRLPDFDocument::WritePages() {
  struct TPageNode {
    int Number = 0;
    int64_t Count = 0;
    std::vector<int> Kids;
  };
  std::vector<std::vector<TPageNode>> levels(1);
  for (size_t run = 0; run < FPageNodes.size(); ++run) {
    TPageNode node{FPageNodes[run], 0, {}};
    const size_t first = (run + 1) * PdfPageNodeKids;
    for (size_t i = first; i < std::min(first + PdfPageNodeKids, FPageObjects.size()); ++i)
      node.Kids.push_back(FPageObjects[i]);
    node.Count = int64_t(node.Kids.size());
    levels[0].push_back(std::move(node));
  }
  while (levels.back().size() > PdfPageNodeKids) {
    std::vector<TPageNode> upper;
    for (size_t i = 0; i < levels.back().size(); ++i) {
      if (i % PdfPageNodeKids == 0) upper.push_back({NewObjectNumber(), 0, {}});
      upper.back().Kids.push_back(levels.back()[i].Number);
      upper.back().Count += levels.back()[i].Count;
    }
    levels.push_back(std::move(upper));
  }
  BeginObject(PagesObject);
  FOut->Line("/Type/Pages").Text("/Count ").Int(int64_t(FPageObjects.size())).Line();
  FOut->Text("/MediaBox [ 0 0 ").Real(PdfPoints(FWidth), PdfDecimals).Text(" ");
  FOut->Real(PdfPoints(FHeight), PdfDecimals).Line(" ]");
  FOut->Text("/Kids [ ");
  for (size_t i = 0; i < std::min(FPageObjects.size(), PdfPageNodeKids); ++i)
    FOut->Ref(FPageObjects[i]).Text(" ");
  for (const TPageNode& node : levels.back()) FOut->Ref(node.Number).Text(" ");
  FOut->Line("]");
  EndObject();
  for (size_t level = 0; level < levels.size(); ++level)
    for (size_t i = 0; i < levels[level].size(); ++i) {
      const TPageNode& node = levels[level][i];
      const int parent =
          level + 1 < levels.size() ? levels[level + 1][i / PdfPageNodeKids].Number : PagesObject;
      BeginObject(node.Number);
      FOut->Line("/Type/Pages").Text("/Parent ").Ref(parent).Line();
      FOut->Text("/Count ").Int(node.Count).Line().Text("/Kids [ ");
      for (int kid : node.Kids) FOut->Ref(kid).Text(" ");
      FOut->Line("]");
      EndObject();
    }
}

// The dictionaries gathered so far, numbered by their place in the stream: a line of each
// object's number and offset comes first, the dictionaries after it.
void TRLPDFDocument::WriteObjectStream() {
  if (FPackedObjects.empty()) return;
  FPacked->Flush();
  const int number = NewObjectNumber();
  std::string index;
  for (size_t i = 0; i < FPackedObjects.size(); ++i) {
    const auto [object, offset] = FPackedObjects[i];
    FObjects.Pack(object, number, int(i));
    pdf::AppendInt(index, object);
    index += ' ';
    pdf::AppendInt(index, offset);
    index += i + 1 < FPackedObjects.size() ? " " : "\r\n";
  }
  BeginStreamObject(number);
  FOut->Line("/Type/ObjStm").Text("/N ").Int(int64_t(FPackedObjects.size())).Line();
  FOut->Text("/First ").Int(int64_t(index.size())).Line();
  FOut->BeginDeflate();
  FOut->Text(index).Text(FPackedStream->DataString());
  EndDeflatedStream();
  FPacked.reset();
  FPackedStream = std::make_unique<TStringStream>();
  FPacked = std::make_unique<pdf::TPdfEmitter>(*FPackedStream);
  FPackedObjects.clear();
}

// The cross-reference stream is the file's last object and ends the file as a trailer would.
// Each entry is a type (0 free, 1 an object of the file, 2 an object in an object stream), an
// offset or object stream number, and a generation or index, in as few big-endian bytes as the
// largest value takes. It is not deflated: a reader reads every entry when it opens the file, and
// inflating them cost a common reader more than the rest of opening a 50,000-page file, for
// seven bytes a page saved.
void TRLPDFDocument::WriteXrefStream() {
  const int number = NewObjectNumber();
  const int64_t offset = FFile->Position();
  FObjects.Place(number, offset);
  const pdf::TPdfObjectTable::TStreamLayout layout = FObjects.StreamLayout();
  BeginStreamObject(number);
  FOut->Line("/Type/XRef").Text("/Size ").Int(int64_t(FObjects.Count()) + 1).Line();
  FOut->Text("/W [ 1 ").Int(layout.Widths[0]).Text(" ").Int(layout.Widths[1]).Line(" ]");
  FOut->Text("/Root ").Ref(CatalogObject).Line().Text("/Info ").Ref(InfoObject).Line();
  FOut->Text("/Length ").Int(int64_t(layout.Row() * size_t(FObjects.Count() + 1))).Line();
  FOut->Line(">>").Line("stream");
  FObjects.WriteStreamRows(*FOut, layout);
  FOut->Line("endstream").Line("endobj");
  FOut->Line("startxref").Int(offset).Line().Line("%%EOF");
}

// ---------------------------------------------------------------------------------------------
// Page content

// Paths and pictures cannot stand inside a text object, and draw inside the clips set so far.
void TRLPDFDocument::WriteObject(const TRLGraphicObject& object) {
  const TRLGraphicObjectKind kind = object.Kind();
  if (kind != gkText && kind != gkSetClipRect && kind != gkResetClipRect) {
    EndText();
    OpenClips();
  }
  switch (kind) {
    case gkPixel:
      return WritePixel(static_cast<const TRLPixelObject&>(object));
    case gkLine:
      return WriteLine(static_cast<const TRLLineObject&>(object));
    case gkRectangle:
      return WriteRectangle(static_cast<const TRLShapeObject&>(object));
    case gkText:
      return WriteText(static_cast<const TRLTextObject&>(object));
    case gkFillRect:
      return WriteFillRect(static_cast<const TRLFillRectObject&>(object));
    case gkEllipse:
      return WriteEllipse(static_cast<const TRLShapeObject&>(object));
    case gkPolygon:
      return WritePolygon(static_cast<const TRLPolygonObject&>(object));
    case gkPolyline:
      return WritePolyline(static_cast<const TRLPolylineObject&>(object));
    case gkImage:
      return WriteImageDo(static_cast<const TRLImageObject&>(object));
    case gkSetClipRect:
      return WriteSetClipRect(object.BoundsRect);
    case gkResetClipRect:
      return WriteResetClipRect();
  }
}

void TRLPDFDocument::WritePixel(const TRLPixelObject& pixel) {
  SetLineWidth(0);
  if (!FState.CapSet) FOut->Line("0 J");
  FState.CapSet = true;
  SetFillColor(pixel.Color);
  WriteRect(pixel.BoundsRect);
  FOut->Line(" re").Line("f");
}

void TRLPDFDocument::WriteLine(const TRLLineObject& line) {
  WritePen(line.Pen);
  WritePoint(line.FromPoint.X, line.FromPoint.Y);
  FOut->Line(" m");
  WritePoint(line.ToPoint.X, line.ToPoint.Y);
  FOut->Line(" l").Line(PdfStrokePaint(line.Pen));
}

// Filled with the brush and never stroked: borders arrive as one such rectangle per side.
void TRLPDFDocument::WriteRectangle(const TRLShapeObject& rectangle) {
  WritePen(rectangle.Pen);
  SetFillColor(rectangle.Brush.Color);
  WriteRect(rectangle.BoundsRect);
  FOut->Line(" re").Line(PdfFillPaint(rectangle.Brush));
}

// The baseline sits the font's descent above the lower edge of the text's rectangle, where the
// canvas puts it on screen and paper, so that commas, cedillas and the tails of p and g stay
// inside the clip. Colour and font are set outside the clip's save, so that the next text in
// the same ones sets nothing. A text without characters draws nothing and is left out.
void TRLPDFDocument::WriteText(const TRLTextObject& text) {
  const std::string shown = text.DisplayText();
  if (shown.empty()) return;
  OpenClips();
  const int font = FontNumber(text.FontName(), uint8_t(text.Font.Style & 15));
  UsedOnPage(FPageFonts, font);
  SetFillColor(text.Font.Color);
  SetFont(font, text.Font.Size);
  TRLPDFMeasureFont& measure = MeasureFont(text.FontName(), text.Font.Size);
  const double x = TextX(text, shown, measure);
  const bool clipped =
      !(text.TextFlags & MetaTextFlagAutoSize) && !TextFitsItsRect(text, shown, x, measure);
  if (clipped) {
    SaveState();
    WriteRect(text.BoundsRect);
    FOut->Line(" re").Line("W n");
  }
  MoveText(x, double(text.BoundsRect.Bottom) - measure.Metrics.Descent);
  FOut->String(shown).Line(" Tj");
  if (clipped) RestoreState();
}

// Places the next text at (x, y) in pixels. Following texts share the text object and move from
// one to the next: the same steps recur from slip to slip where the positions on the page do
// not, and the deflated content is smaller. The steps are exact in ten-thousandths, so the
// places add up to the very points a text object of its own would name.
void TRLPDFDocument::MoveText(double x, double y) {
  const int64_t tx = std::llround(PdfPoints(x) * 10000);
  const int64_t ty = std::llround(PdfPoints(FHeight - y) * 10000);
  if (!FInText) {
    FOut->Line("BT");
    FInText = true;
    FTextX = 0;
    FTextY = 0;
  }
  FOut->Real(double(tx - FTextX) / 10000, PdfDecimals)
      .Text(" ")
      .Real(double(ty - FTextY) / 10000, PdfDecimals);
  FOut->Line(" Td");
  FTextX = tx;
  FTextY = ty;
}

void TRLPDFDocument::EndText() {
  if (!FInText) return;
  FOut->Line("ET");
  FInText = false;
}

// Whether the clip to the text's rectangle would cut nothing, as for most texts of a slip. The
// measure ignores the style and a reader may draw the font with its own metrics, so the text
// must fit with room to spare: a pixel before it, a fifth more than its measured width and a
// quarter of its em after it, and the font's whole height above the baseline's descent.
bool TRLPDFDocument::TextFitsItsRect(const TRLTextObject& text, std::string_view shown, double x,
                                     TRLPDFMeasureFont& measure) {
  const TRect& r = text.BoundsRect;
  const TTextMetric& metric = measure.Metrics;
  const double em = metric.Height - metric.InternalLeading;
  const double width = double(measure.TextWidth(shown));
  return x - 1 >= r.Left && x + width * 1.2 + em / 4 <= r.Right &&
         double(r.Bottom) - metric.Height >= r.Top;
}

void TRLPDFDocument::WriteFillRect(const TRLFillRectObject& fill) {
  SetLineWidth(0);
  SetFillColor(fill.Brush.Color);
  WriteRect(fill.BoundsRect);
  FOut->Line(" re").Line(PdfFillPaint(fill.Brush));
}

void TRLPDFDocument::WriteEllipse(const TRLShapeObject& ellipse) {
  WritePen(ellipse.Pen);
  SetFillColor(ellipse.Brush.Color);
  const TRect& r = ellipse.BoundsRect;
  const double cx = (double(r.Left) + r.Right) / 2, cy = (double(r.Top) + r.Bottom) / 2;
  const double hw = (double(r.Right) - r.Left) / 2, hh = (double(r.Bottom) - r.Top) / 2;
  for (int i = 0; i < PdfEllipsePoints; ++i) {
    const double angle = i * 2 * std::numbers::pi / PdfEllipsePoints;
    WritePoint(cx + hw * std::cos(angle), cy + hh * std::sin(angle));
    FOut->Text(i == 0 ? " m " : " l ");
  }
  FOut->Line(PdfClosedPathPaint(ellipse.Pen, ellipse.Brush));
}

// A point list without points makes no path to paint. Points on one straight line (a drawn
// line is a polygon of two points) enclose nothing: closing that path would only stroke the
// way back over the gaps of a dashed pen, so it is stroked open.
void TRLPDFDocument::WritePolygon(const TRLPolygonObject& polygon) {
  WritePen(polygon.Pen);
  SetFillColor(polygon.Brush.Color);
  if (polygon.Points.empty()) return;
  WritePath(polygon.Points);
  FOut->Line(PdfCollinear(polygon.Points) ? PdfStrokePaint(polygon.Pen)
                                          : PdfClosedPathPaint(polygon.Pen, polygon.Brush));
}

void TRLPDFDocument::WritePolyline(const TRLPolylineObject& polyline) {
  WritePen(polyline.Pen);
  if (polyline.Points.empty()) return;
  WritePath(polyline.Points);
  FOut->Line(PdfStrokePaint(polyline.Pen));
}

void TRLPDFDocument::WritePath(const std::vector<TPoint>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    WritePoint(points[i].X, points[i].Y);
    FOut->Line(i == 0 ? " m " : " l ");
  }
}

// Tag 0: the image had no picture to write; a negative tag: an inline image (see WriteImages).
void TRLPDFDocument::WriteImageDo(const TRLImageObject& image) {
  if (image.Tag == 0) return;
  const TRect& r = image.BoundsRect;
  FOut->Line("q").Text("1 0 0 1 ");
  WritePoint(r.Left, r.Bottom);
  FOut->Line(" cm").Real(PdfPoints(double(r.Right) - r.Left), PdfDecimals).Text(" 0 0 ");
  FOut->Real(PdfPoints(double(r.Bottom) - r.Top), PdfDecimals).Line(" 0 0 cm");
  if (image.Tag < 0) {
    FOut->Line(FPageInline[size_t(-image.Tag) - 1]);
  } else {
    UsedOnPage(FPageImages, image.Tag);
    FOut->Text("/Image").Int(image.Tag).Line(" Do");
  }
  FOut->Line("Q");
}

// A clip waits for something to be drawn inside it.
void TRLPDFDocument::WriteSetClipRect(const TRect& rect) {
  ++FClipDepth;
  FPendingClips.push_back(rect);
}

void TRLPDFDocument::WriteResetClipRect() {
  if (FClipDepth == 0) return;
  --FClipDepth;
  if (!FPendingClips.empty())
    FPendingClips.pop_back();
  else
    RestoreState();
}

void TRLPDFDocument::OpenClips() {
  for (const TRect& rect : FPendingClips) {
    SaveState();
    WriteRect(rect);
    FOut->Line(" re").Line("W n");
  }
  FPendingClips.clear();
}

// A clear pen keeps the dash pattern in force.
void TRLPDFDocument::WritePen(const TRLMetaPen& pen) {
  SetLineWidth(pen.Style == PdfPenClear ? 0 : PdfPoints(pen.Width));
  if (!FState.CapSet) FOut->Line("0 J");
  FState.CapSet = true;
  const char* dash = PdfDashLine(pen.Style);
  if (dash && (!FState.Dash || std::strcmp(dash, FState.Dash) != 0)) {
    FOut->Line(dash);
    FState.Dash = dash;
  }
  SetStrokeColor(pen.Color);
}

void TRLPDFDocument::SetLineWidth(double points) {
  if (points == FState.LineWidth) return;
  FOut->Real(points, PdfDecimals).Line(" w");
  FState.LineWidth = points;
}

void TRLPDFDocument::SetFillColor(const TRLMetaColor& color) {
  SetColor(FState.FillColor, color, " rg");
}

void TRLPDFDocument::SetStrokeColor(const TRLMetaColor& color) {
  SetColor(FState.StrokeColor, color, " RG");
}

void TRLPDFDocument::SetColor(int32_t& current, const TRLMetaColor& color, const char* op) {
  const int32_t rgb = color.Red << 16 | color.Green << 8 | color.Blue;
  if (rgb == current) return;
  WriteColor(color);
  FOut->Line(op);
  current = rgb;
}

// The font is part of the graphics state, set outside text objects as well as inside.
void TRLPDFDocument::SetFont(int font, int size) {
  if (font == FState.Font && size == FState.FontSize) return;
  FOut->Text("/F").Int(font).Text(" ").Int(size).Line(" Tf");
  FState.Font = font;
  FState.FontSize = size;
}

// The graphics state is saved and restored outside text objects.
void TRLPDFDocument::SaveState() {
  EndText();
  FOut->Line("q");
  FSavedStates.push_back(FState);
}

void TRLPDFDocument::RestoreState() {
  EndText();
  FOut->Line("Q");
  FState = FSavedStates.back();
  FSavedStates.pop_back();
}

// Colours are set all the time: each of the 256 component values is formatted once.
void TRLPDFDocument::WriteColor(const TRLMetaColor& color) {
  static const std::array<std::string, 256> components = [] {
    std::array<std::string, 256> texts;
    for (size_t i = 0; i < texts.size(); ++i)
      pdf::AppendReal(texts[i], double(i) / 255.0, PdfDecimals);
    return texts;
  }();
  FOut->Text(components[color.Red]).Text(" ").Text(components[color.Green]).Text(" ");
  FOut->Text(components[color.Blue]);
}

void TRLPDFDocument::WritePoint(double x, double y) {
  FOut->Real(PdfPoints(x), PdfDecimals).Text(" ").Real(PdfPoints(FHeight - y), PdfDecimals);
}

void TRLPDFDocument::WriteRect(const TRect& rect) {
  WritePoint(rect.Left, rect.Bottom);
  FOut->Text(" ").Real(PdfPoints(double(rect.Right) - rect.Left), PdfDecimals).Text(" ");
  FOut->Real(PdfPoints(double(rect.Bottom) - rect.Top), PdfDecimals);
}

// Measured with the font's name and size only, as the text was laid out.
double TRLPDFDocument::TextX(const TRLTextObject& text, std::string_view shown,
                             TRLPDFMeasureFont& measure) {
  const TRect& r = text.BoundsRect;
  if (text.Alignment != MetaTextAlignmentRight && text.Alignment != MetaTextAlignmentCenter)
    return text.Origin.X;
  const int64_t width = measure.TextWidth(shown);
  if (text.Alignment == MetaTextAlignmentRight) return double(int64_t(r.Right) - width);
  return double((int64_t(r.Left) + r.Right - width) / 2);
}

// A text measures as on a 96-dpi canvas: the em is the point size in pixels, rounded.
TRLPDFMeasureFont& TRLPDFDocument::MeasureFont(std::string_view name, int size) {
  for (const std::unique_ptr<TRLPDFMeasureFont>& font : FMeasureFonts)
    if (font->Size == size && font->Name == name) return *font;
  TScaledFont font(GetFontFace(name, {}), MulDiv(size, 96, 72));
  FMeasureFonts.push_back(std::make_unique<TRLPDFMeasureFont>(name, size, std::move(font)));
  return *FMeasureFonts.back();
}

TRLPDFMeasureFont::TRLPDFMeasureFont(std::string_view name, int size, TScaledFont font)
    : Name(name), Size(size), Font(std::move(font)), Metrics(Font.TextMetrics()) {
  if (!IsSymbolFamily(Name)) Widths.emplace(Font);
}

int64_t TRLPDFMeasureFont::TextWidth(std::string_view text) {
  if (Widths) return Widths->TextWidth(text);
  return Font.TextExtent(MapSymbolText(Name, AnsiToWide(text))).cx;
}

}  // namespace rlpdf_detail

// ---------------------------------------------------------------------------------------------
// The page writer

TRLPDFPageWriter::TRLPDFPageWriter(const std::string& fileName, int width, int height,
                                   const TRLPDFFilterDocumentInfo& info)
    : FDocument(std::make_unique<rlpdf_detail::TRLPDFDocument>(fileName, width, height)) {
  FDocument->Begin(info);
}

// The thread that writes queued pages into the document, one at a time in queue order, while
// the caller makes the next ones. While it runs it is the only one to touch the document; the
// caller reaches the document again only once Wait has seen the queue empty. A few pages
// queued keep both threads busy; more would only hold memory. Written pages go back to the
// caller to be freed where they were made: freeing them on this thread made both threads
// queue for the allocator's lock and took longer than writing them on one thread.
class TRLPDFPageWriter::TPageQueue {
public:
  explicit TPageQueue(rlpdf_detail::TRLPDFDocument& document)
      : FDocument(document), FThread([this] { Run(); }) {}
  // Drops the pages not yet written: the document is being given up.
  ~TPageQueue() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FStopping = true;
    }
    FPageQueued.notify_one();
    FThread.join();
  }
  TPageQueue(const TPageQueue&) = delete;
  TPageQueue& operator=(const TPageQueue&) = delete;

  // Waits for room; raises the error of a page that failed instead of queuing. A broken
  // document takes no more pages. An idle writer is woken once a second page waits, so that
  // each wake-up serves more than one page.
  void Push(std::shared_ptr<TRLGraphicSurface> page) {
    std::vector<std::shared_ptr<TRLGraphicSurface>> written;
    bool wake = false;
    {
      std::unique_lock<std::mutex> lock(FLock);
      AwaitWriter(lock, [this] { return FPages.size() < MaxQueued || FError; });
      written.swap(FWritten);
      RaiseError();
      if (FDocument.Broken) return;
      FPages.push_back(std::move(page));
      wake = FWriterIdle && FPages.size() >= WakeAt;
    }
    if (wake) FPageQueued.notify_one();
  }
  // Waits until every queued page is written; raises the error of one that failed.
  void Wait() {
    std::vector<std::shared_ptr<TRLGraphicSurface>> written;
    std::unique_lock<std::mutex> lock(FLock);
    if (FWriterIdle && !FPages.empty()) FPageQueued.notify_one();
    AwaitWriter(lock, [this] { return (FPages.empty() && !FWriting) || FError; });
    written.swap(FWritten);
    RaiseError();
  }
  bool Broken() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FDocument.Broken;
  }

private:
  static constexpr size_t MaxQueued = 4;
  static constexpr size_t WakeAt = 2;

  // Raised once; the document stays broken.
  void RaiseError() {
    if (FError) std::rethrow_exception(std::exchange(FError, nullptr));
  }

  template <typename Condition>
  void AwaitWriter(std::unique_lock<std::mutex>& lock, Condition done) {
    FCallerWaiting = true;
    FPageDone.wait(lock, done);
    FCallerWaiting = false;
  }

  void Run() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
      FWriterIdle = true;
      FPageQueued.wait(lock, [this] { return FStopping || !FPages.empty(); });
      FWriterIdle = false;
      if (FStopping) return;
      std::shared_ptr<TRLGraphicSurface> page = std::move(FPages.front());
      FPages.pop_front();
      FWriting = true;
      lock.unlock();
      std::exception_ptr error;
      try {
        FDocument.DrawPage(*page);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      FWritten.push_back(std::move(page));
      FWriting = false;
      if (error) {
        FDocument.Broken = true;
        FError = error;
        FPages.clear();
      }
      if (FCallerWaiting) FPageDone.notify_one();
    }
  }

  rlpdf_detail::TRLPDFDocument& FDocument;
  mutable std::mutex FLock;
  // A page queued or stopping, for the writer; a page written or failed, for the caller. Each
  // side signals only when the other waits: a wake-up costs the caller a system call a page.
  std::condition_variable FPageQueued;
  std::condition_variable FPageDone;
  bool FWriterIdle = false;
  bool FCallerWaiting = false;
  std::deque<std::shared_ptr<TRLGraphicSurface>> FPages;
  // Freed by the caller's thread, outside the lock.
  std::vector<std::shared_ptr<TRLGraphicSurface>> FWritten;
  bool FWriting = false;
  bool FStopping = false;
  std::exception_ptr FError;
  std::thread FThread;
};

namespace {

// A second thread pays only when the process may run on a second core.
bool MayUseSecondCore() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  return sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1;
}

}  // namespace

TRLPDFPageWriter::~TRLPDFPageWriter() = default;

void TRLPDFPageWriter::DrawPage(TRLGraphicSurface& page) {
  WaitForQueue();
  try {
    FDocument->DrawPage(page);
  } catch (...) {
    FDocument->Broken = true;
    throw;
  }
}

void TRLPDFPageWriter::QueuePage(std::shared_ptr<TRLGraphicSurface> page) {
  if (!FQueue && !FDocument->Broken && MayUseSecondCore())
    FQueue = std::make_unique<TPageQueue>(*FDocument);
  if (FQueue)
    FQueue->Push(std::move(page));
  else
    DrawPage(*page);
}

void TRLPDFPageWriter::WaitForQueue() {
  if (FQueue) FQueue->Wait();
}

bool TRLPDFPageWriter::Broken() const { return FQueue ? FQueue->Broken() : FDocument->Broken; }

void TRLPDFPageWriter::Finish(TRLPDFFilterFontEncoding encoding, bool forceASCII) {
  WaitForQueue();
  if (FDocument->Broken) throw EWriteError(rtltext::WriteError);
  FDocument->Finish(encoding, forceASCII);
}

// ---------------------------------------------------------------------------------------------
// The filter

TClass TRLPDFFilterDocumentInfo::StaticClass() {
  return DefineClass<TRLPDFFilterDocumentInfo, TPersistent>(
      "TRLPDFFilterDocumentInfo", [](TClassBuilder<TRLPDFFilterDocumentInfo>& c) {
        using I = TRLPDFFilterDocumentInfo;
        c.Prop("Title", &I::Title);
        c.Prop("Subject", &I::Subject);
        c.Prop("Author", &I::Author);
        c.Prop("KeyWords", &I::KeyWords);
        c.Prop("Creator", &I::Creator);
        c.Prop("Producer", &I::Producer);
        c.Prop("ModDate", &I::ModDate).DateTime();
      });
}

void TRLPDFFilterDocumentInfo::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TRLPDFFilterDocumentInfo*>(source);
  if (!other) return TPersistent::Assign(source);
  Title = other->Title;
  Subject = other->Subject;
  Author = other->Author;
  KeyWords = other->KeyWords;
  Creator = other->Creator;
  Producer = other->Producer;
}

TClass TRLPDFFilter::StaticClass() {
  return DefineClass<TRLPDFFilter, TRLCustomSaveFilter>(
      "TRLPDFFilter", [](TClassBuilder<TRLPDFFilter>& c) {
        using F = TRLPDFFilter;
        c.Prop("FileName", &F::FileName, &F::SetFileName);
        c.Prop("DocumentInfo", &F::DocumentInfoProperty, &F::SetDocumentInfo);
        c.Prop("ViewerOptions", &F::ViewerOptions, &F::SetViewerOptions)
            .Default(TRLPDFFilterViewerOptions{voRegular});
        c.Prop("PageMode", &F::PageMode, &F::SetPageMode).Default(pmRegular);
        c.Prop("FullPageMode", &F::FullPageMode, &F::SetFullPageMode).Default(pmRegular);
        c.Prop("PageLayout", &F::PageLayout, &F::SetPageLayout).Default(plRegular);
        c.Prop("FontEncoding", &F::FontEncoding, &F::SetFontEncoding).Default(feWinAnsiEncoding);
        c.Prop("ForceASCII", &F::ForceASCII, &F::SetForceASCII).Default(false);
      });
}

TRLPDFFilter::TRLPDFFilter(TComponent* owner)
    : TRLCustomSaveFilter(owner), FDocumentInfo(std::make_unique<TRLPDFFilterDocumentInfo>()) {
  SetDefaultExt(".pdf");
  SetDisplayName(RLMessages().MsgPdfDocument);
}

TRLPDFFilter::~TRLPDFFilter() = default;

void TRLPDFFilter::SetDocumentInfo(const TRLPDFFilterDocumentInfo* value) {
  const TRLPDFFilterDocumentInfo empty;
  FDocumentInfo->Assign(value ? value : &empty);
}

void TRLPDFFilter::ResetDocumentSettings() {
  FViewerOptions = TRLPDFFilterViewerOptions{voRegular};
  FPageMode = pmRegular;
  FFullPageMode = pmRegular;
  FPageLayout = plRegular;
  FFontEncoding = feWinAnsiEncoding;
  FForceASCII = false;
}

// A document left open by an earlier run is dropped first; a failure here leaves none open.
void TRLPDFFilter::BeginDoc() {
  FWriter.reset();
  const TRLGraphicStorage* store = Pages();
  auto writer =
      std::make_unique<TRLPDFPageWriter>(FileName(), store ? store->OrientedWidthPixels() : 0,
                                         store ? store->OrientedHeightPixels() : 0, *FDocumentInfo);
  ResetDocumentSettings();
  FWriter = std::move(writer);
}

void TRLPDFFilter::DrawPage(TRLGraphicSurface& page) {
  if (FWriter) FWriter->DrawPage(page);
}

// The document is gone afterwards whatever happens, so a failure cannot leave a file open.
void TRLPDFFilter::EndDoc() {
  std::unique_ptr<TRLPDFPageWriter> writer = std::move(FWriter);
  if (writer && !writer->Broken()) writer->Finish(FFontEncoding, FForceASCII);
}

}  // namespace banded
