// The print dialog built in code. Layouts size every caption from its text, since translations
// are longer than the English ones; the pictures of the copies and print modes are drawn here.
#include "report/engine/gui/vdxPrintDialog.h"

#include <QApplication>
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
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <initializer_list>
#include <string>

#include "platform/gui/QtBridge.h"
#include "platform/gui/QtUiService.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/engine/vdxEngineForms.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

// The string table's number 507 and 510 name the character-printer dialog's texts, so the file
// name is asked for under the dialog's own "Print to file" and a filter of its own.
constexpr int PrintToFileTitle = 210;
constexpr const char* PrintToFileFilter = "Printer file (*.prn)|*.prn";
constexpr int PrinterPicture = 2;

// A sheet at r: its page number in the top-left corner, or lines of text without one.
void DrawSheet(QPainter& painter, const QRect& r, const QString& number) {
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(r);
  if (!number.isEmpty()) {
    painter.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, number);
    return;
  }
  painter.setPen(QColor(128, 128, 128));
  for (int y = r.top() + 4; y < r.bottom() - 2; y += 3)
    painter.drawLine(r.left() + 3, y, r.right() - 3, y);
}

// The 64 x 32 pictures of the four print modes: a page on its sheet, a big page over two sheets,
// two small pages on one sheet, a small page grown to the sheet.
QPixmap PrintModePicture(int mode) {
  QPixmap pixmap(64, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  switch (mode) {
    case pmSplit:
      DrawSheet(painter, QRect(2, 2, 26, 28), {});
      DrawSheet(painter, QRect(36, 2, 20, 28), {});
      DrawSheet(painter, QRect(40, 2, 20, 28), {});
      break;
    case pmJoin:
      DrawSheet(painter, QRect(2, 8, 12, 16), {});
      DrawSheet(painter, QRect(16, 8, 12, 16), {});
      DrawSheet(painter, QRect(36, 2, 24, 28), {});
      painter.drawLine(38, 16, 59, 16);
      break;
    case pmScale:
      DrawSheet(painter, QRect(4, 10, 14, 18), {});
      DrawSheet(painter, QRect(36, 2, 22, 28), {});
      break;
    default:
      DrawSheet(painter, QRect(4, 2, 22, 28), {});
      DrawSheet(painter, QRect(36, 2, 22, 28), {});
      break;
  }
  if (mode != pmSplit) {
    painter.setPen(Qt::black);
    painter.drawLine(28, 16, 33, 16);
    painter.drawLine(31, 13, 33, 16);
    painter.drawLine(31, 19, 33, 16);
  }
  return pixmap;
}

// The copies picture: three copies of pages 1 to 3 in sets (collated) or page by page.
class TCopiesBox : public QWidget {
public:
  TCopiesBox(QWidget* parent, QCheckBox* collate) : QWidget(parent), FCollate(collate) {
    setObjectName("CopiesPB");
    setFixedSize(100, 42);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // Collated: two sets of pages 1 to 3; otherwise the two copies of each page together. The
    // sheets fan out to the lower right, each over the one before, so that every number shows.
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const bool collated = FCollate->isChecked();
    const int stacks = collated ? 2 : 3;
    const int sheets = collated ? 3 : 2;
    for (int stack = 0; stack < stacks; ++stack)
      for (int sheet = 0; sheet < sheets; ++sheet) {
        const int left = 2 + stack * (collated ? 44 : 32) + sheet * 9;
        DrawSheet(painter, QRect(left, 2 + sheet * 5, 16, 24),
                  QString::number(collated ? sheet + 1 : stack + 1));
      }
  }
  void mousePressEvent(QMouseEvent*) override { FCollate->toggle(); }

private:
  QCheckBox* FCollate;
};

}  // namespace

TvdxPrintDialog::TvdxPrintDialog(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  FWindow->setObjectName("vdxPrintDialog");
  FWindow->setWindowTitle(ResText(200));
  CreatePrinterGroup();
  CreatePagesGroup();
  CreateCopiesGroup();
  CreateModeGroup();
  CreateOtherGroup();
  NewOkCancel(FWindow.get(), FWindow.get(), OkB, CancelB);
  // A page list that is no list is told while the dialog is still open to mend it.
  QObject::disconnect(OkB, &QPushButton::clicked, FWindow.get(), &QDialog::accept);
  QObject::connect(OkB, &QPushButton::clicked, FWindow.get(), [this] {
    RunEventHandler([this] {
      if (PageNumbersRB->isChecked()) {
        TStringList pages;
        ExpandPageList(QStringToAnsi(PageNumbersE->text()), pages, 1);
      }
      FWindow->accept();
    });
  });
  LayOut();

  TvdxPrinters& printers = GlobalPrinters();
  printers.Refresh();
  const QPixmap printer = ImageListPixmap(GlobalResources().PreviewButtonImages(), PrinterPicture);
  for (const std::string& name : printers.PrinterNames)
    PrintersCB->addItem(printer, AnsiToQString(name));
  PrintersCB->setCurrentIndex(printers.ActiveIndex);
  PrintersCBClick();
  PreviousPrinterIndex = printers.ActiveIndex;
  QObject::connect(PrintersCB, &QComboBox::currentIndexChanged, FWindow.get(),
                   [this] { RunEventHandler([this] { PrintersCBClick(); }); });
  QObject::connect(PrintModeCB, &QComboBox::currentIndexChanged, FWindow.get(),
                   [this] { RunEventHandler([this] { PrintModeCBClick(); }); });
  AddHelpAndDirection(FWindow.get(), "TvdxPrintDialog");
}

