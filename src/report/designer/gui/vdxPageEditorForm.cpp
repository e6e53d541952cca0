// The page dialog built in code. An updating flag keeps the size fields from taking the
// dialog's own changes for the user's.
#include "report/designer/gui/vdxPageEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"

namespace report {

namespace {

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// A row of a form: the caption, the field and the unit label.
void AddLengthRow(QFormLayout* form, int caption, QWidget* field, const QString& unit) {
  auto* row = new QHBoxLayout;
  row->addWidget(field);
  row->addWidget(new QLabel(unit));
  form->addRow(ResText(caption), row);
}

void FillCombo(QComboBox* combo, const std::vector<std::string>& names) {
  for (const std::string& name : names) combo->addItem(AnsiToQString(name));
}

}  // namespace

QPixmap SheetPicture(bool landscape) {
  const int width = landscape ? 40 : 30, height = landscape ? 30 : 40;
  QPixmap picture(width, height);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  const int fold = 8;
  const QPoint outline[] = {
      {0, 0}, {width - 1 - fold, 0}, {width - 1, fold}, {width - 1, height - 1}, {0, height - 1}};
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawPolygon(outline, 5);
  const QPoint corner[] = {{width - 1 - fold, 0}, {width - 1 - fold, fold}, {width - 1, fold}};
  painter.drawPolyline(corner, 3);
  painter.setPen(Qt::gray);
  for (int y = fold + 5; y < height - 4; y += 4) painter.drawLine(4, y, width - 5, y);
  return picture;
}

TvdxPageEditorForm::TvdxPageEditorForm(QWidget* owner, TvdxReportPage& page,
                                       TvdxCustomPrinter& printer, TvdxRulerUnits units)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FPage(page), FModel(printer, units) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxPageEditorForm");
  w->setWindowTitle(ResText(2700));
  const QString unit = AnsiToQString(FModel.UnitName());
  auto* tabs = new QTabWidget(w);
  auto* paper = new QWidget;
  auto* other = new QWidget;
  tabs->addTab(paper, ResText(2701));
  tabs->addTab(other, ResText(2716));

  auto* size = new QGroupBox(ResText(2704), paper);
  auto* sizeForm = new QFormLayout(size);
  SizeCB = Named(new QComboBox(size), "SizeCB");
  FillCombo(SizeCB, FModel.PaperNames);
  sizeForm->addRow(SizeCB);
  WidthE = NewEdit(size, "WidthE");
  HeightE = NewEdit(size, "HeightE");
  AddLengthRow(sizeForm, 2702, WidthE, unit);
  AddLengthRow(sizeForm, 2703, HeightE, unit);
  auto* orientation = new QGroupBox(ResText(2705), paper);
  PortraitRB = Named(new QRadioButton(ResText(2714), orientation), "PortraitRB");
  PortraitRB->setChecked(true);
  LandscapeRB = Named(new QRadioButton(ResText(2715), orientation), "LandscapeRB");
  PortraitImg = Named(new QLabel(orientation), "PortraitImg");
  PortraitImg->setPixmap(SheetPicture(false));
  LandscapeImg = Named(new QLabel(orientation), "LandscapeImg");
  LandscapeImg->setPixmap(SheetPicture(true));
  auto* orientationBox = new QGridLayout(orientation);
  orientationBox->addWidget(PortraitRB, 0, 0);
  orientationBox->addWidget(LandscapeRB, 1, 0);
  orientationBox->addWidget(PortraitImg, 0, 1, 2, 1, Qt::AlignCenter);
  orientationBox->addWidget(LandscapeImg, 0, 1, 2, 1, Qt::AlignCenter);
  auto* margins = new QGroupBox(ResText(2710), paper);
  auto* marginsForm = new QFormLayout(margins);
  MarginLeftE = NewEdit(margins, "MarginLeftE");
  MarginTopE = NewEdit(margins, "MarginTopE");
  MarginRightE = NewEdit(margins, "MarginRightE");
  MarginBottomE = NewEdit(margins, "MarginBottomE");
  AddLengthRow(marginsForm, 2706, MarginLeftE, unit);
  AddLengthRow(marginsForm, 2707, MarginTopE, unit);
  AddLengthRow(marginsForm, 2708, MarginRightE, unit);
  AddLengthRow(marginsForm, 2709, MarginBottomE, unit);
  auto* source = new QGroupBox(ResText(2711), paper);
  auto* sourceForm = new QFormLayout(source);
  Tray1CB = Named(new QComboBox(source), "Tray1CB");
  Tray2CB = Named(new QComboBox(source), "Tray2CB");
  FillCombo(Tray1CB, FModel.BinNames);
  FillCombo(Tray2CB, FModel.BinNames);
  sourceForm->addRow(ResText(2712), Tray1CB);
  sourceForm->addRow(ResText(2713), Tray2CB);
  auto* paperGrid = new QGridLayout(paper);
  paperGrid->addWidget(size, 0, 0);
  paperGrid->addWidget(orientation, 0, 1);
  paperGrid->addWidget(margins, 1, 0);
  paperGrid->addWidget(source, 1, 1);

