// Defaults, Clear and Assign of the option objects, the connection lookup and the template
// password check. The service runs without anyone to answer a prompt, so the password form
// without a display is the UI service's question, whose headless answer is an immediate Cancel.
#include "report/model/vdxOptions.h"

#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxForms.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

TClass TvdxEngineOptions::StaticClass() {
  return DefineClass<TvdxEngineOptions, TPersistent>(
      "TvdxEngineOptions", [](TClassBuilder<TvdxEngineOptions>& c) {
        using T = TvdxEngineOptions;
        c.Prop("ConvertNulls", &T::ConvertNulls).Default(true);
        c.Prop("DoublePass", &T::DoublePass).Default(false);
        c.Prop("MaxMemSize", &T::MaxMemSize).Default(10);
        c.Prop("PrintIfEmpty", &T::PrintIfEmpty).Default(true);
        c.Prop("SilentMode", &T::SilentMode, &T::SetSilentMode).Default(false).Stored(false);
        c.Prop("NewSilentMode", &T::NewSilentMode).Default(simMessageBoxes);
        c.Prop("TempDir", &T::TempDir);
        c.Prop("UseFileCache", &T::UseFileCache).Default(false);
        c.Prop("IgnoreDevByZero", &T::IgnoreDevByZero).Default(false);
      });
}

void TvdxEngineOptions::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TvdxEngineOptions*>(source);
  if (!s) return;
  ConvertNulls = s->ConvertNulls;
  DoublePass = s->DoublePass;
  MaxMemSize = s->MaxMemSize;
  PrintIfEmpty = s->PrintIfEmpty;
  NewSilentMode = s->NewSilentMode;
  TempDir = s->TempDir;
  UseFileCache = s->UseFileCache;
  IgnoreDevByZero = s->IgnoreDevByZero;
}

void TvdxEngineOptions::Clear() {
  ConvertNulls = true;
  DoublePass = false;
  IgnoreDevByZero = false;
}

TClass TvdxPreviewOptions::StaticClass() {
  return DefineClass<TvdxPreviewOptions, TPersistent>(
      "TvdxPreviewOptions", [](TClassBuilder<TvdxPreviewOptions>& c) {
        using T = TvdxPreviewOptions;
        c.Prop("AllowEdit", &T::AllowEdit).Default(true);
        c.Prop("Buttons", &T::Buttons).Default(T().Buttons).TypeName("TvdxPreviewButtons");
        c.Prop("DoubleBuffered", &T::DoubleBuffered).Default(true);
        c.Prop("Maximized", &T::Maximized).Default(true);
        c.Prop("MDIChild", &T::MDIChild).Default(false);
        c.Prop("Modal", &T::Modal).Default(true);
        c.Prop("OutlineExpand", &T::OutlineExpand).Default(true);
        c.Prop("OutlineVisible", &T::OutlineVisible).Default(false);
        c.Prop("OutlineWidth", &T::OutlineWidth).Default(120);
        c.Prop("PagesInCache", &T::PagesInCache).Default(50);
        c.Prop("ThumbnailVisible", &T::ThumbnailVisible).Default(false);
        c.Prop("ShowCaptions", &T::ShowCaptions).Default(false);
        c.Prop("Zoom", &T::Zoom);
        c.Prop("ZoomMode", &T::ZoomMode).Default(zmDefault);
        c.Prop("PictureCacheInFile", &T::PictureCacheInFile).Default(false);
      });
}

void TvdxPreviewOptions::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TvdxPreviewOptions*>(source);
  if (!s) return;
  AllowEdit = s->AllowEdit;
  Buttons = s->Buttons;
  DoubleBuffered = s->DoubleBuffered;
  Maximized = s->Maximized;
  MDIChild = s->MDIChild;
  Modal = s->Modal;
  OutlineExpand = s->OutlineExpand;
  OutlineVisible = s->OutlineVisible;
  OutlineWidth = s->OutlineWidth;
  PagesInCache = s->PagesInCache;
  ThumbnailVisible = s->ThumbnailVisible;
  ShowCaptions = s->ShowCaptions;
  Zoom = s->Zoom;
  ZoomMode = s->ZoomMode;
  PictureCacheInFile = s->PictureCacheInFile;
  RTLPreview = s->RTLPreview;
}

void TvdxPreviewOptions::Clear() {
  OutlineExpand = true;
  OutlineVisible = false;
  OutlineWidth = 120;
  PagesInCache = 50;
  ThumbnailVisible = false;
}

TvdxPrintOptions::TvdxPrintOptions() { Clear(); }

