// The shared utilities of the report generator. Temporary files fail loudly: a report that could
// not spool its pages must not go on as if it had.
#include "report/model/vdxUtils.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {
namespace utils_detail {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

template <typename S>
bool StartsAt(const S& s, size_t at, const S& part) {
  // The first unit decides almost every time, without making a substring.
  return !part.empty() && at < s.size() && s[at] == part[0] && s.substr(at, part.size()) == part;
}

template <typename S>
bool MayMatter(typename S::value_type c, const S& open, const S& close) {
  return c == '"' || c == '\'' || (!open.empty() && c == open[0]) ||
         (!close.empty() && c == close[0]);
}

// The scanner of ExtractBracketed and its wide twin: the ANSI code page (1252) has no lead
// bytes, so both walk one unit at a time.
template <typename S>
S Bracketed(S s, S open, S close, int& startPos, int& endPos) {
  endPos = startPos;
  if (s.empty() || startPos < 1 || int(s.size()) < startPos) return S();
  int depth = 0;
  bool outsideSingle = true;
  bool outsideDouble = true;
  bool opened = false;
  size_t last = size_t(startPos - 1);
  for (size_t i = last; i < s.size(); ++i) {
    last = i;
    if (outsideSingle && outsideDouble) {
      if (StartsAt(s, i, open)) {
        if (depth == 0) startPos = int(i) + 1;
        ++depth;
        opened = true;
      } else if (StartsAt(s, i, close)) {
        --depth;
      }
    }
    if (s[i] == '"' && outsideSingle) outsideDouble = !outsideDouble;
    if (s[i] == '\'' && outsideDouble) outsideSingle = !outsideSingle;
    if (depth == 0) break;
    // Units that start no delimiter and no quote change nothing: the scan passes over them.
    while (i + 1 < s.size() && !MayMatter(s[i + 1], open, close)) ++i;
  }
  // An open that is never closed is no expression: the text stays as it is.
  if (!opened || depth != 0) return S();
  endPos = std::min(int(last + close.size()), int(s.size()));
  // Both delimiters are left out, also when the closing one is longer than one character.
  const int length = endPos - startPos - int(open.size()) - int(close.size() - 1);
  if (length <= 0) return S();
  return S(s.substr(size_t(startPos - 1) + open.size(), size_t(length)));
}

}  // namespace utils_detail
}  // namespace

uint32_t CalcStreamCRC32(TStream& stream) {
  const int64_t position = stream.Position();
  stream.SetPosition(0);
  uLong crc = crc32(0, nullptr, 0);
  uint8_t buffer[65536];
  for (int64_t read; (read = stream.Read(buffer, sizeof(buffer))) > 0;)
    crc = crc32(crc, buffer, uInt(read));
  stream.SetPosition(position);
  return uint32_t(crc);
}

void SplitByChar(std::string_view text, TStrings& list, char separator) {
  list.Clear();
  size_t start = 0;
  while (start < text.size()) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      list.Add(std::string(text.substr(start)));
      break;
    }
    list.Add(std::string(text.substr(start, at - start)));
    start = at + 1;
  }
}

std::string BytesToHex(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex += Digits[c >> 4];
    hex += Digits[c & 15];
  }
  return hex;
}

std::string HexToBytes(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = utils_detail::HexDigit(text[i]);
    const int low = utils_detail::HexDigit(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += char(high << 4 | low);
  }
  return bytes;
}

std::string StreamToHex(TStream& stream) {
  const int64_t position = stream.Position();
  stream.SetPosition(0);
  std::string bytes(size_t(stream.Size()), '\0');
  stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
  stream.SetPosition(position);
  return BytesToHex(bytes);
}

