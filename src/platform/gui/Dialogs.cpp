// The dialogs hold their settings as plain published values and hand them to the UI service as
// one options record, so the desktop, the headless answers and the tests' double see the same
// call. The folder browser alone is Qt's own (non-native) folder dialog: the same picker on every
// desktop and on the offscreen platform the tests use.
#include "platform/gui/Dialogs.h"

#include <netdb.h>

#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <algorithm>
#include <set>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/printing/Printers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Published.h"

TClass TCommonDialog::StaticClass() {
  return DefineClass<TCommonDialog, TComponent>("TCommonDialog",
                                                [](TClassBuilder<TCommonDialog>&) {});
}

TOpenDialog::TOpenDialog(TComponent* owner)
    : TCommonDialog(owner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

TClass TOpenDialog::StaticClass() {
  return DefineClass<TOpenDialog, TCommonDialog>("TOpenDialog", [](TClassBuilder<TOpenDialog>& c) {
    c.Prop("DefaultExt", &TOpenDialog::DefaultExt);
    c.Prop("FileName", &TOpenDialog::FileName);
    c.Prop("Files", &TOpenDialog::Files);
    c.Prop("Filter", &TOpenDialog::Filter);
    c.Prop("FilterIndex", &TOpenDialog::FilterIndex).Default(1);
    c.Prop("InitialDir", &TOpenDialog::InitialDir);
    c.Prop("Options", &TOpenDialog::Options)
        .Default(TOpenOptions{ofHideReadOnly})
        .TypeName("TOpenOptions");
    c.Prop("Title", &TOpenDialog::Title);
  });
}

TStrings* TOpenDialog::Files() const { return FFiles.get(); }

bool TOpenDialog::Execute() {
  TFileDialogOptions options;
  options.Kind = FKind;
  options.Title = Title;
  options.Filter = Filter;
  options.InitialDir = InitialDir;
  options.FileName = FileName;
  options.FilterIndex = FilterIndex;
  options.DefaultExt = DefaultExt;
  options.Options = Options;
  if (!UiService().FileDialog(this, options)) return false;
  FileName = options.FileName;
  FilterIndex = options.FilterIndex;
  FFiles->Clear();
  if (options.Files.empty()) options.Files.push_back(FileName);
  for (const std::string& file : options.Files) FFiles->Add(file);
  return true;
}

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner) { FKind = TFileDialogKind::Save; }

TClass TSaveDialog::StaticClass() {
  return DefineClass<TSaveDialog, TOpenDialog>("TSaveDialog", [](TClassBuilder<TSaveDialog>&) {});
}