TvdxPrintDialog::~TvdxPrintDialog() = default;

void TvdxPrintDialog::CreatePrinterGroup() {
  Label12 = new QGroupBox(ResText(201), FWindow.get());
  Label12->setObjectName("Label12");
  NameL = new QLabel(ResText(212), Label12);
  NameL->setObjectName("NameL");
  PrintersCB = new QComboBox(Label12);
  PrintersCB->setObjectName("PrintersCB");
  PrintersCB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  PrintersCB->setMinimumContentsLength(24);
  NameL->setBuddy(PrintersCB);
  PropButton = new QPushButton(ResText(209), Label12);
  PropButton->setObjectName("PropButton");
  QObject::connect(PropButton, &QPushButton::clicked, FWindow.get(),
                   [this] { RunEventHandler([this] { PropButtonClick(); }); });
  WhereL = new QLabel(ResText(208), Label12);
  WhereL->setObjectName("WhereL");
  WhereL1 = new QLabel(Label12);
  WhereL1->setObjectName("WhereL1");
  FileCB = new QCheckBox(ResText(210), Label12);
  FileCB->setObjectName("FileCB");
  auto* grid = new QGridLayout(Label12);
  grid->addWidget(NameL, 0, 0);
  grid->addWidget(PrintersCB, 0, 1);
  grid->addWidget(PropButton, 0, 2);
  grid->addWidget(WhereL, 1, 0);
  grid->addWidget(WhereL1, 1, 1);
  grid->addWidget(FileCB, 1, 2);
  grid->setColumnStretch(1, 1);
}

void TvdxPrintDialog::CreatePagesGroup() {
  Label1 = new QGroupBox(ResText(202), FWindow.get());
  Label1->setObjectName("Label1");
  AllRB = new QRadioButton(ResText(3), Label1);
  AllRB->setObjectName("AllRB");
  AllRB->setChecked(true);
  CurPageRB = new QRadioButton(ResText(4), Label1);
  CurPageRB->setObjectName("CurPageRB");
  PageNumbersRB = new QRadioButton(ResText(5), Label1);
  PageNumbersRB->setObjectName("PageNumbersRB");
  PageNumbersE = new QLineEdit(Label1);
  PageNumbersE->setObjectName("PageNumbersE");
  DescrL = new QLabel(ResText(9), Label1);
  DescrL->setObjectName("DescrL");
  DescrL->setWordWrap(true);
  DescrL->setMinimumWidth(DescrL->sizeHint().width());
  QObject::connect(qApp, &QApplication::focusChanged, PageNumbersRB,
                   [this](QWidget*, QWidget* now) {
                     if (now == PageNumbersE) PageNumbersRB->setChecked(true);
                   });
  QObject::connect(PageNumbersRB, &QRadioButton::clicked, PageNumbersE, [this] {
    if (FWindow->isVisible()) PageNumbersE->setFocus();
  });
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(PageNumbersRB);
  numbers->addWidget(PageNumbersE, 1);
  auto* column = new QVBoxLayout(Label1);
  column->addWidget(AllRB);
  column->addWidget(CurPageRB);
  column->addLayout(numbers);
  column->addWidget(DescrL);
  column->addStretch();
}

void TvdxPrintDialog::CreateCopiesGroup() {
  Label2 = new QGroupBox(ResText(205), FWindow.get());
  Label2->setObjectName("Label2");
  CopiesL = new QLabel(ResText(203), Label2);
  CopiesL->setObjectName("CopiesL");
  CopiesE = new QSpinBox(Label2);
  CopiesE->setObjectName("CopiesE");
  CopiesE->setRange(1, 9999);
  CopiesL->setBuddy(CopiesE);
  CollateCB = new QCheckBox(ResText(204), Label2);
  CollateCB->setObjectName("CollateCB");
  CollateCB->setChecked(true);
  CopiesPB = new TCopiesBox(Label2, CollateCB);
  QObject::connect(CollateCB, &QCheckBox::toggled, CopiesPB, [this] { CopiesPB->update(); });
  auto* count = new QHBoxLayout;
  count->addWidget(CopiesL);
  count->addWidget(CopiesE);
  count->addStretch();
  auto* collate = new QHBoxLayout;
  collate->addWidget(CopiesPB);
  collate->addWidget(CollateCB);
  collate->addStretch();
  auto* column = new QVBoxLayout(Label2);
  column->addLayout(count);
  column->addLayout(collate);
  column->addStretch();
}

