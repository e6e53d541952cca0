// The PDF export's navigation: views with a URL become link annotations (a URI action, or a jump
// to an anchor or a page number), and the outline the engine left with the prepared pages becomes
// the document outline. Both name pages through the pages actually written, so that a cancelled
// walk or a page left out after an error never leaves a reference to a page that is not there.
#include <cmath>
#include <string_view>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportPDF_Emitter.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"

namespace report {

using pdf::AppendInt;
using pdf::ObjectHeader;
using pdf::Ref;
using vdxpdf::PdfPointsPerPixel;

// An item of the document outline under construction; the root is not an item.
struct TvdxPDFOutlineNode {
  int Number = 0;
  // The prepared page (index from 0) and the top in pixels the item points to.
  int Dest = -1;
  int Top = 0;
  int DescendantCount = 0;
  std::u16string Title;
  std::vector<std::unique_ptr<TvdxPDFOutlineNode>> Children;
};

namespace {

// A URL goes into a literal string only when it is printable ASCII whose parentheses balance.
bool PdfPlainUri(std::string_view url) {
  int open = 0;
  for (const char c : url) {
    if (c < 32 || c > 126) return false;
    if (c == '(') ++open;
    if (c == ')' && --open < 0) return false;
  }
  return open == 0;
}

// A reader takes a URI's bytes as ASCII: a character outside printable ASCII goes as its UTF-8
// bytes in percent escapes, the way URIs carry such characters.
std::string PdfUriBytes(std::string_view url) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : AnsiToUtf8(url)) {
    const auto byte = uint8_t(c);
    if (byte >= 32 && byte < 127) {
      out += c;
    } else {
      out += '%';
      out += Digits[byte >> 4];
      out += Digits[byte & 15];
    }
  }
  return out;
}

std::string PdfInt(int64_t value) {
  std::string text;
  AppendInt(text, value);
  return text;
}

// Destination tops are whole points; halves go to the even neighbour, as everywhere in the export.
int PdfRoundPoints(double value) { return int(std::nearbyint(value)); }

}  // namespace

// ---- the page selection

void TvdxPDFExport::ExpandPageSelection() {
  const int count = PreviewPages ? PreviewPages->GetPageCount() : 0;
  // The walk treats a selection of blanks as every page, and so does the export.
  FAllPages = PageNumbers.find_first_not_of(' ') == std::string::npos;
  FSelectedPages.assign(size_t(count), FAllPages);
  if (FAllPages) return;
  TStringList list;
  ExpandPageList(PageNumbers, list, count);
  for (int i = 0; i < list.Count(); i++) {
    const int number = StrToIntDef(list.Get(i), 0);
    if (number >= 1 && number <= count) FSelectedPages[size_t(number - 1)] = true;
  }
}

bool TvdxPDFExport::PageExported(int index) const {
  return index >= 0 && size_t(index) < FSelectedPages.size() && FSelectedPages[size_t(index)];
}

// ---- links

void TvdxPDFExport::AddLink(const std::string& url, const TvdxPDFCorners& corners) {
  auto annot = std::make_unique<TvdxPDFAnnot>();
  int targetTop = 0;
  if (url[0] == '#') {
    auto* pages = dynamic_cast<TvdxPreviewPages*>(PreviewPages);
    const TvdxXMLItem* anchor = pages ? pages->FindAnchorItem(url.substr(1)) : nullptr;
    if (!anchor) return;
    annot->TargetPage = StrToIntDef(anchor->Prop("page"), -1);
    targetTop = StrToIntDef(anchor->Prop("top"), 0);
  } else if (url[0] == '@') {
    // A page number from data that is no number names no page: no link, and the view is drawn.
    int number = 0;
    if (!TryStrToInt(std::string_view(url).substr(1), number) || number < 1) return;
    annot->TargetPage = number - 1;
  }
  const bool jump = url[0] == '#' || url[0] == '@';
  if (jump) {
    if (!PageExported(annot->TargetPage)) return;
    annot->TargetTop = PdfRoundPoints(Y(targetTop));
  }
  annot->Number = NewObject();
  annot->Page = FPageIndex;
  annot->Rect = vdxpdf::Number(corners.Left) + " " + vdxpdf::Number(corners.Bottom) + " " +
                vdxpdf::Number(corners.Right) + " " + vdxpdf::Number(corners.Top);
  if (!jump) {
    const bool plain = PdfPlainUri(url);
    std::string bytes = plain ? url : PdfUriBytes(url);
    if (FEncrypted) {
      CryptBytes(bytes, annot->Number);
      annot->UriText = pdf::LiteralString(bytes);
    } else {
      annot->UriText = plain ? pdf::LiteralString(bytes) : pdf::HexString(bytes);
    }
  }
  FAnnotRefs += Ref(annot->Number) + "\r\n";
  FAnnots.push_back(std::move(annot));
}

void TvdxPDFExport::AppendPageAnnots(std::string& out) {
  if (FAnnotRefs.empty()) return;
  out.append("/Annots [\r\n").append(FAnnotRefs).append("]\r\n");
  FAnnotRefs.clear();
}