TColorDialog::TColorDialog(TComponent* owner)
    : TCommonDialog(owner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

TClass TColorDialog::StaticClass() {
  return DefineClass<TColorDialog, TCommonDialog>(
      "TColorDialog", [](TClassBuilder<TColorDialog>& c) {
        c.Prop("Color", &TColorDialog::Color).Default(clBlack).TypeName("TColor");
        c.Prop("CustomColors", &TColorDialog::CustomColors, &TColorDialog::SetCustomColors);
        c.Prop("Options", &TColorDialog::Options)
            .Default(TColorDialogOptions{})
            .TypeName("TColorDialogOptions");
      });
}

TStrings* TColorDialog::CustomColors() const { return FCustomColors.get(); }

void TColorDialog::SetCustomColors(TStrings* value) {
  if (value) FCustomColors->Assign(*value);
}

bool TColorDialog::Execute() {
  TColor color = Color;
  if (!UiService().ColorDialog(this, color, FCustomColors.get())) return false;
  Color = color;
  return true;
}

TFontDialog::TFontDialog(TComponent* owner)
    : TCommonDialog(owner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

TClass TFontDialog::StaticClass() {
  return DefineClass<TFontDialog, TCommonDialog>("TFontDialog", [](TClassBuilder<TFontDialog>& c) {
    c.Prop("Device", &TFontDialog::Device).Default(fdScreen);
    c.Prop("Font", &TFontDialog::Font, &TFontDialog::SetFont);
    c.Prop("MaxFontSize", &TFontDialog::MaxFontSize).Default(0);
    c.Prop("MinFontSize", &TFontDialog::MinFontSize).Default(0);
    c.Prop("Options", &TFontDialog::Options)
        .Default(TFontDialogOptions{fdEffects})
        .TypeName("TFontDialogOptions");
  });
}

void TFontDialog::SetFont(TFont* value) {
  if (value) FFont->Assign(*value);
}

bool TFontDialog::Execute() {
  TFont chosen;
  chosen.Assign(*FFont);
  if (!UiService().FontDialog(this, chosen)) return false;
  FFont->Assign(chosen);
  return true;
}

TClass TPrintDialog::StaticClass() {
  return DefineClass<TPrintDialog, TCommonDialog>(
      "TPrintDialog", [](TClassBuilder<TPrintDialog>& c) {
        c.Prop("Collate", &TPrintDialog::Collate).Default(false);
        c.Prop("Copies", &TPrintDialog::Copies).Default(0);
        c.Prop("FromPage", &TPrintDialog::FromPage).Default(0);
        c.Prop("MaxPage", &TPrintDialog::MaxPage).Default(0);
        c.Prop("MinPage", &TPrintDialog::MinPage).Default(0);
        c.Prop("Options", &TPrintDialog::Options)
            .Default(TPrintDialogOptionSet{})
            .TypeName("TPrintDialogOptions");
        c.Prop("PrintRange", &TPrintDialog::PrintRange).Default(prAllPages);
        c.Prop("ToPage", &TPrintDialog::ToPage).Default(0);
      });
}

bool TPrintDialog::Execute() {
  TPrintDialogOptions options;
  options.PrinterName = SelectedPrinter();
  options.Copies = std::max(1, Copies);
  if (MinPage > 0 || MaxPage > 0) {
    options.MinPage = MinPage;
    options.MaxPage = std::max(MinPage, MaxPage);
  }
  options.FromPage = FromPage;
  options.ToPage = ToPage;
  options.Collate = Collate;
  options.PrintRange = PrintRange;
  options.Options = Options;
  if (!UiService().PrintDialog(this, options)) return false;
  Copies = options.Copies;
  Collate = options.Collate;
  PrintRange = options.PrintRange;
  if (PrintRange == prPageNums) {
    FromPage = options.FromPage;
    ToPage = options.ToPage;
  }
  SelectPrinter(options.PrinterName);
  return true;
}

TClass TPrinterSetupDialog::StaticClass() {
  return DefineClass<TPrinterSetupDialog, TCommonDialog>(
      "TPrinterSetupDialog", [](TClassBuilder<TPrinterSetupDialog>&) {});
}

bool TPrinterSetupDialog::Execute() {
  const std::string name = SelectedPrinter();
  TPrinterCapabilities printer;
  if (!name.empty()) printer = GetPrinterCapabilities(name);
  TDeviceMode mode = printer.Defaults;
  if (!UiService().PrinterOptions(this, printer, mode)) return false;
  if (!name.empty()) SelectPrinter(name);
  return true;
}

namespace {
namespace guidialogs_detail {

// The names the name service can enumerate; sources that can only answer for a given name
// (DNS) list nothing.
void AddNameServiceHosts(std::set<std::string>& names) {
  sethostent(0);
  while (const hostent* entry = gethostent())
    if (entry->h_name && *entry->h_name) names.insert(entry->h_name);
  endhostent();
}

// The host names of the services Avahi resolves on the local network: field 7 of each "="
// line of avahi-browse's parsable output.
void AddAvahiHosts(std::set<std::string>& names) {
  const QString browser = QStandardPaths::findExecutable(QStringLiteral("avahi-browse"));
  if (browser.isEmpty()) return;
  QProcess process;
  process.start(browser, {QStringLiteral("--all"), QStringLiteral("--resolve"),
                          QStringLiteral("--terminate"), QStringLiteral("--parsable")});
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished();
  }
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> fields = line.split(';');
    if (fields.size() > 6 && fields[0] == "=" && !fields[6].isEmpty())
      names.insert(fields[6].toStdString());
  }
}

}  // namespace guidialogs_detail
}  // namespace

std::vector<std::string> KnownComputers() {
  std::set<std::string> names;
  guidialogs_detail::AddNameServiceHosts(names);
  guidialogs_detail::AddAvahiHosts(names);
  return {names.begin(), names.end()};
}

TClass TBrowseFolderDlg::StaticClass() {
  using T = TBrowseFolderDlg;
  return DefineClass<T, TComponent>("TBrowseFolderDlg", [](TClassBuilder<T>& c) {
    c.Prop("BrowseKind", &T::BrowseKind, &T::SetBrowseKind).Default(bfFolders);
    c.Prop("DesktopRoot", &T::DesktopRoot, &T::SetDesktopRoot).Default(true);
    c.Prop("DialogText", &T::DialogText, &T::SetDialogText);
    c.Prop("FolderName", &T::FolderName, &T::SetFolderName);
    c.Prop("HelpContext", &T::HelpContext, &T::SetHelpContext).Default(0);
    c.Prop("Position", &T::Position, &T::SetPosition).Default(dpScreenCenter);
    c.Prop("OnInitialized", &T::OnInitialized);
    c.Prop("OnSelChanged", &T::OnSelChanged);
  });
}

