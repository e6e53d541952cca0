// Placeable WMF and EMF files written record by record, and the five pictures the metafile
// tests draw: a logo with text, a chart of polygons and arcs, a bitmap, a clipped drawing and
// rotated text. Every picture is 200 x 100 pixels at 96 pixels per inch; the comments give the
// pixels each shape covers there, which the tests check. Header only: it needs nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace metafile_fixture {

inline void Put16(std::string& s, std::uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A placeable 16-bit metafile whose bounding box is (0, 0, 2000, 1000) at 960 units per inch.
class TWmfWriter {
public:
  explicit TWmfWriter(int objects = 8) : FObjects(objects) {}
  // One record: the function and its 16-bit parameters, then raw bytes (padded to a word).
  TWmfWriter& Record(std::uint16_t function, std::initializer_list<int> words,
                     std::string tail = "") {
    if (tail.size() % 2) tail.push_back('\0');
    std::string r;
    Put32(r, std::uint32_t(3 + words.size() + tail.size() / 2));
    Put16(r, function);
    for (int w : words) Put16(r, std::uint32_t(w) & 0xFFFF);
    FRecords += r + tail;
    return *this;
  }
  std::string Finish() {
    Record(0x0000, {});
    std::string file;
    Put32(file, 0x9AC6CDD7);
    Put16(file, 0);
    for (int v : {0, 0, 2000, 1000}) Put16(file, std::uint32_t(v));
    Put16(file, 960);
    Put32(file, 0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < file.size(); i += 2)
      sum ^= std::uint16_t(std::uint8_t(file[i]) | (std::uint8_t(file[i + 1]) << 8));
    Put16(file, sum);
    Put16(file, 1);
    Put16(file, 9);
    Put16(file, 0x300);
    Put32(file, std::uint32_t((18 + FRecords.size()) / 2));
    Put16(file, std::uint32_t(FObjects));
    Put32(file, 0);
    Put16(file, 0);
    return file + FRecords;
  }

private:
  int FObjects;
  std::string FRecords;
};

// An enhanced metafile of a 200 x 100 pixel frame on a 96 pixels per inch reference device,
// so that logical units in the default mapping are the frame's pixels.
class TEmfWriter {
public:
  // One record: the type and its 32-bit values, then raw bytes (padded to four).
  TEmfWriter& Record(std::uint32_t type, std::initializer_list<std::int64_t> values,
                     std::string tail = "") {
    while (tail.size() % 4) tail.push_back('\0');
    std::string r;
    Put32(r, type);
    Put32(r, std::uint32_t(8 + 4 * values.size() + tail.size()));
    for (std::int64_t v : values) Put32(r, std::uint32_t(v));
    FRecords += r + tail;
    ++FCount;
    return *this;
  }
  std::string Finish() {
    Record(14, {0, 16, 20});
    std::string head;
    Put32(head, 1);
    Put32(head, 88);
    for (int v : {0, 0, 199, 99, 0, 0, 5292, 2646}) Put32(head, std::uint32_t(v));
    Put32(head, 0x464D4520);
    Put32(head, 0x10000);
    Put32(head, std::uint32_t(88 + FRecords.size()));
    Put32(head, std::uint32_t(FCount + 1));
    Put16(head, 8);
    Put16(head, 0);
    for (int v : {0, 0, 0, 960, 960, 254, 254}) Put32(head, std::uint32_t(v));
    return head + FRecords;
  }

private:
  std::string FRecords;
  int FCount = 0;
};

inline std::string Utf16(const std::u16string& text) {
  std::string s;
  for (char16_t c : text) Put16(s, c);
  return s;
}

// A 16-bit LOGFONT's tail: italic, underline, strike-out, charset and four more bytes, then
// the face name in 32 bytes.
inline std::string WmfFontTail(const std::string& face) {
  std::string s(8, '\0');
  s += face;
  s.resize(8 + 32, '\0');
  return s;
}

// An EMF font record's LOGFONTW from the italic byte on.
inline std::string EmfFontTail(const std::u16string& face) {
  std::string s(8, '\0');
  s += Utf16(face);
  s.resize(8 + 64, '\0');
  return s;
}

// A 24-bit DIB of 4 x 2 pixels: the top row red, red, blue, blue; the bottom row green, green,
// yellow, yellow (rows stored bottom-up, as DIBs keep them).
inline std::string FourByTwoDib() {
  std::string s;
  for (std::uint32_t v : {40u, 4u, 2u}) Put32(s, v);
  Put16(s, 1);
  Put16(s, 24);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  auto pixel = [&](std::uint32_t rgb) {
    s.push_back(char(rgb & 0xFF));
    s.push_back(char((rgb >> 8) & 0xFF));
    s.push_back(char((rgb >> 16) & 0xFF));
  };
  for (std::uint32_t rgb : {0x00FF00u, 0x00FF00u, 0xFFFF00u, 0xFFFF00u}) pixel(rgb);
  for (std::uint32_t rgb : {0xFF0000u, 0xFF0000u, 0x0000FFu, 0x0000FFu}) pixel(rgb);
  return s;
}

// Logo (WMF, logical units 10 to the pixel): a blue disc centred at (50, 50) with radius 40,
// no outline; a red line 4 pixels wide along y = 80 from x = 100 to 190; the bold green word
// "LOGO" 30 pixels high with its top-left corner at (100, 20); an unknown record (skipped).
inline std::string LogoWmf() {
  TWmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {1000, 2000});
  w.Record(0x02FC, {0, 0x0000, 0x00FF, 0}).Record(0x012D, {0});      // blue brush
  w.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {1});             // null pen
  w.Record(0x0418, {900, 900, 100, 100});                            // ellipse
  w.Record(0x02FA, {0, 40, 0, 0x00FF, 0}).Record(0x012D, {2});       // red pen, 40 units
  w.Record(0x0214, {800, 1000}).Record(0x0213, {800, 1900});         // move, line
  w.Record(0x02FB, {-300, 0, 0, 0, 700}, WmfFontTail("Arial"));      // bold font
  w.Record(0x012D, {3});
  w.Record(0x0209, {0x8000, 0}).Record(0x0102, {1});                 // green, transparent
  std::string text = "LOGO";
  Put16(text, 200);
  Put16(text, 1000);
  w.Record(0x0521, {4}, text);                                       // text out at (1000, 200)
  w.Record(0x0B23, {1, 2, 3});  // a record kind the player does not know
  return w.Finish();
}

