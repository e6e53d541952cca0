// Two more process-wide parameter sets of the banded library: the save parameters (file name,
// output format, page range) and the page parameters (margins, paper, orientation) carried
// between a report and its preview. The dialogs that edit them are banded/gui's
// (RLSaveDialog.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "banded/RLTypes.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

namespace banded {

class TRLCustomSaveFilter;

PUBLISHED_ENUM(TRLSaveDialogOption, rsoDisableBackgroundMode);
using TRLSaveDialogOptions = TSet<TRLSaveDialogOption>;

PUBLISHED_ENUM(TRLSaveRange, rsrAllPages, rsrSelection, rsrPageNums);

// Page numbers are 1-based; no Filter means the page store's own saved document.
class TRLSaveParams : public TComponent {
public:
  explicit TRLSaveParams(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // No file name or help topic, all pages of an unbounded range (1 to 99999999).
  void Reset();
  // A ToPage equal to MaxPage follows the new maximum.
  void SetMaxPage(int value);

  TRLSaveDialogOptions Options() const { return FOptions; }
  void SetOptions(TRLSaveDialogOptions value) { FOptions = value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string_view value) { FFileName = value; }
  int MaxPage() const { return FMaxPage; }
  int MinPage() const { return FMinPage; }
  void SetMinPage(int value) { FMinPage = value; }
  int FromPage() const { return FFromPage; }
  void SetFromPage(int value) { FFromPage = value; }
  int ToPage() const { return FToPage; }
  void SetToPage(int value) { FToPage = value; }
  TRLSaveRange SaveRange() const { return FSaveRange; }
  void SetSaveRange(TRLSaveRange value) { FSaveRange = value; }
  bool BackgroundMode() const { return FBackgroundMode; }
  void SetBackgroundMode(bool value) { FBackgroundMode = value; }
  // Cleared when that filter is destroyed.
  TRLCustomSaveFilter* Filter() const { return FFilter; }
  void SetFilter(TRLCustomSaveFilter* value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TRLSaveDialogOptions FOptions;
  std::string FFileName;
  int FMaxPage = 0;
  int FMinPage = 0;
  int FFromPage = 0;
  int FToPage = 0;
  TRLSaveRange FSaveRange = rsrAllPages;
  bool FBackgroundMode = false;
  TRLCustomSaveFilter* FFilter = nullptr;
  int FHelpContext = 0;
};

// The one set of save parameters, made on first call and freed when the program ends. Main
// thread only.
TRLSaveParams& SaveParams();

// Margins in whole millimetres.
struct TRLPageMargins {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

class TRLPageParams : public TComponent {
public:
  explicit TRLPageParams(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLPageOrientation PageOrientation() const { return FPageOrientation; }
  void SetPageOrientation(TRLPageOrientation value) { FPageOrientation = value; }
  TRLPaperSize PaperSize() const { return FPaperSize; }
  void SetPaperSize(TRLPaperSize value) { FPaperSize = value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }
  TRLPageMargins Margins;

private:
  TRLPageOrientation FPageOrientation = TRLPageOrientation::poPortrait;
  TRLPaperSize FPaperSize = fpA4;
  int FHelpContext = 0;
};

// The one set of page parameters, made on first call and freed when the program ends.
TRLPageParams& PageParams();

}  // namespace banded
