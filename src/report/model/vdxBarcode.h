// The barcode encoder of report barcodes: turns a text into the module string of one of 23
// one-dimensional symbologies and draws it with its human-readable line straight onto a canvas,
// stretched into a rectangle and rotated. It knows nothing of views, datasets or expressions;
// the barcode view copies its own properties into an encoder before each use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"

namespace report {

PUBLISHED_ENUM(TvdxBarcodeType, bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix,
               bcCode39, bcCode39Extended, bcCode128A, bcCode128B, bcCode128C, bcCode93,
               bcCode93Extended, bcCodeMSI, bcCodePostNet, bcCodeCodabar, bcCodeEAN8, bcCodeEAN13,
               bcCodeUPC_A, bcCodeUPC_E0, bcCodeUPC_E1, bcCodeUPC_Supp2, bcCodeUPC_Supp5,
               bcCodeEAN128A, bcCodeEAN128B, bcCodeEAN128C);

PUBLISHED_ENUM(TvdxCheckSumMethod, csmNone, csmModulo10);

inline constexpr int BarcodeTypeCount = 23;

// What the designer lists for a symbology: the key shown through the string table, and whether
// its text must be made of digits.
struct TBCdata {
  const char* Name;
  bool Num;
};
const TBCdata& BarcodeTypeData(TvdxBarcodeType type);

// The kinds of a module code's element.
enum TBarLineType { blSpace, blBar, blShortBar };

class TvdxBarcode : public TComponent {
public:
  // Empty text, EAN-13, module 1, ratio 2.0, modulo-10 check digits, white spaces, black bars,
  // the font "Arial" 9.
  explicit TvdxBarcode(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Copies every property but Font, from another TvdxBarcode only.
  void Assign(const TObject* source) override;

  // The module codes of Text: "0".."3" spaces, "5".."8" full bars and "A".."D" short bars of
  // the widths m0..m3. Some symbologies normalise Text in place (padding, check digits) first.
  // Text a symbology cannot carry raises Exception naming the character.
  std::string EncodeModules();
  // The encoded symbol's width in picture units (encodes Text to answer).
  int Width();
  // The width and kind of one module code; any other code raises "%s: internal Error".
  void ModuleWidth(char code, int& width, TBarLineType& lineType) const;
  // Draws the symbol stretched into rect (device pixels) with the bars in ColorBar, the spaces
  // in Color and, with showText, the human-readable line in Font, rotated counter-clockwise by
  // Angle. Encoding errors go out to the caller before anything is painted.
  void DrawBarcode(TCanvas& canvas, const TRect& rect, bool showText);

  // digits with the mod-10 check digit appended (weights 3 and 1 from the rightmost, which gets
  // 3).
  static std::string CheckDigitMod10(std::string_view digits);
  // The first length-1 characters of s and the add-on check digit (weights 3 and 9 from the
  // last of them, which gets 3).
  static std::string CheckDigitAddOn(std::string_view s);
  // CheckDigitMod10 for csmModulo10; s unchanged for csmNone.
  std::string MakeCheckDigit(std::string_view s) const;
  // Text with "0" prepended up to n characters.
  std::string PadZeros(int n) const;

  std::string Text;
  int Modul = 1;
  double Ratio = 2.0;
  TvdxBarcodeType Typ = bcCodeEAN13;
  bool Checksum = false;
  TvdxCheckSumMethod CheckSumMethod = csmModulo10;
  double Angle = 0;
  int Height = 0;
  TColor Color = clWhite;
  TColor ColorBar = clBlack;
  TFont& Font() { return FFont; }
  TFont* FontProperty() const { return const_cast<TFont*>(&FFont); }
  void SetFont(TFont* value) { FFont.Assign(*value); }

private:
  void ComputeModuleWidths();
  int ModulesWidth(std::string_view modules) const;
  std::string Encode();
  bool AddsCheckDigit() const { return Checksum && CheckSumMethod == csmModulo10; }
  [[noreturn]] void BadCharacter(char c) const;
  [[noreturn]] void BadLength() const;
  std::string Code39(std::string_view s);
  std::string Code93(std::string_view s);
  std::string Code128();
  std::string EncodeEAN8();
  std::string EncodeEAN13();
  std::string EncodeUPC_A();
  std::string EncodeUPC_E(bool numberSystem1);
  std::string EncodeSupp5();
  std::string EncodeSupp2();
  // Where the human-readable line's pieces stand: text, left x and right x of its box.
  struct TTextPiece {
    std::string Text;
    double X;
    double BoxRight;
  };
  std::vector<TTextPiece> TextPieces(TCanvas& canvas, double width, double scale) const;

  TFont FFont;
  int FModules[4] = {1, 2, 3, 4};
  // The human-readable line of the last encoding: Text, or the working text of the Code 128
  // family and of EAN-8, which keep Text as it was.
  std::string FShownText;
};

}  // namespace report
