// The picture dialog through its widgets: a large picture stretched with its size in the status,
// "Empty" after Clear, a paste without a picture on the clipboard showing the message and keeping
// the picture, and a clipboard picture pasted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include "platform/graphics/Bitmap.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxPictureEditorForm.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

std::unique_ptr<TBitmap> Bitmap(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  return bitmap;
}

TEST(PictureDialogTest, ALargePictureIsStretchedAndTheStatusTellsItsSize) {
  TvdxPictureEditorForm form;
  form.Window()->show();
  form.Picture().TakeGraphic(Bitmap(1000, 800));
  form.UpdateImage();
  EXPECT_EQ(form.StatusL->text(), "1000 x 800");
  EXPECT_EQ(form.Image->pixmap().size(), form.Box->viewport()->size());
  form.Picture().TakeGraphic(Bitmap(20, 10));
  form.UpdateImage();
  EXPECT_EQ(form.Image->pixmap().size(), QSize(20, 10));
  form.ClearB->click();
  EXPECT_EQ(form.StatusL->text(), "Empty");
  form.Window()->hide();
}

TEST(PictureDialogTest, APasteTakesTheClipboardPictureOrSaysThereIsNone) {
  TScriptedUiService ui;
  TvdxPictureEditorForm form;
  form.Picture().TakeGraphic(Bitmap(20, 10));
  QApplication::clipboard()->setText("no picture");
  ui.Answers.push_back({});
  form.PasteB->click();
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "The clipboard does not hold a picture");
  EXPECT_EQ(form.Picture().Width(), 20);

  QImage image(30, 40, QImage::Format_RGB32);
  image.fill(Qt::red);
  QApplication::clipboard()->setImage(image);
  form.PasteB->click();
  EXPECT_EQ(form.StatusL->text(), "30 x 40");
  const auto* bitmap = dynamic_cast<const TBitmap*>(form.Picture().Graphic());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetPixel(5, 5), clRed);
}

// Load starts where the designer opens templates (the service's template folder), not in the
// working folder.
TEST(PictureDialogTest, LoadStartsInTheDesignersTemplateFolder) {
  TvdxDesigner component(nullptr);
  component.OpenDir = "/srv/modelos/";
  TStartFolderUi ui;
  ui.Answers.push_back({mrCancel});
  TvdxPictureEditorForm form;
  form.Load();
  EXPECT_EQ(ui.Started, std::vector<std::string>{"/srv/modelos/"});
}

}  // namespace
