// The designer on a large page: a generated template of 1,000 objects (eight data bands of
// framed memos with text, lines and pictures) opened in the designer window, the workspace
// repainted at 100 % and 200 %, one undo snapshot taken, and the resident memory after 200
// edits; beside the same work done by its peers in the same run: the report's bare
// LoadFromFile and SaveToStream, and the preview's DrawPage of the same page prepared, at the
// same zoom; one Bold from the Text toolbar with the report tree rebuilt, the controls
// refreshed and the workspace painted, beside that draw. The inspector with all 1,000 objects
// selected beside one memo's property list built 1,000 times, and copy and paste of 100 objects.
// Targets: open under 1 s and at most 2x the bare load; each repaint under 100 ms and at most 2x
// the preview's draw, the Bold under 100 ms; a snapshot, deflated, at most 2x a bare save; the
// merged list under 300 ms and at most 3x its peer; copy and paste each under 300 ms. Then the
// same page at forty times the size (320 bands, 40,000 objects): its LoadFromFile and the report
// freed, beside its XML document alone read and freed, the floor of both; target: seconds, at
// most 10x the document, as the work grows with the objects and not with their square. Last,
// 20,000 and 200,000 views on one page bound to one dataset, created and then freed with their
// report: per view the same time at both sizes, as each view costs its dataset one link; and
// 4,000 and 40,000 memos of one band selected and deleted at once: per object the same time at
// both sizes. "delete" runs only the designer's own Delete of a band's objects, as a person gives
// it: a band of 4,000, 10,000 and 40,000 memos opened in the designer window, one memo clicked,
// Select All, Delete (with its undo snapshot, the inspector and the report tree), then Undo,
// which must bring every memo back; per object the same time at every size. Run by hand
// (bench_designer, offscreen); it asserts nothing.
#include <sys/resource.h>

#include <QApplication>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxXML.h"
#include "startup/Startup.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

constexpr int Bands = 8;
constexpr int LargeBands = 320;
constexpr int Columns = 25;
constexpr int Rows = 5;

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of a few runs: these machines are shared.
double Best(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(work));
  return best;
}

