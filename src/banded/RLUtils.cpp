// The banded library's shared helpers. The worker thread is a platform thread that runs the
// library's step; handing calls to the main thread is the platform's. Temporary files are
// created exclusively.
#include "banded/RLUtils.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Component.h"

namespace banded {

namespace rlutils_detail {

// The file names DeleteTempFiles removes. Never destroyed, so that a page store freed late in
// shutdown can still unregister its file.
struct TTempFileRegistry {
  std::mutex Mutex;
  std::vector<std::string> Names;
};

TTempFileRegistry& TempFiles() {
  static auto* registry = new TTempFileRegistry;
  return *registry;
}

// Deletes the registered files when the program ends.
struct TTempFileCleanup {
  ~TTempFileCleanup() { DeleteTempFiles(); }
};
const TTempFileCleanup TempFileCleanup;

std::mt19937& TempNameRandom() {
  thread_local std::mt19937 random(
      uint32_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
      uint32_t(std::hash<std::thread::id>()(std::this_thread::get_id())));
  return random;
}

// Creates the file if nobody has; answers false when the name is taken.
bool CreateExclusively(const std::string& fileName) {
  std::string osName = AnsiToUtf8(fileName);
  int fd = ::open(osName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  int error = errno;
  if (error == EEXIST) return false;
  throw EFCreateError(Format(rtltext::FCreateError, {fileName, Utf8ToAnsi(std::strerror(error))}));
}

constexpr std::string_view HexDigits = "0123456789ABCDEF";

// Position of the digit from 1, 0 for a character that is none.
int HexPosition(char c) {
  size_t at = HexDigits.find(AnsiUpperChar(c));
  return at == std::string_view::npos ? 0 : int(at) + 1;
}

int CheckedInt(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) throw EIntOverflow(rtltext::IntOverflow);
  return int(value);
}

int RoundToInt(double value) {
  if (!(value >= double(INT32_MIN) - 0.5 && value <= double(INT32_MAX) + 0.5))
    throw EOverflow(rtltext::Overflow);
  return CheckedInt(Round(value));
}

// (x, y) -> (round((x - from.Left) * sx) + to.Left, likewise y): the mapping of ScalePoints.
void MapPoints(std::span<TPoint> points, const TRect& from, const TRect& to, double sx, double sy) {
  for (TPoint& p : points) {
    p = Point(CheckedInt(int64_t(RoundToInt((int64_t(p.X) - from.Left) * sx)) + to.Left),
              CheckedInt(int64_t(RoundToInt((int64_t(p.Y) - from.Top) * sy)) + to.Top));
  }
}

bool IsJustifyBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One attempt from pos (1-based); the text is only changed on success.
bool TryJustifyGap(std::string& text, int& pos) {
  int at = std::clamp(pos, 0, int(text.size()));
  while (at > 0 && IsJustifyBlank(text[at - 1])) --at;
  while (at > 0 && !IsJustifyBlank(text[at - 1])) --at;
  if (at == 0) return false;
  while (at > 0 && IsJustifyBlank(text[at - 1])) --at;
  if (at == 0) return false;
  text.insert(size_t(at), 1, ' ');
  pos = at;
  return true;
}

}  // namespace rlutils_detail

namespace rlu = rlutils_detail;

// --- worker thread ---------------------------------------------------------------------------

TRLThread* NewWorkerThread(std::function<void()> routine, bool repeating, bool synchronized,
                           std::function<void()> method) {
  auto* thread = new TRLThread;
  thread->Routine = std::move(routine);
  thread->Method = std::move(method);
  thread->Repeating = repeating;
  thread->Synchronized = synchronized;
  return thread;
}

TRLThread* NewWorkerThread(std::function<void()> method, bool repeating, bool synchronized) {
  return NewWorkerThread(nullptr, repeating, synchronized, std::move(method));
}

void TRLThread::Execute() {
  do {
    if (Terminated()) break;
    if (Synchronized)
      Synchronize([this] { RunStep(); });
    else
      RunStep();
  } while (Repeating);
}

void TRLThread::RunStep() {
  if (Method) Method();
  if (Routine) Routine();
}

void RunOnMainThread(const std::function<void()>& method) {
  if (TThread* thread = TThread::CurrentThread())
    thread->Synchronize(method);
  else
    method();
}

// --- temporary files -------------------------------------------------------------------------

// Not constinit: clang cannot build the library's string at compile time, and only functions
// that run after start-up read or change the folder.
std::string TempFolder = ".";

namespace rlutils_detail {
struct TTempFolderSetup {
  TTempFolderSetup() { TempFolder = GetTempDir(); }
};
const TTempFolderSetup TempFolderSetup;
}  // namespace rlutils_detail

std::string NewTempFileName() {
  std::string folder = TempFolder;
  if (!folder.empty() && folder.back() != PathDelim) folder += PathDelim;
  std::uniform_int_distribution<int32_t> number(0, 2147483646);
  for (;;) {
    std::string name = folder + "~vd" + IntToStr(number(rlu::TempNameRandom())) + ".tmp";
    if (rlu::CreateExclusively(name)) return name;
  }
}

void RegisterTempFile(const std::string& fileName) {
  rlu::TTempFileRegistry& registry = rlu::TempFiles();
  std::lock_guard lock(registry.Mutex);
  registry.Names.push_back(fileName);
}

void UnregisterTempFile(const std::string& fileName) {
  rlu::TTempFileRegistry& registry = rlu::TempFiles();
  std::lock_guard lock(registry.Mutex);
  auto it = std::find(registry.Names.begin(), registry.Names.end(), fileName);
  if (it != registry.Names.end()) registry.Names.erase(it);
}

void DeleteTempFiles() {
  rlu::TTempFileRegistry& registry = rlu::TempFiles();
  std::vector<std::string> names;
  {
    std::lock_guard lock(registry.Mutex);
    names.swap(registry.Names);
  }
  for (const std::string& name : names) DeleteFile(name);
}

// --- names and checksums ---------------------------------------------------------------------

std::string NewComponentName(const TComponent& component) {
  std::string base = component.ClassName();
  if (!base.empty() && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
  int64_t largest = 0;
  if (const TComponent* owner = component.Owner()) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      const std::string& name = owner->Components(i)->Name();
      if (name.size() < base.size() ||
          !SameText(std::string_view(name).substr(0, base.size()), base))
        continue;
      int32_t number = 0;
      std::string_view rest = std::string_view(name).substr(base.size());
      bool decimal = !rest.empty() && rest.find_first_not_of("0123456789") == rest.npos;
      if (decimal && TryStrToInt(rest, number)) largest = std::max<int64_t>(largest, number);
    }
  }
  return base + IntToStr(largest + 1);
}