void TvdxPrintDialog::CreateModeGroup() {
  ScaleGB = new QGroupBox(ResText(213), FWindow.get());
  ScaleGB->setObjectName("ScaleGB");
  PrintModeCB = new QComboBox(ScaleGB);
  PrintModeCB->setObjectName("PrintModeCB");
  PrintModeCB->setIconSize(QSize(64, 32));
  int mode = pmDefault;
  for (const char* name : {"pmDefault", "pmSplit", "pmJoin", "pmScale"})
    PrintModeCB->addItem(PrintModePicture(mode++), ResText(name));
  PagSizeL = new QLabel(ResText(214), ScaleGB);
  PagSizeL->setObjectName("PagSizeL");
  PagPageSizeCB = new QComboBox(ScaleGB);
  PagPageSizeCB->setObjectName("PagPageSizeCB");
  PagPageSizeCB->setEnabled(false);
  PagSizeL->setBuddy(PagPageSizeCB);
  auto* column = new QVBoxLayout(ScaleGB);
  column->addWidget(PrintModeCB);
  column->addWidget(PagSizeL);
  column->addWidget(PagPageSizeCB);
  column->addStretch();
}

void TvdxPrintDialog::CreateOtherGroup() {
  OtherGB = new QGroupBox(ResText(207), FWindow.get());
  OtherGB->setObjectName("OtherGB");
  auto* form = new QFormLayout(OtherGB);
  auto addList = [this, form](QLabel*& label, const char* labelName, int caption, QComboBox*& list,
                              const char* listName, std::initializer_list<const char*> entries) {
    label = new QLabel(ResText(caption), OtherGB);
    label->setObjectName(labelName);
    list = new QComboBox(OtherGB);
    list->setObjectName(listName);
    for (const char* entry : entries) list->addItem(ResText(entry));
    label->setBuddy(list);
    form->addRow(label, list);
  };
  addList(PrintL, "PrintL", 206, PrintPagesCB, "PrintPagesCB", {"ppAll", "ppOdd", "ppEven"});
  addList(OrderL, "OrderL", 211, OrderCB, "OrderCB", {"poDirect", "poReverse"});
  addList(DuplexL, "DuplexL", 216, DuplexCB, "DuplexCB",
          {"dupDefault", "dupVert", "dupHorz", "dupSimpl"});
}