  auto* columns = new QGroupBox(ResText(2717), other);
  auto* columnsForm = new QFormLayout(columns);
  UpDown1 = Named(new QSpinBox(columns), "UpDown1");
  UpDown1->setRange(0, 100);
  ColumnWidthE = NewEdit(columns, "ColumnWidthE");
  ColumnPositionsM = Named(new QPlainTextEdit(columns), "ColumnPositionsM");
  ColumnPositionsM->setLineWrapMode(QPlainTextEdit::NoWrap);
  columnsForm->addRow(ResText(2718), UpDown1);
  AddLengthRow(columnsForm, 2719, ColumnWidthE, unit);
  columnsForm->addRow(ResText(2720), ColumnPositionsM);
  auto* flags = new QGroupBox(ResText(2721), other);
  auto* flagsBox = new QVBoxLayout(flags);
  DuplexCB = Named(new QComboBox(flags), "DuplexCB");
  FillCombo(DuplexCB, TvdxPageEditorModel::DuplexNames());
  auto* duplex = new QHBoxLayout;
  duplex->addWidget(new QLabel(ResText(2722)));
  duplex->addWidget(DuplexCB, 1);
  flagsBox->addLayout(duplex);
  const std::pair<QCheckBox**, std::pair<int, const char*>> boxes[] = {
      {&PrintOnPrevCB, {2723, "PrintOnPrevCB"}},     {&MirrorMarginsCB, {2724, "MirrorMarginsCB"}},
      {&LargeHeightCB, {2725, "LargeHeightCB"}},     {&EndlessWidthCB, {2726, "EndlessWidthCB"}},
      {&EndlessHeightCB, {2727, "EndlessHeightCB"}},
  };
  for (const auto& [box, caption] : boxes) {
    *box = Named(new QCheckBox(ResText(caption.first), flags), caption.second);
    flagsBox->addWidget(*box);
  }
  auto* otherBox = new QHBoxLayout(other);
  otherBox->addWidget(columns);
  otherBox->addWidget(flags);

  NewOkCancel(w, w, OkB, CancelB);
  QObject::disconnect(OkB, &QPushButton::clicked, w, &QDialog::accept);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(tabs);
  layout->addLayout(buttons);

  const auto paperChosen = [this] {
    if (FUpdating) return;
    RunEventHandler([this] {
      ReadFields();
      FModel.PaperIndex = SizeCB->currentIndex();
      FModel.SetLandscape(LandscapeRB->isChecked());
      ShowFields();
    });
  };
  QObject::connect(SizeCB, &QComboBox::activated, w, paperChosen);
  QObject::connect(LandscapeRB, &QRadioButton::toggled, w, paperChosen);
  for (QLineEdit* edit : {WidthE, HeightE})
    QObject::connect(edit, &QLineEdit::textEdited, w, [this] {
      if (FUpdating) return;
      const QSignalBlocker block(SizeCB);
      SizeCB->setCurrentIndex(0);
    });
  QObject::connect(UpDown1, &QSpinBox::valueChanged, w, [this](int n) {
    if (FUpdating) return;
    RunEventHandler([this, n] {
      ReadFields();
      FModel.SetColumnCount(n);
      ShowFields();
    });
  });
  QObject::connect(OkB, &QPushButton::clicked, w, [this] { RunEventHandler([this] { Ok(); }); });
  AddHelpAndDirection(w, "TvdxPageEditorForm");
}