long ResidentKilobytes() {
  FILE* status = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (status) {
    if (std::fscanf(status, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(status);
  }
  return resident * 4;
}

// Data bands of 5 rows by 25 cells: four memos of five with a frame and text, every fifth cell
// a line, and in each row's last cells a picture; 125 objects a band.
void WriteTemplate(const std::string& file, int bands) {
  TvdxReport report(nullptr);
  auto* data = new TvdxDataPage(&report);
  data->SetName("Data");
  // The objects are named on a page outside the report, which joins it at the end: a name given
  // inside a report is checked against every object of it, which at 40,000 takes minutes.
  auto* page = new TvdxReportPage(nullptr);
  page->SetName("Page1");
  TBitmap bitmap;
  bitmap.SetSize(24, 12);
  TPicture picture;
  picture.SetGraphic(&bitmap);
  int objects = 0;
  for (int b = 0; b < bands; ++b) {
    auto* band = new TvdxMasterData(page);
    band->SetName("MasterData" + std::to_string(b + 1));
    band->SetBounds(0, 20 + b * 110, 718, Rows * 16 + 2);
    band->SetRowCount(1);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Columns; ++c, ++objects) {
        const double left = c * 28.5, top = r * 16;
        if (c % 5 == 4) {
          auto* line = new TvdxLineView(band);
          line->SetName("Line" + std::to_string(objects));
          line->SetBounds(left, top + 8, 26, 0);
        } else if (c == Columns - 2) {
          auto* view = new TvdxPictureView(band);
          view->SetName("Picture" + std::to_string(objects));
          view->SetBounds(left, top, 26, 14);
          view->SetPicture(&picture);
        } else {
          auto* memo = new TvdxMemoView(band);
          memo->SetName("Memo" + std::to_string(objects));
          memo->SetBounds(left, top, 26, 14);
          memo->Frame()->Typ = {ftLeft, ftRight, ftTop, ftBottom};
          memo->SetText(AnsiToWide("V" + std::to_string(objects)));
        }
      }
  }
  page->SetParent(&report);
  report.SaveToFile(file);
  std::printf("template: %d objects on %d bands\n", objects, bands);
}

// Views on one band, each bound to the one dataset the band runs on: created and bound, then
// freed with their report, per view in microseconds.
void ViewsOnOneDataSet(int views) {
  auto report = std::make_unique<TvdxReport>(nullptr);
  auto* dataSet = new TvdxUserDataSet(report.get());
  auto* band = new TvdxMasterData(new TvdxReportPage(report.get()));
  band->SetDataSet(dataSet);
  const double create = Seconds([&] {
    for (int i = 0; i < views; ++i) (new TvdxMemoView(band))->SetDataSet(dataSet);
  });
  const double free = Seconds([&] { report.reset(); });
  std::printf("%7d views on one dataset: created %8.2f ms (%.2f us a view), freed %8.2f ms "
              "(%.2f us a view)\n",
              views, create * 1e3, create * 1e6 / views, free * 1e3, free * 1e6 / views);
}

// That many memos on one band, all selected and deleted as the designer's Delete does, per
// object in microseconds.
void DeleteAllOfOneBand(int objects) {
  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  auto* band = new TvdxMasterData(page);
  for (int i = 0; i < objects; ++i)
    (new TvdxMemoView(band))->SetBounds(i % 200 * 3.5, i / 200 * 5, 3.5, 5);
  std::vector<TvdxComponent*> all = page->AllObjects();
  std::vector<TvdxComponent*> selection = band->Objects();
  const double deleted = Seconds([&] { DeleteSelected(all, selection, page); });
  std::printf("%7d objects of one band deleted: %8.2f ms (%.2f us an object)\n", objects,
              deleted * 1e3, deleted * 1e6 / objects);
}

// One band of that many memos opened in the designer window; one memo clicked, then Select All,
// Delete and Undo as their commands run them, per object in microseconds.
void DeleteInTheDesigner(int objects, const std::string& folder) {
  const std::string file = folder + "band.vd3";
  {
    TvdxReport report(nullptr);
    auto* page = new TvdxReportPage(nullptr);
    page->SetName("Page1");
    auto* band = new TvdxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 20, 718, (objects + 199) / 200 * 5);
    for (int i = 0; i < objects; ++i) {
      auto* memo = new TvdxMemoView(band);
      memo->SetName("Memo" + std::to_string(i + 1));
      memo->SetBounds(i % 200 * 3.5, i / 200 * 5, 3.5, 5);
    }
    page->SetParent(&report);
    report.SaveToFile(file);
  }
  TvdxReport report(nullptr);
  report.IniFile = folder + "designer.ini";
  report.LoadFromFile(file);
  auto form = std::make_unique<TvdxDesignerForm>(&report, false);
  report.SetDesigner(form.get());
  form->ReloadReport();
  TvdxComponent* band = report.FindObject("MasterData1");
  form->SelectionList.assign(1, report.FindObject("Memo1"));
  form->SelectionChanged(nullptr);
  const double select = Seconds([&] {
    form->FindAction("SelectAllCmd")->trigger();
    QApplication::processEvents();
  });
  const size_t selected = form->SelectionList.size();
  const double erase = Seconds([&] {
    form->FindAction("DeleteCmd")->trigger();
    QApplication::processEvents();
  });
  const size_t left = band->Objects().size();
  const double undo = Seconds([&] {
    form->Undo();
    QApplication::processEvents();
  });
  band = report.FindObject("MasterData1");
  std::printf(
      "%6d objects: %zu selected in %8.2f ms (%.2f us an object), deleted in %8.2f ms "
      "(%.2f us), %zu left; undone in %8.2f ms (%.2f us), %zu back\n",
      objects, selected, select * 1e3, select * 1e6 / objects, erase * 1e3, erase * 1e6 / objects,
      left, undo * 1e3, undo * 1e6 / objects, band ? band->Objects().size() : 0);
  report.SetDesigner(nullptr);
}

