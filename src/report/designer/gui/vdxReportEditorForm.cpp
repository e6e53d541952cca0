// The report settings dialog built in code. The printer rows are drawn as the other owner-drawn
// lists of the designer: the preview button picture at 2 and the text at 24. OK is not the
// default button on the inheritance page, so that Enter in the path edit only changes the folder.
#include "report/designer/gui/vdxReportEditorForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/gui/Dialogs.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/designer/gui/vdxPictureEditorForm.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr int PrinterImage = 2;
constexpr int TemplateImage = 5;
constexpr int PrinterRowHeight = 19;
constexpr int PictureSize = 64;
constexpr QRgb PresetPasswordGrey = 0x808080;
constexpr const char* BrowseTitle = "Select folder";

// The row's text is Qt::DisplayRole; the drawn one, with the port, Qt::UserRole.
class TPrinterDelegate : public QStyledItemDelegate {
public:
  TPrinterDelegate(QObject* parent, int rowHeight)
      : QStyledItemDelegate(parent), FRowHeight(rowHeight) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const QPixmap image = ImageListPixmap(GlobalResources().PreviewButtonImages(), PrinterImage);
    painter->drawPixmap(option.rect.left() + 2,
                        option.rect.top() + (option.rect.height() - image.height()) / 2, image);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::UserRole).toString());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (FRowHeight > 0) size.setHeight(FRowHeight);
    return size;
  }

private:
  int FRowHeight;
};

std::string EditText(const QLineEdit* edit) { return QStringToAnsi(edit->text()); }

}  // namespace

TvdxReportEditorForm::TvdxReportEditorForm(TvdxDesignerForm& designer)
    : FWindow(std::make_unique<QDialog>(DialogOwner(&designer))), FDesigner(designer) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxReportEditorForm");
  w->setWindowTitle(ResText(4700));
  PageControl = new QTabWidget(w);
  PageControl->setObjectName("PageControl");
  GeneralTS = CreateGeneralPage();
  InheritTS = CreateInheritPage();
  DescTS = CreateDescriptionPage();
  PageControl->addTab(GeneralTS, ResText(4701));
  PageControl->addTab(InheritTS, ResText(4728));
  PageControl->addTab(DescTS, ResText(4709));
  NewOkCancel(w, w, OkB, CancelB);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* column = new QVBoxLayout(w);
  column->addWidget(PageControl, 1);
  column->addLayout(buttons);
  QObject::connect(PageControl, &QTabWidget::currentChanged, w, [this](int index) {
    OkB->setDefault(PageControl->widget(index) != InheritTS);
    OkB->setAutoDefault(PageControl->widget(index) != InheritTS);
  });
  AddHelpAndDirection(w, "TvdxReportEditorForm");
}

TvdxReportEditorForm::~TvdxReportEditorForm() = default;

QWidget* TvdxReportEditorForm::CreateGeneralPage() {
  auto* page = new QWidget(PageControl);
  page->setObjectName("GeneralTS");
  QGroupBox* printers = NewGroup(page, "PrintersGB", 4702);
  PrintersLB = new QListWidget(printers);
  PrintersLB->setObjectName("PrintersLB");
  PrintersLB->setItemDelegate(
      new TPrinterDelegate(PrintersLB, PrintersLB->logicalDpiY() > 96 ? PrinterRowHeight : 0));
  CopiesE = NewEdit(printers, "CopiesE");
  CollateCB = NewCheckBox(printers, "CollateCB", 4706);
  auto* printerGrid = new QGridLayout(printers);
  printerGrid->addWidget(PrintersLB, 0, 0, 1, 3);
  printerGrid->addWidget(new QLabel(ResText(4703), printers), 1, 0);
  printerGrid->addWidget(CopiesE, 1, 1);
  printerGrid->addWidget(CollateCB, 1, 2);

  QGroupBox* general = NewGroup(page, "GeneralGB", 4704);
  DoublePassCB = NewCheckBox(general, "DoublePassCB", 4707);
  PrintIfEmptyCB = NewCheckBox(general, "PrintIfEmptyCB", 4708);
  PasswordE = NewEdit(general, "PasswordE");
  PasswordE->setEchoMode(QLineEdit::Password);
  auto* generalGrid = new QGridLayout(general);
  generalGrid->addWidget(DoublePassCB, 0, 0, 1, 2);
  generalGrid->addWidget(PrintIfEmptyCB, 1, 0, 1, 2);
  generalGrid->addWidget(new QLabel(ResText(4705), general), 2, 0);
  generalGrid->addWidget(PasswordE, 2, 1);

  auto* column = new QVBoxLayout(page);
  column->addWidget(printers, 1);
  column->addWidget(general);
  return page;
}

