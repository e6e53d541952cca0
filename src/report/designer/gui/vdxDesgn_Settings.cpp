// The designer window's settings, recent files, texts and language menu. The values live in
// TvdxDesignerSettings; the placement of the window, its tool windows, tool bars and dock sites
// goes through the engine's layout routines over the same store. A store that cannot be read in
// full gives way to the default layout, so a damaged settings file never keeps the window shut.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysStrings.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxReportTree.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/gui/vdxWatchForm.h"
#include "report/designer/vdxDesgnLanguage.h"
#include "report/engine/gui/vdxDock.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr const char* RegistryPrefix = "\\Software\\";
constexpr int RecentFileTag = 100;

enum class TTextKind { Caption, Hint };

struct TLocalizedBlock {
  int First;
  const char* Names;
  TTextKind Kind;
};

constexpr TLocalizedBlock LocalizedBlocks[] = {
    {2300, "OpenScriptB,SaveScriptB,RunScriptB,StepScriptB,StopScriptB,EvaluateB", TTextKind::Hint},
    {2306, "LangL", TTextKind::Caption},
    {2307, "AlignTB", TTextKind::Caption},
    {2308,
     "AlignLeftsB,AlignHorzCentersB,AlignRightsB,AlignTopsB,AlignVertCentersB,AlignBottomsB,"
     "SpaceHorzB,SpaceVertB,CenterHorzB,CenterVertB,SameWidthB,SameHeightB",
     TTextKind::Hint},
    {2320, "TextTB", TTextKind::Caption},
    {2321,
     "StyleCB,FontNameCB,FontSizeCB,BoldB,ItalicB,UnderlineB,FontColorB,HighlightB,RotateB,"
     "TextAlignLeftB,TextAlignCenterB,TextAlignRightB,TextAlignBlockB,TextAlignTopB,"
     "TextAlignMiddleB,TextAlignBottomB",
     TTextKind::Hint},
    {2337, "FrameTB", TTextKind::Caption},
    {2338,
     "FrameTopB,FrameBottomB,FrameLeftB,FrameRightB,FrameAllB,FrameNoB,ShadowB,FillColorB,"
     "FrameColorB,FrameStyleB,FrameWidthCB",
     TTextKind::Hint},
    {2349, "StandardTB", TTextKind::Caption},
    {2350,
     "NewB,OpenB,SaveB,PreviewB,NewPageB,NewDialogB,DeletePageB,PageSettingsB,VariablesB,CutB,"
     "CopyB,PasteB",
     TTextKind::Hint},
    {2363, "UndoB,RedoB,GroupB,UngroupB,ShowGridB,AlignToGridB,SetToGridB,ScaleCB",
     TTextKind::Hint},
    {2371, "ExtraToolsTB", TTextKind::Caption},
    {2378, "FileMenu,EditMenu", TTextKind::Caption},
    {2380, "FindCmd,FindNextCmd,ReplaceCmd", TTextKind::Caption},
    {2383, "ReportMenu", TTextKind::Caption},
    {2384, "ReportDataCmd,ReportOptionsCmd,ReportStylesCmd", TTextKind::Caption},
    {2387, "ViewMenu", TTextKind::Caption},
    {2388,
     "ToolbarsCmd,StandardTBCmd,TextTBCmd,FrameTBCmd,AlignTBCmd,ExtraTBCmd,InspectorTBCmd,"
     "DataTreeTBCmd,ReportTreeTBCmd",
     TTextKind::Caption},
    {2397, "ShowRulersCmd,ShowGuidesCmd,DeleteGuidesCmd,OptionsCmd", TTextKind::Caption},
    {2401, "HelpMenu", TTextKind::Caption},
    {2402, "HelpContentsCmd,AboutCmd", TTextKind::Caption},
    {2404, "TabOrderMI", TTextKind::Caption},
    {2405,
     "UndoCmd,RedoCmd,CutCmd,CopyCmd,PasteCmd,GroupCmd,UngroupCmd,DeleteCmd,DeletePageCmd,"
     "SelectAllCmd,EditCmd,BringToFrontCmd,SendToBackCmd,NewItemCmd,NewReportCmd,NewPageCmd,"
     "NewDialogCmd,OpenCmd,SaveCmd,SaveAsCmd,VariablesCmd,PageSettingsCmd,PreviewCmd,ExitCmd",
     TTextKind::Caption},
    {2456, "R0MI,R45MI,R90MI,R180MI,R270MI", TTextKind::Caption},
    {2461, "FontB", TTextKind::Hint},
    {2462,
     "BoldMI,ItalicMI,UnderlineMI,SuperScriptMI,SubScriptMI,CondensedMI,WideMI,N12cpiMI,"
     "N15cpiMI",
     TTextKind::Caption},
    {2474, "ConnectionsMI", TTextKind::Caption},
    {2476, "BreakPointB,RunToCursorB", TTextKind::Hint},
    {2478, "AddChildMI", TTextKind::Caption},
};