// The library's checksum takes and returns the complemented register; it folds many bytes per
// step with the processor's carry-less multiplication, several times faster than a table.
uint32_t UpdateCRC32(uint32_t crc, const void* data, size_t size) {
  return ~libdeflate_crc32(~crc, data, size);
}

uint32_t CRC32(const void* data, size_t size) { return ~UpdateCRC32(0xFFFFFFFFu, data, size); }

uint32_t TextCRC32(std::string_view text) {
  return text.empty() ? 0 : CRC32(text.data(), text.size());
}

// --- hexadecimal and bitmaps -----------------------------------------------------------------

std::string ByteToHex(uint8_t value) {
  return std::string{rlu::HexDigits[value >> 4], rlu::HexDigits[value & 15]};
}

uint8_t HexPairToByte(std::string_view pair) {
  int high = pair.size() > 0 ? rlu::HexPosition(pair[0]) : 0;
  int low = pair.size() > 1 ? rlu::HexPosition(pair[1]) : 0;
  return uint8_t(((high - 1) * 16 + (low - 1)) & 0xFF);
}

std::unique_ptr<TBitmap> HexToBitmap(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(char(HexPairToByte(text.substr(i, 2))));
  TStringStream stream(std::move(bytes));
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->ReadData(stream);
  return bitmap;
}

std::unique_ptr<TBitmap> NewBitmap(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(width, height);
  return bitmap;
}

std::unique_ptr<TBitmap> NewBitmap() { return NewBitmap(1, 1); }

// --- geometry --------------------------------------------------------------------------------

TRect MoveRectTo(const TRect& rect, int x, int y) {
  return Rect(x, y, rlu::CheckedInt(int64_t(x) + rect.Right - rect.Left),
              rlu::CheckedInt(int64_t(y) + rect.Bottom - rect.Top));
}

TRect ShrinkRect(const TRect& rect, const TRect& margins) {
  return Rect(rlu::CheckedInt(int64_t(rect.Left) + margins.Left),
              rlu::CheckedInt(int64_t(rect.Top) + margins.Top),
              rlu::CheckedInt(int64_t(rect.Right) - margins.Right),
              rlu::CheckedInt(int64_t(rect.Bottom) - margins.Bottom));
}

TRect GrowRect(const TRect& rect, const TRect& margins) {
  return Rect(rlu::CheckedInt(int64_t(rect.Left) - margins.Left),
              rlu::CheckedInt(int64_t(rect.Top) - margins.Top),
              rlu::CheckedInt(int64_t(rect.Right) + margins.Right),
              rlu::CheckedInt(int64_t(rect.Bottom) + margins.Bottom));
}