QWidget* TvdxReportEditorForm::CreateInheritPage() {
  auto* page = new QWidget(PageControl);
  page->setObjectName("InheritTS");
  QGroupBox* group = NewGroup(page, "InheritGB", 4723);
  InheritStateL = new QLabel(group);
  InheritStateL->setObjectName("InheritStateL");
  DontChangeRB = NewRadio(group, "DontChangeRB", 4725);
  DetachRB = NewRadio(group, "DetachRB", 4726);
  InheritRB = NewRadio(group, "InheritRB", 4727);
  InheritLV = new QListWidget(group);
  InheritLV->setObjectName("InheritLV");
  InheritLV->setViewMode(QListView::IconMode);
  InheritLV->setIconSize(QSize(32, 32));
  InheritLV->setResizeMode(QListView::Adjust);
  InheritLV->setMovement(QListView::Static);
  PathE = NewEdit(group, "PathE");
  BrowseB = new QPushButton("...", group);
  BrowseB->setObjectName("BrowseB");
  BrowseB->setAutoDefault(false);
  auto* path = new QHBoxLayout;
  path->addWidget(new QLabel(ResText(4729), group));
  path->addWidget(PathE, 1);
  path->addWidget(BrowseB);
  auto* column = new QVBoxLayout(group);
  column->addWidget(InheritStateL);
  column->addWidget(new QLabel(ResText(4724), group));
  for (QWidget* radio : std::initializer_list<QWidget*>{DontChangeRB, DetachRB, InheritRB})
    column->addWidget(radio);
  column->addWidget(InheritLV, 1);
  column->addLayout(path);
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->addWidget(group);

  QObject::connect(PathE, &QLineEdit::returnPressed, page,
                   [this] { RunEventHandler([this] { PathEntered(); }); });
  QObject::connect(BrowseB, &QPushButton::clicked, page,
                   [this] { RunEventHandler([this] { BrowseBClick(); }); });
  return page;
}

QWidget* TvdxReportEditorForm::CreateDescriptionPage() {
  auto* page = new QWidget(PageControl);
  page->setObjectName("DescTS");
  QGroupBox* description = NewGroup(page, "DescriptionGB", 4720);
  NameE = NewEdit(description, "NameE");
  DescriptionE = new QPlainTextEdit(description);
  DescriptionE->setObjectName("DescriptionE");
  PictureImg = new QLabel(description);
  PictureImg->setObjectName("PictureImg");
  PictureImg->setFixedSize(PictureSize, PictureSize);
  PictureImg->setFrameShape(QFrame::Box);
  PictureImg->setAlignment(Qt::AlignCenter);
  PictureB = new QPushButton(ResText(4722), description);
  PictureB->setObjectName("PictureB");
  PictureB->setAutoDefault(false);
  AuthorE = NewEdit(description, "AuthorE");
  auto* grid = new QGridLayout(description);
  grid->addWidget(new QLabel(ResText(4710), description), 0, 0);
  grid->addWidget(NameE, 0, 1, 1, 2);
  grid->addWidget(new QLabel(ResText(4711), description), 1, 0, Qt::AlignTop);
  grid->addWidget(DescriptionE, 1, 1, 1, 2);
  grid->addWidget(new QLabel(ResText(4712), description), 2, 0, Qt::AlignTop);
  grid->addWidget(PictureImg, 2, 1);
  grid->addWidget(PictureB, 2, 2, Qt::AlignTop | Qt::AlignLeft);
  grid->addWidget(new QLabel(ResText(4713), description), 3, 0);
  grid->addWidget(AuthorE, 3, 1, 1, 2);

  QGroupBox* version = NewGroup(page, "VersionGB", 4721);
  MajorE = NewEdit(version, "MajorE");
  MinorE = NewEdit(version, "MinorE");
  ReleaseE = NewEdit(version, "ReleaseE");
  BuildE = NewEdit(version, "BuildE");
  CreatedL = new QLabel(version);
  CreatedL->setObjectName("CreatedL");
  ModifiedL = new QLabel(version);
  ModifiedL->setObjectName("ModifiedL");
  auto* versionGrid = new QGridLayout(version);
  const std::pair<int, QWidget*> fields[] = {{4714, MajorE}, {4715, MinorE},   {4716, ReleaseE},
                                             {4717, BuildE}, {4718, CreatedL}, {4719, ModifiedL}};
  int row = 0;
  for (const auto& [label, field] : fields) {
    versionGrid->addWidget(new QLabel(ResText(label), version), row / 2, (row % 2) * 2);
    versionGrid->addWidget(field, row / 2, (row % 2) * 2 + 1);
    ++row;
  }

  auto* column = new QVBoxLayout(page);
  column->addWidget(description, 1);
  column->addWidget(version);
  QObject::connect(PictureB, &QPushButton::clicked, page,
                   [this] { RunEventHandler([this] { PictureBClick(); }); });
  return page;
}

