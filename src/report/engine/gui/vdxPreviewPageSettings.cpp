// The page settings form built in code. Sizes come from the current printer's geometry, so the
// boxes show what the printer will make of a paper; layouts size every caption from its text,
// since translations are longer than the English ones. The orientation pictures are drawn here.
#include "report/engine/gui/vdxPreviewPageSettings.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QVariant>
#include <string>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr const char* UnitsSection = "Form4.TvdxDesignerForm";
constexpr int UnitInches = 1;
constexpr double MmPerInch = 25.4;
constexpr double MmPerCm = 10;

// A sheet of text lines, upright or on its side.
QPixmap OrientationPicture(bool landscape) {
  const QSize sheet = landscape ? QSize(40, 30) : QSize(30, 40);
  QPixmap pixmap(42, 42);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QRect r((42 - sheet.width()) / 2, (42 - sheet.height()) / 2, sheet.width() - 1,
                sheet.height() - 1);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(r);
  painter.setPen(QColor(128, 128, 128));
  for (int y = r.top() + 5; y < r.bottom() - 3; y += 4)
    painter.drawLine(r.left() + 4, y, r.right() - 4, y);
  return pixmap;
}

QLabel* NewLabel(const QString& caption, const char* name, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QLineEdit* NewBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 12);
  return box;
}

QRadioButton* NewRadio(const QString& caption, const char* name, QWidget* parent) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(name);
  return radio;
}

}  // namespace

TvdxPageSettingsForm::TvdxPageSettingsForm(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  FWindow->setObjectName("vdxPageSettingsForm");
  FWindow->setWindowTitle(ResText(400));
  CreateSizeGroup();
  CreateOrientationGroup();
  CreateMarginsGroup();
  CreateOtherGroup();
  OKB = new QPushButton(ResText(1), FWindow.get());
  OKB->setObjectName("OKB");
  OKB->setDefault(true);
  CancelB = new QPushButton(ResText(2), FWindow.get());
  CancelB->setObjectName("CancelB");
  QObject::connect(OKB, &QPushButton::clicked, FWindow.get(), [this] { OKBClick(); });
  QObject::connect(CancelB, &QPushButton::clicked, FWindow.get(), &QDialog::reject);
  LayOut();
  AddHelpAndDirection(FWindow.get(), "TvdxPageSettingsForm");
}

TvdxPageSettingsForm::~TvdxPageSettingsForm() = default;

void TvdxPageSettingsForm::CreateSizeGroup() {
  SizeL = new QGroupBox(ResText(403), FWindow.get());
  SizeL->setObjectName("SizeL");
  SizeCB = new QComboBox(SizeL);
  SizeCB->setObjectName("SizeCB");
  WidthL = NewLabel(ResText(401), "WidthL", SizeL);
  HeightL = NewLabel(ResText(402), "HeightL", SizeL);
  WidthE = NewBox("WidthE", SizeL);
  HeightE = NewBox("HeightE", SizeL);
  UnitL1 = NewLabel({}, "UnitL1", SizeL);
  UnitL2 = NewLabel({}, "UnitL2", SizeL);
  auto* grid = new QGridLayout(SizeL);
  grid->addWidget(SizeCB, 0, 0, 1, 3);
  grid->addWidget(WidthL, 1, 0);
  grid->addWidget(WidthE, 1, 1);
  grid->addWidget(UnitL1, 1, 2);
  grid->addWidget(HeightL, 2, 0);
  grid->addWidget(HeightE, 2, 1);
  grid->addWidget(UnitL2, 2, 2);
  grid->setColumnStretch(2, 1);
  QObject::connect(SizeCB, &QComboBox::activated, FWindow.get(),
                   [this] { RunEventHandler([this] { SizeCBClick(); }); });
  for (QLineEdit* box : {WidthE, HeightE})
    QObject::connect(box, &QLineEdit::textChanged, FWindow.get(), [this] { WidthEChange(); });
}

