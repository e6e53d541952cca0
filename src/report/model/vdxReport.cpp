// The report component: construction and clearing, template streams and files with the
// template password, the data page every template gets, the settings store and the dataset
// accessors.
#include "report/model/vdxReport.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/LinkedRemovals.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Script.h"
#include "report/model/vdxForms.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxReportRunner.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxVariables.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"
#include "script/qs_script.h"

namespace report {

namespace {

TvdxEngineFactory& EngineFactory() {
  static TvdxEngineFactory factory;
  return factory;
}

TvdxPreviewPagesFactory& PreviewPagesFactory() {
  static TvdxPreviewPagesFactory factory;
  return factory;
}

std::unique_ptr<TvdxVariables>& GlobalVariablesHolder() {
  static std::unique_ptr<TvdxVariables> variables;
  return variables;
}

std::mutex& GlobalVariablesLock() {
  static std::mutex lock;
  return lock;
}

constexpr std::string_view RegistryPrefix = "\\Software\\";

// The report whose template is being read, on this thread: the reader's own clearing keeps its
// file name, by which a parent template is found beside it.
thread_local const TvdxReport* ReadTemplateOf = nullptr;

class TReadingTemplate {
public:
  explicit TReadingTemplate(const TvdxReport* report) : FWas(ReadTemplateOf) {
    ReadTemplateOf = report;
  }
  ~TReadingTemplate() { ReadTemplateOf = FWas; }
  TReadingTemplate(const TReadingTemplate&) = delete;
  TReadingTemplate& operator=(const TReadingTemplate&) = delete;

private:
  const TvdxReport* FWas;
};

}  // namespace

TvdxReport::TvdxReport(TComponent* owner)
    : TvdxComponent(owner),
      FDataSets(std::make_unique<TvdxReportDataSets>(this)),
      FVariables(std::make_unique<TvdxVariables>()),
      FEngineOptions(std::make_unique<TvdxEngineOptions>()),
      FPreviewOptions(std::make_unique<TvdxPreviewOptions>()),
      FPrintOptions(std::make_unique<TvdxPrintOptions>()),
      FReportOptions(std::make_unique<TvdxReportOptions>()),
      FScriptLines(std::make_unique<TStringList>()),
      FErrors(std::make_unique<TStringList>()),
      FStyles(std::make_unique<TvdxStyles>(this)),
      FSysVariables(std::make_unique<TStringList>()),
      FEnabledDataSets(std::make_unique<TvdxReportDataSets>(this)),
      FRunner(std::make_unique<TvdxReportRunner>(*this)) {
  FReportOptions->Report = this;
  FErrors->SetSorted(true);
  FErrors->Duplicates = dupIgnore;
  FDataSets->OnDataSetFreed = [this] {
    if (TvdxCustomDesigner* designer = Designer()) designer->UpdateDataTree();
  };
  if (EngineFactory()) FEngine = EngineFactory()(this);
  if (PreviewPagesFactory()) FPreviewPages = PreviewPagesFactory()(this);
  FScript = std::make_unique<TqsScript>();
  FScript->AddRTTI();
  FExpressionCache = std::make_unique<TvdxExpressionCache>(*FScript);
  if (FEngine && FPreviewPages) {
    FEngine->PreviewPages = FPreviewPages.get();
    FPreviewPages->Engine = FEngine.get();
  }
  DoClear();
}

// The pages and objects go first, while the lists they may be named in still exist.
// A preview window still open outlives the report: its control is detached first, so that it
// no longer reaches the report or its pages. A host's own control is the host's to detach.
TvdxReport::~TvdxReport() {
  Destroying();
  SetDataSet(nullptr);
  while (!Objects().empty()) delete Objects().back();
  if (TvdxCustomPreviewWindow* form = PreviewForm()) {
    SetPreview(nullptr);
    form->Close();
  }
  DestroyComponents();
}

TClass TvdxReport::StaticClass() {
  return DefineClass<TvdxReport, TvdxComponent>("TvdxReport", [](TClassBuilder<TvdxReport>& c) {
    using R = TvdxReport;
    c.Prop("Version", &R::Version, &R::SetVersion);
    c.Prop("ParentReport", &R::ParentReport, &R::SetParentReport);
    c.Prop("DataSet", &R::DataSet, &R::SetDataSet);
    c.Prop("DataSetName", &R::DataSetName, &R::SetDataSetName);
    c.Prop("DotMatrixReport", &R::DotMatrixReport).Default(false);
    c.Prop("EngineOptions", &R::EngineOptions, &R::SetEngineOptions);
    c.Prop("IniFile", &R::IniFile);
    c.Prop("OldStyleProgress", &R::OldStyleProgress).Default(false);
    c.Prop("PreviewOptions", &R::PreviewOptions, &R::SetPreviewOptions);
    c.Prop("PrintOptions", &R::PrintOptions, &R::SetPrintOptions);
    c.Prop("ReportOptions", &R::ReportOptions, &R::SetReportOptions);
    c.Prop("ScriptLanguage", &R::ScriptLanguage);
    c.Prop("ScriptText", &R::ScriptText, &R::SetScriptText);
    c.Prop("ShowProgress", &R::ShowProgress).Default(true);
    c.Prop("StoreInDFM", &R::StoreInDFM).Default(true);
    c.Prop("OnRunDialogs", &R::OnRunDialogs).TypeName("TvdxRunDialogsEvent");
    c.Prop("OnStartReport", &R::OnStartReport).TypeName("TvdxNotifyEvent");
    c.Prop("OnStopReport", &R::OnStopReport).TypeName("TvdxNotifyEvent");
    c.Prop("OnReportPrint", &R::OnReportPrint).TypeName("TvdxNotifyEvent");
  });
}

std::string TvdxReport::GetObjectCaption() const { return GlobalResources().Get("obReport"); }

void TvdxReport::Clear() { DoClear(); }

void TvdxReport::DoClear() {
  // Without a parent nothing is inherited, and everything goes.
  FParentReport.clear();
  FParentTemplate.reset();
  FUnplacedItems.clear();
  // An emptied report is no longer the file it was loaded from: saving it must ask for a name
  // instead of overwriting that file.
  if (ReadTemplateOf != this) FileName.clear();
  MarkInherited(false);
  {
    // Every object that holds another links with it: an object deleted tells those alone
    // instead of the report telling all of its thousands of each.
    const TLinkedRemovals linked(*this);
    TvdxComponent::Clear();
  }
  FDataSets->Clear();
  FVariables->Clear();
  FEngineOptions->Clear();
  FPreviewOptions->Clear();
  FPrintOptions->Clear();
  FReportOptions->Clear();
  FStyles->Clear();
  SetDataSet(nullptr);
  SetDataSetName("");
  DotMatrixReport = false;
  ScriptLanguage = "PascalScript";
  FScriptLines->SetText("begin\r\n\r\nend.");
  FSysVariables->SetText(
      "Date\r\nTime\r\nPage\r\nPage#\r\nTotalPages\r\nTotalPages#\r\nLine\r\nLine#\r\nCopyName#");
  OnRunDialogs.clear();
  OnStartReport.clear();
  OnStopReport.clear();
}

void TvdxReport::LoadFromStream(TStream& stream) { LoadTemplate(stream, {}); }

void TvdxReport::LoadTemplate(TStream& stream, std::string_view file,
                              TvdxKeptMemoTexts* keptTexts) {
  // A parent template's load is part of its child's: the child's reader reports its problems.
  const bool parentLoad = !FParentChain.empty();
  if (!parentLoad) FErrors->Clear();
  TvdxEngineOptions engineOptions;
  engineOptions.Assign(FEngineOptions.get());
  TvdxPreviewOptions previewOptions;
  previewOptions.Assign(FPreviewOptions.get());
  const std::string iniFile = IniFile;
  const bool oldStyleProgress = OldStyleProgress;
  const bool showProgress = ShowProgress;
  const bool storeInDFM = StoreInDFM;

  try {
    const TReadingTemplate reading(this);
    ReadWithKeptTexts(stream, keptTexts);
  } catch (const EvdxTemplateTextTooLong& e) {
    if (parentLoad) throw;
    // The objects before the text were read, the rest not: none stays, so that no one saves the
    // part over the file.
    Clear();
    FErrors->Add(e.Message());
  } catch (const Exception& e) {
    if (parentLoad) throw;
    FErrors->Add(e.Message());
  }
  CheckDataPage();

  engineOptions.ConvertNulls = FEngineOptions->ConvertNulls;
  engineOptions.IgnoreDevByZero = FEngineOptions->IgnoreDevByZero;
  engineOptions.DoublePass = FEngineOptions->DoublePass;
  FEngineOptions->Assign(&engineOptions);
  previewOptions.OutlineVisible = FPreviewOptions->OutlineVisible;
  previewOptions.OutlineWidth = FPreviewOptions->OutlineWidth;
  previewOptions.OutlineExpand = FPreviewOptions->OutlineExpand;
  previewOptions.PagesInCache = FPreviewOptions->PagesInCache;
  previewOptions.ThumbnailVisible = FPreviewOptions->ThumbnailVisible;
  FPreviewOptions->Assign(&previewOptions);
  IniFile = iniFile;
  OldStyleProgress = oldStyleProgress;
  ShowProgress = showProgress;
  StoreInDFM = storeInDFM;

  FReportOptions->Password = UnshiftPassword(FReportOptions->Password);
  if (!Reloading && !FEngineOptions->ThreadSafe) {
    // CheckPassword has reported the refusal with the read errors; under simReThrow that report
    // raises, and the protected template must not stay loaded then either.
    bool accepted = false;
    try {
      accepted = FReportOptions->CheckPassword();
    } catch (...) {
      Clear();
      throw;
    }
    if (!accepted) return Clear();
  }
  if (!parentLoad && FErrors->Count() > 0) ShowErrors(file);
}

void TvdxReport::SaveToStream(TStream& stream, bool saveChildren, bool saveDefaultValues,
                              bool useRealClassNames) {
  WriteTemplate(stream, saveChildren, saveDefaultValues, useRealClassNames, nullptr);
}

void TvdxReport::WriteTemplate(TStream& stream, bool saveChildren, bool saveDefaultValues,
                               bool useRealClassNames, TvdxKeptMemoTexts* keptTexts) {
  const std::string password = FReportOptions->Password;
  FReportOptions->Password = ShiftPassword(password);
  try {
    TvdxXMLSerializer serializer(&stream);
    serializer.LookupRoot = this;
    serializer.SaveDefaultValues = saveDefaultValues;
    serializer.KeptTexts = keptTexts;
    serializer.AncestorLookup = [this](const std::string& name, TPersistent*& ancestor) {
      ancestor = FindAncestorObject(name);
    };
    serializer.OnItemWritten = [this](TComponent* component, TvdxXMLItem& item) {
      WriteUnplacedItems(component, item);
    };
    serializer.WriteComponentTree(this, saveChildren, nullptr, useRealClassNames);
  } catch (...) {
    FReportOptions->Password = password;
    throw;
  }
  FReportOptions->Password = password;
}

bool TvdxReport::LoadFromFile(const std::string& fileName, bool exceptionIfNotFound) {
  Clear();
  const std::string found = FindFileIgnoringCase(fileName);
  const bool exists = FileExists(found);
  if (exists || exceptionIfNotFound) {
    TFileStream stream(found, fmOpenRead | fmShareDenyWrite);
    FileName = found;
    LoadTemplate(stream, found);
  }
  return exists;
}

void TvdxReport::SaveToFile(const std::string& fileName) {
  FParentReport = RelativeParentName(FParentReport, fileName);
  SaveFileSafely(
      fileName, [this](TStream& stream) { SaveToStream(stream, true, false, false); },
      TLinkAtName::Follow);
}

void TvdxReport::CheckDataPage() {
  const std::vector<TvdxComponent*> before = AllObjects();
  for (const TvdxComponent* object : before)
    if (dynamic_cast<const TvdxDataPage*>(object)) return;
  auto* page = new TvdxDataPage(this);
  if (FindObject("Data"))
    page->CreateUniqueName();
  else
    page->SetName("Data");
  page->SetIndex(0);
  int moved = 0;
  for (TvdxComponent* object : before) {
    if (!dynamic_cast<TvdxDialogComponent*>(object)) continue;
    object->SetParent(page);
    object->SetTop(20);
    object->SetLeft(60 + 64 * moved++);
  }
}

std::unique_ptr<TIniFile> TvdxReport::GetIniFile() const {
  if (!IniFile.starts_with(RegistryPrefix)) return std::make_unique<TIniFile>(IniFile);
  const std::string file = UserRegistryFile();
  // The registry always exists; its stand-in's folder is made on first use.
  ForceDirectories(ExtractFilePath(file));
  std::string root = IniFile.substr(1);
  while (root.ends_with('\\')) root.pop_back();
  return std::make_unique<TIniFile>(file, root);
}

std::string TvdxReport::GetApplicationFolder() const {
  if (ComponentState().Contains(csDesigning)) return IncludeTrailingPathDelimiter(GetCurrentDir());
  return GetModuleFolder();
}

void TvdxReport::SelectPrinter() { SelectCurrentPrinter(FPrintOptions->Printer); }

TvdxComponent* TvdxReport::GetPages(int index) const {
  if (index < 0 || index >= GetPagesCount())
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return Objects()[size_t(index)];
}

TvdxDataSet* TvdxReport::GetDataset(std::string_view name) const {
  const TvdxDataSetItem* item = FDataSets->Find(name);
  return item ? item->DataSet() : nullptr;
}

std::string TvdxReport::GetAlias(const TvdxDataSet* dataSet) const {
  if (!dataSet) return "";
  const TvdxDataSetItem* item = FDataSets->FindByDataSet(dataSet);
  return item ? dataSet->UserName() : GlobalResources().Get("clDSNotIncl");
}

namespace {

void ListDataSets(const TvdxReportDataSets& dataSets, TStrings& list, bool onlyDB) {
  list.Clear();
  for (int i = 0; i < dataSets.Count(); ++i) {
    TvdxDataSet* dataSet = dataSets.Items(i)->DataSet();
    if (!dataSet || (onlyDB && dynamic_cast<TvdxUserDataSet*>(dataSet))) continue;
    list.AddObject(dataSet->UserName(), dataSet);
  }
}

}  // namespace

void TvdxReport::GetDatasetList(TStrings& list, bool onlyDB) const {
  ListDataSets(*FDataSets, list, onlyDB);
}

void TvdxReport::GetAvailableDatasets(TStrings& list) const {
  if (FEngineOptions->UseGlobalDatasets)
    ListGlobalDataSets(list);
  else
    ListDataSets(*FEnabledDataSets, list, false);
}

void TvdxReport::SetStyles(const TvdxStyles* value) {
  if (!value) return FStyles->Clear();
  FStyles->Assign(value);
  FStyles->Apply();
}

void TvdxReport::Notification(TComponent* component, TOperation operation) {
  TvdxComponent::Notification(component, operation);
  if (operation != opRemove) return;
  FDataSetLink.Forget(component);
  if (TvdxNameIndex* names = TvdxNameIndex::Of(this)) names->Forget(*component);
}

// While a template is read, the names of the owned components are looked up in the read's index
// rather than walked.
void TvdxReport::ValidateRename(TComponent* component, std::string_view curName,
                                std::string_view newName) {
  TvdxNameIndex* names = TvdxNameIndex::Of(this);
  if (!names || !component || component->Owner() != this)
    return TvdxComponent::ValidateRename(component, curName, newName);
  TComponent* namesake = SameText(curName, newName) ? nullptr : names->FindOwned(newName);
  if (namesake && namesake != component)
    throw EComponentError(Format(rttitext::DuplicateName, {newName}));
}

void TvdxReport::DefineProperties(TFiler& filer) {
  TvdxComponent::DefineProperties(filer);
  auto define = [this, &filer](std::string_view name, TCollection& collection) {
    filer.DefineProperty(
        name,
        [this, &collection](TReader& reader) {
          TvdxXMLSerializer::ReadCollectionFromXML(collection, reader, this, CurrentSerializer);
        },
        [this, &collection](TWriter& writer) {
          TvdxXMLSerializer::WriteCollectionAsXML(collection, writer, this);
        },
        collection.Count() > 0);
  };
  define("Datasets", *FDataSets);
  define("Variables", *FVariables);
  define("Style", *FStyles);
}

void TvdxReport::ShowErrors(std::string_view file) {
  std::string text = GlobalResources().Get("clErrors") + "\r\n";
  if (!file.empty()) text.append(file).append("\r\n");
  ShowReportError(this, text + FErrors->Text());
}

void ShowReportError(const TvdxReport* report, std::string_view text) {
  switch (report->EngineOptions()->NewSilentMode) {
    case simMessageBoxes:
      ShowErrorBox(text);
      break;
    case simSilent:
      break;
    case simReThrow:
      throw Exception(std::string(text));
  }
}

std::string ShiftPassword(std::string_view password) {
  std::string out(password);
  for (char& c : out) c = char(static_cast<unsigned char>(c) - 10);
  return out;
}

std::string UnshiftPassword(std::string_view password) {
  std::string out(password);
  for (char& c : out) c = char(static_cast<unsigned char>(c) + 10);
  return out;
}

TvdxEngineFactory SetEngineFactory(TvdxEngineFactory factory) {
  return std::exchange(EngineFactory(), std::move(factory));
}

TvdxPreviewPagesFactory SetPreviewPagesFactory(TvdxPreviewPagesFactory factory) {
  return std::exchange(PreviewPagesFactory(), std::move(factory));
}

TvdxVariables& GlobalVariables() {
  const std::lock_guard lock(GlobalVariablesLock());
  auto& variables = GlobalVariablesHolder();
  if (!variables) variables = std::make_unique<TvdxVariables>();
  return *variables;
}

void FreeGlobalVariables() {
  const std::lock_guard lock(GlobalVariablesLock());
  GlobalVariablesHolder().reset();
}

}  // namespace report