// Chart (EMF, anisotropic mapping 5 logical units to the pixel): black axes; a red bar over
// (20..40, 50..90) by a poly-polygon and a green one over (60..80, 30..90) by its 16-bit form;
// a yellow pie slice of the circle centred at (160, 50), radius 40, over its top-right quarter;
// a blue arc, 3 pixels wide, along that circle's bottom-left quarter.
inline std::string ChartEmf() {
  TEmfWriter e;
  e.Record(17, {8}).Record(9, {1000, 500}).Record(11, {200, 100});
  e.Record(38, {1, 0, 0, 0, 0x000000}).Record(37, {1});
  e.Record(4, {0, 0, 1000, 500, 3, 50, 25, 50, 475, 550, 475});  // axes
  e.Record(39, {2, 0, 0x0000FF, 0}).Record(37, {2});
  e.Record(38, {3, 5, 0, 0, 0}).Record(37, {3});  // null pen
  e.Record(8, {0, 0, 1000, 500, 1, 4, 4, 100, 450, 200, 450, 200, 250, 100, 250});
  e.Record(39, {4, 0, 0x00FF00, 0}).Record(37, {4});
  e.Record(91, {0, 0, 1000, 500, 1, 4, 4},
           [] {
             std::string s;
             for (int v : {300, 450, 400, 450, 400, 150, 300, 150}) Put16(s, std::uint32_t(v));
             return s;
           }());
  e.Record(39, {5, 0, 0x00FFFF, 0}).Record(37, {5});
  e.Record(47, {600, 50, 1000, 450, 1000, 250, 800, 50});  // pie
  e.Record(38, {6, 0, 15, 0, 0xFF0000}).Record(37, {6});  // blue pen, 3 pixels
  e.Record(45, {600, 50, 1000, 450, 600, 250, 800, 450});  // arc
  return e.Finish();
}

// Bitmap (WMF): the 4 x 2 DIB stretched over (10..110, 10..60): red at the top left, blue at
// the top right, green at the bottom left, yellow at the bottom right.
inline std::string BitmapWmf() {
  TWmfWriter w;
  w.Record(0x0F43, {0x0020, 0x00CC, 0, 2, 4, 0, 0, 500, 1000, 100, 100}, FourByTwoDib());
  return w.Finish();
}

// Bitmap (EMF): the same DIB stretched over (110..190, 40..90) by a stretch-DIB record.
inline std::string BitmapEmf() {
  TEmfWriter e;
  const std::string dib = FourByTwoDib();
  e.Record(81, {110, 40, 190, 90, 110, 40, 0, 0, 4, 2, 80, 40, 120, std::int64_t(dib.size() - 40),
                0, 0x00CC0020, 80, 50},
           dib);
  return e.Finish();
}

// Clipped (EMF): a red rectangle over the whole frame, clipped to (20..180, 20..80) less
// (80..120, 40..60); a saved state narrowed further is restored before the drawing.
inline std::string ClippedEmf() {
  TEmfWriter e;
  e.Record(30, {20, 20, 180, 80}).Record(29, {80, 40, 120, 60});
  e.Record(33, {}).Record(30, {0, 0, 50, 100}).Record(34, {-1});
  e.Record(39, {1, 0, 0x0000FF, 0}).Record(37, {1});
  e.Record(37, {std::int64_t(0x80000008)});  // the stock null pen
  e.Record(43, {0, 0, 200, 100});
  return e.Finish();
}

// Rotated (EMF): "HHHH" in black, 30 pixels high, turned 90 degrees counter-clockwise, its
// baseline starting at (120, 95) and running up; and a grey square of side 40 turned 45 degrees
// by the world transform about (50, 50), which makes it a diamond reaching 28 pixels from there.
inline std::string RotatedEmf() {
  TEmfWriter e;
  e.Record(82, {1, -30, 0, 900, 900, 400}, EmfFontTail(u"Arial")).Record(37, {1});
  e.Record(18, {1}).Record(22, {24});  // transparent, baseline
  e.Record(84, {100, 10, 130, 95, 1, 0, 0, 120, 95, 4, 76, 0, 0, 0, 0, 0, 0}, Utf16(u"HHHH"));
  e.Record(39, {2, 0, 0x808080, 0}).Record(37, {2});
  const float c = 0.70710678f;
  auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return std::int64_t(u);
  };
  e.Record(35, {bits(c), bits(c), bits(-c), bits(c), bits(50), bits(50)});
  e.Record(43, {-20, -20, 20, 20});
  return e.Finish();
}

}  // namespace metafile_fixture
