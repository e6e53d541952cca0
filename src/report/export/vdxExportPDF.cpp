// The document skeleton of the PDF export: the output, the object numbering with its
// reserve-then-overwrite offsets, page objects, page tree, information dictionary, catalog,
// cross-reference table and trailer. What a page shows is in vdxExportPDF_Content.cpp and
// vdxExportPDF_Memo.cpp, the fonts in vdxExportPDF_Fonts.cpp, the standard security handler in
// vdxExportPDF_Security.cpp.
#include "report/export/vdxExportPDF.h"

#include <random>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"
#include "platform/ui/UiService.h"
#include "report/export/vdxExportFile.h"
#include "report/export/vdxExportForms.h"
#include "report/export/vdxExportPDF_Emitter.h"
#include "report/export/vdxExportPDF_Fonts.h"
#include "report/export/vdxExportPDF_Page.h"
#include "report/export/vdxExportPDF_Pipeline.h"
#include "report/export/vdxmd5.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

using pdf::AppendInt;
using pdf::ObjectHeader;
using pdf::Ref;
using vdxpdf::AppendNumber;
using vdxpdf::PdfPointsPerPixel;

namespace {

// Finished pages waiting for their stream objects: enough that the walk goes on drawing while the
// worker waits for a processor on a busy machine (with 4 the walk of 100,000 rows waited for it
// about 200 times, a scheduler's slice each), few enough that their contents take little memory.
constexpr size_t PdfPagesAhead = 16;
// The page's margin offsets: millimetres times this, not the millimetre-to-point factor. Files
// made before depend on the small shift it gives every coordinate.
constexpr double PdfMarginFactor = 0.05;
constexpr double PdfPointsPerMillimetre = 2.8346456692913384;

// The page-colour rectangle writes its channels its own way: 0, 1, or "0." and (c x 100) div 256
// in two digits.
std::string PdfPageChannel(int c) {
  if (c == 0) return "0";
  if (c == 255) return "1";
  const int hundredths = c * 100 / 256;
  return {'0', '.', char('0' + hundredths / 10), char('0' + hundredths % 10)};
}

void AppendLine(std::string& out, std::string_view text) { out.append(text).append("\r\n"); }

}  // namespace

std::string NewRandomGuidText() {
  std::random_device device;
  std::string bytes(16, '\0');
  for (char& byte : bytes) byte = char(device());
  const std::string hex = BytesToHex(bytes);
  return "{" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20) + "}";
}

TvdxPDFExport::TvdxPDFExport(TComponent* owner, bool noRegistration)
    : TvdxCustomExportFilter(owner, noRegistration), NewGuidText(NewRandomGuidText) {
  FilterDesc = GetResourceText(8707);
  DefaultExt = GetResourceText(8708);
}

// The worker may be drawing a page with the fonts and the page writer, which go before the
// pipeline otherwise.
TvdxPDFExport::~TvdxPDFExport() { FPagesInFlight.reset(); }

TClass TvdxPDFExport::StaticClass() {
  return DefineClass<TvdxPDFExport, TvdxCustomExportFilter>(
      "TvdxPDFExport", [](TClassBuilder<TvdxPDFExport>& c) {
        using T = TvdxPDFExport;
        c.Prop("Compressed", &T::Compressed).Default(true);
        c.Prop("EmbeddedFonts", &T::EmbeddedFonts).Default(false);
        c.Prop("EmbedFontsIfProtected", &T::EmbedFontsIfProtected).Default(true);
        c.Prop("OpenAfterExport", &T::OpenAfterExport).Default(false);
        c.Prop("PrintOptimized", &T::PrintOptimized).Default(false);
        c.Prop("Outline", &T::Outline).Default(false);
        c.Prop("Background", &T::Background).Default(false);
        c.Prop("HTMLTags", &T::HTMLTags).Default(true);
        c.Prop("Quality", &T::Quality).Default(95);
        c.Prop("Title", &T::Title);
        c.Prop("Author", &T::Author);
        c.Prop("Subject", &T::Subject);
        c.Prop("Keywords", &T::Keywords);
        c.Prop("Creator", &T::Creator);
        c.Prop("Producer", &T::Producer);
        c.Prop("UserPassword", &T::UserPassword);
        c.Prop("OwnerPassword", &T::OwnerPassword);
        c.Prop("ProtectionFlags", &T::ProtectionFlags, &T::SetProtectionFlags);
        c.Prop("HideToolbar", &T::HideToolbar).Default(false);
        c.Prop("HideMenubar", &T::HideMenubar).Default(false);
        c.Prop("HideWindowUI", &T::HideWindowUI).Default(false);
        c.Prop("FitWindow", &T::FitWindow).Default(false);
        c.Prop("CenterWindow", &T::CenterWindow).Default(false);
        c.Prop("PrintScaling", &T::PrintScaling).Default(false);
      });
}