void HexToStream(std::string_view text, TStream& stream) {
  const std::string bytes = HexToBytes(text);
  stream.SetPosition(0);
  stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

double StrToFloatLoose(std::string_view text) {
  std::string number;
  for (char c : text) {
    if (c == ' ') continue;
    number += c == ',' || c == '.' ? FormatSettings.DecimalSeparator : c;
  }
  return StrToFloat(number);
}

std::string FloatToStrShort(double value) {
  if (value == std::trunc(value)) return FloatToStr(value);
  return Format("%2.2f", {value});
}

std::string FloatToFixedStr(double value, int digits, char decimalSeparator) {
  TFormatSettings settings = FormatSettings;
  settings.DecimalSeparator = decimalSeparator;
  settings.ThousandSeparator = '\0';
  return FloatToStrF(value, ffFixed, 32, digits, settings);
}

std::string ExtractBracketed(std::string_view s, std::string_view open, std::string_view close,
                             int& startPos, int& endPos) {
  return std::string(utils_detail::Bracketed(s, open, close, startPos, endPos));
}

std::u16string_view ExtractBracketedW(std::u16string_view s, std::u16string_view open,
                                      std::u16string_view close, int& startPos, int& endPos) {
  return utils_detail::Bracketed(s, open, close, startPos, endPos);
}

void ShowErrorBox(std::string_view text) {
  MessageBoxFlags(text, GlobalResources().Get("mbError"), MB_ICONERROR);
}

int ShowConfirmBox(std::string_view text, int buttons) {
  return MessageBoxFlags(text, GlobalResources().Get("mbConfirm"), buttons | MB_ICONQUESTION);
}

void ShowInfoBox(std::string_view text) {
  MessageBoxFlags(text, GlobalResources().Get("mbInfo"), MB_ICONINFORMATION);
}

void SplitImageStrip(const TBitmap& bitmap, int w, int h, TImageList& mainList,
                     TImageList* secondList) {
  if (w <= 0 || h <= 0) return;
  bool toMain = true;
  for (int top = 0; top < bitmap.Height(); top += h)
    for (int left = 0; left < bitmap.Width(); left += w) {
      TBitmap cell;
      cell.SetSize(w, h);
      for (int y = 0; y < h && top + y < bitmap.Height(); ++y)
        for (int x = 0; x < w && left + x < bitmap.Width(); ++x)
          cell.SetPixel(x, y, bitmap.GetPixel(left + x, top + y));
      TImageList& list = secondList && !toMain ? *secondList : mainList;
      list.AddMasked(cell, cell.TransparentColor());
      toMain = !toMain;
    }
}

void DrawBitmapMasked(TCanvas& canvas, int x, int y, const TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) return;
  TImageList list;
  list.AddMasked(*bitmap, bitmap->TransparentColor());
  list.Draw(canvas, x, y, 0);
}

void StretchDrawGraphic(TCanvas& canvas, const TRect& rect, TGraphic* graphic, bool isPrinting,
                        bool highQuality, bool transparent, TColor transparentColor) {
  canvas.Brush().SetColor(clWhite);
  if (!graphic || graphic->Empty()) return;
  const bool isBitmap = dynamic_cast<TBitmap*>(graphic) != nullptr;
  // Metafiles keep their drawing calls on every device: copied into a bitmap they would lose
  // the printer's resolution.
  const bool isMetafile = dynamic_cast<TRecordedPicture*>(graphic) != nullptr;
  if (!isMetafile && (isPrinting || highQuality || (transparent && !isBitmap))) {
    const TPixelImage copy = graphic->ToImage();
    canvas.DrawImage(rect, copy.Data(), transparent ? transparentColor : clNone);
    return;
  }
  graphic->SetTransparent(transparent);
  if (transparent && isBitmap)
    canvas.DrawImage(rect, graphic->ToImage().Data(), transparentColor);
  else
    canvas.StretchDraw(rect, graphic);
}

void ExpandPageList(std::string_view text, TStrings& list, int lastPage) {
  list.Clear();
  std::string pages;
  for (char c : text)
    if (c != ' ') pages += c;
  if (pages.empty()) return;
  if (pages.back() == '-') pages += IntToStr(lastPage);
  pages += ',';
  std::string number;
  bool inRange = false;
  int rangeStart = 0;
  for (char c : pages) {
    if (c == '-') {
      rangeStart = StrToInt(number);
      inRange = true;
      number.clear();
    } else if (c == ',') {
      const int page = StrToInt(number);
      // Pages past the last one print nothing: a range ends there, whatever number it names.
      const int last = inRange ? std::min(page, lastPage) : page;
      for (int p = inRange ? rangeStart : page; p <= last; ++p) list.Add(IntToStr(p));
      inRange = false;
      number.clear();
    } else {
      number += c;
    }
  }
}

std::string GetTempFolder() { return GetTempDir(); }

std::string NewTempFileNameIn(std::string_view folder, std::string_view prefix) {
  const std::string dir = folder.empty() ? GetTempDir() : IncludeTrailingPathDelimiter(folder);
  try {
    return CreateTempFile(dir, prefix, ".tmp");
  } catch (const EOSError& e) {
    throw EFCreateError(Format("Cannot create a temporary file in \"%s\". %s", {dir, e.Message()}));
  }
}

std::string GetModuleFileNameStr() { return ApplicationExeName(); }

std::string GetModuleFolder() { return ExtractFilePath(ApplicationExeName()); }

std::string ReplaceChar(std::string_view s, char from, char to) {
  std::string result(s);
  for (char& c : result)
    if (c == from) c = to;
  return result;
}

std::string SlashesToBackslashes(std::string_view s) { return std::string(s); }

}  // namespace report