TvdxPageEditorForm::~TvdxPageEditorForm() = default;

int TvdxPageEditorForm::ShowModal() {
  return ShowEditorModal(*FWindow, [this] { FormShow(); });
}

void TvdxPageEditorForm::FormShow() {
  FModel.Show(FPage);
  ShowFields();
}

void TvdxPageEditorForm::ShowFields() {
  FUpdating = true;
  SizeCB->setCurrentIndex(FModel.PaperIndex);
  WidthE->setText(AnsiToQString(FModel.WidthText));
  HeightE->setText(AnsiToQString(FModel.HeightText));
  (FModel.Landscape ? LandscapeRB : PortraitRB)->setChecked(true);
  LandscapeImg->setVisible(FModel.Landscape);
  PortraitImg->setVisible(!FModel.Landscape);
  MarginLeftE->setText(AnsiToQString(FModel.LeftText));
  MarginTopE->setText(AnsiToQString(FModel.TopText));
  MarginRightE->setText(AnsiToQString(FModel.RightText));
  MarginBottomE->setText(AnsiToQString(FModel.BottomText));
  Tray1CB->setCurrentIndex(FModel.Bin1Index);
  Tray2CB->setCurrentIndex(FModel.Bin2Index);
  UpDown1->setValue(FModel.Columns);
  ColumnWidthE->setText(AnsiToQString(FModel.ColumnWidthText));
  QStringList lines;
  for (const std::string& line : FModel.ColumnPositionLines) lines << AnsiToQString(line);
  ColumnPositionsM->setPlainText(lines.join('\n'));
  DuplexCB->setCurrentIndex(FModel.Duplex);
  PrintOnPrevCB->setChecked(FModel.PrintOnPrevious);
  MirrorMarginsCB->setChecked(FModel.MirrorMargins);
  LargeHeightCB->setChecked(FModel.LargeHeight);
  EndlessWidthCB->setChecked(FModel.EndlessWidth);
  EndlessHeightCB->setChecked(FModel.EndlessHeight);
  FUpdating = false;
}

void TvdxPageEditorForm::ReadFields() {
  FModel.PaperIndex = SizeCB->currentIndex();
  FModel.WidthText = QStringToAnsi(WidthE->text());
  FModel.HeightText = QStringToAnsi(HeightE->text());
  FModel.Landscape = LandscapeRB->isChecked();
  FModel.LeftText = QStringToAnsi(MarginLeftE->text());
  FModel.TopText = QStringToAnsi(MarginTopE->text());
  FModel.RightText = QStringToAnsi(MarginRightE->text());
  FModel.BottomText = QStringToAnsi(MarginBottomE->text());
  FModel.Bin1Index = Tray1CB->currentIndex();
  FModel.Bin2Index = Tray2CB->currentIndex();
  FModel.Columns = UpDown1->value();
  FModel.ColumnWidthText = QStringToAnsi(ColumnWidthE->text());
  FModel.ColumnPositionLines.clear();
  for (const QString& line : ColumnPositionsM->toPlainText().split('\n', Qt::SkipEmptyParts))
    FModel.ColumnPositionLines.push_back(QStringToAnsi(line));
  FModel.Duplex = DuplexCB->currentIndex();
  FModel.PrintOnPrevious = PrintOnPrevCB->isChecked();
  FModel.MirrorMargins = MirrorMarginsCB->isChecked();
  FModel.LargeHeight = LargeHeightCB->isChecked();
  FModel.EndlessWidth = EndlessWidthCB->isChecked();
  FModel.EndlessHeight = EndlessHeightCB->isChecked();
}

void TvdxPageEditorForm::Ok() {
  ReadFields();
  FModel.Apply(FPage);
  FWindow->accept();
}

}  // namespace report
