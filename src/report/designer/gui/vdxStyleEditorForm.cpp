// The style dialog built in code. The sample box paints through the platform canvas so that it
// shows a memo exactly as the report draws one.
#include "report/designer/gui/vdxStyleEditorForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/gui/vdxFrameEditorForm.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr int ColorTag = 2;
constexpr int FontTag = 3;
constexpr int FrameTag = 4;
// The colour selector calls back with this tag.
constexpr int ColorPickedTag = 20;

class TvdxSampleBox : public QWidget {
public:
  TvdxSampleBox(QWidget* parent, std::function<const TvdxStyleItem*()> style)
      : QWidget(parent), FStyle(std::move(style)) {}

protected:
  void paintEvent(QPaintEvent*) override {
    TQtCanvas canvas(this);
    PaintStyleSample(canvas, width(), height(), FStyle());
  }

private:
  std::function<const TvdxStyleItem*()> FStyle;
};

QPushButton* NewButton(int text, const char* name, int tag, QWidget* parent) {
  auto* button = new QPushButton(ResText(text), parent);
  button->setObjectName(name);
  button->setProperty("tag", tag);
  return button;
}

}  // namespace

TvdxStyleEditorForm::TvdxStyleEditorForm(QWidget* owner, TvdxStyles* styles)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FStyles(styles) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxStyleEditorForm");
  w->setWindowTitle(ResText(5100));
  CreateToolBar();
  StylesTV = new QTreeWidget(w);
  StylesTV->setObjectName("StylesTV");
  StylesTV->setHeaderHidden(true);
  StylesTV->setRootIsDecorated(false);
  StylesTV->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PaintBox = new TvdxSampleBox(w, [this] { return FModel.Current(); });
  PaintBox->setObjectName("PaintBox");
  PaintBox->setMinimumSize(250, 120);
  ColorB = NewButton(5101, "ColorB", ColorTag, w);
  FontB = NewButton(5102, "FontB", FontTag, w);
  FrameB = NewButton(5103, "FrameB", FrameTag, w);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ColorB, FontB, FrameB}) buttons->addWidget(b);
  auto* right = new QVBoxLayout;
  right->addWidget(PaintBox, 1);
  right->addLayout(buttons);
  auto* body = new QHBoxLayout;
  body->addWidget(StylesTV);
  body->addLayout(right, 1);
  auto* column = new QVBoxLayout(w);
  column->addWidget(ToolBar);
  column->addLayout(body, 1);

  QObject::connect(ColorB, &QPushButton::clicked, w, [this] { ChooseColor(); });
  QObject::connect(FontB, &QPushButton::clicked, w,
                   [this] { RunEventHandler([this] { ChooseFont(); }); });
  QObject::connect(FrameB, &QPushButton::clicked, w,
                   [this] { RunEventHandler([this] { ChooseFrame(); }); });
  QObject::connect(StylesTV, &QTreeWidget::currentItemChanged, w, [this] {
    if (FListing) return;
    FModel.Select(StylesTV->indexOfTopLevelItem(StylesTV->currentItem()));
    List(FModel.Selected());
  });
  QObject::connect(StylesTV, &QTreeWidget::itemChanged, w, [this](QTreeWidgetItem* item) {
    if (FListing) return;
    const int row = StylesTV->indexOfTopLevelItem(item);
    const std::string name = QStringToAnsi(item->text(0));
    RunEventHandler([this, row, name] { NameEdited(row, name); });
  });
  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), StylesTV);
  QObject::connect(f2, &QShortcut::activated, w, [this] { EditName(); });
  AddHelpAndDirection(w, "TvdxStyleEditorForm");
}

TvdxStyleEditorForm::~TvdxStyleEditorForm() = default;

void TvdxStyleEditorForm::CreateToolBar() {
  ToolBar = NewEditorToolBar(*FWindow, {{"AddB", 5104, [this] { AddStyle(); }},
                                        {"DeleteB", 5105, [this] { DeleteStyle(); }},
                                        {"EditB", 5106, [this] { EditName(); }},
                                        {"LoadB", 5107, [this] { Load(); }},
                                        {"SaveB", 5108, [this] { Save(); }}});
}