TClass TvdxPrintOptions::StaticClass() {
  return DefineClass<TvdxPrintOptions, TPersistent>(
      "TvdxPrintOptions", [](TClassBuilder<TvdxPrintOptions>& c) {
        using T = TvdxPrintOptions;
        c.Prop("Copies", &T::Copies).Default(1);
        c.Prop("Collate", &T::Collate).Default(true);
        c.Prop("PageNumbers", &T::PageNumbers);
        c.Prop("Printer", &T::Printer);
        c.Prop("PrintMode", &T::PrintMode).Default(pmDefault);
        c.Prop("PrintOnSheet", &T::PrintOnSheet).Default(0);
        c.Prop("PrintPages", &T::PrintPages).Default(ppAll);
        c.Prop("Reverse", &T::Reverse).Default(false);
        c.Prop("ShowDialog", &T::ShowDialog).Default(true);
        c.Prop("SwapPageSize", &T::SwapPageSize).Default(false);
      });
}

void TvdxPrintOptions::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TvdxPrintOptions*>(source);
  if (!s) return;
  Copies = s->Copies;
  Collate = s->Collate;
  PageNumbers = s->PageNumbers;
  Printer = s->Printer;
  PrintMode = s->PrintMode;
  PrintOnSheet = s->PrintOnSheet;
  PrintPages = s->PrintPages;
  Reverse = s->Reverse;
  ShowDialog = s->ShowDialog;
  SplitOverlap = s->SplitOverlap;
}

void TvdxPrintOptions::Clear() {
  Copies = 1;
  Collate = true;
  PageNumbers.clear();
  Printer = GlobalResources().Get("prDefault");
  PrintMode = pmDefault;
  PrintOnSheet = 0;
  PrintPages = ppAll;
  Reverse = false;
  ShowDialog = true;
  SplitOverlap = 3;
  Duplex = 0;
}

TvdxReportOptions::TvdxReportOptions() { Clear(); }

TClass TvdxReportOptions::StaticClass() {
  return DefineClass<TvdxReportOptions, TPersistent>(
      "TvdxReportOptions", [](TClassBuilder<TvdxReportOptions>& c) {
        using T = TvdxReportOptions;
        c.Prop("Author", &T::Author);
        c.Prop("Compressed", &T::Compressed).Default(false);
        c.Prop("ConnectionName", &T::ConnectionName, &T::SetConnectionName);
        c.Prop("CreateDate", &T::CreateDate).DateTime();
        c.Prop("Description", &T::Description, &T::SetDescription);
        c.Prop("InitString", &T::InitString);
        c.Prop("Name", &T::Name);
        c.Prop("LastChange", &T::LastChange).DateTime();
        c.Prop("Password", &T::Password);
        c.Prop("Picture", &T::Picture, &T::SetPicture);
        c.Prop("VersionBuild", &T::VersionBuild);
        c.Prop("VersionMajor", &T::VersionMajor);
        c.Prop("VersionMinor", &T::VersionMinor);
        c.Prop("VersionRelease", &T::VersionRelease);
      });
}

void TvdxReportOptions::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TvdxReportOptions*>(source);
  if (!s) return;
  Author = s->Author;
  Compressed = s->Compressed;
  SetConnectionName(s->FConnectionName);
  CreateDate = s->CreateDate;
  FDescription->Assign(*s->FDescription);
  InitString = s->InitString;
  Name = s->Name;
  LastChange = s->LastChange;
  Password = s->Password;
  FPicture->Assign(*s->FPicture);
  VersionBuild = s->VersionBuild;
  VersionMajor = s->VersionMajor;
  VersionMinor = s->VersionMinor;
  VersionRelease = s->VersionRelease;
}

void TvdxReportOptions::Clear() {
  Author.clear();
  Compressed = false;
  FConnectionName.clear();
  CreateDate = Now();
  FDescription->Clear();
  InitString.clear();
  Name.clear();
  LastChange = Now();
  Password.clear();
  FPicture->SetGraphic(nullptr);
  VersionBuild.clear();
  VersionMajor.clear();
  VersionMinor.clear();
  VersionRelease.clear();
}

void TvdxReportOptions::SetConnectionName(std::string value) {
  FConnectionName = std::move(value);
  if (FConnectionName.empty() || !Report || !Report->OnSetConnection) return;
  constexpr std::string_view Section = "Software\\Vendarolixco\\Connections";
  for (const std::string& file : {MachineRegistryFile(), UserRegistryFile()}) {
    const TIniFile store(file);
    if (store.ValueExists(Section, FConnectionName))
      return Report->OnSetConnection(store.ReadString(Section, FConnectionName, ""));
  }
}

bool TvdxReportOptions::CheckPassword() {
  if (Password.empty() || PresetPassword == Password) return true;
  std::string typed;
  if (VdxForms().AskPassword(Report, typed) && typed == Password) return true;
  if (Report) {
    Report->Errors()->Add(GlobalResources().Get("Invalid password"));
    Report->ShowErrors();
  }
  return false;
}

}  // namespace report
