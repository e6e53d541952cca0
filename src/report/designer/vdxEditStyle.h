// The style dialog without its window: a working copy of the report's styles, the selected
// style and every action on them, and the sample a style paints. The report gets the copy only
// through ApplyTo.
#pragma once

#include <string>
#include <vector>

#include "report/model/vdxStyles.h"

class TCanvas;

namespace report {

class TvdxStyleEditorModel {
public:
  TvdxStyleEditorModel() : FStyles(nullptr) {}

  // A copy of the report's styles with the first selected.
  void Show(const TvdxStyles& source);
  void ApplyTo(TvdxStyles& target) const { target.Assign(&FStyles); }
  const TvdxStyles& Styles() const { return FStyles; }

  // The styles' names in order.
  std::vector<std::string> Names() const;
  // Selects index, the last style when index is past the end, nothing (-1) when the list is
  // empty.
  void Select(int index);
  int Selected() const { return FSelected; }
  // The selected style, null when none.
  TvdxStyleItem* Current() const;
  // The colour, font and frame buttons are enabled only while a style is selected.
  bool ButtonsEnabled() const { return Current() != nullptr; }

  // A style "Style<n>" with the lowest free n, selected.
  void Add();
  // The selected style goes; the same position is selected again.
  void Delete();
  // The selected style's new name; a name another style carries (ignoring case) raises the
  // style's error and the old name stays.
  void Rename(const std::string& name);

  // The styles from a style file, the first selected; the reader's error (naming the file)
  // leaves the copy as it was.
  void Load(const std::string& fileName);
  // Writes the styles to fileName with its extension made ".vk3"; answers the name written.
  std::string Save(const std::string& fileName);

private:
  TvdxStyles FStyles;
  int FSelected = -1;
};

// The sample box of width x height: the window colour in a grey outline and, for a style, a
// memo of "Style sample" in the style's colour, font and frame with gaps of 20 and 10, as large
// as its text needs, centred.
void PaintStyleSample(TCanvas& canvas, int width, int height, const TvdxStyleItem* style);

}  // namespace report
