// The paper table exactly as the library has always listed it (sizes, texts and printer codes,
// duplicates and oddities included, since saved reports and printer set-ups depend on them),
// and the page setup's rules for keeping its size consistent with the chosen paper.
#include "banded/RLTypes.h"

#include <cmath>

#include "platform/rtti/Published.h"

namespace banded {

TRLPaperInfo PaperTable[fpCustom + 1] = {
    {841, 1189, "A0 841 x 1189 mm", true, 0},                        // fpA0
    {594, 841, "A1 594 x 841 mm", true, 0},                          // fpA1
    {420, 594, "A2 420 x 594 mm", false, 66},                        // fpA2
    {297, 420, "A3 297 x 420 mm", false, 8},                         // fpA3
    {210, 297, "A4 210 x 297 mm", false, 9},                         // fpA4
    {148, 210, "A5 148 x 210 mm", false, 11},                        // fpA5
    {105, 148, "A6 105 x 148 mm", false, 70},                        // fpA6
    {74, 105, "A7 74 x 105 mm", true, 0},                            // fpA7
    {52, 74, "A8 52 x 74 mm", true, 0},                              // fpA8
    {37, 52, "A9 37 x 52 mm", true, 0},                              // fpA9
    {26, 37, "A10 26 x 37 mm", true, 0},                             // fpA10
    {1000, 1414, "B0 1000 x 1414 mm", true, 0},                      // fpB0
    {707, 1000, "B1 707 x 1000 mm", true, 0},                        // fpB1
    {500, 707, "B2 500 x 707 mm", true, 0},                          // fpB2
    {353, 500, "B3 353 x 500 mm", true, 0},                          // fpB3
    {250, 353, "B4 250 x 353 mm", false, 12},                        // fpB4
    {176, 250, "B5 176 x 250 mm", false, 13},                        // fpB5
    {125, 176, "B6 125 x 176 mm", false, 88},                        // fpB6
    {88, 125, "B7 88 x 125 mm", true, 0},                            // fpB7
    {62, 88, "B8 62 x 88 mm", true, 0},                              // fpB8
    {44, 62, "B9 44 x 62 mm", true, 0},                              // fpB9
    {31, 44, "B10 31 x 44 mm", true, 0},                             // fpB10
    {900, 1280, "SRA0 900 x 1280 mm", true, 0},                      // fpSRA0
    {640, 900, "SRA1 640 x 900 mm", true, 0},                        // fpSRA1
    {450, 640, "SRA2 450 x 640 mm", true, 0},                        // fpSRA2
    {320, 450, "SRA3 320 x 450 mm", true, 0},                        // fpSRA3
    {225, 320, "SRA4 225 x 320 mm", true, 0},                        // fpSRA4
    {860, 1220, "RA0 860 x 1220 mm", true, 0},                       // fpRA0
    {610, 860, "RA1 610 x 860 mm", true, 0},                         // fpRA1
    {430, 610, "RA2 430 x 610 mm", true, 0},                         // fpRA2
    {305, 430, "RA3 305 x 430 mm", true, 0},                         // fpRA3
    {215, 305, "RA4 215 x 305 mm", true, 0},                         // fpRA4
    {1189, 1682, "2A 1189 x 1682 mm", true, 0},                      // fp2A
    {1414, 2000, "2B 1414 x 2000 mm", true, 0},                      // fp2B
    {1682, 2378, "4A 1682 x 2378 mm", true, 0},                      // fp4A
    {2000, 2828, "4B 2000 x 2828 mm", true, 0},                      // fp4B
    {228.6, 279.4, "9x11 228.6 x 279.4 mm", false, 44},              // fp9x11
    {254, 279.4, "10x11 254 x 279.4 mm", false, 45},                 // fp10x11
    {254, 355.6, "10x14 254 x 355.6 mm", false, 16},                 // fp10x14
    {279.4, 431.8, "11x17 279.4 x 431.8 mm", false, 17},             // fp11x17
    {304.8, 279.4, "12x11 304.8 x 279.4 mm", false, 90},             // fp12x11
    {381, 279.4, "15x11 381 x 279.4 mm", false, 46},                 // fp15x11
    {322.44, 445.2, "A3 Extra 322.44 x 445.2 mm", false, 63},        // fpA3_Extra
    {322, 445, "A3 Extra Transverse 322 x 445 mm", false, 68},       // fpA3_Extra_Transverse
    {297, 420, "A3 Transverse 297 x 420 mm", false, 67},             // fpA3_Transverse
    {210, 297, "A4 Small 210 x 297 mm", false, 10},                  // fpA4_Small
    {235.3, 322.44, "A4 Extra 235.3 x 322.44 mm", false, 53},        // fpA4_Extra
    {210, 330, "A4 Plus 210 x 330 mm", false, 60},                   // fpA4_Plus
    {210, 297, "A4 Transverse 210 x 297 mm", false, 55},             // fpA4_Transverse
    {174, 235, "A5 Extra 174 x 235 mm", false, 64},                  // fpA5_Extra
    {148, 210, "A5 Transverse 148 x 210 mm", false, 61},             // fpA5_Transverse
    {227, 356, "SuperA/SuperA/A4 227 x 356 mm", false, 57},          // fpA_Plus
    {250, 354, "B4 (JIS) 250 x 354", true, 0},                       // fpB4_JIS
    {201, 276, "B5 (ISO) Extra 201 x 276 mm", false, 65},            // fpB5_Extra
    {182, 257, "B5 (JIS) Transverse 182 x 257 mm", false, 62},       // fpB5_Transverse
    {128, 182, "B6 (JIS) 128 x 182 mm", false, 88},                  // fpB6_JIS
    {305, 487, "SuperB/SuperB/A3 305 x 487 mm", false, 58},          // fpB_Plus
    {76.2, 203.2, "Envelope #9 76.2 x 203.2 mm", false, 19},         // fpEnv_9
    {101.6, 228.6, "Envelope #10 101.6 x 228.6 mm", false, 20},      // fpEnv_10
    {101.6, 254, "Envelope #11 101.6 x 254 mm", false, 21},          // fpEnv_11
    {101.6, 279.4, "Envelope #12 101.6 x 279.4 mm", false, 22},      // fpEnv_12
    {127, 279.4, "Envelope #14 127 x 279.4 mm", false, 23},          // fpEnv_14
    {250, 353, "Envelope B4 250 x 353 mm", false, 33},               // fpEnv_B4
    {176, 250, "Envelope B5 176 x 250 mm", false, 34},               // fpEnv_B5
    {176, 125, "Envelope B6 176 x 125 mm", false, 35},               // fpEnv_B6
    {917, 1297, "Envelope C0 917 x 1297 mm", true, 0},               // fpEnv_C0
    {648, 917, "Envelope C1 648 x 917 mm", true, 0},                 // fpEnv_C1
    {458, 648, "Envelope C2 458 x 648 mm", true, 0},                 // fpEnv_C2
    {324, 458, "Envelope C3 324 x 458 mm", false, 29},               // fpEnv_C3
    {229, 324, "Envelope C4 229 x 324 mm", false, 30},               // fpEnv_C4
    {162, 229, "Envelope C5 162 x 229 mm", false, 28},               // fpEnv_C5
    {163, 229, "Envelope C5E 163 x 229 mm", true, 0},                // fpEnv_C5E
    {114, 162, "Envelope C6 114 x 162 mm", false, 31},               // fpEnv_C6
    {114, 229, "Envelope C65 114 x 229 mm", false, 32},              // fpEnv_C65
    {81, 114, "Envelope C7 81 x 114 mm", true, 0},                   // fpEnv_C7
    {57, 81, "Envelope C8 57 x 81 mm", true, 0},                     // fpEnv_C8
    {40, 57, "Envelope C9 40 x 57 mm", true, 0},                     // fpEnv_C9
    {28, 40, "Envelope C10 28 x 40 mm", true, 0},                    // fpEnv_C10
    {110, 220, "Envelope DL 110 x 220 mm", false, 27},               // fpEnv_DL
    {220, 220, "Envelope Invite 220 x 220 mm", false, 47},           // fpEnv_Invite
    {110, 230, "Envelope 110 x 230 mm", false, 36},                  // fpEnv_Italy
    {98.43, 190.5, "Envelope Monarch 98.43 x 190.5 mm", false, 37},  // fpEnv_Monarch
    {76.2, 152.4, "Envelope 76.2 x 152.4 mm", false, 38},            // fpEnv_Personal
    {215.9, 279.4, "Letter 215.9 x 279.4 mm", false, 1},             // fpLetter
    {215.9, 355.6, "Legal 215.9 x 355.6 mm", false, 5},              // fpLegal
    {431.8, 279, "Ledger 431.8 x 279 mm", false, 4},                 // fpLedger
    {279, 431.8, "Tabloid 279 x 431.8 mm", false, 3},                // fpTabloid
    {190.5, 254, "Executive 190.5 x 254 mm", false, 7},              // fpExecutive
    {355.6, 279.4, "US Std Fanfold 355.6 x 279.4 mm", false, 39},    // fpFanfold_US
    {105, 241, "Comm10E 105 x 241 mm", true, 0},                     // fpComm10E
    {110, 220, "DLE 110 x 220 mm", true, 0},                         // fpDLE
    {215.9, 330.2, "Folio 215.9 x 330.2 mm", false, 14},             // fpFolio
    {304.8, 279.4, "Note 8 304.8 x 279.4 mm", false, 18},            // fpNote
    {100, 148, "Postcard 100 x 148 mm", true, 0},                    // fpPostcard
    {215, 275, "Quarto 215 x 275 mm", false, 15},                    // fpQuarto
    {139.7, 215.9, "Statement 139.7 x 215.9 mm", false, 6},          // fpStatement
    {241.3, 381, "Legal Extra 241.3 x 381 mm", false, 51},           // fpLegal_Extra
    {215.9, 330.2, "Legal 3 215.9 x 330.2 mm", true, 0},             // fpLegal3
    {304.8, 279.4, "Letter Small 8 304.8 x 279.4 mm", false, 2},     // fpLetter_Small
    {241.3, 304.8, "Letter Extra 241.3 x 304.8 mm", false, 50},      // fpLetter_Extra
    {241.3, 304.8, "Letter Extra Transverse 241.3 x 304.8 mm", false,
     56},                                                             // fpLetter_Extra_Transverse
    {215.9, 322.33, "Letter Plus 215.9 x 322.33 mm", false, 59},      // fpLetter_Plus
    {215.9, 279.4, "Letter Transverse 215.9 x 279.4 mm", false, 54},  // fpLetter_Transverse
    {146, 215, "PRC 16K 146 x 215 mm", false, 93},                    // fpP16K
    {97, 151, "PRC 32K 97 x 151 mm", false, 94},                      // fpP32K
    {97, 151, "PRC 32K(Big) 97 x 151 mm", false, 95},                 // fpP32KBig
    {102, 165, "PRC Envelope #1 102 x 165 mm", false, 96},            // fpPEnv_1
    {102, 176, "PRC Envelope #2 102 x 176 mm", false, 97},            // fpPEnv_2
    {125, 176, "PRC Envelope #3 125 x 176 mm", false, 98},            // fpPEnv_3
    {110, 208, "PRC Envelope #4 110 x 208 mm", false, 99},            // fpPEnv_4
    {110, 220, "PRC Envelope #5 110 x 220 mm", false, 100},           // fpPEnv_5
    {120, 230, "PRC Envelope #6 120 x 230 mm", false, 101},           // fpPEnv_6
    {160, 230, "PRC Envelope #7 160 x 230 mm", false, 102},           // fpPEnv_7
    {120, 309, "PRC Envelope #8 120 x 309 mm", false, 103},           // fpPEnv_8
    {229, 324, "PRC Envelope #9 229 x 324 mm", false, 104},           // fpPEnv_9
    {324, 458, "PRC Envelope #10 324 x 458 mm", false, 105},          // fpPEnv_10
    {296.93, 457.2, "Tabloid Extra 296.93 x 457.2 mm", false, 52},    // fpTabloid_Extra
    {203.2, 330.2, "German Legal Fanfold 203.2 x 330.2 mm", false, 41},  // fpGerman_Legal_Fanfold
    {203.2, 304.8, "German Std Fanfold 203.2 x 304.8 mm", false, 40},    // fpGerman_Std_Fanfold
    {200, 148, "Japanese Double Postcard 200 x 148 mm", false, 69},      // fpJap_DblPostcard
    {100, 148, "Japanese Postcard 100 x 148 mm", false, 43},             // fpJap_Postcard
    {419, 336, "Foolscap 419 x 336 mm", true, 0},                        // fpEng_Foolscap
    {685.8, 431.8, "Double Foolscap 685.8 x 431.8 mm", true, 0},         // fpEng_DoubleFoolscap
    {863.6, 685.8, "Quad Foolscap 863.6 x 685.8 mm", true, 0},           // fpEng_QuadFoolscap
    {508, 381, "Crown 508 x 381 mm", true, 0},                           // fpEng_Crown
    {762, 508, "Double Crown 762 x 508 mm", true, 0},                    // fpEng_DoubleCrown
    {1016, 762, "Quad Crown 1016 x 762 mm", true, 0},                    // fpEng_QuadCrown
    {1524, 1016, "Double Quad Crown 1524 x 1016 mm", true, 0},           // fpEng_DoubleQuad
    {488.95, 393.7, "Post 488.95 x 393.7 mm", true, 0},                  // fpEng_Post
    {800.1, 495.3, "Double Post 800.1 x 495.3 mm", true, 0},             // fpEng_DoublePost
    {838.2, 533.4, "Double Large Post 838.2 x 533.4 mm", true, 0},       // fpEng_DoubleLarge
    {571.5, 444.5, "Demy 571.5 x 444.5 mm", true, 0},                    // fpEng_Demy
    {889, 571.5, "Double Demy 889 x 571.5 mm", true, 0},                 // fpEng_DoubleDemy
    {1143, 889, "Quad Demy 1143 x 889 mm", true, 0},                     // fpEng_QuadDemy
    {508, 393.7, "Music Demy 508 x 393.7 mm", true, 0},                  // fpEng_MusicDemy
    {584.2, 457.2, "Medium 584.2 x 457.2 mm", true, 0},                  // fpEng_Medium
    {634, 507, "Royal 634 x 507 mm", true, 0},                           // fpEng_Royal
    {698.5, 520.7, "Super Royal 698.5 x 520.7 mm", true, 0},             // fpEng_SuperRoyal
    {711.2, 584.2, "Elephant 711.2 x 584.2 mm", true, 0},                // fpEng_Elephant
    {761, 559, "Imperial 761 x 559 mm", true, 0},                        // fpEng_Imperial
    {0, 0, "User Defined", false, 256},                                  // fpCustom
};

TRLPaperSize ClosestPaperSize(double width, double height) {
  TRLPaperSize best = fpCustom;
  double bestDistance = 0;
  for (int size = fpA0; size < fpCustom; ++size) {
    const TRLPaperInfo& row = PaperTable[size];
    if (row.Emulated) continue;
    double distance = std::fabs(width - row.Width) + std::fabs(height - row.Height);
    if (distance < 0.01 && (best == fpCustom || distance < bestDistance)) {
      best = TRLPaperSize(size);
      bestDistance = distance;
    }
  }
  return best;
}

TRLPrinterPaper PrinterPaperSettings(double width, double height, bool landscape) {
  TRLPrinterPaper paper;
  TRLPaperSize size = ClosestPaperSize(width, height);
  if (size == fpCustom) {
    paper.PaperWidth = width;
    paper.PaperHeight = height;
  } else {
    paper.PaperCode = PaperTable[size].PaperCode;
    paper.PaperWidth = PaperTable[size].Width;
    paper.PaperHeight = PaperTable[size].Height;
  }
  paper.Orientation = landscape ? 2 : 1;
  return paper;
}

TRLPageSetup::TRLPageSetup()
    : FPaperWidth(PaperTable[fpA4].Width), FPaperHeight(PaperTable[fpA4].Height) {}

TClass TRLPageSetup::StaticClass() {
  return DefineClass<TRLPageSetup, TPersistent>("TRLPageSetup", [](TClassBuilder<TRLPageSetup>& c) {
    c.Prop("PaperSize", &TRLPageSetup::PaperSize, &TRLPageSetup::SetPaperSize).Default(fpA4);
    c.Prop("Orientation", &TRLPageSetup::Orientation, &TRLPageSetup::SetOrientation)
        .Default(TRLPageOrientation::poPortrait);
    c.Prop("PaperWidth", &TRLPageSetup::PaperWidth, &TRLPageSetup::SetPaperWidth)
        .Stored(&TRLPageSetup::IsCustomPaper);
    c.Prop("PaperHeight", &TRLPageSetup::PaperHeight, &TRLPageSetup::SetPaperHeight)
        .Stored(&TRLPageSetup::IsCustomPaper);
    c.Prop("ForceEmulation", &TRLPageSetup::ForceEmulation, &TRLPageSetup::SetForceEmulation)
        .Default(false);
  });
}

void TRLPageSetup::SetPaperSize(TRLPaperSize value) {
  if (value < fpA0 || value > fpCustom) throw EPropertyError(rttitext::InvalidPropertyValue);
  if (value == FPaperSize) return;
  FPaperSize = value;
  if (value != fpCustom) {
    FPaperWidth = PaperTable[value].Width;
    FPaperHeight = PaperTable[value].Height;
  }
  Changed();
}

void TRLPageSetup::SetOrientation(TRLPageOrientation value) {
  if (value == FOrientation) return;
  FOrientation = value;
  Changed();
}

void TRLPageSetup::SetPaperWidth(double value) {
  if (value == FPaperWidth || !IsCustomPaper() || !(value > 0) || !std::isfinite(value)) return;
  FPaperWidth = value;
  Changed();
}

void TRLPageSetup::SetPaperHeight(double value) {
  if (value == FPaperHeight || !IsCustomPaper() || !(value > 0) || !std::isfinite(value)) return;
  FPaperHeight = value;
  Changed();
}

double TRLPageSetup::OrientedWidth() const {
  return FOrientation == TRLPageOrientation::poLandscape ? FPaperHeight : FPaperWidth;
}

double TRLPageSetup::OrientedHeight() const {
  return FOrientation == TRLPageOrientation::poLandscape ? FPaperWidth : FPaperHeight;
}

void TRLPageSetup::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TRLPageSetup*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  SetPaperSize(other->FPaperSize);
  SetOrientation(other->FOrientation);
  SetPaperWidth(other->FPaperWidth);
  SetPaperHeight(other->FPaperHeight);
  FForceEmulation = other->FForceEmulation;
}

void TRLPageSetup::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace banded
