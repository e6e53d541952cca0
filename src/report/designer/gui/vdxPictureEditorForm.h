// The picture dialog: the picture centred in a scroll box, stretched when it is larger, loaded
// from a file through the UI service, copied to and pasted from the clipboard, or cleared.
#pragma once

#include <memory>

#include "platform/graphics/Graphics.h"

class QDialog;
class QLabel;
class QPixmap;
class QScrollArea;
class QStatusBar;
class QToolButton;
class QWidget;
class QSize;

namespace report {

// The picture as an image control of that size shows it: stretched to the size when larger,
// else as it is; a null pixmap without a picture.
QPixmap PicturePixmap(const TPicture& picture, const QSize& area);

class TvdxPictureEditorForm {
public:
  explicit TvdxPictureEditorForm(QWidget* owner = nullptr);
  ~TvdxPictureEditorForm();
  TvdxPictureEditorForm(const TvdxPictureEditorForm&) = delete;
  TvdxPictureEditorForm& operator=(const TvdxPictureEditorForm&) = delete;

  // Copy in before ShowModal (then UpdateImage), out after 1.
  TPicture& Picture() { return FPicture; }
  int ShowModal();
  // The image and the status from the picture.
  void UpdateImage();

  void Load();
  void Copy();
  // Without a picture on the clipboard, says so and keeps the picture.
  void Paste();
  void Clear();

  QDialog* Window() const { return FWindow.get(); }

  QScrollArea* Box = nullptr;
  QLabel* Image = nullptr;
  QToolButton* LoadB = nullptr;
  QToolButton* CopyB = nullptr;
  QToolButton* PasteB = nullptr;
  QToolButton* ClearB = nullptr;
  QToolButton* CancelB = nullptr;
  QToolButton* OkB = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusL = nullptr;

private:
  std::unique_ptr<QDialog> FWindow;
  TPicture FPicture;
};

}  // namespace report
