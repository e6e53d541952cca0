// Paper sizes and page orientation of the banded library: the table of named paper sizes with
// their printer paper codes, the search for the size a printer knows, and the page setup a
// report carries. Nothing here talks to a printer; the printer wrapper takes the results.
#pragma once

#include <functional>
#include <string_view>

#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"

namespace banded {

// The named paper sizes, in table order; fpCustom is a size given in millimetres.
PUBLISHED_ENUM(TRLPaperSize, fpA0, fpA1, fpA2, fpA3, fpA4, fpA5, fpA6, fpA7, fpA8, fpA9, fpA10,
               fpB0, fpB1, fpB2, fpB3, fpB4, fpB5, fpB6, fpB7, fpB8, fpB9, fpB10, fpSRA0, fpSRA1,
               fpSRA2, fpSRA3, fpSRA4, fpRA0, fpRA1, fpRA2, fpRA3, fpRA4, fp2A, fp2B, fp4A, fp4B,
               fp9x11, fp10x11, fp10x14, fp11x17, fp12x11, fp15x11, fpA3_Extra,
               fpA3_Extra_Transverse, fpA3_Transverse, fpA4_Small, fpA4_Extra, fpA4_Plus,
               fpA4_Transverse, fpA5_Extra, fpA5_Transverse, fpA_Plus, fpB4_JIS, fpB5_Extra,
               fpB5_Transverse, fpB6_JIS, fpB_Plus, fpEnv_9, fpEnv_10, fpEnv_11, fpEnv_12, fpEnv_14,
               fpEnv_B4, fpEnv_B5, fpEnv_B6, fpEnv_C0, fpEnv_C1, fpEnv_C2, fpEnv_C3, fpEnv_C4,
               fpEnv_C5, fpEnv_C5E, fpEnv_C6, fpEnv_C65, fpEnv_C7, fpEnv_C8, fpEnv_C9, fpEnv_C10,
               fpEnv_DL, fpEnv_Invite, fpEnv_Italy, fpEnv_Monarch, fpEnv_Personal, fpLetter,
               fpLegal, fpLedger, fpTabloid, fpExecutive, fpFanfold_US, fpComm10E, fpDLE, fpFolio,
               fpNote, fpPostcard, fpQuarto, fpStatement, fpLegal_Extra, fpLegal3, fpLetter_Small,
               fpLetter_Extra, fpLetter_Extra_Transverse, fpLetter_Plus, fpLetter_Transverse,
               fpP16K, fpP32K, fpP32KBig, fpPEnv_1, fpPEnv_2, fpPEnv_3, fpPEnv_4, fpPEnv_5,
               fpPEnv_6, fpPEnv_7, fpPEnv_8, fpPEnv_9, fpPEnv_10, fpTabloid_Extra,
               fpGerman_Legal_Fanfold, fpGerman_Std_Fanfold, fpJap_DblPostcard, fpJap_Postcard,
               fpEng_Foolscap, fpEng_DoubleFoolscap, fpEng_QuadFoolscap, fpEng_Crown,
               fpEng_DoubleCrown, fpEng_QuadCrown, fpEng_DoubleQuad, fpEng_Post, fpEng_DoublePost,
               fpEng_DoubleLarge, fpEng_Demy, fpEng_DoubleDemy, fpEng_QuadDemy, fpEng_MusicDemy,
               fpEng_Medium, fpEng_Royal, fpEng_SuperRoyal, fpEng_Elephant, fpEng_Imperial,
               fpCustom);

// Scoped, since other layers name their own portrait and landscape.
PUBLISHED_ENUM_CLASS(TRLPageOrientation, poPortrait, poLandscape);

// One paper size: millimetres as stored (some are stored wider than high), the display text,
// and the printer paper code, which only a size that is not Emulated has.
struct TRLPaperInfo {
  double Width;
  double Height;
  std::string_view Description;
  bool Emulated;
  int PaperCode;
};

// One row per TRLPaperSize. Besides start-up only the page-setup dialog writes to it, storing
// the typed size into the selected row for the rest of the process.
extern TRLPaperInfo PaperTable[fpCustom + 1];

// The first size with a printer paper code whose width and height both lie within 0.01 mm
// (summed) of the given ones, the nearest when several do; fpCustom when none does. Width is
// compared with width: (297, 210) is not A4.
TRLPaperSize ClosestPaperSize(double width, double height);

// What a printer is told for a page: the paper code (256 for a custom size), the orientation
// code (1 portrait, 2 landscape) and the paper size in millimetres.
struct TRLPrinterPaper {
  int PaperCode = 256;
  int Orientation = 1;
  double PaperWidth = 0;
  double PaperHeight = 0;
};

// The printer settings for a page of width x height millimetres: the closest table size with
// its code and stored dimensions, or code 256 with the size as given.
TRLPrinterPaper PrinterPaperSettings(double width, double height, bool landscape);

// A report's page: paper size, orientation and, for fpCustom, width and height in millimetres.
// Every change is announced through OnChange, which the owning report sets to re-measure.
class TRLPageSetup : public TPersistent {
public:
  // An A4 portrait page.
  TRLPageSetup();

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLPaperSize PaperSize() const { return FPaperSize; }
  // Takes the row's dimensions unless the size is fpCustom, which keeps the current ones.
  // Raises EPropertyError "Invalid property value" for a value outside the enumeration.
  void SetPaperSize(TRLPaperSize value);
  TRLPageOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TRLPageOrientation value);
  double PaperWidth() const { return FPaperWidth; }
  double PaperHeight() const { return FPaperHeight; }
  // Taken only for an fpCustom page and a finite value above 0; ignored otherwise.
  void SetPaperWidth(double value);
  void SetPaperHeight(double value);
  // Kept and copied for the printer wrapper; it does not change the paper chosen.
  bool ForceEmulation() const { return FForceEmulation; }
  void SetForceEmulation(bool value) { FForceEmulation = value; }

  // The paper's width and height as the page is turned, in millimetres.
  double OrientedWidth() const;
  double OrientedHeight() const;

  // Copies another page setup through the setters (paper size, orientation, width, height),
  // then ForceEmulation.
  void Assign(const TObject* source) override;

  std::function<void(TObject* sender)> OnChange;

private:
  bool IsCustomPaper() const { return FPaperSize == fpCustom; }
  void Changed();

  TRLPaperSize FPaperSize = fpA4;
  TRLPageOrientation FOrientation = TRLPageOrientation::poPortrait;
  double FPaperWidth;
  double FPaperHeight;
  bool FForceEmulation = false;
};

}  // namespace banded
