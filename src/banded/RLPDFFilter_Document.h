// Internal to the PDF filter: one document being written, with the tables that must live until
// its end (object offsets, pages, fonts, images). The filter makes one per BeginDoc; its files
// (RLPDFFilter*.cpp) share this class, nothing else includes it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "banded/RLPDFFilter.h"
#include "banded/RLReport_Text.h"
#include "platform/graphics/Fonts.h"
#include "platform/pdf/PdfEmitter.h"
#include "platform/pdf/PdfObjects.h"

class TSafeFileStream;
class TStringStream;
class TGraphic;

namespace banded {

class TRLGraphicObject;
class TRLLineObject;
class TRLShapeObject;
class TRLTextObject;
class TRLFillRectObject;
class TRLPolygonObject;
class TRLPolylineObject;
class TRLPixelObject;
class TRLImageObject;
struct TRLMetaBrush;
struct TRLMetaColor;
struct TRLMetaPen;

namespace rlpdf_detail {

// Fixed object numbers of every document.
inline constexpr int InfoObject = 1;
inline constexpr int CatalogObject = 2;
inline constexpr int PagesObject = 3;
// Coordinates, widths and colours are written with four decimals, trailing zeros dropped.
inline constexpr int PdfDecimals = 4;

// A font used on the pages: "/F" + its 1-based position in the table.
struct TRLPDFFilterFont {
  std::string Name;
  uint8_t Style = 0;
  int ObjectNumber = 0;
};

// How the samples of one image are written: a sorted colour table for an indexed image (empty
// for plain samples), grey or RGB, and bits per sample.
struct TPdfImageForm {
  std::vector<uint32_t> Palette;
  bool Gray = false;
  int Bits = 8;
};

// Appends a picture's sample rows to out, calling rowDone after each.
using TPdfRowWriter = std::function<void(std::string& out, const std::function<void()>& rowDone)>;

// The values a content stream has set at its current save level. Operators that would set a value
// already in force are left out: a slip sets the same black, pen and font hundreds of times. No
// value is known at the start of a page, so the first use of each is always written.
struct TPdfGraphicState {
  int32_t FillColor = -1;    // 0xRRGGBB of "rg"
  int32_t StrokeColor = -1;  // of "RG"
  double LineWidth = -1;
  bool CapSet = false;
  const char* Dash = nullptr;
  int Font = 0;
  int FontSize = 0;
};

// The face a text is measured with, for one (name, size) pair, with its metrics: a page
// measures hundreds of texts in the same few fonts.
struct TRLPDFMeasureFont {
  TRLPDFMeasureFont(std::string_view name, int size, TScaledFont font);
  // The width of the text (Windows-1252) as a canvas measures it in this face, symbol fonts
  // through the characters they are drawn from.
  int64_t TextWidth(std::string_view text);

  std::string Name;
  int Size = 0;
  TScaledFont Font;
  TTextMetric Metrics;
  // The face's character widths, measured once on this thread as the labels' are; none for a
  // symbol font, whose texts are measured through the characters they are drawn from.
  std::optional<TRLTextMeasure> Widths;
};

class TRLPDFDocument {
public:
  // Creates the new file that takes fileName's place at Finish (TSafeFileStream); width and
  // height are the document's size in pixels, which flips every y. Raises EFCreateError when
  // the file cannot be made.
  TRLPDFDocument(const std::string& fileName, int width, int height);
  // Deletes the new file unless Finish put it in place.
  ~TRLPDFDocument();
  TRLPDFDocument(const TRLPDFDocument&) = delete;
  TRLPDFDocument& operator=(const TRLPDFDocument&) = delete;

  // The header line, the Info dictionary and the catalog, numbering 1 to 3.
  void Begin(const TRLPDFFilterDocumentInfo& info);
  // The page's new images, its page object and its content stream.
  void DrawPage(TRLGraphicSurface& page);
  // Fonts, page tree, the last object stream and the cross-reference stream; then the file is
  // synced and takes its name.
  void Finish(TRLPDFFilterFontEncoding encoding, bool forceASCII);

  // Set when a page failed half-written: the file can no longer be completed.
  bool Broken = false;

private:
  // Objects and streams. A dictionary object goes into the object stream being gathered
  // (BeginObject to EndObject); a stream object stands on its own in the file (BeginStreamObject
  // to EndDeflatedStream).
  int NewObjectNumber();
  void BeginObject(int number);
  void EndObject();
  void BeginStreamObject(int number);
  // Closes the deflated span begun after the dictionary's other entries: the length and the
  // filter end the dictionary, the data and the stream's end follow.
  void EndDeflatedStream();

  // Document structure (RLPDFFilter.cpp).
  void WriteInfo(const TRLPDFFilterDocumentInfo& info);
  void WriteInfoText(std::string_view key, const std::string& text);
  void WriteCatalog();
  void WritePage(const TRLGraphicSurface& page, int number, int contents);
  void WritePageResources();
  void WriteContents(TRLGraphicSurface& page, int contents);
  void WritePages();
  void WriteObjectStream();
  void WriteXrefStream();