int TvdxStyleEditorForm::ShowModal() {
  return ShowEditorModal(
      *FWindow,
      [this] {
        FModel.Show(*FStyles);
        List(0);
      },
      [this](int result) {
        if (result == mrOk) FModel.ApplyTo(*FStyles);
      });
}

void TvdxStyleEditorForm::List(int index) {
  FListing = true;
  StylesTV->clear();
  for (const std::string& name : FModel.Names()) {
    auto* item = new QTreeWidgetItem({AnsiToQString(name)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    StylesTV->addTopLevelItem(item);
  }
  FModel.Select(index);
  if (FModel.Selected() >= 0) StylesTV->setCurrentItem(StylesTV->topLevelItem(FModel.Selected()));
  FListing = false;
  for (QPushButton* b : {ColorB, FontB, FrameB}) b->setEnabled(FModel.ButtonsEnabled());
  PaintBox->update();
}

void TvdxStyleEditorForm::AddStyle() {
  FModel.Add();
  List(FModel.Selected());
  EditName();
}

void TvdxStyleEditorForm::DeleteStyle() {
  FModel.Delete();
  List(FModel.Selected());
}

void TvdxStyleEditorForm::EditName() {
  if (QTreeWidgetItem* item = StylesTV->currentItem()) StylesTV->editItem(item);
}

void TvdxStyleEditorForm::NameEdited(int row, const std::string& name) {
  FModel.Select(row);
  try {
    FModel.Rename(name);
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
  }
  // Deferred: the list is still inside its editor's commit.
  QMetaObject::invokeMethod(
      FWindow.get(), [this, row] { List(row); }, Qt::QueuedConnection);
}

void TvdxStyleEditorForm::ChooseColor() {
  if (!FModel.Current()) return;
  auto* selector = new TvdxColorSelector(ColorB);
  selector->Tag = ColorPickedTag;
  selector->OnColorChanged = [this](TvdxColorSelector* sender) {
    if (TvdxStyleItem* style = FModel.Current()) style->Color = sender->Color;
    PaintBox->update();
  };
}

void TvdxStyleEditorForm::ChooseFont() {
  TvdxStyleItem* style = FModel.Current();
  if (!style) return;
  TFont font;
  font.Assign(*style->Font());
  if (UiService().FontDialog(nullptr, font)) style->SetFont(&font);
  PaintBox->update();
}

void TvdxStyleEditorForm::ChooseFrame() {
  TvdxStyleItem* style = FModel.Current();
  if (!style) return;
  TvdxFrameEditorForm dialog(FWindow.get());
  dialog.Frame().Assign(style->Frame());
  if (dialog.ShowModal() == mrOk) style->SetFrame(&dialog.Frame());
  PaintBox->update();
}

std::string TvdxStyleEditorForm::DialogFolder(TFileDialogKind kind) const {
  const auto* report = dynamic_cast<const TvdxReport*>(FStyles->Report());
  return report ? DesignerDialogFolder(kind, *report) : std::string();
}

void TvdxStyleEditorForm::Load() {
  TFileDialogOptions options;
  options.Filter = GlobalResources().Get("dsStyleFile") + " (*.vk3)|*.vk3";
  options.DefaultExt = "vk3";
  options.InitialDir = DialogFolder(TFileDialogKind::Open);
  if (!UiService().FileDialog(nullptr, options)) return;
  FModel.Load(options.FileName);
  List(0);
}

void TvdxStyleEditorForm::Save() {
  TFileDialogOptions options;
  options.Kind = TFileDialogKind::Save;
  options.Filter = GlobalResources().Get("dsStyleFile") + " (*.vk3)|*.vk3";
  options.DefaultExt = "vk3";
  options.InitialDir = DialogFolder(TFileDialogKind::Save);
  if (!UiService().FileDialog(nullptr, options)) return;
  FModel.Save(options.FileName);
}

}  // namespace report
