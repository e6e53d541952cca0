// The string table and its companions. A table is read whole before any entry is taken, so a
// damaged language file leaves every text as it was; icon strips are our own, packed as standard
// gzip, and cut only when a list is first asked for.
#include "report/model/vdxRes.h"

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxResData.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxZLib.h"

namespace report {

namespace {
namespace res_detail {

struct THelpTopic {
  const char* FormClass;
  const char* Topic;
};

constexpr THelpTopic HelpTopics[] = {
    {"TvdxDesignerForm", "Designer.htm"},
    {"TvdxOptionsEditor", "Designer_options.htm"},
    {"TvdxReportEditorForm", "Report_options.htm"},
    {"TvdxPageEditorForm", "Page_options.htm"},
    {"TvdxCrossEditorForm", "Cross_tab_reports.htm"},
    {"TvdxChartEditorForm", "Diagrams.htm"},
    {"TvdxSyntaxMemo", "Script.htm"},
    {"TvdxDialogPage", "Dialogue_forms.htm"},
    {"TvdxDialogComponent", "Data_access_components.htm"},
    {"TvdxVarEditorForm", "Variables.htm"},
    {"TvdxHighlightEditorForm", "Conditional_highlighting.htm"},
    {"TvdxSysMemoEditorForm", "Inserting_aggregate_function.htm"},
    {"TvdxFormatEditorForm", "Values_formatting.htm"},
    {"TvdxGroupEditorForm", "Report_with_groups.htm"},
    {"TvdxPictureEditorForm", "Picture_object.htm"},
    {"TvdxMemoEditorForm", "Text_object.htm"},
    {"TvdxSQLEditorForm", "TvdxADOQuery.htm"},
};

THelpOpener& HelpOpener() {
  static THelpOpener opener;
  return opener;
}

std::unique_ptr<TvdxResources>& Global() {
  static std::unique_ptr<TvdxResources> resources;
  return resources;
}

struct TEntry {
  std::string Name;
  std::u16string Text;
};

}  // namespace res_detail
}  // namespace

bool TvdxResources::TNameLess::operator()(const std::string& a, const std::string& b) const {
  return AnsiCompareText(a, b) < 0;
}

TvdxResources::TvdxResources() { FindLanguages(); }

void TvdxResources::FindLanguages() {
  FLanguages.SetSorted(true);
  TSearchRec rec;
  if (FindFirst(GetModuleFolder() + "*.vdc", faAnyFile & ~faDirectory, rec) == 0) {
    do {
      std::string name = AnsiLowerCase(rec.Name);
      name.resize(name.size() - 4);
      if (!name.empty()) name[0] = AnsiUpperChar(name[0]);
      FLanguages.Add(name);
    } while (FindNext(rec) == 0);
  }
  FindClose(rec);
}

std::string TvdxResources::Get(std::string_view name) const {
  const auto at = FNames.find(std::string(name));
  std::string text = at == FNames.end()
                         ? std::string(name)
                         : WideToAnsiByCharset(FTexts.Strings(at->second), DEFAULT_CHARSET,
                                               unsigned(FTableCodePage));
  if (!text.empty() && text[0] == '!') text.erase(0, 1);
  return text;
}

void TvdxResources::AddWide(std::string_view name, std::u16string_view text) {
  const auto at = FNames.find(std::string(name));
  if (at != FNames.end()) {
    FTexts.SetStrings(at->second, text);
  } else {
    FNames.emplace(std::string(name), FTexts.Count());
    FTexts.Add(text);
  }
}

void TvdxResources::Add(std::string_view name, std::string_view text) {
  AddWide(name, AnsiToWideByCharset(text, DEFAULT_CHARSET, unsigned(FTableCodePage)));
}

void TvdxResources::AddXML(std::string_view xml) {
  TStringStream stream{std::string(xml)};
  LoadXMLStream(stream, "string table");
}

void TvdxResources::LoadFromFile(const std::string& fileName) {
  if (!FileExists(fileName)) return;
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadXMLStream(file, fileName);
}

void TvdxResources::LoadXMLStream(TStream& stream, std::string_view sourceName) {
  TvdxXMLDocument doc;
  doc.LoadFromStream(stream);
  const TvdxXMLItem& root = doc.RootItem();
  if (root.TagName == "Resources") {
    int codePage = 0;
    try {
      codePage = StrToInt(root.Prop("CodePage"));
      // A code page no conversion knows would make every text of the table fail to read.
      if (codePage < 0 || !IsValidCodePage(unsigned(codePage)))
        throw EConvertError(Format("Code page %d is not supported", {codePage}));
    } catch (const EConvertError& e) {
      throw EConvertError(e.Message() + " (CodePage of " + std::string(sourceName) + ")");
    }
    std::vector<res_detail::TEntry> entries;
    for (int i = 0; i < root.Count(); ++i) {
      const TvdxXMLItem& item = root.Items(i);
      if (item.TagName != "StrRes") continue;
      entries.push_back({item.Prop("Name"), Utf8ToWide(UnescapeXMLText(item.Prop("Text")))});
    }
    FTableCodePage = codePage;
    for (const res_detail::TEntry& entry : entries) AddWide(entry.Name, entry.Text);
  }
  UpdateScriptMessages();
}

int TvdxResources::AddScriptMessagesListener(std::function<void(const TvdxResources&)> listener) {
  FListeners.emplace(FNextListener, std::move(listener));
  return FNextListener++;
}

void TvdxResources::RemoveScriptMessagesListener(int id) { FListeners.erase(id); }

void TvdxResources::UpdateScriptMessages() const {
  for (const auto& [id, listener] : FListeners) listener(*this);
}

void TvdxResources::FillFromStrip(std::string_view name, TImageList& main, TImageList* second,
                                  int size) {
  TStringStream packed{std::string(PackedImageStrip(name))};
  TMemoryStream image;
  std::string fileName;
  ReadGzipResource(packed, image, fileName);
  image.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(image);
  SplitImageStrip(bitmap, size, size, main, second);
}

TImageList& TvdxResources::MainButtonImages() {
  if (FMainButtons.Count() == 0) FillFromStrip("DesgnButtons", FMainButtons, &FDisabledButtons, 16);
  return FMainButtons;
}

TImageList& TvdxResources::DisabledButtonImages() {
  MainButtonImages();
  return FDisabledButtons;
}

TImageList& TvdxResources::PreviewButtonImages() {
  if (FPreviewButtons.Count() == 0) FillFromStrip("PreviewButtons", FPreviewButtons, nullptr, 16);
  return FPreviewButtons;
}

TImageList& TvdxResources::ObjectImages() {
  if (FObjects.Count() == 0) FillFromStrip("ObjectButtons", FObjects, nullptr, 16);
  return FObjects;
}

TImageList& TvdxResources::WizardImages() {
  if (FWizard.Count() == 0) FillFromStrip("WizardButtons", FWizard, nullptr, 32);
  return FWizard;
}

void TvdxResources::SetButtonImages(const TBitmap& bitmap, bool clear) {
  if (clear) {
    FMainButtons.Clear();
    FDisabledButtons.Clear();
  }
  SplitImageStrip(bitmap, 16, 16, FMainButtons, &FDisabledButtons);
}

void TvdxResources::SetPreviewImages(const TBitmap& bitmap, bool clear) {
  if (clear) FPreviewButtons.Clear();
  SplitImageStrip(bitmap, 16, 16, FPreviewButtons, nullptr);
}

void TvdxResources::SetObjectImages(const TBitmap& bitmap, bool clear) {
  if (clear) FObjects.Clear();
  SplitImageStrip(bitmap, 16, 16, FObjects, nullptr);
}

void TvdxResources::SetWizardImages(const TBitmap& bitmap, bool clear) {
  if (clear) FWizard.Clear();
  SplitImageStrip(bitmap, 32, 32, FWizard, nullptr);
}

void TvdxResources::Help(std::string_view formClassName) const {
  const THelpOpener& opener = res_detail::HelpOpener();
  const std::string file = GetModuleFolder() + FHelpFile;
  if (!opener || !FileExists(file)) return;
  std::string path = file;
  for (const res_detail::THelpTopic& topic : res_detail::HelpTopics)
    if (SameText(topic.FormClass, formClassName)) path += std::string("::/") + topic.Topic;
  opener(path);
}

TvdxResources& GlobalResources() {
  auto& global = res_detail::Global();
  if (!global) global = std::make_unique<TvdxResources>();
  return *global;
}

void FreeGlobalResources() { res_detail::Global().reset(); }

std::string GetResourceText(int id) { return GlobalResources().Get(IntToStr(id)); }

void SetHelpOpener(THelpOpener opener) { res_detail::HelpOpener() = std::move(opener); }

}  // namespace report
