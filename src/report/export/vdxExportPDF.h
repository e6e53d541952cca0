// The PDF export filter: writes the prepared pages the page walk hands it as a PDF 1.5 file,
// page by page as they come. Lines, shapes and check boxes become paths; memos become text in
// embedded fonts; every other view is drawn onto a bitmap written as an inline JPEG. Views with
// a URL become link annotations and, with Outline, the report's outline becomes the document
// outline (vdxExportPDF_Outline.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/pdf/PdfEmitter.h"
#include "platform/pdf/PdfObjects.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"
#include "report/export/vdxExportPDF_Page.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxInterfaces.h"

class TFont;
class TSafeFileStream;
class TStream;

namespace report {

class TvdxCheckBoxView;
class TvdxCustomMemoView;
class TvdxPDFFont;
class TvdxPDFPagePipeline;
class TvdxPDFPageWriter;
class TvdxCustomLineView;
class TvdxShapeView;
struct TvdxPDFOutlineNode;

PUBLISHED_ENUM(TvdxPDFEncBit, ePrint, eModify, eCopy, eAnnot);
using TvdxPDFEncBits = TSet<TvdxPDFEncBit>;

// A view's corners in PDF points, as the frame routine takes them.
struct TvdxPDFCorners {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// A link annotation, made while its page is exported and written by Finish.
struct TvdxPDFAnnot {
  int Number = 0;
  // x_left y_bottom x_right y_top in points.
  std::string Rect;
  // The URI string as written; empty for a jump.
  std::string UriText;
  // The prepared page (index from 0) of the jump's target, resolved to its page object when the
  // annotations are written, and the target's top in points.
  int TargetPage = -1;
  int TargetTop = 0;
  // The prepared page the link lies on.
  int Page = 0;
};

class TvdxPDFExport : public TvdxCustomExportFilter {
public:
  // Registers the filter unless noRegistration; FilterDesc and DefaultExt take the texts 8707 and
  // 8708.
  explicit TvdxPDFExport(TComponent* owner, bool noRegistration = false);
  ~TvdxPDFExport() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The text "PDFexport".
  std::string GetExportCaption() const override;
  // Takes the report's name as Title when that is empty; answers OK at once with OutputStream
  // set; else Outline follows the report's OutlineVisible and the settings dialog
  // (VdxExportForms) edits the filter and asks for the file. 1 for OK, 2 for Cancel. A Quality
  // that is no integer raises EConvertError and changes nothing.
  int ShowModal() override;
  // Opens the output: OutputStream, or the file FileName names (made in the temporary folder
  // with ExportToTemp, joined to DefaultPath when it has no folder). False, with nothing
  // written, when there is neither. A file that cannot be made raises.
  bool Start() override;
  void StartPage(TvdxPage* page, int index) override;
  // Draws printable views (every view with ExportNotPrintable) into the page. A view whose
  // picture would take more than 256 MiB raises an error naming it; its page is then left out.
  void ExportObject(TvdxComponent* obj) override;
  void FinishPage(TvdxPage* page, int index) override;
  // Completes the document with the pages written so far, closes the file (never OutputStream)
  // and, with OpenAfterExport, opens it through the UI service.
  void Finish() override;

  TvdxPDFEncBits ProtectionFlags() const { return FProtectionFlags; }
  // Also sets the permission value of encrypted documents.
  void SetProtectionFlags(TvdxPDFEncBits value);

  bool Compressed = true;
  bool EmbeddedFonts = false;
  bool EmbedFontsIfProtected = true;
  bool OpenAfterExport = false;
  bool PrintOptimized = false;
  bool Outline = false;
  bool Background = false;
  bool HTMLTags = true;
  // JPEG quality of pictures, brought into 1..100 when used.
  int32_t Quality = 95;
  std::u16string Title;
  std::u16string Author = u"Vendarolix";
  std::u16string Subject = u"Vendarolix PDF export";
  std::u16string Keywords;
  // The application object's component name, which the program leaves empty.
  std::u16string Creator;
  std::u16string Producer;
  // Windows-1252 bytes; either one not empty encrypts the document.
  std::string UserPassword;
  std::string OwnerPassword;
  bool HideToolbar = false;
  bool HideMenubar = false;
  bool HideWindowUI = false;
  bool FitWindow = false;
  bool CenterWindow = false;
  bool PrintScaling = false;

  // The text of a new GUID in braced upper-case form, of which the file identifier is made;
  // tests put a fixed one here so that two exports compare equal. The date comes from the
  // platform's clock (SetClock).
  std::function<std::string()> NewGuidText;