// An empty source has no proportions to keep; it fits as a rectangle of no size instead of
// dividing by zero.
TRect FitRect(const TRect& source, const TRect& dest, bool center) {
  double sw = source.Width(), sh = source.Height();
  int dw = dest.Width(), dh = dest.Height();
  int width = 0, height = 0;
  if (sw > 0 && sh > 0) {
    if (dw / sw > dh / sh) {
      height = dh;
      width = rlu::RoundToInt(sw * dh / sh);
    } else {
      width = dw;
      height = rlu::RoundToInt(sh * dw / sw);
    }
  }
  int64_t left = dest.Left, top = dest.Top;
  if (center) {
    left += (int64_t(dw) - width) / 2;
    top += (int64_t(dh) - height) / 2;
  }
  return Rect(rlu::CheckedInt(left), rlu::CheckedInt(top), rlu::CheckedInt(left + width),
              rlu::CheckedInt(top + height));
}

TRect PointsBounds(std::span<const TPoint> points) {
  if (points.empty()) return TRect{};
  TRect bounds = Rect(points[0].X, points[0].Y, points[0].X, points[0].Y);
  for (const TPoint& p : points.subspan(1)) {
    bounds.Left = std::min(bounds.Left, p.X);
    bounds.Top = std::min(bounds.Top, p.Y);
    bounds.Right = std::max(bounds.Right, p.X);
    bounds.Bottom = std::max(bounds.Bottom, p.Y);
  }
  return bounds;
}

// No angle leaves every point where it is, exactly: drawn lines and frames are not turned.
void RotatePoints(std::span<TPoint> points, double angle) {
  if (points.empty() || angle == 0) return;
  double sumX = 0, sumY = 0;
  for (const TPoint& p : points) {
    sumX += p.X;
    sumY += p.Y;
  }
  int cx = rlu::RoundToInt(sumX / double(points.size()));
  int cy = rlu::RoundToInt(sumY / double(points.size()));
  double theta = -angle * std::numbers::pi / 180.0;
  double c = std::cos(theta), s = std::sin(theta);
  for (TPoint& p : points) {
    double x = double(p.X) - cx, y = double(p.Y) - cy;
    p = Point(rlu::CheckedInt(int64_t(rlu::RoundToInt(x * c - y * s)) + cx),
              rlu::CheckedInt(int64_t(rlu::RoundToInt(x * s + y * c)) + cy));
  }
}

void ScalePoints(std::span<TPoint> points, const TRect& dest) {
  TRect bounds = PointsBounds(points);
  double sx = bounds.Width() == 0 ? 1.0 : double(dest.Width()) / bounds.Width();
  double sy = bounds.Height() == 0 ? 1.0 : double(dest.Height()) / bounds.Height();
  rlu::MapPoints(points, bounds, dest, sx, sy);
}

void ScalePointsKeepAspect(std::span<TPoint> points, const TRect& dest) {
  TRect bounds = PointsBounds(points);
  double sx = bounds.Width() == 0 ? 0.0 : double(dest.Width()) / bounds.Width();
  double sy = bounds.Height() == 0 ? 0.0 : double(dest.Height()) / bounds.Height();
  if (sx == 0 && sy == 0) return;
  if (sx == 0) sx = sy;
  if (sy == 0) sy = sx;
  double scale = std::min(sx, sy);
  rlu::MapPoints(points, bounds, dest, scale, scale);
}

void CenterPoints(std::span<TPoint> points, const TRect& dest) {
  TRect bounds = PointsBounds(points);
  int64_t dx = dest.Left + (int64_t(dest.Width()) - bounds.Width()) / 2 - bounds.Left;
  int64_t dy = dest.Top + (int64_t(dest.Height()) - bounds.Height()) / 2 - bounds.Top;
  for (TPoint& p : points) {
    p = Point(rlu::CheckedInt(p.X + dx), rlu::CheckedInt(p.Y + dy));
  }
}

// The font module measures alone: laying out needs no painting backend.
TSize TextExtent(std::string_view text, const TFont& font) {
  TMeasureCanvas canvas(96);
  canvas.Font().Assign(font);
  return canvas.TextExtent(text);
}

// --- text and fields -------------------------------------------------------------------------

std::string Token(std::string_view text, int n, char separator) {
  if (n < 1) return {};
  size_t start = 0;
  for (int field = 1; field < n; ++field) {
    size_t at = text.find(separator, start);
    if (at == text.npos) return {};
    start = at + 1;
  }
  return std::string(text.substr(start, text.find(separator, start) - start));
}

std::string NormalizeExtension(std::string_view ext) {
  if (ext.empty() || ext[0] == '.') return std::string(ext);
  return "." + std::string(ext);
}

std::string FieldText(const TField& field) {
  return field.IsBlob() ? field.AsString() : field.DisplayText();
}

bool IsTextField(const TField* field) {
  return field && (field->DataType() == ftString || field->IsBlob());
}

bool InsertJustifySpace(std::string& text, int& pos) {
  if (rlu::TryJustifyGap(text, pos)) return true;
  pos = int(text.size());
  int from = pos;
  if (rlu::TryJustifyGap(text, from)) {
    pos = from;
    return true;
  }
  return false;
}

}  // namespace banded
