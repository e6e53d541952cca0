// The Excel export dialog built in code. Captions come from the string tables and layouts size
// them from their texts, since translations are longer than the English ones.
#include "report/export/gui/vdxExportBIFFDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/export/gui/vdxExportDialogParts.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportFile.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, int caption) {
  auto* label = new QLabel(ResText(caption), parent);
  label->setObjectName(name);
  return label;
}

// The chunk box's text as a row count: 0 when it is no number or negative.
int32_t ChunkRows(const QString& text) {
  const int32_t rows = StrToIntDef(QStringToAnsi(text.trimmed()), 0);
  return rows > 0 ? rows : 0;
}

}  // namespace

TvdxBIFFExportDialog::TvdxBIFFExportDialog(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  FWindow->setObjectName("vdxBIFFExportDialog");
  FWindow->setWindowTitle(ResText(9182));
  PageControl = new QTabWidget(FWindow.get());
  PageControl->setObjectName("PageControl");
  CreateGeneralPage();
  CreateInfoPage();
  CreateProtectionPage();
  CreateOptionsPage();
  NewOkCancel(FWindow.get(), FWindow.get(), OkB, CancelB);
  // OK closes the window only when the password is confirmed.
  QObject::disconnect(OkB, &QPushButton::clicked, FWindow.get(), &QDialog::accept);
  QObject::connect(OkB, &QPushButton::clicked, FWindow.get(), [this] {
    if (ConfirmPassword()) FWindow->accept();
  });
  LayOut();
  AddHelpAndDirection(FWindow.get(), "TvdxBIFFExportDialog");
}

TvdxBIFFExportDialog::~TvdxBIFFExportDialog() = default;

void TvdxBIFFExportDialog::CreateGeneralPage() {
  tsGeneral = NewPage(PageControl, "tsGeneral", 9173);
  FPageRange = std::make_unique<TvdxPageRangeGroup>(tsGeneral);
  gbGroup = NewGroup(tsGeneral, "gbGroup", 9157);
  rbOriginal = NewRadio(gbGroup, "rbOriginal", 9158);
  rbOriginal->setChecked(true);
  rbSingle = NewRadio(gbGroup, "rbSingle", 9156);
  rbChunks = NewRadio(gbGroup, "rbChunks", 9159);
  edChunk = NewEdit(gbGroup, "edChunk");
  auto* chunks = new QHBoxLayout;
  chunks->addWidget(rbChunks);
  chunks->addWidget(edChunk);
  auto* grouping = new QVBoxLayout(gbGroup);
  grouping->addWidget(rbOriginal);
  grouping->addWidget(rbSingle);
  grouping->addLayout(chunks);
  grouping->addStretch();
  OpenCB = NewCheckBox(tsGeneral, "OpenCB", 8706);
  cbAutoCreateFile = NewCheckBox(tsGeneral, "cbAutoCreateFile", 9152);

  auto* groups = new QHBoxLayout;
  groups->addWidget(FPageRange->Group, 1);
  groups->addWidget(gbGroup, 1);
  auto* column = new QVBoxLayout(tsGeneral);
  column->addLayout(groups);
  column->addWidget(OpenCB);
  column->addWidget(cbAutoCreateFile);
  column->addStretch();
}

void TvdxBIFFExportDialog::CreateInfoPage() {
  tsInfo = NewPage(PageControl, "tsInfo", 9174);
  auto* form = new QFormLayout(tsInfo);
  const auto row = [&](QLabel*& label, const char* labelName, int caption, QLineEdit*& edit,
                       const char* editName) {
    label = NewLabel(tsInfo, labelName, caption);
    edit = NewEdit(tsInfo, editName);
    edit->setMinimumWidth(280);
    label->setBuddy(edit);
    form->addRow(label, edit);
  };
  row(lbTitle, "lbTitle", 9171, edTitle, "edTitle");
  row(lbAuthor, "lbAuthor", 9162, edAuthor, "edAuthor");
  row(lbKeywords, "lbKeywords", 9164, edKeywords, "edKeywords");
  row(lbRevision, "lbRevision", 9165, edRevision, "edRevision");
  row(lbAppName, "lbAppName", 9167, edAppName, "edAppName");
  row(lbSubject, "lbSubject", 9168, edSubject, "edSubject");
  row(lbCategory, "lbCategory", 9169, edCategory, "edCategory");
  row(lbCompany, "lbCompany", 9170, edCompany, "edCompany");
  row(lbManager, "lbManager", 9172, edManager, "edManager");
  row(lbComment, "lbComment", 9163, edComment, "edComment");
}

void TvdxBIFFExportDialog::CreateProtectionPage() {
  tsProt = NewPage(PageControl, "tsProt", 9175);
  lbPass = NewLabel(tsProt, "lbPass", 9176);
  edPass1 = NewEdit(tsProt, "edPass1");
  lbPassInfo = NewLabel(tsProt, "lbPassInfo", 9177);
  lbPassInfo->setWordWrap(true);
  lbPassInfo->setMinimumSize(lbPassInfo->sizeHint());
  lbPassConf = NewLabel(tsProt, "lbPassConf", 9178);
  edPass2 = NewEdit(tsProt, "edPass2");
  auto* form = new QFormLayout;
  for (const auto& [label, edit] : {std::pair{lbPass, edPass1}, std::pair{lbPassConf, edPass2}}) {
    edit->setEchoMode(QLineEdit::Password);
    // The workbook's password is at most 255 characters long.
    edit->setMaxLength(255);
    label->setBuddy(edit);
    form->addRow(label, edit);
  }
  auto* column = new QVBoxLayout(tsProt);
  column->addLayout(form);
  column->addWidget(lbPassInfo);
  column->addStretch();
}