std::unique_ptr<TvdxCustomExportFilter> NewPdfPrintWriter(const std::string& title) {
  auto writer = std::make_unique<TvdxPDFExport>(nullptr, true);
  writer->Title = AnsiToWide(title);
  writer->ShowDialog = false;
  writer->ShowProgress = false;
  writer->Background = true;
  return writer;
}

std::string TvdxPDFExport::GetExportCaption() const { return GlobalResources().Get("PDFexport"); }

int TvdxPDFExport::ShowModal() {
  if (Title.empty() && Report) Title = AnsiToWide(Report->ReportOptions()->Name);
  if (OutputStream) return mrOk;
  Outline = !Report || Report->PreviewOptions()->OutlineVisible;
  return VdxExportForms().ExecutePDFExportDialog(*this);
}

void TvdxPDFExport::SetProtectionFlags(TvdxPDFEncBits value) {
  FProtectionFlags = value;
  FPermission = PermissionValue(value);
}

int32_t TvdxPDFExport::PermissionValue(TvdxPDFEncBits flags) {
  return int32_t(flags.Mask() & 15) * 4 - 64;
}

// ---- output

void TvdxPDFExport::WriteText(std::string_view text) { FEmitter->Text(text).MaybeFlush(); }

void TvdxPDFExport::WriteLine(std::string_view text) { FEmitter->Line(text); }

void TvdxPDFExport::Flush() { FEmitter->Flush(); }

int64_t TvdxPDFExport::Position() const { return FEmitter->Position(); }

int TvdxPDFExport::NewObject() {
  const int number = FObjects.New();
  FObjects.Place(number, Position());
  return number;
}

void TvdxPDFExport::SetObjectOffset(int number) { FObjects.Place(number, Position()); }

void TvdxPDFExport::ClearWorkingState() {
  FEmitter.reset();
  FObjects.Clear();
  FPageObjects.clear();
  FPagesInFlight.reset();
  FPageWriter.reset();
  FDraft.Clear();
  FPageFailed = false;
  FLastColorText.clear();
  FWrittenPages.clear();
  FAnnots.clear();
  FAnnotRefs.clear();
  FFonts.clear();
}

// ---- the walk

bool TvdxPDFExport::Start() {
  FileName = ExportTargetFileName(*this, ".pdf");
  if (FileName.empty() && !OutputStream) return false;
  ExpandPageSelection();
  ClearWorkingState();
  FEncrypted = false;
  if (OutputStream) {
    FOut = OutputStream;
  } else {
    FFile = std::make_unique<TSafeFileStream>(FileName);
    FOut = FFile.get();
  }
  FEmitter = std::make_unique<pdf::TPdfEmitter>(*FOut, FOut->Position());
  FPageWriter = std::make_unique<TvdxPDFPageWriter>();
  FPagesInFlight = std::make_unique<TvdxPDFPagePipeline>();
  FFileID = MD5String(NewGuidText());
  if (!OwnerPassword.empty() || !UserPassword.empty()) PrepareKeys();
  FEmbedWholeFonts = FEncrypted ? EmbedFontsIfProtected : EmbeddedFonts;
  WriteLine("%PDF-1.5");
  NewObject();
  return true;
}

