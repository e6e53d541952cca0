// Operator lines of the PDF export's content streams.
#include "report/export/vdxExportPDF_Emitter.h"

namespace report {

namespace vdxpdf {

void AppendOp(std::string& out, std::string_view operands, std::string_view op) {
  out.append(operands).append(1, ' ').append(op).append("\r\n");
}

void AppendOpNumbers(std::string& out, std::initializer_list<double> operands,
                     std::string_view op) {
  for (const double value : operands) {
    AppendNumber(out, value);
    out += ' ';
  }
  out.append(op).append("\r\n");
}

}  // namespace vdxpdf

}  // namespace report
