// The save filter that writes a page store as a PDF 1.5 file in one sequential pass, and the
// page writer under it, which also takes pages one at a time: content operators for the page
// objects, standard Type 1 or TrueType fonts described by their metrics (never embedded),
// images as XObjects written once per document; content streams and images deflated, the
// dictionaries packed into object streams and found through a cross-reference stream. No
// outlines, links, security or viewer preferences.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "banded/RLFilters.h"
#include "platform/graphics/Geometry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtti/Enumerations.h"

namespace banded {

namespace rlpdf_detail {
class TRLPDFDocument;
}

PUBLISHED_ENUM(TRLPDFFilterViewerOption, voRegular, voHideToolBar, voHideMenuBar, voHideWindowUI,
               voFitWindow, voCenterWindow);
using TRLPDFFilterViewerOptions = TSet<TRLPDFFilterViewerOption>;
PUBLISHED_ENUM(TRLPDFFilterPageMode, pmRegular, pmOutlines, pmThumbs, pmFullScreen);
PUBLISHED_ENUM(TRLPDFFilterPageLayout, plRegular, plSinglePage, plOneColumn, plTwoColumnLeft,
               plTwoColumnRight);
PUBLISHED_ENUM(TRLPDFFilterFontEncoding, feNoEncoding, feMacRomanEncoding, feWinAnsiEncoding);

// The texts of the document's Info dictionary (ANSI). ModDate 0 means none.
class TRLPDFFilterDocumentInfo : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Copies the six texts of another info object; ModDate stays.
  void Assign(const TObject* source) override;

  std::string Title;
  std::string Subject;
  std::string Author;
  std::string KeyWords;
  std::string Creator;
  std::string Producer;
  TDateTime ModDate = 0;
};

// A font's metrics in thousandths of an em, the unit of PDF font dictionaries. FontBBox holds
// y growing upwards (Top is the highest point); Descent is negative below the baseline.
struct TRLMetaFontDescriptor {
  int Flags = 0;
  TRect FontBBox;
  int ItalicAngle = 0;
  int CapHeight = 0;
  int XHeight = 0;
  int Ascent = 0;
  int Descent = 0;
  int Leading = 0;
  int MaxWidth = 0;
  int AvgWidth = 0;
};

// Widths holds the advance of every single-byte character code; only FirstChar..LastChar are
// written.
struct TRLMetaFontMetrics {
  int FirstChar = 0;
  int LastChar = 0;
  std::array<int, 256> Widths{};
  TRLMetaFontDescriptor Descriptor;
};

// Measures the font the platform picks for name and the style bits (1 bold, 2 italic,
// 4 underline, 8 strike-out) at an em of 1000 pixels. Raises Exception with the message
// table's font-metrics text when no font can be found at all.
TRLMetaFontMetrics GetFontMetrics(std::string_view name, uint8_t style);

// One PDF document written a page at a time by its caller, without a page store between the
// pages and the file: for pages made one by one (a batch of slips), and for the PDF filter's
// runs, so both write the same file for the same pages. The file is written under a temporary
// name in the folder of the name it is made with and takes its name only when Finish completes
// (TSafeFileStream), so a failed or broken document leaves no partial file and keeps an older
// file of that name.
class TRLPDFPageWriter {
public:
  // Creates the temporary file and writes the header, the Info dictionary and the catalog;
  // width and height are the document's size in pixels (a store's oriented size). Raises
  // EFCreateError when the file cannot be created or the name is taken by something that is not
  // a regular file; nothing is left behind then.
  TRLPDFPageWriter(const std::string& fileName, int width, int height,
                   const TRLPDFFilterDocumentInfo& info);
  // Deletes the temporary file unless Finish named it.
  ~TRLPDFPageWriter();
  TRLPDFPageWriter(const TRLPDFPageWriter&) = delete;
  TRLPDFPageWriter& operator=(const TRLPDFPageWriter&) = delete;