std::vector<std::string> Names(const char* list) {
  TStringList names;
  names.SetCommaText(list);
  std::vector<std::string> result;
  for (int i = 0; i < names.Count(); ++i) result.emplace_back(names.Get(i));
  return result;
}

void SetText(QObject* object, const QString& text, TTextKind kind) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    if (kind == TTextKind::Caption)
      action->setText(text);
    else
      action->setToolTip(text);
  } else if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(text);
  } else if (auto* bar = qobject_cast<QToolBar*>(object)) {
    bar->setWindowTitle(text);
  } else if (auto* label = qobject_cast<QLabel*>(object); label && kind == TTextKind::Caption) {
    label->setText(text);
  } else if (auto* widget = qobject_cast<QWidget*>(object)) {
    widget->setToolTip(text);
  }
}

bool IsRegistryStore(const TvdxReport& report) {
  return report.IniFile.starts_with(RegistryPrefix);
}

// The accelerator a caption marks with "&" ("&&" stands for the character itself), upper-cased;
// null when none.
QChar HotkeyOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return caption[i + 1].toUpper();
    ++i;
  }
  return {};
}

QString WithoutHotkey(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
    if (caption[i] == '&') plain += '&';
  }
  return plain;
}

// Where a caption may take a free accelerator: the first letter or digit that begins a word,
// else the first one anywhere; -1 when every one is taken.
qsizetype FreeHotkeyPlace(const QString& plain, const QSet<QChar>& used) {
  for (const bool wordStartsOnly : {true, false})
    for (qsizetype i = 0; i < plain.size(); ++i) {
      const bool wordStart = i == 0 || !plain[i - 1].isLetterOrNumber();
      if (plain[i].isLetterOrNumber() && (wordStart || !wordStartsOnly) &&
          !used.contains(plain[i].toUpper()))
        return i;
    }
  return -1;
}

// Every item of a menu gets an accelerator of its own, so that a person can work the menus with
// the keyboard alone. The ones the texts mark keep theirs, the first of two items a language file
// marks alike included; every other item, in menu order, takes a free letter of its own caption
// or, when there is none, goes without. Recent files show their names as they are.
void MakeHotkeysUnique(const QList<QAction*>& items) {
  QSet<QChar> used;
  std::vector<QAction*> unmarked;
  for (QAction* item : items) {
    if (item->isSeparator() || item->text().isEmpty() ||
        item->property("tag").toInt() == RecentFileTag)
      continue;
    const QChar key = HotkeyOf(item->text());
    if (key.isNull() || used.contains(key))
      unmarked.push_back(item);
    else
      used.insert(key);
  }
  for (QAction* item : unmarked) {
    QString caption = WithoutHotkey(item->text());
    const qsizetype place = FreeHotkeyPlace(caption, used);
    if (place >= 0) {
      used.insert(caption[place].toUpper());
      caption.insert(place, '&');
    }
    item->setText(caption);
  }
  for (QAction* item : items)
    if (QMenu* menu = item->menu()) MakeHotkeysUnique(menu->actions());
}

}  // namespace

void TvdxDesignerForm::LoadSettings(bool useDefaults, bool windowPlacementOnly) {
  std::unique_ptr<TCustomIniFile> store;
  try {
    store = Report->GetIniFile();
  } catch (const std::exception&) {
    store = DefaultLayout();
  }
  LoadSettingsFrom(*store, useDefaults, windowPlacementOnly);
}