  // Page content, one writer per object kind (RLPDFFilter.cpp).
  void WriteObject(const TRLGraphicObject& object);
  void WritePixel(const TRLPixelObject& pixel);
  void WriteLine(const TRLLineObject& line);
  void WriteRectangle(const TRLShapeObject& rectangle);
  void WriteText(const TRLTextObject& text);
  void WriteFillRect(const TRLFillRectObject& fill);
  void WriteEllipse(const TRLShapeObject& ellipse);
  void WritePolygon(const TRLPolygonObject& polygon);
  void WritePolyline(const TRLPolylineObject& polyline);
  void WritePath(const std::vector<TPoint>& points);
  void WriteImageDo(const TRLImageObject& image);
  void WriteSetClipRect(const TRect& rect);
  void WriteResetClipRect();
  void OpenClips();
  void EndText();
  void MoveText(double x, double y);
  void WritePen(const TRLMetaPen& pen);
  void SetLineWidth(double points);
  void SetFillColor(const TRLMetaColor& color);
  void SetStrokeColor(const TRLMetaColor& color);
  // Writes color with op (" rg" or " RG") unless current already holds it.
  void SetColor(int32_t& current, const TRLMetaColor& color, const char* op);
  void SetFont(int font, int size);
  void SaveState();
  void RestoreState();
  void WriteColor(const TRLMetaColor& color);
  void WritePoint(double x, double y);
  void WriteRect(const TRect& rect);
  double TextX(const TRLTextObject& text, std::string_view shown, TRLPDFMeasureFont& measure);
  bool TextFitsItsRect(const TRLTextObject& text, std::string_view shown, double x,
                       TRLPDFMeasureFont& measure);
  TRLPDFMeasureFont& MeasureFont(std::string_view name, int size);

  // Fonts (RLPDFFilter_Fonts.cpp).
  int FontNumber(std::string_view name, uint8_t style);
  void WriteFonts(TRLPDFFilterFontEncoding encoding, bool forceASCII);
  void WriteFont(int index, const TRLPDFFilterFont& font, TRLPDFFilterFontEncoding encoding,
                 bool forceASCII);
  void WriteType1Font(int index, std::string_view baseFont, bool forceASCII);
  int WriteTrueTypeFont(int index, std::string_view baseFont, const TRLMetaFontMetrics& metrics);
  void WriteWidths(const TRLMetaFontMetrics& metrics);
  void WriteEncoding(TRLPDFFilterFontEncoding encoding);
  void WriteSymbolEncoding(std::string_view fontName, TRLPDFFilterFontEncoding encoding);
  void WriteFontDescriptor(int number, std::string_view fontName,
                           const TRLMetaFontDescriptor& descriptor);

  // Images (RLPDFFilter_Images.cpp).
  void WriteImages(TRLGraphicSurface& page);
  int PlaceImage(const std::string& data, int& entry, bool fresh);
  int RecentImage(const std::string& data) const;
  void RememberImage(const std::string& data, int number);
  int WriteImage(const TGraphic& picture, bool mayInline);
  int PlaceSamples(int width, int height, const TPdfImageForm& form, bool mayInline,
                   const TPdfRowWriter& writeRows);
  int WriteImageObject(int width, int height, const TPdfImageForm& form,
                       const TPdfRowWriter& writeRows);

  std::unique_ptr<TSafeFileStream> FStream;
  std::unique_ptr<pdf::TPdfEmitter> FFile;
  // The dictionaries of the object stream being gathered, each object's number and its offset
  // among them; they go into the file as one deflated stream when enough are gathered. A reader
  // then finds a page's dictionary by a binary entry of the cross-reference stream instead of
  // parsing a line of text for every object of the file.
  std::unique_ptr<TStringStream> FPackedStream;
  std::unique_ptr<pdf::TPdfEmitter> FPacked;
  std::vector<std::pair<int, int64_t>> FPackedObjects;
  // The emitter the object being written goes to: the file's, or the object stream's between
  // BeginObject and EndObject.
  pdf::TPdfEmitter* FOut = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  pdf::TPdfObjectTable FObjects;
  std::vector<int> FPageObjects;
  // The page tree's nodes of the runs of pages after the first (WritePages), taken as each run
  // starts, since its pages name them as their parent.
  std::vector<int> FPageNodes;
  std::vector<TRLPDFFilterFont> FFonts;
  // A picture's identity: its CRC-32, a second 64-bit hash and its length. The CRC alone would
  // let two of the thousands of barcodes a batch holds collide and print one slip with
  // another's code.
  std::map<std::tuple<uint32_t, size_t, size_t>, int> FImageByDigest;
  // Pictures the page store read from its stored pictures are known by their number there,
  // without hashing their bytes on every page. Both tables give a picture's image number, 0 for
  // data without a picture, or -1 for a picture drawn inline once so far.
  std::unordered_map<int32_t, int> FImageByStoredPicture;
  // The pictures last written as image objects, with their numbers: pages show the same few
  // again and again (a slip's logo on each of its parts, the banks' logos in turn), and comparing
  // a picture's bytes with these costs a fraction of hashing them.
  std::vector<std::pair<std::string, int>> FRecentImages;
  size_t FNextRecentImage = 0;
  std::vector<int> FImageObjects;
  std::vector<std::unique_ptr<TRLPDFMeasureFont>> FMeasureFonts;
  // The font and image numbers the page being written draws with, in order of first use: its
  // resources name these alone, so that a reader opening one page of a batch of thousands of
  // slips looks at that page's barcode, not at every slip's.
  std::vector<int> FPageFonts;
  std::vector<int> FPageImages;
  // The inline images of the page, from "BI" to "EI".
  std::vector<std::string> FPageInline;
  TPdfGraphicState FState;
  // The states "q" saved, which "Q" brings back; one per open clip or text clip.
  std::vector<TPdfGraphicState> FSavedStates;
  int FClipDepth = 0;
  // The innermost clips, not written until something is drawn inside them: a band clips its
  // area even when it draws nothing there.
  std::vector<TRect> FPendingClips;
  // Between "BT" and "ET": texts without a clip of their own follow each other in one text
  // object, each placed from the start of the one before, in ten-thousandths of a point.
  bool FInText = false;
  int64_t FTextX = 0;
  int64_t FTextY = 0;
};

}  // namespace rlpdf_detail

}  // namespace banded
