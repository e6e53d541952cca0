// Feeds arbitrary texts to the barcode encoder in every symbology, with the check digit on and
// off, both check-digit methods, any module width and any wide-bar ratio (NaN and infinities
// included). Texts come from datasets and expressions, so every input must end in a module
// string or in one of the encoder's error texts; a crash, a sanitizer report, another exception
// or a malformed answer is a finding. The barcode view then draws the same text at one of its
// rotations and zooms, where no error may come out at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "report/model/vdxBarcode.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxGraphicUtils.h"

using namespace report;

namespace {

bool IsModuleString(const std::string& modules) {
  return modules.find_first_not_of("01235678ABCD") == std::string::npos;
}

bool IsErrorText(const std::string& message, TvdxBarcodeType type) {
  const std::string key = BarcodeTypeData(type).Name;
  return message == "Barcode must be numeric" || message == "Invalid Text len (" + key + ")" ||
         message.starts_with("TvdxBarcode:Code93 bad Data <") ||
         (message.starts_with("TvdxBarcode:" + key + " bad character <") && message.ends_with(">"));
}

}  // namespace

// The tests' font set, as the test programs measure with it (the system's configuration leaks a
// little memory in fontconfig, which the leak checker would report as a finding).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("FONTCONFIG_FILE", QUELVIMO_TEST_DATA "/fonts/fonts.conf", 0);
  return 0;
}

// Input: type, flags (checksum, method), module width, eight bytes of ratio, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 11) return 0;
  TvdxBarcode code(nullptr);
  const auto type = TvdxBarcodeType(data[0] % BarcodeTypeCount);
  code.Typ = type;
  code.Checksum = (data[1] & 1) != 0;
  code.CheckSumMethod = (data[1] & 2) != 0 ? csmNone : csmModulo10;
  code.Modul = int8_t(data[2]);
  std::memcpy(&code.Ratio, data + 3, sizeof code.Ratio);
  code.Text.assign(reinterpret_cast<const char*>(data + 11), size - 11);
  try {
    const std::string modules = code.EncodeModules();
    if (!IsModuleString(modules)) std::abort();
    // Encoding the text the encoder left must give the same symbol again.
    if (code.EncodeModules() != modules) std::abort();
    code.Width();
  } catch (const Exception& e) {
    if (!IsErrorText(e.Message(), type)) std::abort();
  }

  TvdxBarCodeView view(nullptr);
  view.BarType = type;
  view.CalcCheckSum = code.Checksum;
  view.WideBarRatio = code.Ratio;
  view.Rotation = (data[1] >> 2) % 4 * 90;
  view.Zoom = data[2] / 16.0;
  view.HAlign = TvdxHAlign((data[1] >> 4) % 4);
  view.Text.assign(reinterpret_cast<const char*>(data + 11), size - 11);
  TvdxMeasureCanvas canvas(96);
  try {
    view.Draw(canvas, 1, 1, 0, 0);
    view.GetAbsRect();
  } catch (...) {
    std::abort();
  }
  return 0;
}