void TvdxDesignerForm::LoadSettingsFrom(TCustomIniFile& store, bool useDefaults,
                                        bool windowPlacementOnly) {
  std::unique_ptr<TCustomIniFile> defaults;
  try {
    TCustomIniFile* ini = &store;
    if (useDefaults || NeedsDefaultLayout(store)) {
      defaults = DefaultLayout();
      ini = defaults.get();
    }
    SettingsPass(*ini, windowPlacementOnly);
  } catch (const std::exception&) {
    defaults = DefaultLayout();
    SettingsPass(*defaults, windowPlacementOnly);
  }
}

void TvdxDesignerForm::SettingsPass(TCustomIniFile& ini, bool windowPlacementOnly) {
  if (windowPlacementOnly) {
    RestoreFormState(ini, this);
    return;
  }
  Settings.Read(ini);
  Inspector->SetSplitPositions(Settings.SplitPos, Settings.Split1Pos);
  Inspector->SetInspectorColor(Settings.ToolsColor);
  ReportTreeForm()->SetToolsColor(Settings.ToolsColor);
  SetScale(Settings.Scale);
  findChild<QToolButton*>("ShowGridB")->setChecked(Settings.ShowGrid);
  findChild<QToolButton*>("AlignToGridB")->setChecked(Settings.GridAlign);
  FindAction("ShowRulersCmd")->setChecked(Settings.ShowRulers);
  FindAction("ShowGuidesCmd")->setChecked(Settings.ShowGuides);
  SetUnits(Settings.Units);
  ReportUnits = Settings.Units;
  CodeMemo->setFont(QFont(AnsiToQString(Settings.ScriptFontName), Settings.ScriptFontSize));
  MemoFontName = Settings.MemoFontName;
  MemoFontSize = Settings.MemoFontSize;
  UseObjectFont = Settings.UseObjectFont;
  UpdateRecentFiles("");
  RestoreFormState(ini, ObjectInspector);
  if (!EditsPreviewPage)
    for (QWidget* tool : {DataTree, ReportTree, WatchList}) RestoreFormState(ini, tool);
  for (const char* name : DesignerToolBars)
    RestoreToolbarState(ini, DockTop->findChild<QToolBar*>(name));
  WrapToolBars();
  if (!EditsPreviewPage)
    for (TvdxDockSite* site : {LeftDockSite1, LeftDockSite2, RightDockSite, CodeDockSite})
      RestoreDockSiteState(ini, site);
  WatchForm()->Model().SetExpressions(Settings.WatchList);
  WatchForm()->UpdateWatches();
  WatchList->show();
  if (CodeDockSite->DockClientCount() == 0 || CodeDockSite->DockClient(0) != WatchList)
    if (CodeDockSite->DockOver(WatchList)) CodeDockSite->DockDrop(WatchList);
}

bool TvdxDesignerForm::ToolWindowsKeepNames() const {
  return ObjectInspector->objectName() == "vdxObjectInspector" &&
         DataTree->objectName() == "vdxDataTreeForm" &&
         ReportTree->objectName() == "vdxReportTreeForm" &&
         WatchList->objectName() == "vdxWatchForm";
}

void TvdxDesignerForm::SaveSettings() {
  if (EditsPreviewPage || Settings.WorkspaceColor == 0) return;
  if (!IsRegistryStore(*Report)) {
    const std::string folder = ExtractFilePath(Report->IniFile);
    if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder)) return;
  }
  const std::unique_ptr<TIniFile> store = Report->GetIniFile();
  Settings.Scale = FScale;
  Settings.SplitPos = Inspector->SplitPos();
  Settings.Split1Pos = Inspector->HintHeight();
  Settings.ShowGrid = findChild<QToolButton*>("ShowGridB")->isChecked();
  Settings.GridAlign = findChild<QToolButton*>("AlignToGridB")->isChecked();
  Settings.ShowRulers = FindAction("ShowRulersCmd")->isChecked();
  Settings.ShowGuides = FindAction("ShowGuidesCmd")->isChecked();
  Settings.Units = ReportUnits;
  Settings.MemoFontName = MemoFontName;
  Settings.MemoFontSize = MemoFontSize;
  Settings.UseObjectFont = UseObjectFont;
  Settings.WatchList = WatchForm()->Model().Expressions();
  Settings.Write(*store);
  for (QWidget* form :
       {static_cast<QWidget*>(this), ObjectInspector, DataTree, ReportTree, WatchList})
    SaveFormState(*store, form);
  for (const char* name : DesignerToolBars)
    SaveToolbarState(*store, DockTop->findChild<QToolBar*>(name));
  if (ToolWindowsKeepNames())
    for (TvdxDockSite* site : {LeftDockSite1, LeftDockSite2, RightDockSite, CodeDockSite})
      SaveDockSiteState(*store, site);
}