void TvdxPDFExport::StartPage(TvdxPage* page, int index) {
  auto* reportPage = ClassCast<TvdxReportPage>(page);
  FPageIndex = index;
  FPageWidth = page->Width() * PdfPointsPerPixel;
  FPageHeight = page->Height() * PdfPointsPerPixel;
  FMarginLeft = reportPage ? reportPage->LeftMargin * PdfMarginFactor : 0;
  FMarginTop = reportPage ? reportPage->TopMargin * PdfMarginFactor : 0;
  FDraft.Clear();
  FDraft.PageHeight = FPageHeight;
  FDraft.MarginLeft = FMarginLeft;
  FDraft.MarginTop = FMarginTop;
  FPageFailed = false;
  FTextMayBeOpen = false;
  if (reportPage && reportPage->Color() != clTransparent)
    WritePageColor(reportPage->Color(), reportPage->LeftMargin * PdfPointsPerMillimetre,
                   reportPage->BottomMargin * PdfPointsPerMillimetre,
                   FPageWidth - reportPage->RightMargin * PdfPointsPerMillimetre,
                   FPageHeight - reportPage->TopMargin * PdfPointsPerMillimetre);
}

void TvdxPDFExport::WritePageColor(TColor color, double left, double bottom, double right,
                                   double top) {
  const TColor rgb = ColorToRGB(color);
  const std::string text = PdfPageChannel(rgb & 0xFF) + " " + PdfPageChannel((rgb >> 8) & 0xFF) +
                           " " + PdfPageChannel((rgb >> 16) & 0xFF);
  Op("0.00 w");
  Op(text + " RG");
  FillColorOp(text);
  const auto corner = [&](double x, double y, const char* op) {
    std::string line;
    AppendNumber(line, x);
    line += ' ';
    AppendNumber(line, y);
    Op(line + op);
  };
  corner(left, bottom, " m");
  corner(right, bottom, " l");
  corner(right, top, " l");
  corner(left, top, " l");
  Op("B");
}

void TvdxPDFExport::ExportObject(TvdxComponent* obj) {
  auto* view = ClassCast<TvdxView>(obj);
  if (!view || !(ExportNotPrintable || view->Printable)) return;
  try {
    ExportView(*view);
  } catch (...) {
    // The walk still finishes the page; a page drawn only in part is left out of the document.
    FPageFailed = true;
    throw;
  }
}

void TvdxPDFExport::FinishPage(TvdxPage* /*page*/, int index) {
  TvdxPDFPageWriter* const writer = FPageWriter.get();
  TvdxPDFPagePipeline::TPage page;
  page.Index = index;
  page.Height = FPageHeight;
  if (FPageFailed) {
    FAnnotRefs.clear();
    // The page is left out, but the memos drawn on it before the failure record their glyphs in
    // the fonts, as on a page written: the writer draws it for that alone. The walk stops with
    // the failure, so the page is not waited for here.
    page.Draft = std::move(FDraft);
    FPagesInFlight->Add(std::move(page), [writer](const TvdxPDFPageDraft& draft, std::string&) {
      writer->Write(draft);
    });
    FDraft = FPagesInFlight->SpareDraft();
    return;
  }
  const int contents = NewObject();
  ReserveFontNumbers();
  const int object = NewObject();
  page.Contents = contents;
  page.Object = object;
  page.PageObject = PageObjectText(object, contents);
  page.Draft = std::move(FDraft);
  FPagesInFlight->Add(std::move(page), [writer, contents, form = StreamForm(contents, false)](
                                           const TvdxPDFPageDraft& draft, std::string& made) {
    StreamObject(contents, writer->Write(draft), form, made);
  });
  WriteFinishedPages(PdfPagesAhead);
  // The next page's draft grows into the rooms of a page written before.
  FDraft = FPagesInFlight->SpareDraft();
}

