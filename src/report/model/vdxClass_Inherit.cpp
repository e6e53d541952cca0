// Template inheritance: a report naming a parent template holds the parent's objects and its
// own, and is written as what differs from a copy of the parent; a report made the child of a
// template after the fact has its objects and script merged into the template's. Which objects
// the designer may delete or rename is the objects' own business (IsAncestor).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxForms.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"
#include "script/qs_grammar.h"
#include "script/qs_tools.h"

namespace report {

namespace {

constexpr const char* ParentScriptBanner = "**********Script from parent report**********";

// The same template file whatever the path's detours, so that a chain of parents that comes
// back to a file is seen to.
std::string TemplateKey(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical =
      std::filesystem::weakly_canonical(ExpandFileName(path), error);
  return error ? ExpandFileName(path) : canonical.string();
}

// A name that begins with "." or "/" stands for its full path; other names are compared as
// written.
std::string ComparableName(const std::string& name) {
  if (name.size() >= 2 && (name[0] == '.' || name[0] == '/')) return ExpandFileName(name);
  return name;
}

bool IsPage(const TvdxComponent* object) { return dynamic_cast<const TvdxPage*>(object); }

// Two objects of one name may only be one object when both are pages: the template's page takes
// the report's objects. Any other pair is a duplicate.
bool IsDuplicate(const TvdxComponent& object, const TvdxComponent* existing) {
  return existing && !(IsPage(existing) && IsPage(&object));
}

// What a parent's load replaces in the report, put back however the load ends.
class TParentLoadScope {
public:
  TParentLoadScope(TvdxReport& report, std::vector<std::string>& chain)
      : FReport(report),
        FChain(chain),
        FChainSize(chain.size()),
        FFileName(report.FileName),
        FReader(report.CurrentSerializer) {}
  ~TParentLoadScope() {
    FChain.resize(FChainSize);
    FReport.FileName = FFileName;
    FReport.CurrentSerializer = FReader;
  }
  TParentLoadScope(const TParentLoadScope&) = delete;
  TParentLoadScope& operator=(const TParentLoadScope&) = delete;

private:
  TvdxReport& FReport;
  std::vector<std::string>& FChain;
  size_t FChainSize;
  std::string FFileName;
  TvdxXMLSerializer* FReader;
};

// Merges the objects of a copy of a report into the report after it loaded a template: objects
// the template lacks are made anew, pages of the same name shared, duplicates dropped or given
// names neither report nor copy has. References are resolved once everything is in place.
class TInheritMerge {
public:
  TInheritMerge(TvdxReport& report, TvdxReport& copy, bool deleteDuplicates)
      : FReport(report),
        FCopy(copy),
        FDeleteDuplicates(deleteDuplicates),
        FReader(nullptr),
        FWriter(nullptr) {
    FReader.LookupRoot = &report;
    FWriter.LookupRoot = &copy;
    FWriter.SaveDefaultValues = true;
  }

  // The copy's report settings (those differing from the defaults), then its pages.
  void Run() {
    TvdxXMLSerializer reportWriter(nullptr);
    reportWriter.LookupRoot = &FCopy;
    Apply(reportWriter.ObjectToAttributes(&FCopy, "", nullptr), FReport);
    MergeChildren(FCopy, FReport);
  }

  void ResolveReferences() {
    for (const auto& [oldName, newName] : FRenamed) FReader.RenameFixups(oldName, newName);
    FReader.ResolveFixups();
    for (TvdxComponent* object : FMerged) {
      object->SetLoadingState(false);
      if (!object->IsReport()) object->Loaded();
    }
    FReport.Errors()->AddStrings(FReader.LoadErrors);
  }

private:
  void Apply(const std::string& attributes, TvdxComponent& target) {
    target.SetLoadingState(true);
    FReader.AttributesToObject(attributes, &target);
    FMerged.push_back(&target);
  }

  void MergeObject(TvdxComponent& source, TvdxComponent& target) {
    Apply(FWriter.ObjectToAttributes(&source, "", nullptr), target);
    MergeChildren(source, target);
  }

  void MergeChildren(TvdxComponent& source, TvdxComponent& target) {
    const std::vector<TvdxComponent*> children = source.Objects();
    for (TvdxComponent* child : children) {
      // A subreport's page, already merged with its subreport.
      if (child->Parent() != &source) continue;
      TvdxComponent* existing = FReport.FindObject(child->Name());
      const bool duplicate = IsDuplicate(*child, existing);
      if (duplicate && FDeleteDuplicates) continue;
      TvdxComponent* into =
          duplicate || !existing ? NewObject(*child, target, duplicate) : existing;
      MergeObject(*child, *into);
      auto* dataSet = dynamic_cast<TvdxDataSet*>(into);
      if (duplicate && dataSet) {
        dataSet->SetUserName(dataSet->Name());
        FReport.DataSets()->Add(dataSet);
      }
    }
  }

