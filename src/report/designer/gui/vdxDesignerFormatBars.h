// The designer window's formatting controls: the Text and Frame tool bars, the alignment palette,
// the fit-to-grid button of the Standard tool bar, the rotation and dot-matrix style menus, the
// one dispatcher they all call and the refresh of their states from the selection. The window
// owns one and builds its tool bars around it; what the controls change is the window's
// selection, reached through the window, and what they work out is vdxDesgnFormat's.
#pragma once

#include <memory>

#include "platform/graphics/Colors.h"
#include "report/designer/vdxDesgnFormat.h"
#include "report/model/vdxClass_Views.h"

class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;
class TFont;

namespace report {

class TvdxDesignerForm;
class TvdxFontComboBox;

class TvdxDesignerFormatBars {
public:
  // form owns the controls' object; the controls themselves are the form's widgets.
  explicit TvdxDesignerFormatBars(TvdxDesignerForm& form);
  ~TvdxDesignerFormatBars();
  TvdxDesignerFormatBars(const TvdxDesignerFormatBars&) = delete;
  TvdxDesignerFormatBars& operator=(const TvdxDesignerFormatBars&) = delete;

  // Fills the Text and Frame tool bars and the alignment palette, makes the two menus and
  // connects the Standard tool bar's SetToGridB; once, while the window builds its tool bars.
  // The sample new memos take starts from the designer component's defaults.
  void Create(QToolBar* text, QToolBar* frame, QToolBar* align);

  QComboBox* StyleCB = nullptr;
  TvdxFontComboBox* FontNameCB = nullptr;
  QComboBox* FontSizeCB = nullptr;
  QComboBox* FrameWidthCB = nullptr;
  QMenu* RotationPopup = nullptr;
  QMenu* DMPPopup = nullptr;
  TSampleFormat& SampleFormat() { return *FSampleFormat; }
  // Applies the control of tag to the selection; value carries what the control knows (a
  // button's state, a chosen colour or angle), the boxes' texts are read here. Ignored while
  // UpdateControls runs.
  void ToolButtonClick(int tag, TvdxFormatValue value = {});
  void AlignClick(TvdxAlignCommand command);
  // The controls' states from the selection; the window's UpdateControls ends with it.
  void UpdateControls();

private:
  void CreatePopups();
  void CreateTextToolBar(QToolBar* text);
  void CreateFrameToolBar(QToolBar* frame);
  void ConnectCheckButton(QToolButton* button, int tag);
  // A colour popup under button, starting from the first selected view's colour that start
  // reads.
  void DropColors(QToolButton* button, TColor (*start)(TvdxView&));
  // Completes value from the boxes or the font dialog; false when there is nothing to apply.
  bool ReadFormatValue(int tag, TvdxFormatValue& value, TFont& chosen);
  void HighlightClick();
  // The boxes show the selection's values again once the current event is over.
  void ShowFormatAgain();

  TvdxDesignerForm& FForm;
  // The sample new memos take, the colour and line style last chosen in the popups, and
  // UpdateControls running.
  std::unique_ptr<TSampleFormat> FSampleFormat = std::make_unique<TSampleFormat>();
  TColor FCurrentColor = clBlack;
  TvdxFrameStyle FCurrentLineStyle = fsSolid;
  bool FUpdatingControls = false;
};

}  // namespace report
