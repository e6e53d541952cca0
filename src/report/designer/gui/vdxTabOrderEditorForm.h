// The tab-order dialog (the page menu's Tab Order...) over TvdxTabOrderModel: the windowed
// dialog controls of the selected container, or of the page, moved up and down in the child
// list and in the live controls' tab order at once. Cancel puts both back.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "report/designer/vdxEditTabOrder.h"

class QDialog;
class QListWidget;
class QPushButton;
class TWinControl;

namespace report {

class TvdxDesignerForm;

class TvdxTabOrderEditorForm {
public:
  explicit TvdxTabOrderEditorForm(TvdxDesignerForm& designer);
  ~TvdxTabOrderEditorForm();
  TvdxTabOrderEditorForm(const TvdxTabOrderEditorForm&) = delete;
  TvdxTabOrderEditorForm& operator=(const TvdxTabOrderEditorForm&) = delete;

  // 1 on OK; otherwise the child order and the live tab order are those of the opening.
  int ShowModal();
  QDialog* Window() const { return FWindow.get(); }

  void MoveUp();
  void MoveDown();

  QListWidget* ControlsLB = nullptr;
  QPushButton* UpB = nullptr;
  QPushButton* DownB = nullptr;

private:
  void FormShow();
  void FormHide(int result);
  void Fill(int current);
  // Gives the listed controls the tab order of their list positions.
  void Renumber();

  std::unique_ptr<QDialog> FWindow;
  TvdxDesignerForm& FDesigner;
  TvdxTabOrderModel FModel;
  // The live controls with their tab order at the opening.
  std::vector<std::pair<TWinControl*, int>> FTabOrders;
};

}  // namespace report
