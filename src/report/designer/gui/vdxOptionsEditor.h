// The designer options dialog (View > Options...) over TvdxOptionsFields: it shows the designer
// window's settings and, on OK, writes them into the window, which then takes its own follow-up
// steps. Restore defaults loads the default layout first and keeps the fields shown.
#pragma once

#include <QPixmap>
#include <memory>

#include "report/designer/vdxEditOptions.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace report {

class TvdxDesignerForm;

// A colour swatch of 161 x 21 pixels: a grey outline filled with color.
QPixmap OptionsSwatch(TColor color);

class TvdxOptionsEditor {
public:
  explicit TvdxOptionsEditor(TvdxDesignerForm& designer);
  ~TvdxOptionsEditor();
  TvdxOptionsEditor(const TvdxOptionsEditor&) = delete;
  TvdxOptionsEditor& operator=(const TvdxOptionsEditor&) = delete;

  // 1 on OK or Restore defaults, 2 on Cancel. A field that is not a number shows its error and
  // the designer keeps its settings.
  int ShowModal();
  void FormShow();
  void FormHide(int result);
  void RestoreDefaultsBClick();
  QDialog* Window() const { return FWindow.get(); }

  QRadioButton *CMRB = nullptr, *InchesRB = nullptr, *PixelsRB = nullptr;
  QLineEdit *CME = nullptr, *InchesE = nullptr, *PixelsE = nullptr, *DialogFormE = nullptr;
  QCheckBox *ShowGridCB = nullptr, *AlignGridCB = nullptr;
  QComboBox *CodeWindowFontCB = nullptr, *CodeWindowSizeCB = nullptr;
  QComboBox *MemoEditorFontCB = nullptr, *MemoEditorSizeCB = nullptr;
  QCheckBox* ObjectFontCB = nullptr;
  QPushButton *WorkspaceB = nullptr, *ToolB = nullptr;
  QLabel *WorkspacePB = nullptr, *ToolPB = nullptr;
  QCheckBox* LCDCB = nullptr;
  QCheckBox *EditAfterInsCB = nullptr, *FreeBandsCB = nullptr, *BandsCaptionsCB = nullptr;
  QCheckBox *DropFieldsCB = nullptr, *StartupCB = nullptr;
  QLineEdit* GapE = nullptr;
  QPushButton *OkB = nullptr, *CancelB = nullptr, *RestoreDefaultsB = nullptr;

private:
  void CreateGridGroup(QWidget* page);
  void CreateFontsGroup(QWidget* page);
  void CreateColorsGroup(QWidget* page);
  void CreateOtherGroup(QWidget* page);
  void ChooseColor(TColor& color);
  void PaintSwatches();
  TvdxOptionsFields ReadControls() const;
  // Writes the fields into the designer and its controls; false (nothing changed) on a bad
  // field, whose error has been shown.
  bool Apply();

  std::unique_ptr<QDialog> FWindow;
  TvdxDesignerForm& FDesigner;
  TvdxOptionsFields FFields;
  bool FRestoreDefaults = false;
};

// The window's settings written to its controls after they changed in the options dialog.
void ApplyOptionsToWindow(TvdxDesignerForm& designer);

}  // namespace report