  TvdxComponent* NewObject(TvdxComponent& source, TvdxComponent& target, bool rename) {
    auto* object = static_cast<TvdxComponent*>(source.ClassType()->Create(&target));
    if (rename)
      Rename(source.Name(), *object);
    else
      object->SetName(source.Name());
    auto* subreport = dynamic_cast<TvdxSubreport*>(&source);
    TvdxPage* page = subreport ? subreport->Page() : nullptr;
    if (page && page->Parent() == &FCopy) {
      auto* newPage = static_cast<TvdxComponent*>(page->ClassType()->Create(&FReport));
      Rename(page->Name(), *newPage);
      MergeObject(*page, *newPage);
      page->SetParent(nullptr);
    }
    return object;
  }

  // The first of the object's base name and 1, 2, ... that neither report has, so that a name
  // given here never meets an object of the copy still to be merged.
  void Rename(const std::string& oldName, TvdxComponent& object) {
    for (int i = 1;; ++i) {
      const std::string name = object.BaseName() + IntToStr(i);
      if (FReport.FindObject(name) || FCopy.FindObject(name)) continue;
      object.SetName(name);
      FRenamed.emplace_back(oldName, name);
      return;
    }
  }

  TvdxReport& FReport;
  TvdxReport& FCopy;
  bool FDeleteDuplicates;
  TvdxXMLSerializer FReader;
  TvdxXMLSerializer FWriter;
  std::vector<std::pair<std::string, std::string>> FRenamed;
  std::vector<TvdxComponent*> FMerged;
};

// The report's own script, then the template's made inactive with the language's comments: as
// one block, unless the template's script holds the block's closing marker, which would end the
// comment early; then line by line.
void AddParentScript(TStrings& script, const std::string& parentScript,
                     const TqsParserSettings& syntax) {
  TStringList parent;
  parent.SetText(parentScript);
  if (parentScript.find(syntax.CommentBlock1Close) == std::string::npos) {
    script.Add(syntax.CommentBlock1Open);
    script.Add(ParentScriptBanner);
    script.AddStrings(parent);
    script.Add(syntax.CommentBlock1Close);
    return;
  }
  script.Add(syntax.CommentLine1 + ParentScriptBanner);
  for (int i = 0; i < parent.Count(); ++i)
    script.Add(syntax.CommentLine1 + std::string(parent.Get(i)));
}

}  // namespace

TvdxComponent* TvdxReport::FindAncestorObject(std::string_view name) const {
  if (!FParentTemplate) return nullptr;
  if (SameText(name, Name())) return FParentTemplate.get();
  return FParentTemplate->FindObject(name);
}

void TvdxReport::SetParentReport(const std::string& value) {
  FParentReport = value;
  FParentTemplate.reset();
  if (value.empty()) return MarkInherited(false);
  // Set from outside a template load, the parent's problems are reported here.
  const bool reportErrors = FParentChain.empty() && !CurrentSerializer;
  if (reportErrors) FErrors->Clear();
  LoadParent(value);
  if (reportErrors && FErrors->Count() > 0) ShowErrors();
}

void TvdxReport::LoadParent(const std::string& value) {
  const std::string path = OnLoadTemplate ? value : ResolveParentPath(value);
  const std::string key = OnLoadTemplate ? value : TemplateKey(path);
  TParentLoadScope scope(*this, FParentChain);
  if (FParentChain.empty()) FParentChain.push_back(FileName.empty() ? "" : TemplateKey(FileName));
  if (std::find(FParentChain.begin(), FParentChain.end(), key) != FParentChain.end()) {
    std::string files;
    for (const std::string& file : FParentChain)
      if (!file.empty()) files += file + " -> ";
    throw Exception(GlobalResources().Get("clCirRefNotAllow") + ": " + files + key);
  }
  FParentChain.push_back(key);
  try {
    if (OnLoadTemplate)
      OnLoadTemplate(this, value);
    else
      LoadFromFile(path, true);
  } catch (const Exception& e) {
    // Nothing of a parent read halfway stays: the child's own objects follow alone.
    Clear();
    FParentReport = value;
    if (dynamic_cast<const EFOpenError*>(&e)) throw;
    throw Exception(key + ": " + e.Message());
  }
  MakeParentTemplate(path);
  MarkInherited(true);
  FParentReport = value;
}

std::string TvdxReport::ResolveParentPath(const std::string& value) const {
  if (value.size() < 2 || value[0] == '/') return value;
  const std::string beside = ExtractFilePath(FileName) + value;
  if (FileExists(FindFileIgnoringCase(beside))) return beside;
  return GetApplicationFolder() + value;
}

void TvdxReport::MakeParentTemplate(const std::string& path) {
  FParentTemplate = NewCopy(path);
  for (TvdxComponent* page : FParentTemplate->Objects())
    if (auto* reportPage = dynamic_cast<TvdxReportPage*>(page))
      reportPage->SetPaperSize(CustomPaperSize);
}

void TvdxReport::KeepUnplacedItem(const TvdxXMLItem& item, const std::string& parentName) {
  if (!FParentChain.empty() || FParentReport.empty() || FParentTemplate) return;
  auto kept = std::make_unique<TvdxXMLItem>();
  kept->Assign(item);
  FUnplacedItems.emplace_back(parentName, std::move(kept));
}

void TvdxReport::WriteUnplacedItems(TComponent* component, TvdxXMLItem& item) const {
  if (FParentReport.empty() || FParentTemplate) return;
  for (const auto& [parentName, kept] : FUnplacedItems) {
    // An element whose object has gone since goes back under the report.
    const bool home = component == this ? parentName.empty() || !FindObject(parentName)
                                        : SameText(component->Name(), parentName);
    if (home) item.Add().Assign(*kept);
  }
}

void TvdxReport::MarkInherited(bool value) {
  IsInherited = value;
  for (TvdxComponent* object : AllObjects()) object->IsInherited = value;
}

std::unique_ptr<TvdxReport> TvdxReport::NewCopy(const std::string& fileName) {
  auto copy = std::make_unique<TvdxReport>(nullptr);
  copy->FileName = fileName;
  copy->Reloading = true;
  copy->EngineOptions()->Assign(FEngineOptions.get());
  // Whatever the copy's load meets, this report's own load has met and reported.
  copy->EngineOptions()->NewSilentMode = simSilent;
  // Written whole, without a parent of its own to load and compare with.
  const std::string parentReport = std::exchange(FParentReport, "");
  std::unique_ptr<TvdxReport> parentTemplate = std::move(FParentTemplate);
  try {
    copy->AssignAll(this, true);
  } catch (...) {
    FParentReport = parentReport;
    FParentTemplate = std::move(parentTemplate);
    throw;
  }
  FParentReport = parentReport;
  FParentTemplate = std::move(parentTemplate);
  copy->EngineOptions()->NewSilentMode = FEngineOptions->NewSilentMode;
  return copy;
}

void TvdxReport::RestoreFrom(TStream& snapshot) {
  // The template's objects are inherited ones, which a load would keep.
  SetParentReport("");
  const bool reloading = std::exchange(Reloading, true);
  snapshot.SetPosition(0);
  try {
    LoadFromStream(snapshot);
  } catch (...) {
    Reloading = reloading;
    throw;
  }
  Reloading = reloading;
}

std::string TvdxReport::RelativeParentName(const std::string& name, const std::string& fileName) {
  if (name.size() < 2 || name[0] != '/') return name;
  const std::filesystem::path folder = ExtractFilePath(ExpandFileName(fileName));
  return std::filesystem::path(name).lexically_relative(folder).string();
}

bool TvdxReport::InheritFromTemplate(const std::string& templateName, int inheritMode) {
  if (ComparableName(FileName) == ComparableName(templateName)) return false;
  // The comment markers come from the report's own language, checked before anything changes.
  const std::shared_ptr<const TqsGrammar> syntax = GetParsedLanguageGrammar(ScriptLanguage);
  TMemoryStream snapshot;
  SaveToStream(snapshot);
  const std::unique_ptr<TvdxReport> copy = NewCopy(FileName);
  try {
    SetParentReport(RelativeParentName(templateName, FileName));
  } catch (const Exception& e) {
    RestoreFrom(snapshot);
    FErrors->Add(e.Message());
    ShowErrors();
    return false;
  }

  bool duplicates = false;
  for (const TvdxComponent* object : copy->AllObjects())
    duplicates = duplicates || IsDuplicate(*object, FindObject(object->Name()));
  TvdxInheritChoice choice =
      inheritMode == 1 ? TvdxInheritChoice::DeleteDuplicates : TvdxInheritChoice::RenameDuplicates;
  if (duplicates && inheritMode == 0) choice = VdxForms().AskInheritError(this);
  if (choice == TvdxInheritChoice::Cancel) {
    RestoreFrom(snapshot);
    return false;
  }

  const std::string parentScript = FScriptLines->Text();
  TInheritMerge merge(*this, *copy, choice == TvdxInheritChoice::DeleteDuplicates);
  merge.Run();
  AddParentScript(*FScriptLines, parentScript, syntax->Lexer);
  for (int i = 0; i < FDataSets->Count(); ++i) {
    TvdxDataSetItem* item = FDataSets->Items(i);
    item->SetDataSetName(item->DataSetName());
  }
  merge.ResolveReferences();
  return true;
}

}  // namespace report
