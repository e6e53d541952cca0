// The frame dialog: side buttons, colour, style and width of the current side, the drop shadow,
// over TvdxFrameEditorModel; every control acts by its tag.
#pragma once

#include <memory>

#include "report/designer/vdxEditFrame.h"

class QComboBox;
class QDialog;
class QPushButton;
class QToolButton;
class QWidget;

namespace report {

class TvdxFrameEditorForm {
public:
  explicit TvdxFrameEditorForm(QWidget* owner = nullptr);
  ~TvdxFrameEditorForm();
  TvdxFrameEditorForm(const TvdxFrameEditorForm&) = delete;
  TvdxFrameEditorForm& operator=(const TvdxFrameEditorForm&) = delete;

  // Copy in before ShowModal, out after 1.
  TvdxFrame& Frame() { return FModel.Frame; }
  int ShowModal();
  // The controls from the model.
  void Refresh();
  // The action of tag with the controls' values; a width that is no number is reported and
  // the frame keeps its width.
  void Act(int tag, const TvdxFrameEditValue& value = {});

  QDialog* Window() const { return FWindow.get(); }

  QComboBox* FrameLineCB = nullptr;
  QToolButton* FrameTopB = nullptr;
  QToolButton* FrameBottomB = nullptr;
  QToolButton* FrameLeftB = nullptr;
  QToolButton* FrameRightB = nullptr;
  QToolButton* FrameAllB = nullptr;
  QToolButton* FrameNoB = nullptr;
  QToolButton* FrameColorB = nullptr;
  QToolButton* FrameStyleB = nullptr;
  QComboBox* FrameWidthCB = nullptr;
  QToolButton* ShadowB = nullptr;
  QToolButton* ShadowColorB = nullptr;
  QComboBox* ShadowWidthCB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  std::unique_ptr<QDialog> FWindow;
  TvdxFrameEditorModel FModel;
};

}  // namespace report
