// The editor dialogs through their widgets: the format dialog's lists and its samples drawn 2
// pixels from the left, the colour glyphs, and the highlight dialog writing a memo's highlight
// with a colour the user chose.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/LanguageFiles.h"
#include "report/designer/gui/vdxFormatEditorForm.h"
#include "report/designer/gui/vdxHighlightEditorForm.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Memo.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

TEST(EditDialogsTest, TheFormatDialogShowsItsFormatAndWritesTheChoice) {
  TvdxFormatEditorForm form;
  form.Format().Kind = fkNumeric;
  form.Format().FormatStr = "%2.2n";
  WhenModalAppears([&](QWidget*) {
    EXPECT_EQ(form.CategoryLB->count(), 4);
    EXPECT_EQ(form.FormatLB->count(), 4);
    EXPECT_EQ(form.FormatLB->currentRow(), 2);
    EXPECT_TRUE(form.SeparatorE->isEnabled());
    form.CategoryLB->setCurrentRow(fkDateTime);
    EXPECT_EQ(form.FormatLB->count(), 7);
    EXPECT_FALSE(form.SeparatorE->isEnabled());
    form.FormatLB->setCurrentRow(1);
    EXPECT_EQ(form.FormatE->text(), "dd mmm yyyy");
    form.OkB->click();
  });
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_EQ(form.Format().Kind, fkDateTime);
  EXPECT_EQ(form.Format().FormatStr, "dd mmm yyyy");
}

TEST(EditDialogsTest, UnderThePortugueseFileTheFormatDialogSpeaksPortuguese) {
  TPortugueseTexts portuguese;
  TvdxFormatEditorForm form;
  form.Format().Kind = fkNumeric;
  form.FormShow();
  EXPECT_EQ(form.Window()->windowTitle(), QString::fromUtf8("Formato de exibi\u00e7\u00e3o"));
  EXPECT_EQ(form.CategoryLB->item(fkNumeric)->text(), QString::fromUtf8("N\u00famero"));
  // An item holds its entry, of which the list draws the sample.
  EXPECT_EQ(form.FormatLB->item(2)->text(), "1.234,50;%2.2n");
  EXPECT_EQ(form.FormatLB->item(3)->text(), "R$ 1.234,50;%2.2m");
  EXPECT_EQ(form.OkB->text(), "OK");
  EXPECT_EQ(form.CancelB->text(), "Cancelar");
}

TEST(EditDialogsTest, FormatSamplesAreDrawnTwoPixelsFromTheLeft) {
  TvdxFormatEditorForm form;
  form.Format().Kind = fkNumeric;
  form.FormShow();
  form.FormatLB->setCurrentRow(-1);
  form.Window()->show();
  const QImage image = form.FormatLB->viewport()->grab().toImage();
  const QRect item = form.FormatLB->visualItemRect(form.FormatLB->item(0));
  const QRgb background = image.pixel(0, item.center().y());
  int firstInk = -1;
  for (int x = 0; x < 12 && firstInk < 0; ++x)
    for (int y = item.top(); y <= item.bottom() && firstInk < 0; ++y)
      if (image.pixel(x, y) != background) firstInk = x;
  EXPECT_GE(firstInk, 2);
  EXPECT_LE(firstInk, 4);
  form.Window()->hide();
}

TEST(EditDialogsTest, AColourGlyphIsAGreySquareOnTheButtonFace) {
  const QImage glyph = ColorGlyph(clRed).toImage();
  ASSERT_EQ(glyph.size(), QSize(14, 15));
  const QRgb grey = qRgb(0x80, 0x80, 0x80);
  const struct {
    int X, Y;
    QRgb Expected;
  } probes[] = {
      {0, 0, grey},       {13, 0, grey},        {0, 13, grey},
      {13, 13, grey},     {7, 13, grey},        {1, 1, Rgb(clRed)},
      {7, 7, Rgb(clRed)}, {12, 12, Rgb(clRed)}, {7, 14, Rgb(clBtnFace)},
  };
  for (const auto& p : probes) EXPECT_EQ(glyph.pixel(p.X, p.Y), p.Expected) << p.X << "," << p.Y;
}

TEST(EditDialogsTest, TheHighlightDialogWritesTheMemosHighlightOnOkOnly) {
  TvdxMemoView memo(nullptr);
  memo.Font()->SetName("Arial");
  TScriptedUiService ui;
  for (const int result : {2, 1}) {
    TvdxHighlightEditorForm form;
    form.MemoView = &memo;
    ui.Answers.push_back({mrOk, "", {}, {}, [](TColor& color, TStrings*) { color = clYellow; }});
    WhenModalAppears([&](QWidget*) {
      EXPECT_TRUE(form.TransparentRB->isChecked());
      EXPECT_FALSE(form.BackColorB->isEnabled());
      form.ConditionE->setText("Value > 100");
      form.BoldCB->setChecked(true);
      form.OtherRB->setChecked(true);
      EXPECT_TRUE(form.BackColorB->isEnabled());
      form.BackColorB->click();
      (result == 1 ? form.OkB : form.CancelB)->click();
    });
    EXPECT_EQ(form.ShowModal(), result);
    EXPECT_EQ(memo.Highlight()->Condition, result == 1 ? "Value > 100" : "");
  }
  EXPECT_EQ(memo.Highlight()->Condition, "Value > 100");
  EXPECT_EQ(memo.Highlight()->Color, clYellow);
  EXPECT_EQ(memo.Highlight()->Font()->Name(), "Arial");
  EXPECT_TRUE(memo.Highlight()->Font()->Style().Contains(fsBold));
}

}  // namespace