void TvdxPageSettingsForm::CreateOrientationGroup() {
  OrientationL = new QGroupBox(ResText(404), FWindow.get());
  OrientationL->setObjectName("OrientationL");
  PortraitRB = NewRadio(ResText(410), "PortraitRB", OrientationL);
  PortraitRB->setChecked(true);
  LandscapeRB = NewRadio(ResText(411), "LandscapeRB", OrientationL);
  PortraitImg = NewLabel({}, "PortraitImg", OrientationL);
  PortraitImg->setPixmap(OrientationPicture(false));
  LandscapeImg = NewLabel({}, "LandscapeImg", OrientationL);
  LandscapeImg->setPixmap(OrientationPicture(true));
  LandscapeImg->hide();
  auto* grid = new QGridLayout(OrientationL);
  grid->addWidget(PortraitRB, 0, 0);
  grid->addWidget(LandscapeRB, 1, 0);
  grid->addWidget(PortraitImg, 0, 1, 2, 1);
  grid->addWidget(LandscapeImg, 0, 1, 2, 1);
  grid->setColumnStretch(0, 1);
  for (QRadioButton* radio : {PortraitRB, LandscapeRB})
    QObject::connect(radio, &QRadioButton::clicked, FWindow.get(),
                     [this] { RunEventHandler([this] { PortraitRBClick(); }); });
}

void TvdxPageSettingsForm::CreateMarginsGroup() {
  MarginsL = new QGroupBox(ResText(409), FWindow.get());
  MarginsL->setObjectName("MarginsL");
  LeftL = NewLabel(ResText(405), "LeftL", MarginsL);
  TopL = NewLabel(ResText(406), "TopL", MarginsL);
  RightL = NewLabel(ResText(407), "RightL", MarginsL);
  BottomL = NewLabel(ResText(408), "BottomL", MarginsL);
  MarginLeftE = NewBox("MarginLeftE", MarginsL);
  MarginTopE = NewBox("MarginTopE", MarginsL);
  MarginRightE = NewBox("MarginRightE", MarginsL);
  MarginBottomE = NewBox("MarginBottomE", MarginsL);
  UnitL3 = NewLabel({}, "UnitL3", MarginsL);
  UnitL4 = NewLabel({}, "UnitL4", MarginsL);
  UnitL5 = NewLabel({}, "UnitL5", MarginsL);
  UnitL6 = NewLabel({}, "UnitL6", MarginsL);
  auto* grid = new QGridLayout(MarginsL);
  const struct {
    QLabel* Label;
    QLineEdit* Box;
    QLabel* Unit;
  } rows[] = {{LeftL, MarginLeftE, UnitL3},
              {TopL, MarginTopE, UnitL4},
              {RightL, MarginRightE, UnitL5},
              {BottomL, MarginBottomE, UnitL6}};
  int row = 0;
  for (const auto& r : rows) {
    // Two margins a line: left and top, then right and bottom.
    const int column = (row % 2) * 3;
    grid->addWidget(r.Label, row / 2, column);
    grid->addWidget(r.Box, row / 2, column + 1);
    grid->addWidget(r.Unit, row / 2, column + 2);
    r.Label->setBuddy(r.Box);
    ++row;
  }
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(5, 1);
}

void TvdxPageSettingsForm::CreateOtherGroup() {
  OtherL = new QGroupBox(ResText(412), FWindow.get());
  OtherL->setObjectName("OtherL");
  ApplyToCurRB = NewRadio(ResText(413), "ApplyToCurRB", OtherL);
  ApplyToCurRB->setChecked(true);
  ApplyToAllRB = NewRadio(ResText(414), "ApplyToAllRB", OtherL);
  auto* column = new QVBoxLayout(OtherL);
  column->addWidget(ApplyToCurRB);
  column->addWidget(ApplyToAllRB);
}