int TvdxReportEditorForm::ShowModal() {
  const int result = ShowEditorModal(
      *FWindow, [this] { FormShow(); }, [this](int r) { FormHide(r); });
  if (result != mrOk) return mrCancel;
  try {
    FModel.Apply(*FDesigner.Report, FDesigner);
  } catch (const EConvertError& e) {
    ShowErrorBox(e.Message());
    return mrCancel;
  }
  return mrOk;
}

void TvdxReportEditorForm::FormShow() {
  FModel.Show(*FDesigner.Report);
  PrintersLB->clear();
  for (const TvdxPrinterRow& row : FModel.Printers) {
    auto* item = new QListWidgetItem(AnsiToQString(row.Name), PrintersLB);
    item->setData(Qt::UserRole, AnsiToQString(row.Text));
  }
  PrintersLB->setCurrentRow(FModel.PrinterIndex);
  CollateCB->setChecked(FModel.Collate);
  CopiesE->setText(AnsiToQString(FModel.Copies));
  DoublePassCB->setChecked(FModel.DoublePass);
  PrintIfEmptyCB->setChecked(FModel.PrintIfEmpty);
  PasswordE->setEnabled(!FModel.PasswordPreset);
  QPalette palette;
  if (FModel.PasswordPreset) palette.setColor(QPalette::Base, QColor(PresetPasswordGrey));
  PasswordE->setPalette(palette);
  PasswordE->setText(AnsiToQString(FModel.Password));

  InheritStateL->setText(AnsiToQString(FModel.InheritState));
  DetachRB->setEnabled(FModel.CanDetach);
  DontChangeRB->setChecked(true);
  FillTemplates();

  NameE->setText(AnsiToQString(FModel.Name));
  AuthorE->setText(AnsiToQString(FModel.Author));
  DescriptionE->setPlainText(AnsiToQString(FModel.Description));
  ShowPicture();
  MajorE->setText(AnsiToQString(FModel.VersionMajor));
  MinorE->setText(AnsiToQString(FModel.VersionMinor));
  ReleaseE->setText(AnsiToQString(FModel.VersionRelease));
  BuildE->setText(AnsiToQString(FModel.VersionBuild));
  CreatedL->setText(AnsiToQString(FModel.Created));
  ModifiedL->setText(AnsiToQString(FModel.Modified));
}

void TvdxReportEditorForm::FormHide(int result) {
  if (result != mrOk) return;
  FModel.PrinterIndex = PrintersLB->currentRow();
  FModel.Collate = CollateCB->isChecked();
  FModel.Copies = EditText(CopiesE);
  FModel.DoublePass = DoublePassCB->isChecked();
  FModel.PrintIfEmpty = PrintIfEmptyCB->isChecked();
  FModel.Password = EditText(PasswordE);
  FModel.Inherit = DetachRB->isChecked()    ? TvdxInheritAction::Detach
                   : InheritRB->isChecked() ? TvdxInheritAction::Inherit
                                            : TvdxInheritAction::DontChange;
  const QListWidgetItem* chosen = InheritLV->currentItem();
  FModel.TemplateIndex = chosen && chosen->isSelected() ? chosen->data(Qt::UserRole).toInt() : -1;
  FModel.Name = EditText(NameE);
  FModel.Author = EditText(AuthorE);
  FModel.Description = QStringToAnsi(DescriptionE->toPlainText());
  FModel.VersionMajor = EditText(MajorE);
  FModel.VersionMinor = EditText(MinorE);
  FModel.VersionRelease = EditText(ReleaseE);
  FModel.VersionBuild = EditText(BuildE);
}

void TvdxReportEditorForm::FillTemplates() {
  PathE->setText(AnsiToQString(FDesigner.TemplateDir));
  TStringList files;
  FDesigner.GetTemplateList(files);
  FModel.FillTemplates(files);
  InheritLV->clear();
  const QIcon icon(ImageListPixmap(GlobalResources().WizardImages(), TemplateImage));
  for (size_t i = 0; i < FModel.TemplateNames.size(); ++i) {
    auto* item = new QListWidgetItem(icon, AnsiToQString(FModel.TemplateNames[i]), InheritLV);
    item->setData(Qt::UserRole, int(i));
  }
}

void TvdxReportEditorForm::PathEntered() {
  const std::string folder = EditText(PathE);
  if (!DirectoryExists(folder)) return;
  FDesigner.TemplateDir = folder;
  FillTemplates();
}

void TvdxReportEditorForm::BrowseBClick() {
  std::string folder = EditText(PathE);
  if (!BrowseForFolder(folder, BrowseTitle)) return;
  FDesigner.TemplateDir = folder;
  FillTemplates();
}

void TvdxReportEditorForm::PictureBClick() {
  TPicture picture;
  picture.Assign(FModel.Picture());
  if (!FDesigner.EditPicture(picture)) return;
  FModel.Picture().Assign(picture);
  ShowPicture();
}

void TvdxReportEditorForm::ShowPicture() {
  PictureImg->setPixmap(PicturePixmap(FModel.Picture(), PictureImg->contentsRect().size()));
}

}  // namespace report