void Line(const char* what, double ours, double peer, const char* peerName, double target) {
  std::printf("%-28s %9.2f ms   %-24s %9.2f ms   ratio %5.2f (target %.0fx)\n", what, ours * 1e3,
              peerName, peer * 1e3, peer > 0 ? ours / peer : 0, target);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  StartUp();
  if (argc == 2 && std::string(argv[1]) == "delete") {
    TScratchFolder scratch;
    for (const int objects : {4000, 10000, 40000}) DeleteInTheDesigner(objects, scratch.Path);
    ShutDown();
    return 0;
  }
  {
    TScratchFolder scratch;
    const std::string file = scratch.Path + "large.vd3";
    WriteTemplate(file, Bands);

    const double bareLoad = Best(3, [&] {
      TvdxReport report(nullptr);
      report.LoadFromFile(file);
    });
    TvdxReport report(nullptr);
    report.IniFile = scratch.Path + "designer.ini";
    std::unique_ptr<TvdxDesignerForm> form;
    const double open = Seconds([&] {
      report.LoadFromFile(file);
      form = std::make_unique<TvdxDesignerForm>(&report, false);
      report.SetDesigner(form.get());
      form->ReloadReport();
    });
    Line("open in the designer", open, bareLoad, "bare LoadFromFile", 2);
    std::printf("%-28s %s\n", "", open < 1 ? "under 1 s" : "OVER 1 s");

    TvdxDesignerWorkspace& workspace = *form->Workspace;
    TvdxReport printed(nullptr);
    printed.LoadFromFile(file);
    printed.PrepareReport();
    auto* prepared = dynamic_cast<TvdxPreviewPages*>(printed.PreviewPages());
    std::printf("the preview's peer: %d prepared page(s) of the same template\n",
                prepared ? prepared->GetPageCount() : 0);
    for (const double scale : {1.0, 2.0}) {
      form->SetScale(scale);
      const int width = workspace.width(), height = workspace.height();
      const double ours = Best(5, [&] {
        TImageCanvas canvas(width, height);
        workspace.PaintTo(canvas, {0, 0, width, height});
      });
      const double peer = Best(5, [&] {
        TImageCanvas canvas(width, height);
        if (prepared) prepared->DrawPage(0, canvas, scale, scale, 0, 0);
      });
      Line(scale == 1 ? "repaint at 100 %" : "repaint at 200 %", ours, peer, "preview DrawPage", 2);
    }
    form->SetScale(1);

    // One Bold from the Text toolbar on one memo, as the user sees it through: the undo
    // snapshot and the report tree rebuilt on the change, the controls refreshed and the
    // workspace painted again (the window is not shown, so the paint is asked for here); beside
    // the preview's draw of the page at 100 %.
    QToolButton* bold = form->findChild<QToolButton*>("BoldB");
    form->SelectionList.assign(1, report.FindObject("Memo0"));
    form->SelectionChanged(nullptr);
    const int stepsBefore = form->UndoBuffer().UndoCount();
    const double boldClick = Best(5, [&] {
      bold->click();
      form->UpdateControls();
      QApplication::processEvents();
      TImageCanvas canvas(workspace.width(), workspace.height());
      workspace.PaintTo(canvas, {0, 0, workspace.width(), workspace.height()});
    });
    const double boldPeer = Best(5, [&] {
      TImageCanvas canvas(workspace.width(), workspace.height());
      if (prepared) prepared->DrawPage(0, canvas, 1, 1, 0, 0);
    });
    std::printf("%-28s %9.2f ms   %-24s %9.2f ms   %s\n", "one Bold, tree and controls",
                boldClick * 1e3, "preview DrawPage", boldPeer * 1e3,
                boldClick < 0.1 ? "under 100 ms" : "OVER 100 ms");
    std::printf("%-28s %d undo steps for 5 clicks\n", "",
                form->UndoBuffer().UndoCount() - stepsBefore);

    TvdxUndoBuffer& buffer = form->UndoBuffer();
    size_t held = 0;
    const double snapshot = Best(3, [&] {
      const size_t before = buffer.HeldBytes();
      buffer.AddUndo(&report);
      held = buffer.HeldBytes() - before;
    });
    TMemoryStream saved;
    const double bareSave = Best(3, [&] {
      saved.SetSize(0);
      report.SaveToStream(saved);
    });
    Line("one undo snapshot", snapshot, bareSave, "bare SaveToStream", 2);
    std::printf("%-28s %9zu bytes held  %-24s %9lld bytes\n", "", held, "saved",
                static_cast<long long>(saved.Size()));

    // The inspector open on every object of the page at once, beside one memo's property list
    // built as many times.
    form->Inspector->show();
    std::vector<TvdxComponent*> all;
    for (TvdxComponent* object : form->Page->AllObjects())
      if (!ClassCast<TvdxBand>(object)) all.push_back(object);
    const double merged = Best(3, [&] {
      form->SelectionList = all;
      form->SelectionChanged(nullptr);
    });
    std::vector<TvdxComponent*> one{report.FindObject("Memo0")};
    const double single = Best(3, [&] {
      for (size_t i = 0; i < all.size(); ++i) form->Inspector->Model().SetSelectedObjects(&one);
    });
    Line("inspector, all selected", merged, single, "one memo's list x1000", 3);
    std::printf("%-28s %zu objects, %s\n", "", all.size(),
                merged < 0.3 ? "under 300 ms" : "OVER 300 ms");

    // Copy and paste of the first 100 objects through the system clipboard.
    const std::vector<TvdxComponent*> hundred(all.begin(), all.begin() + 100);
    form->SelectionList = hundred;
    form->SelectionChanged(nullptr);
    const double copy = Best(3, [&] { form->Clipboard().Copy(); });
    const double paste = Seconds([&] { form->Clipboard().Paste(); });
    std::printf("%-28s %9.2f ms   %-24s %9.2f ms   %zu pasted, %s\n", "copy of 100 objects",
                copy * 1e3, "paste of them", paste * 1e3, form->SelectionList.size(),
                std::max(copy, paste) < 0.3 ? "each under 300 ms" : "OVER 300 ms");
    form->SelectionList.assign(1, form->Page);
    form->SelectionChanged(nullptr);

    const long before = ResidentKilobytes();
    form->SelectionList.assign(1, report.FindObject("Memo0"));
    for (int i = 0; i < 200; ++i) {
      workspace.KeyDown(Qt::Key_Right, Qt::ControlModifier);
      workspace.KeyUp();
    }
    std::printf("%-28s %9ld KiB resident (%ld KiB before the edits), %zu undo bytes held\n",
                "memory after 200 edits", ResidentKilobytes(), before,
                form->UndoBuffer().HeldBytes());
    report.SetDesigner(nullptr);
    form.reset();

    const std::string large = scratch.Path + "larger.vd3";
    WriteTemplate(large, LargeBands);
    std::unique_ptr<TvdxReport> loaded;
    const double load = Seconds([&] {
      loaded = std::make_unique<TvdxReport>(nullptr);
      loaded->LoadFromFile(large);
    });
    const double free = Seconds([&] { loaded.reset(); });
    std::unique_ptr<TvdxXMLDocument> document;
    const double read = Seconds([&] {
      TFileStream stream(large, fmOpenRead);
      document = std::make_unique<TvdxXMLDocument>();
      document->LoadFromStream(stream);
    });
    const double freeDocument = Seconds([&] { document.reset(); });
    Line("load of 40,000 objects", load, read, "its XML document read", 10);
    Line("that report freed", free, freeDocument, "its XML document freed", 10);
    for (const int views : {20000, 200000}) ViewsOnOneDataSet(views);
    for (const int objects : {4000, 40000}) DeleteAllOfOneBand(objects);
  }
  ShutDown();
  return 0;
}