  // Writes the page's new images, its page object and content stream. A failure marks the
  // document broken and propagates.
  void DrawPage(TRLGraphicSurface& page);
  // Writes the page as DrawPage does, but on a thread of the writer's own while the caller
  // makes the next pages, when the process may run on more than one core (on one core it is
  // DrawPage). Pages are written in the order they are queued, so the file is the same byte for
  // byte either way. The writer keeps the page until it is written: the caller must not change
  // it any more. A page that fails marks the document broken; its error is raised by the next
  // QueuePage, DrawPage or Finish, and the pages queued after it are dropped.
  void QueuePage(std::shared_ptr<TRLGraphicSurface> page);
  // Set when a page failed half-written: the file can no longer be completed.
  bool Broken() const;
  // Waits for the queued pages, then writes the fonts, page tree and cross-reference stream,
  // syncs the file and gives it the name the writer was made with, replacing a file of
  // that name. A broken document raises EWriteError.
  void Finish(TRLPDFFilterFontEncoding encoding = feWinAnsiEncoding, bool forceASCII = false);

private:
  class TPageQueue;

  // Waits until the queued pages are written; raises the error of one that failed.
  void WaitForQueue();

  std::unique_ptr<rlpdf_detail::TRLPDFDocument> FDocument;
  // The thread and its pages, made by the first QueuePage on more than one core; it goes
  // before the document it writes into.
  std::unique_ptr<TPageQueue> FQueue;
};

// The PDF save filter; DefaultExt ".pdf", DisplayName the message table's PDF-document text.
// The file is written under a temporary name in the target folder and takes FileName (replacing
// a file of that name) only when EndDoc completes, so a failed or broken run leaves no partial
// file and keeps an older file of that name.
class TRLPDFFilter : public TRLCustomSaveFilter {
public:
  explicit TRLPDFFilter(TComponent* owner);
  ~TRLPDFFilter() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Starts a document: creates the temporary file, resets the viewer, page and font settings
  // below and writes the header, the Info dictionary and the catalog. Raises EFCreateError when
  // the file cannot be created; nothing is left behind then.
  void BeginDoc() override;
  // Writes the fonts, page tree and cross-reference stream and gives the file its name. A document
  // whose page failed is dropped here instead. Does nothing without a document begun.
  void EndDoc() override;
  // Pages need no separator in PDF.
  void NewPage() override {}
  // Writes the page's new images, its page object and content stream. A failure marks the
  // document broken (EndDoc drops it) and propagates. Does nothing without a document begun.
  void DrawPage(TRLGraphicSurface& page) override;

  TRLPDFFilterDocumentInfo& DocumentInfo() { return *FDocumentInfo; }
  // Copies the six texts of value; null empties them.
  void SetDocumentInfo(const TRLPDFFilterDocumentInfo* value);

  // Reset by every BeginDoc to voRegular, pmRegular, pmRegular, plRegular, feWinAnsiEncoding
  // and false; only FontEncoding and ForceASCII are read afterwards, when EndDoc writes the
  // font dictionaries.
  TRLPDFFilterViewerOptions ViewerOptions() const { return FViewerOptions; }
  void SetViewerOptions(TRLPDFFilterViewerOptions value) { FViewerOptions = value; }
  TRLPDFFilterPageMode PageMode() const { return FPageMode; }
  void SetPageMode(TRLPDFFilterPageMode value) { FPageMode = value; }
  TRLPDFFilterPageMode FullPageMode() const { return FFullPageMode; }
  void SetFullPageMode(TRLPDFFilterPageMode value) { FFullPageMode = value; }
  TRLPDFFilterPageLayout PageLayout() const { return FPageLayout; }
  void SetPageLayout(TRLPDFFilterPageLayout value) { FPageLayout = value; }
  TRLPDFFilterFontEncoding FontEncoding() const { return FFontEncoding; }
  void SetFontEncoding(TRLPDFFilterFontEncoding value) { FFontEncoding = value; }
  bool ForceASCII() const { return FForceASCII; }
  void SetForceASCII(bool value) { FForceASCII = value; }

private:
  TRLPDFFilterDocumentInfo* DocumentInfoProperty() const { return FDocumentInfo.get(); }
  void ResetDocumentSettings();

  std::unique_ptr<TRLPDFFilterDocumentInfo> FDocumentInfo;
  std::unique_ptr<TRLPDFPageWriter> FWriter;
  TRLPDFFilterViewerOptions FViewerOptions{voRegular};
  TRLPDFFilterPageMode FPageMode = pmRegular;
  TRLPDFFilterPageMode FFullPageMode = pmRegular;
  TRLPDFFilterPageLayout FPageLayout = plRegular;
  TRLPDFFilterFontEncoding FFontEncoding = feWinAnsiEncoding;
  bool FForceASCII = false;
};

}  // namespace banded
