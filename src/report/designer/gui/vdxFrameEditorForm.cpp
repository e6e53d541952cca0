// The frame dialog built in code. The colour and line-style buttons drop the designer's
// selectors down; their picks come back through the same tag dispatch as the buttons.
#include "report/designer/gui/vdxFrameEditorForm.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/gui/vdxHighlightEditorForm.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"

namespace report {

namespace {

QToolButton* NewButton(QWidget* parent, QHBoxLayout* row, const char* name, int hint,
                       const char* text, bool checkable) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(ResText(hint));
  button->setText(text);
  button->setCheckable(checkable);
  row->addWidget(button);
  return button;
}

QComboBox* NewWidthBox(QWidget* parent, const char* name, int hint, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setToolTip(ResText(hint));
  box->setEditable(true);
  box->addItems(items);
  return box;
}

}  // namespace

TvdxFrameEditorForm::TvdxFrameEditorForm(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxFrameEditorForm");
  w->setWindowTitle(ResText(5200));
  auto* frame = new QGroupBox(ResText(5201), w);
  auto* sides = new QHBoxLayout;
  FrameTopB = NewButton(frame, sides, "FrameTopB", 5204, "T", true);
  FrameBottomB = NewButton(frame, sides, "FrameBottomB", 5205, "B", true);
  FrameLeftB = NewButton(frame, sides, "FrameLeftB", 5206, "L", true);
  FrameRightB = NewButton(frame, sides, "FrameRightB", 5207, "R", true);
  FrameAllB = NewButton(frame, sides, "FrameAllB", 5208, "#", false);
  FrameNoB = NewButton(frame, sides, "FrameNoB", 5209, "-", false);
  sides->addStretch();
  auto* frameBox = new QVBoxLayout(frame);
  frameBox->addLayout(sides);

  auto* style = new QGroupBox(ResText(2321), w);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(ResText(5202), style));
  FrameLineCB = new QComboBox(style);
  FrameLineCB->setObjectName("FrameLineCB");
  for (int id : {5208, 5206, 5207, 5204, 5205}) FrameLineCB->addItem(ResText(id));
  FrameLineCB->setCurrentIndex(1);
  line->addWidget(FrameLineCB, 1);
  auto* look = new QHBoxLayout;
  FrameColorB = NewButton(style, look, "FrameColorB", 5210, "", false);
  FrameStyleB = NewButton(style, look, "FrameStyleB", 5211, "...", false);
  FrameWidthCB =
      NewWidthBox(style, "FrameWidthCB", 5212,
                  {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  look->addWidget(FrameWidthCB);
  look->addStretch();
  auto* styleBox = new QVBoxLayout(style);
  styleBox->addLayout(line);
  styleBox->addLayout(look);

  auto* shadow = new QGroupBox(ResText(5203), w);
  auto* shadowRow = new QHBoxLayout(shadow);
  ShadowB = NewButton(shadow, shadowRow, "ShadowB", 5213, "S", true);
  ShadowColorB = NewButton(shadow, shadowRow, "ShadowColorB", 5214, "", false);
  ShadowWidthCB = NewWidthBox(shadow, "ShadowWidthCB", 5215,
                              {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  shadowRow->addWidget(ShadowWidthCB);
  shadowRow->addStretch();

  NewOkCancel(w, w, OkB, CancelB);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(frame);
  layout->addWidget(style);
  layout->addWidget(shadow);
  layout->addLayout(buttons);

  const std::pair<QToolButton*, int> toggles[] = {{FrameTopB, fetTop},
                                                  {FrameBottomB, fetBottom},
                                                  {FrameLeftB, fetLeft},
                                                  {FrameRightB, fetRight},
                                                  {ShadowB, fetShadow}};
  for (const auto& [button, toggleTag] : toggles)
    QObject::connect(button, &QToolButton::clicked, w, [this, tag = toggleTag](bool down) {
      TvdxFrameEditValue value;
      value.Down = down;
      Act(tag, value);
    });
  QObject::connect(FrameAllB, &QToolButton::clicked, w, [this] { Act(fetAll); });
  QObject::connect(FrameNoB, &QToolButton::clicked, w, [this] { Act(fetNone); });
  QObject::connect(FrameLineCB, &QComboBox::currentIndexChanged, w, [this](int index) {
    FModel.LineIndex = index;
    Act(0);
  });
  const std::pair<QComboBox*, int> widths[] = {{FrameWidthCB, fetWidth},
                                               {ShadowWidthCB, fetShadowWidth}};
  for (const auto& [widthBox, widthTag] : widths) {
    QComboBox* box = widthBox;
    const auto take = [this, box, tag = widthTag] {
      TvdxFrameEditValue value;
      value.Text = QStringToAnsi(box->currentText());
      Act(tag, value);
    };
    QObject::connect(box, &QComboBox::activated, w, take);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, w, take);
  }
  const std::pair<QToolButton*, int> colors[] = {{FrameColorB, fetColorPicked},
                                                 {ShadowColorB, fetShadowColorPicked}};
  for (const auto& [colorButton, colorTag] : colors)
    QObject::connect(colorButton, &QToolButton::clicked, w,
                     [this, button = colorButton, tag = colorTag] {
                       auto* selector = new TvdxColorSelector(button);
                       selector->Tag = tag;
                       selector->OnColorChanged = [this](TvdxColorSelector* sender) {
                         TvdxFrameEditValue value;
                         value.Color = sender->Color;
                         Act(sender->Tag, value);
                       };
                     });
  QObject::connect(FrameStyleB, &QToolButton::clicked, w, [this] {
    auto* selector = new TvdxLineSelector(FrameStyleB);
    selector->Tag = fetStylePicked;
    selector->OnStyleChanged = [this](TvdxLineSelector* sender) {
      TvdxFrameEditValue value;
      value.Style = static_cast<TvdxFrameStyle>(sender->Style);
      Act(sender->Tag, value);
    };
  });
  AddHelpAndDirection(w, "TvdxFrameEditorForm");
}

TvdxFrameEditorForm::~TvdxFrameEditorForm() = default;

int TvdxFrameEditorForm::ShowModal() {
  return ShowEditorModal(*FWindow, [this] { Refresh(); });
}

void TvdxFrameEditorForm::Act(int tag, const TvdxFrameEditValue& value) {
  RunEventHandler([&] { FModel.Act(tag, value); });
  Refresh();
}

void TvdxFrameEditorForm::Refresh() {
  FModel.Refresh();
  const std::pair<QToolButton*, bool> states[] = {{FrameTopB, FModel.TopDown},
                                                  {FrameBottomB, FModel.BottomDown},
                                                  {FrameLeftB, FModel.LeftDown},
                                                  {FrameRightB, FModel.RightDown},
                                                  {ShadowB, FModel.ShadowDown}};
  for (const auto& [button, down] : states) button->setChecked(down);
  const QSignalBlocker blockLine(FrameLineCB);
  FrameLineCB->setCurrentIndex(FModel.LineIndex);
  FrameWidthCB->setEditText(AnsiToQString(FModel.WidthText));
  ShadowWidthCB->setEditText(AnsiToQString(FModel.ShadowWidthText));
  FrameColorB->setIcon(ColorGlyph(FModel.CurrentLine().Color));
  ShadowColorB->setIcon(ColorGlyph(FModel.Frame.ShadowColor));
}

}  // namespace report
