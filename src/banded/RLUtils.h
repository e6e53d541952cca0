// What the whole banded library shares: the worker thread over the platform's threads, temporary
// files removed at shutdown, component names, CRC-32, hexadecimal helpers, scratch bitmaps and
// small geometry and text helpers. It holds no report logic; the only state is the
// temporary-file registry and TempFolder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/rtl/Threads.h"

class TBitmap;
class TComponent;
class TField;
class TFont;

namespace banded {

// ---------------------------------------------------------------------------------------------
// Worker thread and the main thread (the queue itself is the platform's, platform/rtl/Threads.h)

// A thread that runs Method and then Routine once, or again and again while Repeating, each
// step on the main thread when Synchronized. Made suspended by NewWorkerThread; Start lets it
// run, after which it frees itself when its body ends (see TThread).
class TRLThread : public TThread {
public:
  std::function<void()> Method;
  std::function<void()> Routine;
  bool Repeating = false;
  bool Synchronized = false;

protected:
  void Execute() override;

private:
  friend TRLThread* NewWorkerThread(std::function<void()> routine, bool repeating,
                                    bool synchronized, std::function<void()> method);
  TRLThread() = default;
  void RunStep();
};

// A new suspended worker with the plain routine, the flags and the method (either call may be
// empty). The caller starts it; from then on it frees itself.
TRLThread* NewWorkerThread(std::function<void()> routine, bool repeating, bool synchronized,
                           std::function<void()> method);
// The same without the plain routine.
TRLThread* NewWorkerThread(std::function<void()> method, bool repeating, bool synchronized);

// Inside a worker's body, runs method on the main thread through that worker (see
// TThread::Synchronize); on any other thread calls it directly.
void RunOnMainThread(const std::function<void()>& method);

// ---------------------------------------------------------------------------------------------
// Temporary files

// The folder of the library's temporary files: the system's temporary folder ($TMPDIR or
// "/tmp/"), or "" for the working folder. Not locked: set it before any worker runs.
extern std::string TempFolder;

// Creates a new empty file TempFolder + "~vd" + a random decimal number + ".tmp" and returns its
// name. The file is created exclusively, so another thread or process can never be handed the
// same name; the caller may open it with fmCreate. Raises EFCreateError when the folder cannot
// take a new file.
std::string NewTempFileName();
// The registry of files that DeleteTempFiles removes; safe from any thread.
void RegisterTempFile(const std::string& fileName);
// Removes the first entry equal to fileName, if any.
void UnregisterTempFile(const std::string& fileName);
// Deletes every registered file (failures ignored) and empties the registry. Runs by itself
// when the program ends.
void DeleteTempFiles();

// ---------------------------------------------------------------------------------------------
// Names and checksums

// A free name for a new component: its class name without a leading "T" (either case),
// followed by one more than the largest number that follows that base in the names of the
// owner's components ("RLBand1" and "RLBand7" give "RLBand8"; no owner gives base + "1").
std::string NewComponentName(const TComponent& component);

// CRC-32 (reflected polynomial 0xEDB88320). UpdateCRC32 carries the running register without
// the final complement: start it at 0xFFFFFFFF and complement the result.
uint32_t UpdateCRC32(uint32_t crc, const void* data, size_t size);
// The complete checksum of a byte block.
uint32_t CRC32(const void* data, size_t size);
// The checksum of a text's bytes; 0 for the empty text.
uint32_t TextCRC32(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Hexadecimal and bitmaps

// Two upper-case hexadecimal digits.
std::string ByteToHex(uint8_t value);
// The byte of two hexadecimal digits (either case). A character that is no digit, or missing,
// counts as the digit -1; the result is taken modulo 256.
uint8_t HexPairToByte(std::string_view pair);
// A bitmap read from the hexadecimal text of its stored form (a 32-bit size and a BMP file);
// a final odd character is ignored. Data cut short raises EReadError, data that is no bitmap
// EInvalidGraphic.
std::unique_ptr<TBitmap> HexToBitmap(std::string_view text);

// A new bitmap of 32 bits per pixel, width x height pixels (1 x 1 without arguments), owned
// by the caller. The 1 x 1 one serves as a canvas for measuring text.
std::unique_ptr<TBitmap> NewBitmap(int width, int height);
std::unique_ptr<TBitmap> NewBitmap();

// ---------------------------------------------------------------------------------------------
// Geometry. Rectangles are in pixels; a margins rectangle holds four distances. Results that
// leave the int range raise EIntOverflow (integer sums) or EOverflow (rounded products).

// rect moved so that its top-left corner is (x, y).
TRect MoveRectTo(const TRect& rect, int x, int y);
// rect with margins taken off (Shrink) or added (Grow) on every side.
TRect ShrinkRect(const TRect& rect, const TRect& margins);
TRect GrowRect(const TRect& rect, const TRect& margins);
// The largest rectangle of source's proportions inside dest, at dest's top-left or centred in
// it. A source without width or height gives a rectangle of no size at that place.
TRect FitRect(const TRect& source, const TRect& dest, bool center);

// The smallest rectangle holding every point, Right and Bottom being the largest coordinates;
// all zero for no points.
TRect PointsBounds(std::span<const TPoint> points);
// Turns the points about their rounded mean by angle degrees (anticlockwise on the page, y
// growing downwards), rounding halves to even.
void RotatePoints(std::span<TPoint> points, double angle);
// Maps the points' bounds onto dest; an axis without extent keeps the scale 1.
void ScalePoints(std::span<TPoint> points, const TRect& dest);
// The same with one scale for both axes, the smaller of the two; an axis without extent takes
// the other's scale, and points without any extent stay as they are.
void ScalePointsKeepAspect(std::span<TPoint> points, const TRect& dest);
// Moves the points so that their bounds are centred in dest.
void CenterPoints(std::span<TPoint> points, const TRect& dest);

// Width and height of text in font, in pixels at 96 per inch.
TSize TextExtent(std::string_view text, const TFont& font);

// ---------------------------------------------------------------------------------------------
// Text and fields

// Field n (from 1) of text split at separator; empty when there are fewer fields.
std::string Token(std::string_view text, int n, char separator);
// ext with a leading "." added when it is neither empty nor begins with one.
std::string NormalizeExtension(std::string_view ext);
// The raw contents of a blob field, the display text of any other.
std::string FieldText(const TField& field);
// True for a string, memo or blob field; false for null.
bool IsTextField(const TField* field);
// Widens the next gap between words left of pos (1-based) by one blank, put right after the
// word before the gap; pos then stands on that word's last character. When no gap lies left of
// pos, starts again from the end of text. Answers false when text has no gap at all (pos is
// then the length of text).
bool InsertJustifySpace(std::string& text, int& pos);

}  // namespace banded