  // The permission value P of an encrypted document for flags.
  static int32_t PermissionValue(TvdxPDFEncBits flags);
  // "0 0 0", "1 1 1", or each channel of the RGB value divided by 255 with two decimals.
  std::string ColorText(TColor color);
  // The dash operator of a frame style for a line width in pixels, such as "[6.00 ] 0 d".
  static std::string DashPattern(TvdxFrameStyle style, double width);

private:
  // Output of the skeleton, counting the bytes for the cross-reference table.
  void WriteText(std::string_view text);
  void WriteLine(std::string_view text);
  void Flush();
  int64_t Position() const;
  int NewObject();
  void SetObjectOffset(int number);
  void ClearWorkingState();
  // What follows the pages, then the file put in place; and the output let go of, a file not
  // put in place removed.
  void WriteDocumentEnd();
  void ReleaseOutput();

  void WritePageColor(TColor color, double left, double top, double right, double bottom);
  // How a stream object is written: all its making reads besides its data, so that it can be
  // made away from the export. Key is the object's key when encrypting.
  struct TStreamForm {
    bool Compressed = true;
    bool FontProgram = false;
    std::optional<std::array<uint8_t, 16>> Key;
  };
  TStreamForm StreamForm(int number, bool fontProgram) const;
  // A stream object, appended to object: deflated with Compressed, encrypted with a key; a font
  // program carries its plain size as Length1 also when not deflated.
  static void StreamObject(int number, std::string_view data, const TStreamForm& form,
                           std::string& object);
  void WriteStream(int number, std::string data, bool fontProgram = false);
  std::string PageObjectText(int page, int contents);
  // Writes the finished pages whose stream objects are made, oldest first, waiting for the
  // oldest while more than ahead are left. A page whose stream object failed leaves its two
  // numbers as null objects and the page out of the document, and raises the failure.
  void WriteFinishedPages(size_t ahead);
  void WritePageTree();
  int WriteInfo();
  // outlineRoot: the outline's root object, 0 when none was written.
  int WriteCatalog(int outlineRoot);
  void WriteXrefAndTrailer(int catalog, int info);
  // A text string of the document information, encrypted with object's key when encrypting.
  std::string TextString(std::u16string_view text, int object);

  // Page content (vdxExportPDF_Content.cpp).
  void ExportView(TvdxView& view);
  void DrawLine(TvdxCustomLineView& line);
  void DrawArrow(TvdxCustomLineView& line, double tipX, double tipY, double otherX, double otherY);
  void DrawShape(TvdxShapeView& shape, const TvdxPDFCorners& corners);
  void DrawCheckBox(TvdxCheckBoxView& box);
  void DrawPicture(TvdxView& view, const TvdxPDFCorners& corners);
  void DrawFrame(TvdxView& view, const TvdxPDFCorners& corners);
  double X(double x) const;
  double Y(double y) const;
  // A point of the page in pixels as PDF points: "x y".
  std::string Pt(double x, double y) const;
  // An operator that cannot stand in a text object: a text object a memo may have left open is
  // ended first.
  void Op(std::string_view text);
  // One operator after its operands, which go into the draft as they are made.
  void Op(std::string_view operands, std::string_view op);
  void OpNumbers(std::initializer_list<double> operands, std::string_view op);
  // The fill colour, "r g b" as ColorText writes it.
  void FillColorOp(const std::string& color);
  // Records the end of a text object the page writer may have open.
  void EndText();

  // Outline and links (vdxExportPDF_Outline.cpp).
  // The page selection of the walk, expanded against the report's page count.
  void ExpandPageSelection();
  bool PageExported(int index) const;
  // A link over corners for a view's URL; a URL that names no page of the export makes none.
  void AddLink(const std::string& url, const TvdxPDFCorners& corners);
  // The "/Annots [" array of the page being finished, emptying its reference buffer.
  void AppendPageAnnots(std::string& out);
  void WriteAnnotations();
  void WriteAnnotation(const TvdxPDFAnnot& annot);
  // The outline root's number, 0 when no item is on a written page.
  int WriteOutline();
  void BuildOutlineTree(TvdxCustomOutline& source, TvdxPDFOutlineNode& parent, int& number);
  void WriteOutlineItem(const TvdxPDFOutlineNode& node, int parent, int prev, int next);