void TvdxPageSettingsForm::LayOut() {
  auto* grid = new QGridLayout;
  grid->addWidget(SizeL, 0, 0);
  grid->addWidget(OrientationL, 0, 1);
  grid->addWidget(MarginsL, 1, 0, 1, 2);
  grid->addWidget(OtherL, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKB);
  buttons->addWidget(CancelB);
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

double TvdxPageSettingsForm::UnitFactor() const {
  // The designer stores 0 to 3; 2 and 3 are shown as centimetres, and so is anything beyond.
  return DisplayUnits == UnitInches ? MmPerInch : MmPerCm;
}

void TvdxPageSettingsForm::ShowMm(QLineEdit* box, double mm) const {
  box->setText(AnsiToQString(FloatToStrShort(mm / UnitFactor())));
}

double TvdxPageSettingsForm::ReadMm(const QLineEdit* box, const QLabel* label) const {
  try {
    return StrToFloatLoose(QStringToAnsi(box->text())) * UnitFactor();
  } catch (const EConvertError& e) {
    throw EConvertError(QStringToAnsi(label->text()) + ": " + e.Message());
  }
}

void TvdxPageSettingsForm::FormShow() {
  Syncing = true;
  DisplayUnits = OwnerReport ? OwnerReport->GetIniFile()->ReadInteger(UnitsSection, "Units", 0) : 0;
  const QString unit = ResText(DisplayUnits == UnitInches ? "uInch" : "uCm");
  for (QLabel* label : {UnitL1, UnitL2, UnitL3, UnitL4, UnitL5, UnitL6}) label->setText(unit);

  SizeCB->clear();
  if (const TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter()) {
    for (const TvdxPrinterItem& paper : printer->PaperList)
      SizeCB->addItem(AnsiToQString(paper.Name), paper.Number);
    int index = printer->IndexOfPaper(EditedPage->PaperSize());
    if (index < 0) index = printer->IndexOfPaper(CustomPaperSize);
    SizeCB->setCurrentIndex(index);
  }
  ShowMm(WidthE, EditedPage->PaperWidth());
  ShowMm(HeightE, EditedPage->PaperHeight());
  ShowMm(MarginLeftE, EditedPage->LeftMargin);
  ShowMm(MarginTopE, EditedPage->TopMargin);
  ShowMm(MarginRightE, EditedPage->RightMargin);
  ShowMm(MarginBottomE, EditedPage->BottomMargin);
  const bool landscape = EditedPage->Orientation() == poLandscape;
  LandscapeRB->setChecked(landscape);
  PortraitRB->setChecked(!landscape);
  PortraitImg->setVisible(!landscape);
  LandscapeImg->setVisible(landscape);
  Syncing = false;
}

void TvdxPageSettingsForm::PortraitRBClick() {
  PortraitImg->setVisible(PortraitRB->isChecked());
  LandscapeImg->setVisible(LandscapeRB->isChecked());
  SizeCBClick();
}

void TvdxPageSettingsForm::SizeCBClick() {
  TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter();
  if (Syncing || !printer) return;
  const int paper = ChosenPaper();
  const TPrinterOrientation orientation = LandscapeRB->isChecked() ? poLandscape : poPortrait;
  // A standard paper has its own size, so only a custom one needs the boxes to hold numbers.
  if (paper == CustomPaperSize)
    printer->SetPageGeometry(paper, ReadMm(HeightE, HeightL), ReadMm(WidthE, WidthL), orientation);
  else
    printer->SetPageGeometry(paper, 0, 0, orientation);
  Syncing = true;
  ShowMm(WidthE, printer->PaperWidthMm);
  ShowMm(HeightE, printer->PaperHeightMm);
  Syncing = false;
}

int TvdxPageSettingsForm::ChosenPaper() const {
  // By number, not by name: the virtual printer's papers have no names, and a printer may give
  // two papers one name.
  const QVariant paper = SizeCB->currentData();
  return paper.isValid() ? paper.toInt() : CustomPaperSize;
}

void TvdxPageSettingsForm::WidthEChange() {
  if (!Syncing) SizeCB->setCurrentIndex(0);
}

bool TvdxPageSettingsForm::ApplyToAll() const { return ApplyToAllRB->isChecked(); }

void TvdxPageSettingsForm::FormHide() {
  const double width = ReadMm(WidthE, WidthL);
  const double height = ReadMm(HeightE, HeightL);
  const double left = ReadMm(MarginLeftE, LeftL);
  const double right = ReadMm(MarginRightE, RightL);
  const double top = ReadMm(MarginTopE, TopL);
  const double bottom = ReadMm(MarginBottomE, BottomL);
  const int paper = ChosenPaper();
  EditedPage->SetOrientation(LandscapeRB->isChecked() ? poLandscape : poPortrait);
  EditedPage->SetPaperWidth(width);
  EditedPage->SetPaperHeight(height);
  EditedPage->SetPaperSize(paper);
  EditedPage->LeftMargin = left;
  EditedPage->RightMargin = right;
  EditedPage->TopMargin = top;
  EditedPage->BottomMargin = bottom;
  EditedPage->AlignChildren();
}

void TvdxPageSettingsForm::OKBClick() {
  RunEventHandler([this] {
    FormHide();
    FWindow->accept();
  });
}

bool TvdxPageSettingsForm::Execute() {
  FormShow();
  return FWindow->exec() == QDialog::Accepted;
}

}  // namespace report