void TvdxPDFExport::WriteAnnotations() {
  for (const auto& annot : FAnnots) WriteAnnotation(*annot);
}

void TvdxPDFExport::WriteAnnotation(const TvdxPDFAnnot& annot) {
  SetObjectOffset(annot.Number);
  WriteLine(ObjectHeader(annot.Number));
  const auto target = FWrittenPages.find(annot.TargetPage);
  // A link on a page left out, or a jump to a page the walk never wrote, is dropped: its number
  // was already given, so the object stays, as null.
  if (!FWrittenPages.count(annot.Page) ||
      (annot.UriText.empty() && target == FWrittenPages.end())) {
    WriteLine("null");
    WriteLine("endobj");
    return;
  }
  WriteLine("<<");
  WriteLine("/Type /Annot");
  WriteLine("/Subtype /Link");
  WriteLine("/Rect [" + annot.Rect + "]");
  if (!annot.UriText.empty()) {
    WriteLine("/BS << /W 0 >>");
    WriteLine("/A <<");
    WriteLine("/URI " + annot.UriText);
    WriteLine("/Type /Action");
    WriteLine("/S /URI");
    WriteLine(">>");
  } else {
    WriteLine("/Border [16 16 0]");
    WriteLine("/Dest [" + Ref(target->second.Object) + " /XYZ null " + PdfInt(annot.TargetTop) +
              " null]");
  }
  WriteLine(">>");
  WriteLine("endobj");
}

// ---- the outline

int TvdxPDFExport::WriteOutline() {
  if (!PreviewPages || !PreviewPages->Outline) return 0;
  TvdxCustomOutline& source = *PreviewPages->Outline;
  TvdxPDFOutlineNode root;
  const int rootNumber = FObjects.Count() + 1;
  int number = rootNumber;
  source.LevelRoot();
  BuildOutlineTree(source, root, number);
  if (root.Children.empty()) return 0;
  NewObject();
  WriteLine(ObjectHeader(rootNumber));
  WriteLine("<<");
  WriteLine("/Type /Outlines");
  WriteLine("/Count " + PdfInt(int64_t(root.Children.size())));
  WriteLine("/First " + Ref(root.Children.front()->Number));
  WriteLine("/Last " + Ref(root.Children.back()->Number));
  WriteLine(">>");
  WriteLine("endobj");
  for (size_t i = 0; i < root.Children.size(); i++)
    WriteOutlineItem(*root.Children[i], rootNumber, i > 0 ? root.Children[i - 1]->Number : 0,
                     i + 1 < root.Children.size() ? root.Children[i + 1]->Number : 0);
  return rootNumber;
}

// Numbers follow a pre-order walk: an item, its descendants, then its next sibling. Items on pages
// not written are left out with all their sub-items.
void TvdxPDFExport::BuildOutlineTree(TvdxCustomOutline& source, TvdxPDFOutlineNode& parent,
                                     int& number) {
  const int count = source.ItemCount();
  for (int i = 0; i < count; i++) {
    std::string text;
    int page = -1;
    int top = 0;
    source.GetItem(i, text, page, top);
    if (!FWrittenPages.count(page)) continue;
    auto node = std::make_unique<TvdxPDFOutlineNode>();
    node->Number = ++number;
    node->Dest = page;
    node->Top = top;
    node->Title = AnsiToWide(text);
    source.EnterItem(i);
    BuildOutlineTree(source, *node, number);
    source.LevelUp();
    parent.DescendantCount += node->DescendantCount + 1;
    parent.Children.push_back(std::move(node));
  }
}

void TvdxPDFExport::WriteOutlineItem(const TvdxPDFOutlineNode& node, int parent, int prev,
                                     int next) {
  NewObject();
  WriteLine(ObjectHeader(node.Number));
  WriteLine("<<");
  WriteLine("/Title " + TextString(node.Title, node.Number));
  WriteLine("/Parent " + Ref(parent));
  if (prev) WriteLine("/Prev " + Ref(prev));
  if (next) WriteLine("/Next " + Ref(next));
  const auto& children = node.Children;
  if (!children.empty()) {
    WriteLine("/First " + Ref(children.front()->Number));
    WriteLine("/Last " + Ref(children.back()->Number));
    WriteLine("/Count " + PdfInt(int64_t(children.size())));
  }
  const TWrittenPage& page = FWrittenPages.at(node.Dest);
  WriteLine("/Dest [" + Ref(page.Object) + " /XYZ 0 " +
            PdfInt(PdfRoundPoints(page.Height - node.Top * PdfPointsPerPixel)) + " 0]");
  WriteLine(">>");
  WriteLine("endobj");
  for (size_t i = 0; i < children.size(); i++)
    WriteOutlineItem(*children[i], node.Number, i > 0 ? children[i - 1]->Number : 0,
                     i + 1 < children.size() ? children[i + 1]->Number : 0);
}

}  // namespace report
