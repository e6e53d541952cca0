// What the PDF export's page content writes its own way: numbers with two decimals and operator
// lines. The syntax itself is platform/pdf's; only the PDF export's files include this.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/pdf/PdfSyntax.h"

namespace report {

namespace vdxpdf {

// Pixels at 96 per inch to points.
inline constexpr double PdfPointsPerPixel = 0.75;
// The export writes every number with two decimals, as printf's "%.2f" does.
inline constexpr int PdfDecimals = 2;

inline void AppendNumber(std::string& out, double value) {
  pdf::AppendFixed(out, value, PdfDecimals);
}
inline std::string Number(double value) { return pdf::Fixed(value, PdfDecimals); }
// The number AppendNumber writes for value, in hundredths.
inline int64_t Hundredths(double value) { return pdf::FixedUnits(value, PdfDecimals); }
// A content stream's operator line: the operands, a blank, the operator and CR LF; the numbers
// as AppendNumber writes them, each followed by a blank.
void AppendOp(std::string& out, std::string_view operands, std::string_view op);
void AppendOpNumbers(std::string& out, std::initializer_list<double> operands, std::string_view op);

}  // namespace vdxpdf

}  // namespace report
