// The page writer's walk through a draft: the walk's operators copied as they are, the text state
// followed through them, and each memo's lines written where the walk drew the memo
// (vdxExportPDF_Memo.cpp).
#include "report/export/vdxExportPDF_Page.h"

#include "report/export/vdxExportPDF_Emitter.h"

namespace report {

using vdxpdf::AppendNumber;
using vdxpdf::PdfPointsPerPixel;

void TvdxPDFPageDraft::Clear() {
  Ops.clear();
  Steps.clear();
  Memos.clear();
  Lines.clear();
  Text.clear();
}

const std::string& TvdxPDFPageWriter::Write(const TvdxPDFPageDraft& draft) {
  FContent.clear();
  FDraft = &draft;
  FTextState = {};
  FInText = false;
  size_t copied = 0;
  for (const TvdxPDFPageDraft::TStep& step : draft.Steps) {
    FContent.append(draft.Ops, copied, step.At - copied);
    copied = step.At;
    switch (step.Kind) {
      case TvdxPDFPageDraft::TStepKind::EndText:
        EndText();
        break;
      case TvdxPDFPageDraft::TStepKind::FillColor:
        FTextState.FillColor.assign(draft.Ops, step.From, step.Length);
        break;
      case TvdxPDFPageDraft::TStepKind::MemoBegin:
        BeginMemo(draft.Memos[step.From]);
        break;
      case TvdxPDFPageDraft::TStepKind::MemoEnd:
        EndMemo(draft.Memos[step.From]);
        break;
    }
  }
  FContent.append(draft.Ops, copied);
  EndText();
  FDraft = nullptr;
  return FContent;
}

void TvdxPDFPageWriter::Op(std::string_view text) {
  EndText();
  FContent.append(text).append("\r\n");
}

void TvdxPDFPageWriter::Op(std::string_view operands, std::string_view op) {
  EndText();
  TextOp(operands, op);
}

void TvdxPDFPageWriter::TextOp(std::string_view operands, std::string_view op) {
  vdxpdf::AppendOp(FContent, operands, op);
}

void TvdxPDFPageWriter::OpNumbers(std::initializer_list<double> operands, std::string_view op) {
  EndText();
  vdxpdf::AppendOpNumbers(FContent, operands, op);
}

// The steps between lines recur from row to row where their places on the page do not, and the
// deflated content is smaller. They are exact in hundredths, so the places add up to the very
// points a text object of their own would name.
void TvdxPDFPageWriter::MoveText(double x, double y) {
  const int64_t tx = vdxpdf::Hundredths(x);
  const int64_t ty = vdxpdf::Hundredths(y);
  if (!FInText) {
    FContent.append("BT\r\n");
    FInText = true;
    FTextX = 0;
    FTextY = 0;
  }
  AppendNumber(FContent, double(tx - FTextX) / 100);
  FContent += ' ';
  AppendNumber(FContent, double(ty - FTextY) / 100);
  FContent.append(" Td\r\n");
  FTextX = tx;
  FTextY = ty;
}

void TvdxPDFPageWriter::EndText() {
  if (!FInText) return;
  FInText = false;
  FContent.append("ET\r\n");
}

double TvdxPDFPageWriter::X(double x) const { return x * PdfPointsPerPixel + FDraft->MarginLeft; }

double TvdxPDFPageWriter::Y(double y) const {
  return (FDraft->PageHeight - FDraft->MarginTop) - y * PdfPointsPerPixel;
}

}  // namespace report
