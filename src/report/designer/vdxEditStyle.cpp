// The style dialog's actions on its working copy and the sample painting, which draws a
// temporary memo exactly as a report's memo of that style would look.
#include "report/designer/vdxEditStyle.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "report/designer/vdxEditVar.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxRes.h"

namespace report {

void TvdxStyleEditorModel::Show(const TvdxStyles& source) {
  FStyles.Assign(&source);
  Select(0);
}

std::vector<std::string> TvdxStyleEditorModel::Names() const {
  std::vector<std::string> names;
  for (int i = 0; i < FStyles.Count(); ++i) names.push_back(FStyles.Items(i)->Name());
  return names;
}

void TvdxStyleEditorModel::Select(int index) {
  FSelected = FStyles.Count() == 0 ? -1 : std::clamp(index, 0, FStyles.Count() - 1);
}

TvdxStyleItem* TvdxStyleEditorModel::Current() const {
  return FSelected >= 0 ? FStyles.Items(FSelected) : nullptr;
}

void TvdxStyleEditorModel::Add() {
  FStyles.Add()->CreateUniqueName();
  Select(FStyles.Count() - 1);
}

void TvdxStyleEditorModel::Delete() {
  if (FSelected < 0) return;
  FStyles.Delete(FSelected);
  Select(FSelected);
}

void TvdxStyleEditorModel::Rename(const std::string& name) {
  if (TvdxStyleItem* style = Current()) style->SetName(name);
}

void TvdxStyleEditorModel::Load(const std::string& fileName) {
  TvdxStyles loaded(nullptr);
  ReadNamedFile(fileName, [&] { loaded.LoadFromFile(fileName); });
  FStyles.Assign(&loaded);
  Select(0);
}

std::string TvdxStyleEditorModel::Save(const std::string& fileName) {
  const std::string name = ChangeFileExt(fileName, ".vk3");
  FStyles.SaveToFile(name);
  return name;
}

void PaintStyleSample(TCanvas& canvas, int width, int height, const TvdxStyleItem* style) {
  canvas.Pen().SetColor(TColor(0x808080));
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(psSolid);
  canvas.Brush().SetColor(clWindow);
  canvas.Rectangle(0, 0, width, height);
  if (!style) return;
  TvdxMemoView memo(nullptr);
  memo.ApplyStyle(style);
  memo.SetText(AnsiToWide(GlobalResources().Get("dsStyleSample")));
  memo.GapX = 20;
  memo.GapY = 10;
  const double w = memo.CalcWidth();
  // The height is that of the text laid out in the memo's width.
  memo.SetBounds(0, 0, w, 0);
  const double h = memo.CalcHeight();
  memo.SetBounds(std::round((width - w) / 2), std::round((height - h) / 2), w, h);
  memo.Draw(canvas, 1, 1, 0, 0);
}

}  // namespace report
