// The banded library's user-visible texts: one record with a text per key, filled once from the
// built-in table of the user's language. "&" in a caption marks its accelerator letter. Nothing
// here formats messages or shows them; callers build their texts from the keys.
#pragma once

#include <string>
#include <string_view>

namespace banded {

// One text per key, Windows-1252. A key the chosen language does not assign stays empty.
struct TRLMessageTable {
  std::string MsgPrintingReport{};
  std::string MsgSavingReport{};
  std::string MsgPreparingReport{};
  std::string MsgPrinterNotFound{};
  std::string MsgPrinterDriverError{};
  std::string MsgPage{};
  std::string MsgNotFound{};
  std::string MsgPleaseWait{};
  std::string MsgCancel{};
  std::string MsgClose{};
  std::string MsgSave{};
  std::string MsgSend{};
  std::string MsgPrint{};
  std::string MsgPreview{};
  std::string MsgOf{};
  std::string MsgFirstPage{};
  std::string MsgPriorPage{};
  std::string MsgNextPage{};
  std::string MsgLastPage{};
  std::string MsgEntirePage{};
  std::string MsgPageWidth{};
  std::string MsgMultiplePages{};
  std::string MsgPrinterSetup{};
  std::string MsgSaveToDisk{};
  std::string MsgSendTo{};
  std::string MsgPrinter{};
  std::string MsgName{};
  std::string MsgPrintToFile{};
  std::string MsgPrintInBackground{};
  std::string MsgOptions{};
  std::string MsgPageRange{};
  std::string MsgRangeFrom{};
  std::string MsgRangeTo{};
  std::string MsgRangeAll{};
  std::string MsgRangePages{};
  std::string MsgRangeSelection{};
  std::string MsgCopies{};
  std::string MsgNumberOfCopies{};
  std::string MsgDivideScreen{};
  std::string MsgInvalidName{};
  std::string MsgNameInUse{};
  std::string MsgUseFilter{};
  std::string MsgPdfDocument{};
  std::string MsgAt{};
  std::string MsgDefault{};
  std::string MsgZoomIn{};
  std::string MsgZoomOut{};
  std::string MsgCopy{};
  std::string MsgEdit{};
  std::string MsgFind{};
  std::string MsgFindText{};
  std::string MsgFindNext{};
  std::string MsgWholeWords{};
  std::string MsgMatchCase{};
  std::string MsgDirectionUp{};
  std::string MsgDirectionDown{};
  std::string MsgDirection{};
  std::string MsgFontMetricsError{};
  std::string MsgSaveAs{};
  std::string MsgFileNameLabel{};
  std::string MsgProperties{};
  std::string MsgProgress{};
  std::string MsgApply{};
  std::string MsgFileCorrupted{};
  std::string MsgInvalidFileVersion{};
  std::string MsgPaperSetup{};
  std::string MsgMargin{};
  std::string MsgMarginTop{};
  std::string MsgMarginBottom{};
  std::string MsgMarginRight{};
  std::string MsgMarginLeft{};
  std::string MsgPaper{};
  std::string MsgPaperSize{};
  std::string MsgPaperWidth{};
  std::string MsgPaperHeight{};
  std::string MsgOrientation{};
  std::string MsgLandscape{};
  std::string MsgPortrait{};
  std::string MsgNoDefaultPrinter{};
};

// The texts of the user's language, chosen on first use from the locale (MessagesLocale) and
// never changed afterwards. Safe to call from any thread.
const TRLMessageTable& RLMessages();

// The built-in table for a locale name such as "pt_BR.UTF-8": Portuguese for "pt", Spanish
// for "es", French for "fr", Italian for "it", German for "de" (language compared ignoring
// case), English for every other name.
const TRLMessageTable& MessageTableForLocale(std::string_view locale);

}  // namespace banded
