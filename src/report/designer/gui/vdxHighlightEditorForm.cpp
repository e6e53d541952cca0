// The highlight dialog built in code; colours are chosen through the UI service's colour dialog.
#include "report/designer/gui/vdxHighlightEditorForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/graphics/Colors.h"
#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxInterfaces.h"

namespace report {

QPixmap ColorGlyph(TColor color) {
  QPixmap glyph(14, 15);
  glyph.fill(QColorOf(clBtnFace));
  QPainter painter(&glyph);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.setBrush(color == clTransparent ? QColorOf(clBtnFace) : QColorOf(color));
  // The square (0, 0)-(14, 14) of a rectangle whose right and bottom edges are exclusive.
  painter.drawRect(0, 0, 13, 13);
  return glyph;
}

void EditExpressionOnButton(TvdxComboEdit& edit, TvdxCustomDesigner* designer) {
  edit.OnButtonClick = [&edit, designer] {
    if (!designer) return;
    const std::string edited = designer->EditExpression(QStringToAnsi(edit.text()));
    if (!edited.empty()) edit.setText(AnsiToQString(edited));
  };
}

TvdxHighlightEditorForm::TvdxHighlightEditorForm(QWidget* owner, TvdxCustomDesigner* designer)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FDesigner(designer) {
  FWindow->setObjectName("vdxHighlightEditorForm");
  FWindow->setWindowTitle(ResText(4600));
  ConditionL = new QGroupBox(ResText(4603), FWindow.get());
  ConditionL->setObjectName("ConditionL");
  ConditionE = new TvdxComboEdit(ConditionL);
  ConditionE->setObjectName("ConditionE");
  EditExpressionOnButton(*ConditionE, FDesigner);
  (new QVBoxLayout(ConditionL))->addWidget(ConditionE);

  FontL = new QGroupBox(ResText(4604), FWindow.get());
  FontL->setObjectName("FontL");
  FontColorB = new QPushButton(ResText(4601), FontL);
  FontColorB->setObjectName("FontColorB");
  BoldCB = new QCheckBox(ResText(4606), FontL);
  BoldCB->setObjectName("BoldCB");
  ItalicCB = new QCheckBox(ResText(4607), FontL);
  ItalicCB->setObjectName("ItalicCB");
  UnderlineCB = new QCheckBox(ResText(4608), FontL);
  UnderlineCB->setObjectName("UnderlineCB");
  auto* font = new QVBoxLayout(FontL);
  for (QWidget* w : std::initializer_list<QWidget*>{FontColorB, BoldCB, ItalicCB, UnderlineCB})
    font->addWidget(w);

  BackgroundL = new QGroupBox(ResText(4605), FWindow.get());
  BackgroundL->setObjectName("BackgroundL");
  BackColorB = new QPushButton(ResText(4602), BackgroundL);
  BackColorB->setObjectName("BackColorB");
  TransparentRB = new QRadioButton(ResText(4609), BackgroundL);
  TransparentRB->setObjectName("TransparentRB");
  TransparentRB->setChecked(true);
  OtherRB = new QRadioButton(ResText(4610), BackgroundL);
  OtherRB->setObjectName("OtherRB");
  auto* back = new QVBoxLayout(BackgroundL);
  back->addWidget(TransparentRB);
  back->addWidget(OtherRB);
  back->addWidget(BackColorB);
  back->addStretch();

  NewOkCancel(FWindow.get(), FWindow.get(), OkB, CancelB);
  auto* groups = new QHBoxLayout;
  groups->addWidget(FontL);
  groups->addWidget(BackgroundL);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->addWidget(ConditionL);
  layout->addLayout(groups);
  layout->addLayout(buttons);

  QObject::connect(TransparentRB, &QRadioButton::toggled, FWindow.get(), [this] { RadioClick(); });
  QObject::connect(FontColorB, &QPushButton::clicked, FWindow.get(),
                   [this] { ChooseColor(FModel.FontColor); });
  QObject::connect(BackColorB, &QPushButton::clicked, FWindow.get(),
                   [this] { ChooseColor(FModel.BackColor); });
  AddHelpAndDirection(FWindow.get(), "TvdxHighlightEditorForm");
}

TvdxHighlightEditorForm::~TvdxHighlightEditorForm() = default;

int TvdxHighlightEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int result) { FormHide(result); });
}

void TvdxHighlightEditorForm::FormShow() {
  FModel.Show(*MemoView->Highlight());
  ConditionE->setText(AnsiToQString(FModel.Condition));
  BoldCB->setChecked(FModel.Bold);
  ItalicCB->setChecked(FModel.Italic);
  UnderlineCB->setChecked(FModel.Underline);
  (FModel.Transparent ? TransparentRB : OtherRB)->setChecked(true);
  RadioClick();
}

void TvdxHighlightEditorForm::RadioClick() {
  FModel.SetTransparent(TransparentRB->isChecked());
  BackColorB->setEnabled(OtherRB->isChecked());
  PaintButtons();
}

void TvdxHighlightEditorForm::PaintButtons() {
  FontColorB->setIcon(ColorGlyph(FModel.FontColor));
  BackColorB->setIcon(ColorGlyph(FModel.BackColor));
}

void TvdxHighlightEditorForm::ChooseColor(TColor& color) {
  TColor chosen = color;
  if (UiService().ColorDialog(nullptr, chosen)) color = chosen;
  PaintButtons();
}

void TvdxHighlightEditorForm::FormHide(int result) {
  if (result != 1) return;
  FModel.Condition = QStringToAnsi(ConditionE->text());
  FModel.Bold = BoldCB->isChecked();
  FModel.Italic = ItalicCB->isChecked();
  FModel.Underline = UnderlineCB->isChecked();
  FModel.HideOk(*MemoView->Highlight(), *MemoView->Font());
}

void TvdxHighlightEditorForm::AttachToSheet(QWidget* sheet) {
  auto* groups = new QHBoxLayout;
  groups->addWidget(FontL);
  groups->addWidget(BackgroundL);
  auto* layout = new QVBoxLayout(sheet);
  layout->addWidget(ConditionL);
  layout->addLayout(groups);
  layout->addStretch();
  FormShow();
}

}  // namespace report
