// The style dialog (Report > Styles...) over TvdxStyleEditorModel: the list of styles, the
// sample painted through the platform canvas, colour, font and frame of the selected style and
// style files. The report's styles change only on OK.
#pragma once

#include <memory>
#include <string>

#include "report/designer/vdxEditStyle.h"

class QDialog;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QWidget;
enum class TFileDialogKind;

namespace report {

class TvdxStyleEditorForm {
public:
  // owner is the designer window; styles are the report's.
  TvdxStyleEditorForm(QWidget* owner, TvdxStyles* styles);
  ~TvdxStyleEditorForm();
  TvdxStyleEditorForm(const TvdxStyleEditorForm&) = delete;
  TvdxStyleEditorForm& operator=(const TvdxStyleEditorForm&) = delete;

  // 1 when OK gave the report the edited styles, else 2.
  int ShowModal();
  QDialog* Window() const { return FWindow.get(); }
  const TvdxStyleEditorModel& Model() const { return FModel; }

  void AddStyle();
  void DeleteStyle();
  void EditName();
  void ChooseColor();
  void ChooseFont();
  void ChooseFrame();
  void Load();
  void Save();

  QToolBar* ToolBar = nullptr;
  QTreeWidget* StylesTV = nullptr;
  QWidget* PaintBox = nullptr;
  QPushButton* ColorB = nullptr;
  QPushButton* FontB = nullptr;
  QPushButton* FrameB = nullptr;

private:
  void CreateToolBar();
  // Lists the styles with index selected (see TvdxStyleEditorModel::Select), updates the buttons
  // and repaints the sample.
  void List(int index);
  void NameEdited(int row, const std::string& name);
  // Where the style file dialogs start: as the designer's own file dialogs for the styles' report.
  std::string DialogFolder(TFileDialogKind kind) const;

  std::unique_ptr<QDialog> FWindow;
  TvdxStyles* FStyles;
  TvdxStyleEditorModel FModel;
  bool FListing = false;
};

}  // namespace report
