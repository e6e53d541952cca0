// The window is made and shown directly, as DesignReport makes it, so that a test reaches it
// without a modal loop; DesignModally goes the report's own way for the tests that need it. It
// waits as every GUI test does, through the helpers of the GUI test support that the designer's
// test program links.
#include "support/DesignerDriver.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <cstdlib>

#include "platform/gui/GuiTestSupport.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

using namespace report;

TDesignerDriver::TDesignerDriver(TvdxReport& report, bool editsPreviewPage) : FReport(report) {
  if (report.IniFile.starts_with("\\Software\\")) report.IniFile = FScratch.Path + "designer.ini";
  FForm = std::make_unique<TvdxDesignerForm>(&report, editsPreviewPage);
  report.SetDesigner(FForm.get());
  FForm->show();
  QApplication::processEvents();
  EXPECT_TRUE(WaitActive(FForm.get()));
}

TDesignerDriver::~TDesignerDriver() {
  FForm.reset();
  FReport.SetDesigner(nullptr);
}

QObject* TDesignerDriver::FindObject(const char* name) const {
  return FForm->findChild<QObject*>(name);
}

QAction* TDesignerDriver::Action(const char* name) const { return FForm->FindAction(name); }

bool TDesignerDriver::Run(const char* action) {
  QAction* command = Action(action);
  if (!command || !command->isEnabled()) return false;
  command->trigger();
  QApplication::processEvents();
  return true;
}

bool TDesignerDriver::Close() {
  FForm->close();
  return !FForm->isVisible();
}

std::vector<std::string> TDesignerDriver::PageNames(const TvdxReport& report) {
  std::vector<std::string> names;
  for (const TvdxComponent* page : report.Objects()) names.push_back(page->Name());
  return names;
}

std::unique_ptr<TvdxReport> TDesignerDriver::Reload(const std::string& fileName) {
  auto report = std::make_unique<TvdxReport>(nullptr);
  report->LoadFromFile(fileName);
  return report;
}

TvdxReportPage* AddDataAndPage(TvdxReport& report) {
  auto* data = new TvdxDataPage(&report);
  data->SetName("Data");
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  return page;
}

QImage ScreenWithDesignerActive(TvdxDesignerForm& form, const char* name,
                                const std::function<bool(const QImage&)>& shows) {
  form.raise();
  form.activateWindow();
  const testing::AssertionResult active = WaitActive(&form);
  EXPECT_TRUE(active);
  if (!active) return {};
  QImage screen;
  PumpUntil([&] {
    screen = form.screen()->grabWindow(0).toImage();
    return shows(screen);
  });
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
    screen.save(QString(folder) + "/" + name);
  return screen;
}

void DesignModally(TvdxReport& report, const std::function<void(TvdxDesignerForm&)>& body) {
  WhenModalAppears("vdxDesignerForm", [&body](QWidget* window) {
    auto& form = dynamic_cast<TvdxDesignerForm&>(*window);
    body(form);
    if (form.isVisible()) form.close();
  });
  report.DesignReport(true, false);
}

void WithTexts(const std::vector<std::pair<const char*, const char*>>& texts,
               const std::function<void()>& body) {
  const std::string head = R"(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)";
  std::string replaced = head;
  std::string original = head;
  for (const auto& [name, text] : texts) {
    original +=
        std::string("<StrRes Name=\"") + name + "\" Text=\"" + GlobalResources().Get(name) + "\"/>";
    replaced += std::string("<StrRes Name=\"") + name + "\" Text=\"" + text + "\"/>";
  }
  GlobalResources().AddXML(replaced + "</Resources>");
  try {
    body();
  } catch (...) {
    GlobalResources().AddXML(original + "</Resources>");
    throw;
  }
  GlobalResources().AddXML(original + "</Resources>");
}