void TvdxPDFExport::WriteFinishedPages(size_t ahead) {
  while (std::optional<TvdxPDFPagePipeline::TPage> page =
             FPagesInFlight->TakeOldest(FPagesInFlight->Count() > ahead)) {
    // A failed page's glyphs only: any error of its drawing is the failed page's second, after
    // the one the walk stopped with.
    if (page->Object == 0) {
      FPagesInFlight->Recycle(std::move(*page));
      continue;
    }
    if (page->Error) {
      for (const int number : {page->Contents, page->Object}) {
        SetObjectOffset(number);
        WriteLine(ObjectHeader(number));
        WriteLine("null");
        WriteLine("endobj");
      }
      std::rethrow_exception(page->Error);
    }
    SetObjectOffset(page->Contents);
    WriteText(page->StreamObject);
    SetObjectOffset(page->Object);
    WriteText(page->PageObject);
    FPageObjects.push_back(page->Object);
    FWrittenPages[page->Index] = {page->Object, page->Height};
    FPagesInFlight->Recycle(std::move(*page));
  }
}

TvdxPDFExport::TStreamForm TvdxPDFExport::StreamForm(int number, bool fontProgram) const {
  TStreamForm form;
  form.Compressed = Compressed;
  form.FontProgram = fontProgram;
  if (FEncrypted) form.Key = ObjectKey(number);
  return form;
}

void TvdxPDFExport::StreamObject(int number, std::string_view plain, const TStreamForm& form,
                                 std::string& object) {
  object += ObjectHeader(number);
  object += "\r\n<< ";
  // A line end of its own keeps "endstream" off data that does not end with one.
  const bool lineEnd = form.Compressed || (!plain.empty() && plain.back() != '\n');
  std::string deflated;
  std::string_view data = plain;
  if (form.Compressed) {
    // The default level: on report pages it gives files about a tenth smaller than the fastest
    // for a few percent more export time; the maximum costs far more for little.
    deflated = pdf::Deflate(plain);
    data = deflated;
    object += "/Filter /FlateDecode /Length ";
    AppendInt(object, int64_t(data.size()));
    object += " /Length1 ";
    AppendInt(object, int64_t(plain.size()));
  } else {
    object += "/Length ";
    AppendInt(object, int64_t(data.size()));
    if (form.FontProgram) {
      object += " /Length1 ";
      AppendInt(object, int64_t(data.size()));
    }
  }
  object += " >>\r\nstream\r\n";
  if (form.Key) {
    std::string crypted(data);
    CryptBytes(crypted, *form.Key);
    object += crypted;
  } else {
    object += data;
  }
  if (lineEnd) object += "\r\n";
  object += "endstream\r\nendobj\r\n";
}

void TvdxPDFExport::WriteStream(int number, std::string plain, bool fontProgram) {
  std::string object;
  StreamObject(number, plain, StreamForm(number, fontProgram), object);
  WriteText(object);
}

std::string TvdxPDFExport::PageObjectText(int page, int contents) {
  std::string text;
  AppendLine(text, ObjectHeader(page));
  AppendLine(text, "<<");
  AppendLine(text, "/Type /Page");
  AppendLine(text, "/Parent 1 0 R");
  text += "/MediaBox [0 0 ";
  AppendNumber(text, FPageWidth);
  text += ' ';
  AppendNumber(text, FPageHeight);
  AppendLine(text, " ]");
  AppendPageAnnots(text);
  // Pictures are inline, so the page names no image objects; procedure sets served printers of
  // long ago, and readers ignore them.
  AppendLine(text, "/Resources <<");
  text += "/Font << " + FontResources();
  AppendLine(text, ">>");
  AppendLine(text, ">>");
  AppendLine(text, "/Contents " + Ref(contents));
  AppendLine(text, ">>");
  AppendLine(text, "endobj");
  return text;
}

// The output is released whatever happens: a file that is not put in place goes with it.
void TvdxPDFExport::Finish() {
  if (!FOut) return;
  const bool ownFile = FFile != nullptr;
  try {
    if (!(WalkStopped && ownFile)) WriteDocumentEnd();
  } catch (...) {
    ReleaseOutput();
    throw;
  }
  ReleaseOutput();
  if (ownFile && !WalkStopped && OpenAfterExport && !ExportToTemp) UiService().OpenUrl(FileName);
}

