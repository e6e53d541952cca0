// The report component: what a template load takes and keeps, the data page, the template
// password, Clear, the settings store, the collected errors; a template of every kind of object
// written, read and written again; a failing save leaving the old file; the dataset accessors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "DesignerDouble.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Filer.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxVariables.h"
#include "report/model/vdxpngimage.h"
#include "support/EngineDouble.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Saved(TvdxReport& report) {
  TStringStream stream("");
  report.SaveToStream(stream);
  return stream.DataString();
}

void Load(TvdxReport& report, const std::string& text) {
  TStringStream stream(text);
  report.LoadFromStream(stream);
}

// A template of the report's own class around body.
std::string Template(const std::string& reportAttributes, const std::string& body) {
  return R"(<?xml version="1.0" encoding="utf-8"?><TvdxReport )" + reportAttributes + ">" + body +
         "</TvdxReport>";
}

class ReportTest : public testing::Test {
protected:
  static void SetUpTestSuite() { RegisterVdxClass(); }
  TvdxReport report{nullptr};
  void SetUp() override { report.EngineOptions()->NewSilentMode = simSilent; }
};

// Points the user's configuration folder at a fresh folder for one test.
class TConfigFolder {
public:
  TConfigFolder() {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    FSaved = old ? old : "";
    setenv("XDG_CONFIG_HOME", (Scratch.Path + "config").c_str(), 1);
  }
  ~TConfigFolder() {
    if (FSaved.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", FSaved.c_str(), 1);
  }
  TScratchFolder Scratch;

private:
  std::string FSaved;
};

TEST_F(ReportTest, WhatALoadTakesKeepsAndReports) {
  struct TCase {
    const char* What;
    std::function<void(TvdxReport&)> Check;
  };
  const TCase cases[] = {
      {"only ConvertNulls, IgnoreDevByZero and DoublePass come from the template",
       [](TvdxReport& r) {
         TvdxEngineOptions& e = *r.EngineOptions();
         e.NewSilentMode = simSilent;
         e.MaxMemSize = 40;
         e.PrintIfEmpty = false;
         e.TempDir = "/var/tmp";
         e.UseFileCache = true;
         Load(r, Template(R"(EngineOptions.ConvertNulls="False" EngineOptions.DoublePass="True" )"
                          R"(EngineOptions.IgnoreDevByZero="True" EngineOptions.MaxMemSize="5" )"
                          R"(EngineOptions.NewSilentMode="simReThrow" )"
                          R"(EngineOptions.PrintIfEmpty="True" EngineOptions.TempDir="x" )"
                          R"(EngineOptions.UseFileCache="False")",
                          ""));
         EXPECT_FALSE(e.ConvertNulls);
         EXPECT_TRUE(e.DoublePass);
         EXPECT_TRUE(e.IgnoreDevByZero);
         EXPECT_EQ(e.MaxMemSize, 40);
         EXPECT_EQ(e.NewSilentMode, simSilent);
         EXPECT_FALSE(e.PrintIfEmpty);
         EXPECT_EQ(e.TempDir, "/var/tmp");
         EXPECT_TRUE(e.UseFileCache);
       }},
      {"IniFile, ShowProgress and the preview's window survive; its outline comes along",
       [](TvdxReport& r) {
         r.IniFile = "/tmp/mine.ini";
         r.ShowProgress = false;
         r.OldStyleProgress = true;
         r.PreviewOptions()->Zoom = 2;
         Load(r, Template(R"(IniFile="theirs.ini" ShowProgress="True" OldStyleProgress="False" )"
                          R"(PreviewOptions.Zoom="0,5" PreviewOptions.OutlineVisible="True")",
                          ""));
         EXPECT_EQ(r.IniFile, "/tmp/mine.ini");
         EXPECT_FALSE(r.ShowProgress);
         EXPECT_TRUE(r.OldStyleProgress);
         EXPECT_EQ(r.PreviewOptions()->Zoom, 2);
         EXPECT_TRUE(r.PreviewOptions()->OutlineVisible);
       }},
      {"a page named Data comes first and the datasets move onto it",
       [](TvdxReport& r) {
         Load(r, Template("", R"(<TvdxReportPage Name="Page1">)"
                              R"(<TvdxUserDataSet Name="A" l="300" t="5"/>)"
                              R"(<TvdxMasterData Name="Band"/><TvdxUserDataSet Name="B"/>)"
                              R"(</TvdxReportPage><TvdxUserDataSet Name="C"/>)"));
         ASSERT_EQ(r.GetPagesCount(), 2);
         TvdxComponent* page = r.GetPages(0);
         EXPECT_NE(dynamic_cast<TvdxDataPage*>(page), nullptr);
         EXPECT_EQ(page->Name(), "Data");
         const double lefts[] = {60, 124, 188};
         int i = 0;
         for (const char* name : {"A", "B", "C"}) {
           TvdxComponent* dataSet = r.FindObject(name);
           ASSERT_NE(dataSet, nullptr);
           EXPECT_EQ(dataSet->Parent(), page);
           EXPECT_EQ(dataSet->Left(), lefts[i++]);
           EXPECT_EQ(dataSet->Top(), 20);
         }
         EXPECT_EQ(r.FindObject("Band")->Parent()->Name(), "Page1");
       }},
      {"a template with a data page keeps its places; another object may be called Data",
       [](TvdxReport& r) {
         Load(r, Template("", R"(<TvdxReportPage Name="Data"/><TvdxDataPage Name="DP">)"
                              R"(<TvdxUserDataSet Name="A" l="300" t="5"/></TvdxDataPage>)"));
         EXPECT_EQ(r.GetPages(0)->Name(), "Data");
         EXPECT_EQ(r.FindObject("A")->Left(), 300);
         Load(r, Template("", R"(<TvdxReportPage Name="Data"/>)"));
         EXPECT_EQ(r.GetPages(0)->Name(), "DataPage1");
       }},
      {"Clear restores the script and the system variables, keeps OnReportPrint and IniFile",
       [](TvdxReport& r) {
         r.ScriptLanguage = "C++Script";
         r.ScriptText()->SetText("{}");
         r.SysVariables()->Clear();
         r.OnReportPrint = "PrintIt";
         r.OnStartReport = "Start";
         r.IniFile = "/tmp/x.ini";
         r.Errors()->Add("kept");
         r.DotMatrixReport = true;
         r.Variables()->SetVariables("v", 1);
         new TvdxReportPage(&r);
         r.Clear();
         EXPECT_EQ(r.ScriptLanguage, "PascalScript");
         EXPECT_EQ(r.ScriptText()->Text(), "begin\r\n\r\nend.\r\n");
         EXPECT_EQ(r.SysVariables()->CommaText(),
                   "Date,Time,Page,Page#,TotalPages,TotalPages#,Line,Line#,CopyName#");
         EXPECT_EQ(r.OnReportPrint, "PrintIt");
         EXPECT_EQ(r.OnStartReport, "");
         EXPECT_EQ(r.IniFile, "/tmp/x.ini");
         EXPECT_EQ(r.Errors()->Text(), "kept\r\n");
         EXPECT_FALSE(r.DotMatrixReport);
         EXPECT_EQ(r.Variables()->Count(), 0);
         EXPECT_EQ(r.GetPagesCount(), 0);
         EXPECT_THROW(r.GetPages(0), EListError);
       }},
      {"two identical errors give one line",
       [](TvdxReport& r) {
         Load(r, Template("", R"(<TvdxNoSuch Name="A"/><TvdxNoSuch Name="B"/><TvdxOther/>)"));
         EXPECT_EQ(r.Errors()->Text(),
                   "Cannot find class TvdxNoSuch\r\nCannot find class TvdxOther\r\n");
       }},
      {"a stream that is not XML leaves the cleared report and its data page",
       [](TvdxReport& r) {
         new TvdxReportPage(&r);
         r.ScriptText()->SetText("x");
         Load(r, "not a template at all");
         EXPECT_EQ(r.Errors()->Text(), "Invalid file format\r\n");
         ASSERT_EQ(r.GetPagesCount(), 1);
         EXPECT_EQ(r.GetPages(0)->Name(), "Data");
         EXPECT_EQ(r.ScriptText()->Text(), "begin\r\n\r\nend.\r\n");
       }},
      {"the errors are shown after the heading",
       [](TvdxReport& r) {
         r.EngineOptions()->NewSilentMode = simMessageBoxes;
         TScriptedUiService ui;
         ui.Answers.push_back({mrOk, ""});
         Load(r, "{}");
         ASSERT_EQ(ui.Calls.size(), 1u);
         EXPECT_EQ(ui.Calls[0].Text,
                   "The following error(s) have occured:\r\nInvalid file format\r\n");
       }},
      {"simReThrow raises the same text",
       [](TvdxReport& r) {
         r.EngineOptions()->NewSilentMode = simReThrow;
         EXPECT_EQ(MessageOf<Exception>([&] { Load(r, "{}"); }),
                   "The following error(s) have occured:\r\nInvalid file format\r\n");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TvdxReport r(nullptr);
    r.EngineOptions()->NewSilentMode = simSilent;
    c.Check(r);
  }
}

TEST_F(ReportTest, ThePasswordIsStoredShiftedAndAskedForAtEveryLoad) {
  report.ReportOptions()->Password = "Segredo9x";
  const std::string text = Saved(report);
  EXPECT_NE(text.find(R"(ReportOptions.Password="I[]h[Ze/n")"), std::string::npos) << text;
  EXPECT_EQ(report.ReportOptions()->Password, "Segredo9x");
  EXPECT_EQ(ShiftPassword(std::string("\x05\xff", 2)), "\xfb\xf5");
  EXPECT_EQ(UnshiftPassword("\xfb\xf5"), std::string("\x05\xff", 2));

  TvdxReport loaded(nullptr);
  loaded.EngineOptions()->NewSilentMode = simSilent;
  new TvdxReportPage(&loaded);
  {
    TScriptedUiService ui;
    ui.Answers.push_back({mrOk, "Segredo9x"});
    Load(loaded, text);
    ASSERT_EQ(ui.Calls.size(), 1u);
    EXPECT_EQ(ui.Calls[0].Caption, "Password");
  }
  EXPECT_EQ(loaded.ReportOptions()->Password, "Segredo9x");
  EXPECT_EQ(loaded.Errors()->Count(), 0);

  // A refusal leaves nothing of the template, also when the report raises its errors.
  for (const TvdxSilentMode mode : {simSilent, simReThrow}) {
    loaded.EngineOptions()->NewSilentMode = mode;
    TScriptedUiService ui;
    ui.Answers.push_back({mrOk, "wrong"});
    if (mode == simReThrow)
      EXPECT_THROW(Load(loaded, text), Exception);
    else
      Load(loaded, text);
    EXPECT_EQ(loaded.ReportOptions()->Password, "");
    EXPECT_EQ(loaded.GetPagesCount(), 0);
  }

  // A run's restore and a thread-safe report never ask.
  loaded.Reloading = true;
  loaded.EngineOptions()->NewSilentMode = simSilent;
  Load(loaded, text);
  EXPECT_EQ(loaded.ReportOptions()->Password, "Segredo9x");
}

TEST_F(ReportTest, TheSettingsStoreIsTheRegistryKeyOrAFile) {
  const TConfigFolder config;
  struct TCase {
    const char* IniFile;
    std::string File;
    std::string Section;
  };
  const std::string registry = config.Scratch.Path + "config/quelvimo/registry.ini";
  const std::string own = config.Scratch.Path + "own.ini";
  const TCase cases[] = {
      {"\\Software\\Vendarolixco", registry, "Software\\Vendarolixco\\Form4.TPreview"},
      {"\\Software\\Other\\", registry, "Software\\Other\\Form4.TPreview"},
      {"\\software\\lower", "", ""},
      {own.c_str(), own, "Form4.TPreview"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.IniFile);
    report.IniFile = c.IniFile;
    const std::unique_ptr<TIniFile> store = report.GetIniFile();
    ASSERT_NE(store, nullptr);
    // The prefix in another case is a file of that name (in the Windows folder stand-in).
    if (c.File.empty()) {
      EXPECT_EQ(store->FileName(), c.IniFile);
      continue;
    }
    EXPECT_EQ(store->FileName(), c.File);
    store->WriteInteger("Form4.TPreview", "Left", 12);
    EXPECT_EQ(TIniFile(c.File).ReadInteger(c.Section, "Left", 0), 12);
    EXPECT_EQ(store->ReadInteger("Form4.TPreview", "Left", 0), 12);
    TStringList sections;
    store->ReadSections(sections);
    EXPECT_EQ(sections.CommaText(), "Form4.TPreview");
  }
}

TEST_F(ReportTest, DatasetAccessorsAndAFreedDataset) {
  auto* orders = new TvdxUserDataSet(&report);
  orders->SetUserName("Orders");
  auto* items = new TvdxUserDataSet(&report);
  items->SetUserName("Items");
  TvdxUserDataSet stranger(nullptr);
  stranger.SetUserName("Stranger");
  report.DataSets()->Add(orders);
  report.DataSets()->Add(items);
  report.SetDataSet(items);
  EXPECT_EQ(report.DataSetName(), "Items");
  EXPECT_EQ(report.GetDataset("ORDERS"), orders);
  EXPECT_EQ(report.GetDataset("Nobody"), nullptr);
  EXPECT_EQ(report.GetAlias(items), "Items");
  EXPECT_EQ(report.GetAlias(&stranger), "(dataset is not included in Report.DataSets)");
  EXPECT_EQ(report.GetAlias(nullptr), "");
  TStringList list;
  report.GetDatasetList(list);
  EXPECT_EQ(list.CommaText(), "Orders,Items");
  EXPECT_EQ(list.Objects(1), items);
  report.GetDatasetList(list, true);
  EXPECT_EQ(list.Count(), 0);
  report.EngineOptions()->UseGlobalDatasets = false;
  report.EnabledDataSets()->Add(&stranger);
  report.GetAvailableDatasets(list);
  EXPECT_EQ(list.CommaText(), "Stranger");

  struct TCountingDesigner : TTestDesigner {
    using TTestDesigner::TTestDesigner;
    void UpdateDataTree() override { ++Updates; }
    int Updates = 0;
  } designer(nullptr, &report, false);
  report.SetDesigner(&designer);
  delete items;
  report.SetDesigner(nullptr);
  EXPECT_EQ(designer.Updates, 1);
  EXPECT_EQ(report.DataSets()->Count(), 1);
  EXPECT_EQ(report.DataSet(), nullptr);
  EXPECT_EQ(report.GetDataset("Items"), nullptr);
}

TEST_F(ReportTest, SelectPrinterAsksThePrinterLayer) {
  std::vector<std::string> asked;
  report.PrintOptions()->Printer = "Laser";
  report.SelectPrinter();
  SetSelectPrinterFunc([&](const std::string& name) { asked.push_back(name); });
  report.SelectPrinter();
  SetSelectPrinterFunc(nullptr);
  EXPECT_EQ(asked, std::vector<std::string>{"Laser"});
}

TEST_F(ReportTest, EngineAndPreparedPagesComeFromTheInstalledFactories) {
  TvdxEngineFactory engines = SetEngineFactory(nullptr);
  TvdxPreviewPagesFactory stores = SetPreviewPagesFactory(nullptr);
  TvdxReport bare(nullptr);
  EXPECT_EQ(bare.Engine(), nullptr);
  EXPECT_EQ(bare.PreviewPages(), nullptr);
  SetEngineFactory([](TvdxReport* r) { return std::make_unique<TTestEngine>(r); });
  SetPreviewPagesFactory([](TvdxReport* r) { return std::make_unique<TTestPreviewPages>(r); });
  TvdxReport made(nullptr);
  SetEngineFactory(std::move(engines));
  SetPreviewPagesFactory(std::move(stores));
  ASSERT_NE(made.Engine(), nullptr);
  ASSERT_NE(made.PreviewPages(), nullptr);
  EXPECT_EQ(made.Engine()->Report, &made);
  EXPECT_EQ(made.Engine()->PreviewPages, made.PreviewPages());
  EXPECT_EQ(made.PreviewPages()->Engine, made.Engine());
}

TEST_F(ReportTest, MemosTakeTheReportsStyleByName) {
  TvdxStyleItem* style = report.Styles()->Add();
  style->SetName("Title");
  style->Color = clYellow;
  style->Font()->SetSize(18);
  auto* page = new TvdxReportPage(&report);
  auto* memo = new TvdxMemoView(page);
  memo->SetStyle("title");
  EXPECT_EQ(memo->Color, clYellow);
  EXPECT_EQ(memo->Font()->Size(), 18);
  EXPECT_FALSE(memo->ParentFont());
  memo->Color = clRed;
  memo->SetStyle("Missing");
  EXPECT_EQ(memo->Style(), "Missing");
  EXPECT_EQ(memo->Color, clRed);
  TvdxMemoView alone(nullptr);
  alone.SetStyle("Title");
  EXPECT_EQ(alone.Color, clTransparent);

  TvdxStyles other(nullptr);
  TvdxStyleItem* green = other.Add();
  green->SetName("Missing");
  green->Color = clGreen;
  report.SetStyles(&other);
  EXPECT_EQ(memo->Color, clGreen);
  report.SetStyles(nullptr);
  EXPECT_EQ(report.Styles()->Count(), 0);
}

struct TBounds {
  double Left, Top, Width, Height;
};

// A new object of class T under parent, named and placed.
template <typename T>
T* Place(TvdxComponent* parent, const char* name, TBounds bounds) {
  auto* object = new T(parent);
  object->SetName(name);
  object->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  return object;
}

// A template with one object of every kind built so far.
void BuildEveryKind(TvdxReport& r) {
  r.ReportOptions()->Password = "Segredo9x";
  r.ReportOptions()->Author = "Ana";
  TBitmap logo;
  logo.SetSize(4, 2);
  r.ReportOptions()->Picture()->SetGraphic(&logo);
  r.ScriptText()->SetText("begin\r\n  Memo1.Visible := True;\r\nend.");
  TvdxStyleItem* style = r.Styles()->Add();
  style->SetName("Header");
  style->Color = clSilver;
  style->Font()->SetName("Courier New");
  style->Font()->SetSize(14);
  r.Styles()->Name = "House";
  r.Variables()->SetVariables(" Totals", "");
  r.Variables()->SetVariables("Rate", "1,5");
  r.Variables()->SetVariables("Label", "'caption'");

  auto* data = new TvdxDataPage(&r);
  data->SetName("Data");
  auto* customers = new TvdxUserDataSet(data);
  customers->SetName("Customers");
  customers->SetUserName("Customers");
  customers->SetBounds(60, 20, 28, 28);
  customers->RangeEnd = reCount;
  customers->RangeEndCount = 5;
  r.DataSets()->Add(customers);

  auto* page = new TvdxReportPage(&r);
  page->SetName("Page1");
  page->SetOrientation(poLandscape);
  page->LeftMargin = 10;
  page->SetColumns(2);
  page->SetDataSet(customers);
  auto* title = Place<TvdxReportTitle>(page, "ReportTitle1", {0, 20, 718, 40});
  auto* memo = Place<TvdxMemoView>(title, "Memo1", {10, 2, 300, 20});
  memo->SetText(u"Clientes [Date]\r\nlinha \u00e7\r\n\r\n");
  memo->SetStyle("Header");
  auto* master = Place<TvdxMasterData>(page, "MasterData1", {0, 80, 718, 30});
  master->SetDataSet(customers);
  Place<TvdxSysMemoView>(master, "SysMemo1", {0, 0, 100, 18});
  Place<TvdxLineView>(master, "Line1", {0, 20, 700, 0});
  auto* shape = Place<TvdxShapeView>(master, "Shape1", {400, 0, 40, 20});
  shape->Shape = skEllipse;
  auto* png = Place<TvdxPictureView>(master, "Picture1", {500, 0, 20, 20});
  auto blank = TPNGObject::CreateBlank(2, 8, 3, 2);
  png->Picture()->SetGraphic(blank.get());
  auto* jpeg = Place<TvdxPictureView>(master, "Picture2", {530, 0, 20, 20});
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  TJPEGImage jpegImage;
  jpegImage.Assign(bitmap);
  jpeg->Picture()->SetGraphic(&jpegImage);
  auto* footer = Place<TvdxPageFooter>(page, "PageFooter1", {0, 600, 718, 20});
  auto* sub = Place<TvdxSubreport>(footer, "Subreport1", {0, 0, 200, 18});
  auto* subPage = new TvdxReportPage(&r);
  subPage->SetName("Page2");
  sub->SetPage(subPage);
  Place<TvdxMasterData>(subPage, "MasterData2", {0, 0, 700, 20});
}

TEST_F(ReportTest, ATemplateOfEveryKindIsWrittenReadAndWrittenAgainTheSame) {
  BuildEveryKind(report);
  const std::string first = Saved(report);

  TvdxReport loaded(nullptr);
  loaded.EngineOptions()->NewSilentMode = simSilent;
  loaded.ReportOptions()->PresetPassword = "Segredo9x";
  Load(loaded, first);
  EXPECT_EQ(loaded.Errors()->Text(), "");
  EXPECT_EQ(Saved(loaded), first);

  EXPECT_EQ(loaded.ReportOptions()->Password, "Segredo9x");
  EXPECT_EQ(loaded.ReportOptions()->Picture()->Width(), 4);
  auto* sub = dynamic_cast<TvdxSubreport*>(loaded.FindObject("Subreport1"));
  ASSERT_NE(sub, nullptr);
  auto* subPage = dynamic_cast<TvdxReportPage*>(loaded.FindObject("Page2"));
  EXPECT_EQ(sub->Page(), subPage);
  EXPECT_EQ(subPage->SubReport(), sub);
  auto* png = dynamic_cast<TvdxPictureView*>(loaded.FindObject("Picture1"));
  auto* jpeg = dynamic_cast<TvdxPictureView*>(loaded.FindObject("Picture2"));
  ASSERT_TRUE(png && jpeg && png->Picture()->Graphic() && jpeg->Picture()->Graphic());
  EXPECT_EQ(std::string(png->Picture()->Graphic()->ClassName()), "TPNGObject");
  EXPECT_EQ(std::string(jpeg->Picture()->Graphic()->ClassName()), "TJPEGImage");
  auto* memo = dynamic_cast<TvdxMemoView*>(loaded.FindObject("Memo1"));
  EXPECT_EQ(memo->Font()->Name(), "Courier New");
  EXPECT_EQ(memo->GetText(), u"Clientes [Date]\r\nlinha \u00e7\r\n\r\n");
  // A4 is the default paper number, which templates omit: it must not come back as custom.
  EXPECT_EQ(subPage->PaperSize(), 9);

  // The three streamed properties, as the template carried them.
  auto checkCollections = [&](const char* form, bool withFont) {
    SCOPED_TRACE(form);
    ASSERT_EQ(loaded.DataSets()->Count(), 1);
    EXPECT_EQ(loaded.DataSets()->Items(0)->DataSet(), loaded.FindObject("Customers"));
    ASSERT_EQ(loaded.Variables()->Count(), 3);
    EXPECT_EQ(loaded.Variables()->Items(0)->Name, " Totals");
    EXPECT_EQ(VarToStr(loaded.Variables()->GetVariables("Rate")), "1,5");
    EXPECT_EQ(VarToStr(loaded.Variables()->GetVariables("Label")), "'caption'");
    ASSERT_EQ(loaded.Styles()->Count(), 1);
    EXPECT_EQ(loaded.Styles()->Items(0)->Name(), "Header");
    EXPECT_EQ(loaded.Styles()->Items(0)->Color, clSilver);
    if (withFont) {
      EXPECT_EQ(loaded.Styles()->Items(0)->Font()->Size(), 14);
    }
  };
  checkCollections("list form, in the template", true);

  // The platform's collection form, as a host form's resource holds them.
  TMemoryStream platformForm;
  {
    TWriter writer(platformForm);
    writer.SetRoot(&loaded);
    loaded.DefineProperties(writer);
  }
  EXPECT_EQ(platformForm.Size() > 0, true);
  loaded.DataSets()->Clear();
  loaded.Variables()->Clear();
  loaded.Styles()->Clear();
  platformForm.SetPosition(0);
  TReader reader(platformForm);
  reader.SetRoot(&loaded);
  while (platformForm.Position() < platformForm.Size()) reader.ReadProperty(&loaded);
  reader.FixupReferences();
  // The platform's writer leaves out drawing tools such as a style's font.
  checkCollections("collection form", false);

  const TScratchFolder folder;
  const std::string file = folder.Path + "every.vd3";
  report.SaveToFile(file);
  EXPECT_EQ(ReadFile(file), first);
  int status = -1;
  EXPECT_EQ(RunTool("xmllint --noout " + file, status), "");
  EXPECT_EQ(status, 0);
  TvdxReport fromFile(nullptr);
  fromFile.EngineOptions()->NewSilentMode = simSilent;
  fromFile.ReportOptions()->PresetPassword = "Segredo9x";
  EXPECT_TRUE(fromFile.LoadFromFile(folder.Path + "EVERY.VD3"));
  EXPECT_EQ(fromFile.FileName, file);
  EXPECT_EQ(Saved(fromFile), first);
  // Emptied, the report is no longer that file: a save must not write over it.
  fromFile.Clear();
  EXPECT_EQ(fromFile.FileName, "");
}

TEST_F(ReportTest, DamagedTemplatesBecomeLinesNamingTheObject) {
  struct TCase {
    const char* What;
    std::string Body;
    std::string Errors;
  };
  const TCase cases[] = {
      {"a number too large for any size",
       R"(<TvdxReportPage Name="P" PaperWidth="1e308" LeftMargin="nan"/>)",
       "P.LeftMargin: 'nan' is not a valid floating point value\r\n"
       "P.PaperWidth: '1e308' is not a valid floating point value\r\n"},
      {"picture data that is not a picture",
       R"(<TvdxReportPage Name="P"><TvdxPictureView Name="Pic" Picture.PropData="0444617461"/>)"
       R"(<TvdxPictureView Name="Odd" Picture.PropData="0Z"/></TvdxReportPage>)",
       "Odd.Picture: Invalid stream format\r\nPic.Picture: Stream read error\r\n"},
      {"a report inside the report",
       R"(<TvdxReportPage Name="P"><TvdxReport Name="R"><TvdxReportPage Name="Q"/></TvdxReport>)"
       R"(</TvdxReportPage>)",
       "Cannot find class TvdxReport\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TvdxReport r(nullptr);
    r.EngineOptions()->NewSilentMode = simSilent;
    Load(r, Template("", c.Body));
    EXPECT_EQ(r.Errors()->Text(), c.Errors);
    auto* page = dynamic_cast<TvdxReportPage*>(r.FindObject("P"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PaperWidth(), 210);
    EXPECT_EQ(r.FindObject("Q"), nullptr);
  }
}

TEST_F(ReportTest, ADatasetListReadTwiceKeepsTheSecond) {
  // The platform's property stream: a name and a list holding one item's attribute text.
  auto str = [](const std::string& text) { return std::string(1, char(text.size())) + text; };
  const std::string list =
      str("Datasets") + "\x01\x01\x06" + str(R"( DataSet="A")") + std::string(2, '\0');
  TStringStream bytes(list + list);
  const std::string hex = StreamToHex(bytes);
  Load(report, Template("PropData=\"" + hex + "\"",
                        R"(<TvdxDataPage Name="Data"><TvdxUserDataSet Name="A"/></TvdxDataPage>)"));
  EXPECT_EQ(report.Errors()->Text(), "");
  ASSERT_EQ(report.DataSets()->Count(), 1);
  EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), report.FindObject("A"));
}

TEST_F(ReportTest, SubreportsAndTheirPagesFreeInAnyOrder) {
  // Two subreports print one page, and one of them lies on that page.
  auto* page = new TvdxReportPage(&report);
  auto* other = new TvdxReportPage(&report);
  auto* inside = new TvdxSubreport(page);
  auto* outside = new TvdxSubreport(other);
  inside->SetPage(page);
  outside->SetPage(page);
  EXPECT_EQ(page->SubReport(), outside);
  delete outside;
  EXPECT_EQ(page->SubReport(), nullptr);
  outside = new TvdxSubreport(other);
  outside->SetPage(page);
  delete page;
  EXPECT_EQ(outside->Page(), nullptr);
  auto* last = new TvdxReportPage(&report);
  auto* self = new TvdxSubreport(last);
  self->SetPage(last);
  outside->SetPage(last);
}

// Writes half of its template, then fails as a full disk would.
class TFailingReport : public TvdxReport {
public:
  using TvdxReport::TvdxReport;
  void SaveToStream(TStream& stream, bool saveChildren, bool saveDefaultValues,
                    bool useRealClassNames) override {
    TStringStream whole("");
    TvdxReport::SaveToStream(whole, saveChildren, saveDefaultValues, useRealClassNames);
    const std::string text = whole.DataString();
    stream.WriteBuffer(text.data(), int64_t(text.size() / 2));
    throw EWriteError("Stream write error");
  }
};

TEST_F(ReportTest, FilesAreReplacedOnlyByACompleteTemplate) {
  const TScratchFolder folder;
  const std::string file = folder.Path + "kept.vd3";
  BuildEveryKind(report);
  report.SaveToFile(file);
  const std::string before = ReadFile(file);

  TFailingReport failing(nullptr);
  new TvdxReportPage(&failing);
  EXPECT_THROW(failing.SaveToFile(file), EWriteError);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(folder.FileCount(), 1);

  // A parent template by absolute path is stored relative to the template's folder.
  std::filesystem::create_directory(folder.Path + "base");
  TvdxReport parent(nullptr);
  new TvdxReportPage(&parent);
  parent.SaveToFile(folder.Path + "base/parent.vd3");
  report.SetParentReport(folder.Path + "base/parent.vd3");
  report.SaveToFile(file);
  EXPECT_EQ(report.ParentReport(), "base/parent.vd3");

  TvdxReport missing(nullptr);
  new TvdxReportPage(&missing);
  EXPECT_FALSE(missing.LoadFromFile(folder.Path + "none.vd3"));
  EXPECT_EQ(missing.GetPagesCount(), 0);
  EXPECT_EQ(missing.FileName, "");
  EXPECT_THROW(missing.LoadFromFile(folder.Path + "none.vd3", true), EFOpenError);
}

TEST_F(ReportTest, TheApplicationFolderIsTheProgramsUnlessDesigning) {
  EXPECT_EQ(report.GetApplicationFolder(), ExtractFilePath(ApplicationExeName()));
  report.SetDesigning(true);
  EXPECT_EQ(report.GetApplicationFolder(), GetCurrentDir() + "/");
}

// A stored template names each object by its class: what the model reads it writes back byte for
// byte, so that files written by earlier builds and by the designer stay as they are.
TEST_F(ReportTest, AStoredTemplateIsWrittenBackByteForByte) {
  const std::string text = ReadFile(QUELVIMO_TEST_DATA "/report_template/stored.vd3");
  ASSERT_FALSE(text.empty());
  TvdxReport loaded(nullptr);
  loaded.EngineOptions()->NewSilentMode = simSilent;
  loaded.ReportOptions()->PresetPassword = "Segredo9x";
  Load(loaded, text);
  EXPECT_EQ(loaded.Errors()->Text(), "");
  EXPECT_EQ(Saved(loaded), text);
}

TEST_F(ReportTest, EveryClassOfTheModelIsRegisteredByName) {
  for (const char* name :
       {"TvdxChild",         "TvdxColumnFooter", "TvdxColumnHeader",  "TvdxCustomMemoView",
        "TvdxMasterData",    "TvdxDetailData",   "TvdxSubdetailData", "TvdxDataBand4",
        "TvdxDataBand5",     "TvdxDataBand6",    "TvdxFooter",        "TvdxFrame",
        "TvdxGroupFooter",   "TvdxGroupHeader",  "TvdxHeader",        "TvdxHighlight",
        "TvdxLineView",      "TvdxMemoView",     "TvdxOverlay",       "TvdxPageFooter",
        "TvdxPageHeader",    "TvdxPictureView",  "TvdxReport",        "TvdxReportPage",
        "TvdxReportSummary", "TvdxReportTitle",  "TvdxShapeView",     "TvdxSubreport",
        "TvdxSysMemoView",   "TvdxStyleItem",    "TvdxNullBand",      "TvdxCustomLineView",
        "TvdxDataPage"})
    EXPECT_NE(GetClass(name), nullptr) << name;
  EXPECT_EQ(&GlobalVariables(), &GlobalVariables());
}

}  // namespace