  // Fonts (vdxExportPDF_Fonts.cpp).
  // The resource font list's index of font, found or made.
  size_t FindFont(const TFont& font);
  // Type0 numbers for the fonts the page used first, and the page's "/Font" entries.
  void ReserveFontNumbers();
  std::string FontResources() const;
  void WriteFonts();
  // A font's objects in writing order: program, descriptor, ToUnicode map, CID system info,
  // CID font, then its reserved Type0 font. Each returns its object number.
  void WriteFont(TvdxPDFFont& font);
  int WriteFontProgram(const TvdxPDFFont& font, std::string& name);
  int WriteFontDescriptor(const TvdxPDFFont& font, const std::string& name, int fontFile);
  int WriteCIDSystemInfo();
  int WriteCIDFont(const TvdxPDFFont& font, const std::string& name, int systemInfo,
                   int descriptor);

  // Memo text (vdxExportPDF_Memo.cpp).
  void DrawMemo(TvdxCustomMemoView& memo);
  // The laid-out lines of the shared text layout, in font, with what places them, into the draft.
  void RecordMemoLines(const TvdxCustomMemoView& memo, const TFont& font, double lh,
                       TvdxPDFMemoDraft& draft);
  bool MemoMaySpill(const TvdxCustomMemoView& memo, std::array<double, 4>& clip);
  // The band of the memo's layout whose lines its clip may show.
  TvdxLineBand ShownBand(const TvdxCustomMemoView& memo, const TFont& font,
                         const std::array<double, 4>& clip) const;
  void DrawMemoShadow(const TvdxCustomMemoView& memo);
  void DrawMemoRotation(const TvdxCustomMemoView& memo);
  // The ruled lines of Underlines, one per line pitch lh.
  void DrawMemoRules(const TvdxCustomMemoView& memo, const TvdxPDFCorners& corners, double lh);

  // Security (vdxExportPDF_Security.cpp).
  void PrepareKeys();
  std::array<uint8_t, 16> ObjectKey(int number) const;
  void CryptBytes(std::string& data, int number) const;
  static void CryptBytes(std::string& data, const std::array<uint8_t, 16>& key);
  void WriteEncryptDictionary();

  TvdxPDFEncBits FProtectionFlags{ePrint, eModify, eCopy, eAnnot};
  int32_t FPermission = -4;

  TStream* FOut = nullptr;
  std::unique_ptr<TSafeFileStream> FFile;
  // Counts the bytes written to FOut from where it stood at the start.
  std::unique_ptr<pdf::TPdfEmitter> FEmitter;
  pdf::TPdfObjectTable FObjects;
  std::vector<int> FPageObjects;
  // The finished pages not yet written, their contents and stream objects made meanwhile on a
  // worker thread by the page writer, which only that thread uses while pages are in flight.
  std::unique_ptr<TvdxPDFPagePipeline> FPagesInFlight;
  std::unique_ptr<TvdxPDFPageWriter> FPageWriter;
  // 32 lower-case hexadecimal digits.
  std::string FFileID;
  // The security handler's values while an encrypted export runs.
  bool FEncrypted = false;
  std::array<uint8_t, 32> FOwnerValue{};
  std::array<uint8_t, 32> FUserValue{};
  std::array<uint8_t, 16> FFileKey{};

  // The current page: size in points, margin offsets, its draft, and whether a view failed on it.
  double FPageWidth = 0;
  double FPageHeight = 0;
  double FMarginLeft = 0;
  double FMarginTop = 0;
  TvdxPDFPageDraft FDraft;
  bool FPageFailed = false;
  // Whether a memo drawn since the last operator outside text may have left a text object open.
  bool FTextMayBeOpen = false;
  int FPageIndex = 0;

  // The page selection: every page, or the indexes (from 0) of the pages listed.
  bool FAllPages = true;
  std::vector<bool> FSelectedPages;
  // The page object and height in points of each written page, by its prepared page's index.
  struct TWrittenPage {
    int Object = 0;
    double Height = 0;
  };
  std::map<int, TWrittenPage> FWrittenPages;
  std::vector<std::unique_ptr<TvdxPDFAnnot>> FAnnots;
  // One reference line per link of the page being exported.
  std::string FAnnotRefs;

  // The document's fonts in order of first use; every page names them all.
  std::vector<std::unique_ptr<TvdxPDFFont>> FFonts;
  // Whole faces rather than subsets: EmbeddedFonts, or EmbedFontsIfProtected when encrypting.
  bool FEmbedWholeFonts = false;

  TColor FLastColor = clTransparent;
  std::string FLastColorText;
};

// The GUID text of 16 bytes of std::random_device: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string NewRandomGuidText();

// The PDF export as the writer of printed pages (vdxPrinter.h's SetPrintWriterMaker), for a
// document titled title (ANSI): no dialog, no progress window, not among the registered filters;
// the page background the print walk hands it is written, as a printer draws it.
std::unique_ptr<TvdxCustomExportFilter> NewPdfPrintWriter(const std::string& title);

}  // namespace report