void TvdxPDFExport::WriteDocumentEnd() {
  WriteFinishedPages(0);
  WriteFonts();
  WritePageTree();
  const int info = WriteInfo();
  const int outlineRoot = Outline ? WriteOutline() : 0;
  WriteAnnotations();
  const int catalog = WriteCatalog(outlineRoot);
  WriteXrefAndTrailer(catalog, info);
  Flush();
  if (FFile) FFile->Commit();
}

void TvdxPDFExport::ReleaseOutput() {
  ClearWorkingState();
  FEncrypted = false;
  FOut = nullptr;
  FFile.reset();
}

void TvdxPDFExport::WritePageTree() {
  SetObjectOffset(1);
  WriteLine(ObjectHeader(1));
  WriteLine("<<");
  WriteLine("/Type /Pages");
  std::string kids = "/Kids [";
  for (const int page : FPageObjects) kids += Ref(page) + " ";
  WriteLine(kids);
  WriteLine("]");
  std::string count = "/Count ";
  AppendInt(count, int64_t(FPageObjects.size()));
  WriteLine(count);
  WriteLine(">>");
  WriteLine("endobj");
}

int TvdxPDFExport::WriteInfo() {
  const int info = NewObject();
  WriteLine(ObjectHeader(info));
  WriteLine("<<");
  WriteLine("/Title " + TextString(Title, info));
  WriteLine("/Author " + TextString(Author, info));
  WriteLine("/Subject " + TextString(Subject, info));
  WriteLine("/Keywords " + TextString(Keywords, info));
  WriteLine("/Creator " + TextString(Creator, info));
  WriteLine("/Producer " + TextString(Producer, info));
  std::string date;
  pdf::AppendDate(date, Now());
  if (FEncrypted) {
    const std::u16string wide(date.begin(), date.end());
    WriteLine("/CreationDate " + TextString(wide, info));
    WriteLine("/ModDate " + TextString(wide, info));
  } else {
    WriteLine("/CreationDate (" + date + ")");
    WriteLine("/ModDate (" + date + ")");
  }
  WriteLine(">>");
  WriteLine("endobj");
  return info;
}

std::string TvdxPDFExport::TextString(std::u16string_view text, int object) {
  if (!FEncrypted) return pdf::HexTextString(text);
  std::string bytes = pdf::Utf16BEText(text);
  CryptBytes(bytes, object);
  return pdf::LiteralString(bytes);
}

int TvdxPDFExport::WriteCatalog(int outlineRoot) {
  const int catalog = NewObject();
  WriteLine(ObjectHeader(catalog));
  WriteLine("<<");
  WriteLine("/Type /Catalog");
  WriteLine("/Pages " + Ref(1));
  WriteLine(std::string("/PageMode ") + (Outline ? "/UseOutlines" : "/UseNone"));
  if (outlineRoot) WriteLine("/Outlines " + Ref(outlineRoot));
  WriteLine("/ViewerPreferences <<");
  if (!Title.empty()) WriteLine("/DisplayDocTitle true");
  if (HideToolbar) WriteLine("/HideToolbar true");
  if (HideMenubar) WriteLine("/HideMenubar true");
  if (HideWindowUI) WriteLine("/HideWindowUI true");
  if (FitWindow) WriteLine("/FitWindow true");
  if (CenterWindow) WriteLine("/CenterWindow true");
  if (!PrintScaling) WriteLine("/PrintScaling /None");
  WriteLine(">>");
  WriteLine(">>");
  WriteLine("endobj");
  return catalog;
}

void TvdxPDFExport::WriteXrefAndTrailer(int catalog, int info) {
  const int64_t xref = Position();
  FObjects.WriteTable(*FEmitter);
  WriteLine("trailer");
  WriteLine("<<");
  std::string size = "/Size ";
  AppendInt(size, int64_t(FObjects.Count()) + 1);
  WriteLine(size);
  WriteLine("/Root " + Ref(catalog));
  WriteLine("/Info " + Ref(info));
  WriteLine("/ID [<" + FFileID + "><" + FFileID + ">]");
  if (FEncrypted) WriteEncryptDictionary();
  WriteLine(">>");
  WriteLine("startxref");
  std::string position;
  AppendInt(position, xref);
  WriteLine(position);
  WriteLine("%%EOF");
}

}  // namespace report