void TvdxBIFFExportDialog::CreateOptionsPage() {
  TabSheet1 = NewPage(PageControl, "TabSheet1", 9153);
  cbPreciseQuality = NewCheckBox(TabSheet1, "cbPreciseQuality", 8502);
  cbPictures = NewCheckBox(TabSheet1, "cbPictures", 8002);
  cbGridLines = NewCheckBox(TabSheet1, "cbGridLines", 9155);
  cbFit = NewCheckBox(TabSheet1, "cbFit", 9181);
  cbDelEmptyRows = NewCheckBox(TabSheet1, "cbDelEmptyRows", 9183);
  cbFormulas = NewCheckBox(TabSheet1, "cbFormulas", 9184);
  auto* column = new QVBoxLayout(TabSheet1);
  for (QWidget* box :
       {cbPreciseQuality, cbPictures, cbGridLines, cbFit, cbDelEmptyRows, cbFormulas})
    column->addWidget(box);
  column->addStretch();
}

void TvdxBIFFExportDialog::LayOut() {
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->addWidget(PageControl);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TvdxBIFFExportDialog::Fill(TvdxBIFFExport& filter) {
  if (filter.ExportToTemp) {
    OpenCB->setEnabled(false);
    filter.OpenAfterExport = false;
  }
  SaveFileName = ExportSaveFileName(filter);
  FPageRange->Fill(filter);
  if (filter.SingleSheet)
    rbSingle->setChecked(true);
  else if (filter.ChunkSize() > 0)
    rbChunks->setChecked(true);
  else
    rbOriginal->setChecked(true);
  edChunk->setText("50");
  OpenCB->setChecked(filter.OpenAfterExport);
  cbPreciseQuality->setChecked(filter.Inaccuracy <= 2);
  cbPictures->setChecked(filter.Pictures);
  cbGridLines->setChecked(filter.GridLines);
  cbFit->setChecked(filter.FitPages);
  cbDelEmptyRows->setChecked(filter.DeleteEmptyRows);
  cbFormulas->setChecked(filter.ExportFormulas);
  const std::pair<QLineEdit*, const std::string*> texts[] = {
      {edTitle, &filter.Title},       {edAuthor, &filter.Author},   {edKeywords, &filter.Keywords},
      {edRevision, &filter.Revision}, {edAppName, &filter.AppName}, {edSubject, &filter.Subject},
      {edCategory, &filter.Category}, {edCompany, &filter.Company}, {edManager, &filter.Manager},
      {edComment, &filter.Comment}};
  for (const auto& [edit, text] : texts) edit->setText(AnsiToQString(*text));
  edPass1->clear();
  edPass2->clear();
}

bool TvdxBIFFExportDialog::ConfirmPassword() const {
  if (edPass1->text() == edPass2->text()) return true;
  ShowErrorBox(GetResourceText(9179));
  return false;
}

void TvdxBIFFExportDialog::Apply(TvdxBIFFExport& filter) const {
  FPageRange->Apply(filter);
  filter.OpenAfterExport = OpenCB->isChecked();
  filter.GridLines = cbGridLines->isChecked();
  filter.SingleSheet = rbSingle->isChecked();
  filter.FitPages = cbFit->isChecked();
  filter.Pictures = cbPictures->isChecked();
  filter.DeleteEmptyRows = cbDelEmptyRows->isChecked();
  filter.ExportFormulas = cbFormulas->isChecked();
  const std::pair<QLineEdit*, std::string*> texts[] = {
      {edTitle, &filter.Title},       {edAuthor, &filter.Author},   {edKeywords, &filter.Keywords},
      {edRevision, &filter.Revision}, {edAppName, &filter.AppName}, {edSubject, &filter.Subject},
      {edCategory, &filter.Category}, {edCompany, &filter.Company}, {edManager, &filter.Manager},
      {edComment, &filter.Comment}};
  for (const auto& [edit, text] : texts) *text = QStringToAnsi(edit->text());
  filter.SetPassword(edPass1->text().toStdU16String());
  filter.SetChunkSize(rbChunks->isChecked() ? ChunkRows(edChunk->text()) : 0);
  filter.Inaccuracy = cbPreciseQuality->isChecked() ? 2 : 10;
}

bool TvdxBIFFExportDialog::ChooseFile(TvdxBIFFExport& filter) {
  if (filter.ExportToTemp) return true;
  if (!cbAutoCreateFile->isChecked()) return ChooseExportFile(filter, SaveFileName);
  filter.FileName = NewTempExportFileName(filter.DefaultExt);
  return true;
}

int TvdxBIFFExportDialog::Execute(TvdxBIFFExport& filter) {
  Fill(filter);
  if (FWindow->exec() != QDialog::Accepted) return mrCancel;
  Apply(filter);
  return ChooseFile(filter) ? mrOk : mrCancel;
}

}  // namespace report