TBrowseFolderDlg::TBrowseFolderDlg(TComponent* owner) : TComponent(owner) {}

TBrowseFolderDlg::~TBrowseFolderDlg() = default;

std::string TBrowseFolderDlg::RootFolder() const {
  if (!FDesktopRoot) return "/";
  const std::string desktop =
      QStringToAnsi(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  return DirectoryExists(desktop) ? desktop : "/";
}

void TBrowseFolderDlg::SelectionChanged(const std::string& path) {
  FSelectedName = FBrowseKind == bfComputers || DirectoryExists(path) ? path : std::string();
  if (OnSelChanged) OnSelChanged(this);
}

// The platform has no help viewer, so the button can only say so.
void TBrowseFolderDlg::Prepare(QDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (FHelpContext != 0 && buttons) {
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    QObject::connect(help, &QPushButton::clicked, [this] {
      RunEventHandler([this] {
        Application->MessageBox(Format(dialogtext::NoHelpViewer, {FHelpContext}),
                                Application->Title(), MB_OK | MB_ICONINFORMATION);
      });
    });
  }
  if (FPosition == dpScreenCenter) {
    dialog.adjustSize();
    CenterWindowOnScreen(&dialog);
  }
  if (OnInitialized) OnInitialized(this);
}

bool TBrowseFolderDlg::Execute() {
  return FBrowseKind == bfComputers ? ExecuteComputers() : ExecuteFolders();
}

bool TBrowseFolderDlg::ExecuteFolders() {
  QFileDialog dialog(DialogOwner(nullptr), AnsiToQString(FDialogText));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  FSelectedName = DirectoryExists(FFolderName) ? FFolderName : RootFolder();
  dialog.setDirectory(AnsiToQString(FSelectedName));
  QObject::connect(&dialog, &QFileDialog::currentChanged, [this](const QString& path) {
    RunEventHandler([this, &path] { SelectionChanged(QStringToAnsi(path)); });
  });
  Prepare(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FFolderName = QStringToAnsi(dialog.selectedFiles().first());
  if (FFolderName.size() > 1) FFolderName = ExcludeTrailingPathDelimiter(FFolderName);
  FSelectedName = FFolderName;
  const std::string desktop =
      QStringToAnsi(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  FImageIndex = FFolderName == "/"       ? QAbstractFileIconProvider::Drive
                : FFolderName == desktop ? QAbstractFileIconProvider::Desktop
                                         : QAbstractFileIconProvider::Folder;
  return true;
}

bool TBrowseFolderDlg::ExecuteComputers() {
  const std::vector<std::string> computers = ListComputers ? ListComputers() : KnownComputers();
  if (computers.empty()) {
    Application->MessageBox(dialogtext::NoComputersFound, Application->Title(),
                            MB_OK | MB_ICONINFORMATION);
    return false;
  }
  QInputDialog dialog(DialogOwner(nullptr));
  dialog.setWindowTitle(AnsiToQString(FDialogText));
  dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
  QStringList items;
  for (const std::string& name : computers) items.append(AnsiToQString(name));
  dialog.setComboBoxItems(items);
  const bool known = items.contains(AnsiToQString(FFolderName));
  FSelectedName = known ? FFolderName : computers.front();
  dialog.setTextValue(AnsiToQString(FSelectedName));
  QObject::connect(&dialog, &QInputDialog::textValueChanged, [this](const QString& name) {
    RunEventHandler([this, &name] { SelectionChanged(QStringToAnsi(name)); });
  });
  Prepare(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  FFolderName = FSelectedName = QStringToAnsi(dialog.textValue());
  FImageIndex = QAbstractFileIconProvider::Computer;
  return true;
}

bool BrowseForFolder(std::string& folder, std::string_view title, int helpContext) {
  TBrowseFolderDlg dialog(Application);
  dialog.SetDialogText(title);
  dialog.SetFolderName(folder);
  dialog.SetHelpContext(helpContext);
  if (!dialog.Execute()) return false;
  folder = dialog.FolderName();
  return true;
}