void TvdxDesignerForm::UpdateRecentFiles(const std::string& fileName) {
  Settings.AddRecentFile(fileName);
  auto* fileMenu = menuBar()->findChild<QMenu*>("FileMenu");
  fileMenu->findChild<QAction*>("SepMI11")->setVisible(!Settings.RecentFiles.empty());
  for (QAction* action : fileMenu->actions())
    if (action->property("tag").toInt() == RecentFileTag) {
      fileMenu->removeAction(action);
      action->deleteLater();
    }
  if (IsRestricted(drDontShowRecentFiles)) return;
  QAction* before = fileMenu->findChild<QAction*>("SepMI4");
  for (auto name = Settings.RecentFiles.rbegin(); name != Settings.RecentFiles.rend(); ++name) {
    auto* item = new QAction(AnsiToQString(*name), fileMenu);
    item->setProperty("tag", RecentFileTag);
    connect(item, &QAction::triggered, this, [this, file = *name] {
      RunEventHandler([this, &file] { OpenReportFile(file, true); });
    });
    fileMenu->insertAction(before, item);
  }
}

void TvdxDesignerForm::Localize() {
  for (const TLocalizedBlock& block : LocalizedBlocks) {
    int number = block.First;
    for (const std::string& name : Names(block.Names)) {
      const QString text = AnsiToQString(GetResourceText(number++));
      for (QObject* object : findChildren<QObject*>(AnsiToQString(name)))
        SetText(object, text, block.Kind);
    }
  }
  if (auto* toolbars = findChild<QMenu*>("ToolbarsMI"))
    toolbars->setTitle(FindAction("ToolbarsCmd")->text());
  if (LanguageMenu) LanguageMenu->setTitle(AnsiToQString(GetResourceText(2475)));
  LocalizePalette();
  MakeHotkeysUnique(menuBar()->actions());
}

void TvdxDesignerForm::CreateLanguageMenu() {
  const TStringList& languages = GlobalResources().Languages();
  if (languages.Count() == 0 || LanguageMenu) return;
  auto* view = menuBar()->findChild<QMenu*>("ViewMenu");
  view->addSeparator();
  LanguageMenu = view->addMenu(AnsiToQString(GetResourceText(2475)));
  LanguageMenu->setObjectName("LanguageMI");
  auto* group = new QActionGroup(LanguageMenu);
  // Without a choice of the user's, the language the locale loaded at the start is checked.
  const std::string current = UserLanguage(StoredLanguage(), MessagesLocale());
  for (int i = 0; i < languages.Count(); ++i) {
    const std::string name(languages.Get(i));
    QAction* item = LanguageMenu->addAction(AnsiToQString(name));
    // The caption gains an accelerator; the name stays in the item's data.
    item->setData(AnsiToQString(name));
    item->setCheckable(true);
    item->setChecked(SameText(name, current));
    group->addAction(item);
    connect(item, &QAction::triggered, this,
            [this, name] { RunEventHandler([this, &name] { ChooseLanguage(name); }); });
  }
}

void TvdxDesignerForm::ChooseLanguage(const std::string& name) {
  if (LanguageMenu)
    for (QAction* item : LanguageMenu->actions())
      if (SameText(QStringToAnsi(item->data().toString()), name)) item->setChecked(true);
  LoadLanguage(GetModuleFolder(), name);
  Localize();
  // Stored whether or not the key existed before: a first choice must survive the restart.
  StoreLanguage(name);
}

}  // namespace report
