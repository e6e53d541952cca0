// The process-wide print parameters of the banded library (page range, copies, switches, the
// chosen print filter) and the design-time component that exposes them. The print dialog that
// edits them is banded/gui's (RLPrintDialog.h).
#pragma once

#include <string>
#include <string_view>

#include "banded/RLTypes.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

namespace banded {

class TRLCustomPrintFilter;

// rpoWarning has no effect; rpoprintdirect records that the dialog was closed with its print
// button.
PUBLISHED_ENUM(TRLPrintDialogOption, rpoPrintToFile, rpoPageNums, rpoSelection, rpoWarning, rpoHelp,
               rpoDisablePrintToFile, rpoDisableCopies, rpoDisableBackgroundMode, rpoprintdirect);
using TRLPrintDialogOptions = TSet<TRLPrintDialogOption>;

PUBLISHED_ENUM(TRLPrintRange, rprAllPages, rprSelection, rprPageNums);

// Page numbers are 1-based. A ToPage below FromPage prints from FromPage to the end.
class TRLPrintParams : public TComponent {
public:
  explicit TRLPrintParams(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Ready for a new print: MinPage and FromPage 1, MaxPage := ToPage (kept), all pages, no file
  // name or help topic, the printer's copies, and rpoprintdirect removed. Raises as the
  // printer wrapper's Copies when there is no printer.
  void Reset();
  // A ToPage equal to MaxPage follows the new maximum.
  void SetMaxPage(int value);
  // Writes Copies to the selected printer.
  void ApplyCopies();

  TRLPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TRLPrintDialogOptions value) { FOptions = value; }
  int MaxPage() const { return FMaxPage; }
  int MinPage() const { return FMinPage; }
  void SetMinPage(int value) { FMinPage = value; }
  int FromPage() const { return FFromPage; }
  void SetFromPage(int value) { FFromPage = value; }
  int ToPage() const { return FToPage; }
  void SetToPage(int value) { FToPage = value; }
  TRLPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TRLPrintRange value) { FPrintRange = value; }
  int Copies() const { return FCopies; }
  void SetCopies(int value) { FCopies = value; }
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool value) { FPrintToFile = value; }
  bool BackgroundMode() const { return FBackgroundMode; }
  void SetBackgroundMode(bool value) { FBackgroundMode = value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string_view value) { FFileName = value; }
  TRLPageOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TRLPageOrientation value) { FOrientation = value; }
  // The print filter to use, null for the default one; cleared when that filter is destroyed.
  TRLCustomPrintFilter* Filter() const { return FFilter; }
  void SetFilter(TRLCustomPrintFilter* value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TRLPrintDialogOptions FOptions{rpoPrintToFile, rpoPageNums, rpoSelection, rpoWarning,
                                 rpoDisablePrintToFile};
  int FMaxPage = 0;
  int FMinPage = 0;
  int FFromPage = 0;
  int FToPage = 0;
  TRLPrintRange FPrintRange = rprAllPages;
  int FCopies = 0;
  bool FPrintToFile = false;
  bool FBackgroundMode = false;
  std::string FFileName;
  TRLPageOrientation FOrientation = TRLPageOrientation::poPortrait;
  TRLCustomPrintFilter* FFilter = nullptr;
  int FHelpContext = 0;
};

// The one set of print parameters, made on first call and freed when the program ends. Main
// thread only.
TRLPrintParams& PrintParams();

// A component without state of its own whose properties are those of PrintParams, so that a
// stored form can set them.
class TRLPrintDialogSetup : public TComponent {
public:
  explicit TRLPrintDialogSetup(TComponent* owner) : TComponent(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLPrintDialogOptions Options() const;
  void SetOptions(TRLPrintDialogOptions value);
  int Copies() const;
  void SetCopies(int value);
  bool BackgroundMode() const;
  void SetBackgroundMode(bool value);
  bool PrintToFile() const;
  void SetPrintToFile(bool value);
  TRLCustomPrintFilter* Filter() const;
  void SetFilter(TRLCustomPrintFilter* value);
};

}  // namespace banded