void TvdxPrintDialog::LayOut() {
  auto* grid = new QGridLayout;
  grid->addWidget(Label12, 0, 0, 1, 2);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(Label2, 1, 1);
  grid->addWidget(ScaleGB, 2, 0);
  grid->addWidget(OtherGB, 2, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TvdxPrintDialog::PrintersCBClick() {
  const int sheet = PagPageSizeCB->currentIndex();
  const int remembered = sheet > 0 ? PagPageSizeCB->itemData(sheet).toInt() : DMPAPER_USER;
  TvdxPrinters& printers = GlobalPrinters();
  if (PrintersCB->count() > 0) printers.SetPrinterIndex(PrintersCB->currentIndex());
  TvdxCustomPrinter* printer = printers.GetActivePrinter();
  WhereL1->setText(printer ? AnsiToQString(printer->PortName) : QString());
  PagPageSizeCB->clear();
  PagPageSizeCB->addItem(ResText("pgDefault"), DMPAPER_USER);
  if (printer)
    for (const TvdxPrinterItem& paper : printer->PaperList)
      if (paper.Number != DMPAPER_USER)
        PagPageSizeCB->addItem(AnsiToQString(paper.Name), paper.Number);
  PagPageSizeCB->setCurrentIndex(SheetIndex(remembered));
}

int TvdxPrintDialog::SheetIndex(int paper) const {
  if (paper == DMPAPER_USER) return 0;
  const int index = PagPageSizeCB->findData(paper);
  return index < 0 ? 0 : index;
}

void TvdxPrintDialog::PrintModeCBClick() {
  if (PrintModeCB->currentIndex() == pmDefault) {
    PagPageSizeCB->setCurrentIndex(0);
    PagPageSizeCB->setEnabled(false);
    return;
  }
  PagPageSizeCB->setEnabled(true);
  if (PagPageSizeCB->currentIndex() == 0)
    PagPageSizeCB->setCurrentIndex(PagPageSizeCB->findData(DMPAPER_A4));
}

void TvdxPrintDialog::PropButtonClick() {
  TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter();
  if (!printer) return;
  printer->ShowPropertiesDialog();
  // The device's duplex values are one above the modes but for simplex, which is the last mode.
  const int device = printer->ChosenDuplex;
  const int mode = device == DMDUP_SIMPLEX ? int(dmSimplex) : device - 1;
  if (mode < dmVertical || mode > dmSimplex) return;
  DuplexChoice = TvdxDuplexMode(mode);
  DuplexCB->setCurrentIndex(mode);
}

void TvdxPrintDialog::FormShow() {
  const TvdxPrintOptions& options = *TargetReport->PrintOptions();
  CopiesE->setValue(options.Copies);
  CollateCB->setChecked(options.Collate);
  PageNumbersE->setText(AnsiToQString(options.PageNumbers));
  if (!options.PageNumbers.empty()) PageNumbersRB->setChecked(true);
  PrintPagesCB->setCurrentIndex(options.PrintPages);
  OrderCB->setCurrentIndex(options.Reverse ? 1 : 0);
  PrintModeCB->setCurrentIndex(options.PrintMode);
  DuplexCB->setCurrentIndex(DuplexChoice);
  PrintModeCBClick();
  if (options.PrintMode != pmDefault)
    PagPageSizeCB->setCurrentIndex(SheetIndex(options.PrintOnSheet));
}

bool TvdxPrintDialog::Execute() {
  FormShow();
  return FormHide(FWindow->exec() == QDialog::Accepted);
}

bool TvdxPrintDialog::ChooseOutputFile() {
  TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter();
  TFileDialogOptions file;
  file.Kind = TFileDialogKind::Save;
  file.Title = GetResourceText(PrintToFileTitle);
  file.Filter = PrintToFileFilter;
  if (!UiService().FileDialog(TargetReport, file)) return false;
  if (printer) printer->OutputFile = ChangeFileExt(file.FileName, ".prn");
  return true;
}

bool TvdxPrintDialog::FormHide(bool ok) {
  TvdxPrinters& printers = GlobalPrinters();
  if (ok) {
    if (TvdxCustomPrinter* printer = printers.GetActivePrinter()) printer->OutputFile.clear();
    if (FileCB->isChecked()) ok = ChooseOutputFile();
  }
  // A cancelled file name cancels the print too, and a cancelled print changes nothing.
  if (!ok) {
    printers.SetPrinterIndex(PreviousPrinterIndex);
    return false;
  }
  TvdxPrintOptions& options = *TargetReport->PrintOptions();
  const QString copies = CopiesE->cleanText();
  options.Copies = copies.isEmpty() ? 1 : copies.toInt();
  options.Collate = CollateCB->isChecked();
  if (AllRB->isChecked())
    options.PageNumbers.clear();
  else if (CurPageRB->isChecked())
    options.PageNumbers =
        IntToStr(TargetReport->PreviewPages() ? TargetReport->PreviewPages()->PreviewPageNo : 1);
  else
    options.PageNumbers = QStringToAnsi(PageNumbersE->text());
  options.PrintPages = TvdxPrintPages(PrintPagesCB->currentIndex());
  DuplexChoice = TvdxDuplexMode(DuplexCB->currentIndex());
  options.Reverse = OrderCB->currentIndex() == 1;
  options.PrintMode = TvdxPrintMode(PrintModeCB->currentIndex());
  const int sheet = PagPageSizeCB->currentIndex();
  options.PrintOnSheet = sheet < 0 ? DMPAPER_USER : PagPageSizeCB->itemData(sheet).toInt();
  return true;
}

namespace {

class TQtEngineForms : public TvdxEngineForms {
public:
  bool ExecutePrintDialog(TvdxReport& report, TvdxDuplexMode& duplex) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
      return TvdxEngineForms::ExecutePrintDialog(report, duplex);
    // The dialog belongs to the preview it is asked from: the report's owners may lead to a
    // window hidden behind the modal preview, where nobody could reach the dialog.
    auto* preview = dynamic_cast<QWidget*>(report.Preview());
    TvdxPrintDialog dialog(preview ? preview : TQtUiService::OwnerWindow(&report));
    dialog.TargetReport = &report;
    dialog.DuplexChoice = duplex;
    if (!dialog.Execute()) return false;
    duplex = dialog.DuplexChoice;
    return true;
  }
};

TQtEngineForms& QtEngineForms() {
  static TQtEngineForms forms;
  return forms;
}

}  // namespace

void RegisterReportEngineForms() { SetVdxEngineForms(&QtEngineForms()); }

void UnregisterReportEngineForms() {
  if (&VdxEngineForms() == &QtEngineForms()) SetVdxEngineForms(nullptr);
}

}  // namespace report
