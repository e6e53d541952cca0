// Feeds arbitrary bytes to the designer's clipboard as the text after its marker, pasted onto a
// report, a data, a dot-matrix and a dialog page that already hold objects. A paste either raises
// one of the system's exceptions and leaves every page as it was, or places objects that fit the
// page under names no other object has; taking the pasted objects away again must give the pages
// back unchanged, and copying them must work. A crash, a sanitizer report, another exception or a
// changed page is a finding. PasteAvailable must never raise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "report/designer/TextClipboardDouble.h"
#include "report/designer/vdxDesgnCtrls.h"
#include "report/model/DesignerDouble.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

// One page of each kind, each with a band or a memo on it.
void AddPages(TvdxReport& report) {
  auto* data = new TvdxDataPage(&report);
  data->SetName("Data");
  (new TvdxMemoView(data))->SetName("DataMemo");
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* header = new TvdxPageHeader(page);
  header->SetName("PageHeader1");
  header->SetBounds(0, 20, 700, 40);
  auto* memo = new TvdxMemoView(header);
  memo->SetName("Memo1");
  memo->SetBounds(10, 5, 100, 18);
  auto* dotMatrix = new TvdxDMPPage(&report);
  dotMatrix->SetName("DMPPage1");
  (new TvdxMasterData(dotMatrix))->SetName("MasterData1");
  auto* dialog = new TvdxDialogPage(&report);
  dialog->SetName("DialogPage1");
  (new TvdxDialogControl(dialog))->SetName("Control1");
}

std::string PagesText(TvdxReport& report) {
  std::string text;
  for (TvdxComponent* page : report.Objects()) {
    TStringStream stream;
    page->SaveToStream(stream);
    text += stream.DataString();
  }
  return text;
}

void PasteOnto(size_t pageIndex, const std::string& body) {
  TvdxReport report(nullptr);
  AddPages(report);
  TTestDesigner designer(nullptr, &report, false);
  auto* page = dynamic_cast<TvdxPage*>(report.Objects()[pageIndex]);
  designer.Page = page;
  designer.Objects = page->AllObjects();
  designer.SelectionList = {page};
  TTextClipboardDouble text;
  TvdxClipboard clipboard(designer, text);
  text.Held = std::string(TvdxClipboard::Marker) + "\n\r" + body;
  const std::string before = PagesText(report);
  const size_t shown = designer.Objects.size();
  try {
    clipboard.Paste();
  } catch (const Exception&) {
    if (PagesText(report) != before || designer.Objects.size() != shown ||
        designer.SelectionList != std::vector<TvdxComponent*>{page})
      std::abort();
    return;
  }
  std::set<std::string> names;
  for (TvdxComponent* object : report.AllObjects())
    if (!object->Name().empty() && !names.insert(UpperCase(object->Name())).second) std::abort();
  for (size_t i = shown; i < designer.Objects.size(); ++i) {
    TvdxComponent* object = designer.Objects[i];
    if (object->Page() != page || !TvdxClipboard::FitsPage(*object, *page)) std::abort();
  }
  clipboard.Copy();
  if (!clipboard.PasteAvailable()) std::abort();
  // Each pasted band's children were pasted after it.
  while (designer.Objects.size() > shown) {
    delete designer.Objects.back();
    designer.Objects.pop_back();
  }
  if (PagesText(report) != before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterReportModel();
  RegisterDialogClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  for (size_t page = 0; page < 4; ++page) PasteOnto(page, body);
  TvdxReport report(nullptr);
  TTestDesigner designer(nullptr, &report, false);
  TTextClipboardDouble text;
  text.Held = body;
  text.Busy = size % 2 == 1;
  TvdxClipboard clipboard(designer, text);
  clipboard.PasteAvailable();
  return 0;
}
