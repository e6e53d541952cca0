// The picture dialog built in code. Clipboard pictures come and go as 32-bit bitmaps, the form
// every platform clipboard offers.
#include "report/designer/gui/vdxPictureEditorForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/vdxEditPicture.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"

namespace report {

namespace {

QImage PictureImage(const TPicture& picture) {
  if (!picture.Graphic() || picture.Width() <= 0 || picture.Height() <= 0) return {};
  QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  TQtCanvas canvas(&image);
  picture.Graphic()->Draw(canvas, TRect{0, 0, picture.Width(), picture.Height()});
  return image;
}

std::unique_ptr<TBitmap> ImageBitmap(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(bitmap->ScanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
  return bitmap;
}

QToolButton* NewButton(QToolBar* bar, const char* name, int hint) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setText(ResText(hint));
  button->setToolTip(ResText(hint));
  bar->addWidget(button);
  return button;
}

}  // namespace

QPixmap PicturePixmap(const TPicture& picture, const QSize& area) {
  const QImage image = PictureImage(picture);
  if (image.isNull()) return {};
  if (PictureStretched(image.width(), image.height(), area.width(), area.height()))
    return QPixmap::fromImage(image.scaled(area));
  return QPixmap::fromImage(image);
}

TvdxPictureEditorForm::TvdxPictureEditorForm(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxPictureEditorForm");
  w->setWindowTitle(ResText(4000));
  auto* bar = new QToolBar(w);
  LoadB = NewButton(bar, "LoadB", 4001);
  CopyB = NewButton(bar, "CopyB", 4002);
  PasteB = NewButton(bar, "PasteB", 4003);
  ClearB = NewButton(bar, "ClearB", 4004);
  CancelB = NewButton(bar, "CancelB", 2);
  OkB = NewButton(bar, "OkB", 1);
  Box = new QScrollArea(w);
  Box->setObjectName("Box");
  Box->setFrameShape(QFrame::Box);
  Box->setAlignment(Qt::AlignCenter);
  Image = new QLabel;
  Image->setObjectName("Image");
  Image->setAlignment(Qt::AlignCenter);
  Box->setWidget(Image);
  StatusBar = new QStatusBar(w);
  StatusBar->setObjectName("StatusBar");
  StatusL = new QLabel(StatusBar);
  StatusL->setMinimumWidth(50);
  StatusBar->addWidget(StatusL);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(bar);
  layout->addWidget(Box, 1);
  layout->addWidget(StatusBar);
  w->resize(400, 300);

  QObject::connect(LoadB, &QToolButton::clicked, w,
                   [this] { RunEventHandler([this] { Load(); }); });
  QObject::connect(CopyB, &QToolButton::clicked, w, [this] { Copy(); });
  QObject::connect(PasteB, &QToolButton::clicked, w, [this] { Paste(); });
  QObject::connect(ClearB, &QToolButton::clicked, w, [this] { Clear(); });
  QObject::connect(OkB, &QToolButton::clicked, w, &QDialog::accept);
  QObject::connect(CancelB, &QToolButton::clicked, w, &QDialog::reject);
  AddHelpAndDirection(w, "TvdxPictureEditorForm");
}

TvdxPictureEditorForm::~TvdxPictureEditorForm() = default;

int TvdxPictureEditorForm::ShowModal() {
  return ShowEditorModal(*FWindow, [this] { UpdateImage(); });
}

void TvdxPictureEditorForm::UpdateImage() {
  Image->setPixmap(PicturePixmap(FPicture, Box->viewport()->size()));
  Image->resize(Image->pixmap().isNull() ? QSize() : Image->pixmap().size());
  StatusL->setText(AnsiToQString(PictureStatus(FPicture.Width(), FPicture.Height())));
}

void TvdxPictureEditorForm::Load() {
  TFileDialogOptions options;
  options.Filter = PictureFilter();
  // Templates keep their pictures beside them: the dialog starts where the designer opens
  // templates (the service's template folder), not in the program's working folder.
  if (const TvdxDesigner* component = DesignerComponent()) options.InitialDir = component->OpenDir;
  if (!UiService().FileDialog(nullptr, options)) return;
  LoadPictureFile(FPicture, options.FileName);
  UpdateImage();
}

void TvdxPictureEditorForm::Copy() {
  const QImage image = PictureImage(FPicture);
  if (!image.isNull()) QApplication::clipboard()->setImage(image);
}

void TvdxPictureEditorForm::Paste() {
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull()) {
    UiService().MessageDlg(nullptr, "", GlobalResources().Get("erInvalidImg"), mtError, {mbOK});
    return;
  }
  FPicture.TakeGraphic(ImageBitmap(image));
  UpdateImage();
}

void TvdxPictureEditorForm::Clear() {
  FPicture.SetGraphic(nullptr);
  UpdateImage();
}

}  // namespace report
