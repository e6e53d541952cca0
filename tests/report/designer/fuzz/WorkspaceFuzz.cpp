// Feeds arbitrary bytes to the design workspace as a template from a user's folder: the bytes up
// to the first zero byte are the template, loaded silently; its first report page is opened in
// an offscreen workspace that knows the report (guides, column lines, the field list's button),
// painted at two scales onto a fixed image, its bands stacked, and then driven by an event
// script made of the bytes after the zero (four bytes an event: kind, x, y and modifiers), and
// painted again. The script's length and the image are bounded, so nothing
// grows with the input beyond the template's own objects. The system's refusal to delete an
// inherited object is the accepted answer; a crash, a sanitizer report or another exception is
// a finding.
#include <QApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

constexpr int MaxEvents = 64;
constexpr int ImageSide = 256;
// The designer window bounds the scale a zoom asks for; without one the driver does.
constexpr double MaxScale = 20;

// Items a data tree may offer, the odd ones included.
struct TFuzzTree : TvdxDataTreeSource {
  int Item = 0;
  uint8_t Boxes = 0;
  bool OnDataTab() const override { return Boxes & 1; }
  std::string ItemText() const override {
    static const char* items[] = {"[U.\"Name\"]", "x",   "[Ghost.\"\"]",
                                  "<Var>",        "[.]", "[U.\"\"\"]"};
    return items[Item % 6];
  }
  bool CreateField() const override { return Boxes & 2; }
  bool CreateCaption() const override { return Boxes & 4; }
};

void Paint(TDesignerWorkspace& workspace, double scale) {
  workspace.Scale = scale;
  TImageCanvas canvas(ImageSide, ImageSide);
  workspace.PaintTo(canvas, {0, 0, ImageSide, ImageSide});
}

Qt::KeyboardModifiers Modifiers(uint8_t bits) {
  Qt::KeyboardModifiers shift;
  if (bits & 1) shift |= Qt::ShiftModifier;
  if (bits & 2) shift |= Qt::ControlModifier;
  if (bits & 4) shift |= Qt::AltModifier;
  return shift;
}

// What drags come from: the two rulers and the data tree with its control.
struct TDragSources {
  TvdxRuler Top{alTop};
  TvdxRuler Left{alLeft};
  TFuzzTree Tree;
  QObject TreeView;
};

void RunEvent(TDesignerWorkspace& workspace, TDragSources& sources, const uint8_t* e) {
  const double x = e[1] * 4, y = e[2] * 4;
  const Qt::KeyboardModifiers shift = Modifiers(e[3]);
  static const int keys[] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,
                             Qt::Key_Tab,  Qt::Key_Return, Qt::Key_Delete, Qt::Key_Escape};
  switch (e[0] % 9) {
    case 0:
      workspace.MouseMove(shift, x, y);
      break;
    case 1:
      workspace.MouseDown(e[3] & 8 ? Qt::RightButton : Qt::LeftButton, shift, x, y);
      break;
    case 2:
      workspace.MouseUp(Qt::LeftButton, shift, x, y);
      break;
    case 3:
      workspace.KeyDown(keys[e[1] % 8], shift);
      workspace.KeyUp();
      break;
    case 4:
      workspace.MouseDown(Qt::LeftButton, shift, x, y);
      workspace.MouseMove(shift, x + e[3], y + e[3]);
      workspace.MouseUp(Qt::LeftButton, shift, x + e[3], y + e[3]);
      break;
    case 5:
      workspace.SetShowBandCaptions(e[1] & 1);
      workspace.GridAlign = e[2] & 1;
      workspace.SetShowGuides(e[3] & 1);
      break;
    case 6:
      workspace.SetTool(e[1] % 5);
      break;
    case 7: {
      TvdxRuler& ruler = e[3] & 1 ? sources.Left : sources.Top;
      workspace.DragOver(&ruler, x, y);
      if (e[3] & 2)
        workspace.DragDrop(&ruler, x, y);
      else
        workspace.DragLeave();
      break;
    }
    default:
      sources.Tree.Item = e[1];
      sources.Tree.Boxes = e[3];
      workspace.DragOver(&sources.TreeView, x, y);
      workspace.DragDrop(&sources.TreeView, x, y);
      break;
  }
  if (workspace.Scale > MaxScale) workspace.SetScale(MaxScale);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(*argc, *argv);
  RegisterReportModel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = std::min(input.find('\0'), input.size());
  TvdxReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  TStringStream in(input.substr(0, zero));
  report.LoadFromStream(in);
  TvdxReportPage* page = nullptr;
  for (TvdxComponent* object : report.Objects())
    if ((page = dynamic_cast<TvdxReportPage*>(object))) break;
  if (!page) return 0;
  page->IsDesigning = true;
  std::vector<TvdxComponent*> objects = page->AllObjects();
  objects.push_back(page);
  std::vector<TvdxComponent*> selection{page};
  QWidget content;
  auto* workspace = new TDesignerWorkspace(nullptr, &content);
  TDragSources sources;
  workspace->DataTree = &sources.Tree;
  workspace->DataTreeView = &sources.TreeView;
  workspace->DropFields = true;
  workspace->Objects = &objects;
  workspace->SelectionList = &selection;
  workspace->Page = page;
  workspace->SetPageDimensions(794, 1123, {38, 38, 38, 38});
  Paint(*workspace, 1);
  Paint(*workspace, 2);
  workspace->Scale = 1;
  workspace->AdjustBands(true);
  const size_t events = std::min<size_t>((size - std::min(size, zero + 1)) / 4, MaxEvents);
  for (size_t i = 0; i < events; ++i) {
    try {
      RunEvent(*workspace, sources, data + zero + 1 + i * 4);
    } catch (const Exception& e) {
      if (std::string(e.Message()).find("it was introduced in the ancestor report") ==
          std::string::npos)
        throw;
    }
  }
  Paint(*workspace, 1);
  return 0;
}
