// The PDF export dialog built in code. Captions come from the string tables and layouts size
// them from their texts, since translations are longer than the English ones.
#include "report/export/gui/vdxExportPDFDialog.h"

#include <QApplication>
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
#include <initializer_list>
#include <string>

#include "platform/gui/QtBridge.h"
#include "platform/gui/QtUiService.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/export/gui/vdxExportBIFFDialog.h"
#include "report/export/gui/vdxExportDialogParts.h"
#include "report/export/gui/vdxExportRTFDialog.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportForms.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportRTF.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

QString WideToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

TvdxPDFExportDialog::TvdxPDFExportDialog(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  FWindow->setObjectName("vdxPDFExportDialog");
  FWindow->setWindowTitle(ResText(8700));
  PageControl1 = new QTabWidget(FWindow.get());
  PageControl1->setObjectName("PageControl1");
  CreateExportPage();
  CreateInfoPage();
  CreateSecurityPage();
  CreateViewerPage();
  NewOkCancel(FWindow.get(), FWindow.get(), OkB, CancelB);
  LayOut();
  AddHelpAndDirection(FWindow.get(), "TvdxPDFExportDialog");
}

TvdxPDFExportDialog::~TvdxPDFExportDialog() = default;

void TvdxPDFExportDialog::CreateExportPage() {
  ExportPage = NewPage(PageControl1, "ExportPage", 107);
  OpenCB = NewCheckBox(ExportPage, "OpenCB", 8706, true);
  GroupQuality = NewGroup(ExportPage, "GroupQuality", 8);
  Label2 = new QLabel("JPEG Quality", GroupQuality);
  Label2->setObjectName("Label2");
  CompressedCB = NewCheckBox(GroupQuality, "CompressedCB", 8701, true);
  EmbeddedCB = NewCheckBox(GroupQuality, "EmbeddedCB", 8702, true);
  PrintOptCB = NewCheckBox(GroupQuality, "PrintOptCB", 8703);
  OutlineCB = NewCheckBox(GroupQuality, "OutlineCB", 8704, true);
  BackgrCB = NewCheckBox(GroupQuality, "BackgrCB", 8705, true);
  Quality = NewEdit(GroupQuality, "Quality");
  Quality->setText("100");
  Label2->setBuddy(Quality);
  auto* quality = new QHBoxLayout;
  quality->addWidget(Label2);
  quality->addWidget(Quality);
  quality->addStretch();
  auto* options = new QVBoxLayout(GroupQuality);
  for (QWidget* box : {CompressedCB, EmbeddedCB, PrintOptCB, OutlineCB, BackgrCB})
    options->addWidget(box);
  options->addLayout(quality);

  FPageRange = std::make_unique<TvdxPageRangeGroup>(ExportPage);
  GroupPageRange = FPageRange->Group;
  DescrL = FPageRange->DescrL;
  AllRB = FPageRange->AllRB;
  CurPageRB = FPageRange->CurPageRB;
  PageNumbersRB = FPageRange->PageNumbersRB;
  PageNumbersE = FPageRange->PageNumbersE;

  auto* column = new QVBoxLayout(ExportPage);
  auto* groups = new QHBoxLayout;
  groups->addWidget(GroupPageRange, 1);
  groups->addWidget(GroupQuality, 1);
  column->addLayout(groups);
  column->addWidget(OpenCB);
  column->addStretch();
}

void TvdxPDFExportDialog::CreateInfoPage() {
  InfoPage = NewPage(PageControl1, "InfoPage", 8972);
  DocInfoGB = NewGroup(InfoPage, "DocInfoGB", 8971);
  auto* form = new QFormLayout(DocInfoGB);
  int caption = 8973;
  const auto row = [&](QLabel*& label, const char* labelName, QLineEdit*& edit,
                       const char* editName) {
    label = new QLabel(ResText(caption++), DocInfoGB);
    label->setObjectName(labelName);
    edit = NewEdit(DocInfoGB, editName);
    edit->setMinimumWidth(280);
    label->setBuddy(edit);
    form->addRow(label, edit);
  };
  row(TitleL, "TitleL", TitleE, "TitleE");
  row(AuthorL, "AuthorL", AuthorE, "AuthorE");
  row(SubjectL, "SubjectL", SubjectE, "SubjectE");
  row(KeywordsL, "KeywordsL", KeywordsE, "KeywordsE");
  row(CreatorL, "CreatorL", CreatorE, "CreatorE");
  row(ProducerL, "ProducerL", ProducerE, "ProducerE");
  auto* column = new QVBoxLayout(InfoPage);
  column->addWidget(DocInfoGB);
  column->addStretch();
}

void TvdxPDFExportDialog::CreateSecurityPage() {
  SecurityPage = NewPage(PageControl1, "SecurityPage", 8962);
  SecGB = NewGroup(SecurityPage, "SecGB", 8979);
  OwnPassL = new QLabel(ResText(8964), SecGB);
  OwnPassL->setObjectName("OwnPassL");
  UserPassL = new QLabel(ResText(8965), SecGB);
  UserPassL->setObjectName("UserPassL");
  OwnPassE = NewEdit(SecGB, "OwnPassE");
  UserPassE = NewEdit(SecGB, "UserPassE");
  auto* form = new QFormLayout(SecGB);
  for (const auto& [label, edit] :
       {std::pair{OwnPassL, OwnPassE}, std::pair{UserPassL, UserPassE}}) {
    edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(edit);
    form->addRow(label, edit);
  }
  PermGB = NewGroup(SecurityPage, "PermGB", 8980);
  PrintCB = NewCheckBox(PermGB, "PrintCB", 8966, true);
  ModCB = NewCheckBox(PermGB, "ModCB", 8967, true);
  CopyCB = NewCheckBox(PermGB, "CopyCB", 8968, true);
  AnnotCB = NewCheckBox(PermGB, "AnnotCB", 8969, true);
  auto* permissions = new QVBoxLayout(PermGB);
  for (QWidget* box : {PrintCB, ModCB, CopyCB, AnnotCB}) permissions->addWidget(box);
  auto* column = new QVBoxLayout(SecurityPage);
  column->addWidget(SecGB);
  column->addWidget(PermGB);
  column->addStretch();
}

void TvdxPDFExportDialog::CreateViewerPage() {
  ViewerPage = NewPage(PageControl1, "ViewerPage", 8981);
  ViewerGB = NewGroup(ViewerPage, "ViewerGB", 8982);
  HideToolbarCB = NewCheckBox(ViewerGB, "HideToolbarCB", 8983);
  HideMenubarCB = NewCheckBox(ViewerGB, "HideMenubarCB", 8984);
  HideWindowUICB = NewCheckBox(ViewerGB, "HideWindowUICB", 8985);
  FitWindowCB = NewCheckBox(ViewerGB, "FitWindowCB", 8986);
  CenterWindowCB = NewCheckBox(ViewerGB, "CenterWindowCB", 8987);
  PrintScalingCB = NewCheckBox(ViewerGB, "PrintScalingCB", 8988);
  auto* boxes = new QVBoxLayout(ViewerGB);
  for (QWidget* box :
       {HideToolbarCB, HideMenubarCB, HideWindowUICB, FitWindowCB, CenterWindowCB, PrintScalingCB})
    boxes->addWidget(box);
  auto* column = new QVBoxLayout(ViewerPage);
  column->addWidget(ViewerGB);
  column->addStretch();
}

void TvdxPDFExportDialog::LayOut() {
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TvdxPDFExportDialog::Fill(TvdxPDFExport& filter) {
  if (filter.ExportToTemp) {
    OpenCB->setVisible(false);
    filter.OpenAfterExport = false;
  }
  SaveFileName = ExportSaveFileName(filter);
  OpenCB->setChecked(filter.OpenAfterExport);
  CompressedCB->setChecked(filter.Compressed);
  EmbeddedCB->setChecked(filter.EmbeddedFonts);
  PrintOptCB->setChecked(filter.PrintOptimized);
  OutlineCB->setChecked(filter.Outline);
  OutlineCB->setEnabled(filter.Outline);
  BackgrCB->setChecked(filter.Background);
  Quality->setText(QString::number(filter.Quality));
  FPageRange->Fill(filter);
  OwnPassE->setText(AnsiToQString(filter.OwnerPassword));
  UserPassE->setText(AnsiToQString(filter.UserPassword));
  const TvdxPDFEncBits flags = filter.ProtectionFlags();
  PrintCB->setChecked(flags.Contains(ePrint));
  CopyCB->setChecked(flags.Contains(eCopy));
  ModCB->setChecked(flags.Contains(eModify));
  AnnotCB->setChecked(flags.Contains(eAnnot));
  TitleE->setText(WideToQString(filter.Title));
  AuthorE->setText(WideToQString(filter.Author));
  SubjectE->setText(WideToQString(filter.Subject));
  KeywordsE->setText(WideToQString(filter.Keywords));
  CreatorE->setText(WideToQString(filter.Creator));
  ProducerE->setText(WideToQString(filter.Producer));
  HideToolbarCB->setChecked(filter.HideToolbar);
  HideMenubarCB->setChecked(filter.HideMenubar);
  HideWindowUICB->setChecked(filter.HideWindowUI);
  FitWindowCB->setChecked(filter.FitWindow);
  CenterWindowCB->setChecked(filter.CenterWindow);
  PrintScalingCB->setChecked(filter.PrintScaling);
}

void TvdxPDFExportDialog::Apply(TvdxPDFExport& filter) const {
  const int32_t quality = StrToInt(QStringToAnsi(Quality->text()));
  filter.OwnerPassword = QStringToAnsi(OwnPassE->text());
  filter.UserPassword = QStringToAnsi(UserPassE->text());
  TvdxPDFEncBits flags;
  if (PrintCB->isChecked()) flags.Include(ePrint);
  if (ModCB->isChecked()) flags.Include(eModify);
  if (CopyCB->isChecked()) flags.Include(eCopy);
  if (AnnotCB->isChecked()) flags.Include(eAnnot);
  filter.SetProtectionFlags(flags);
  FPageRange->Apply(filter);
  filter.OpenAfterExport = OpenCB->isChecked();
  filter.Compressed = CompressedCB->isChecked();
  filter.EmbeddedFonts = EmbeddedCB->isChecked();
  filter.PrintOptimized = PrintOptCB->isChecked();
  filter.Outline = OutlineCB->isChecked();
  filter.Background = BackgrCB->isChecked();
  filter.Quality = quality;
  filter.Title = TitleE->text().toStdU16String();
  filter.Author = AuthorE->text().toStdU16String();
  filter.Subject = SubjectE->text().toStdU16String();
  filter.Keywords = KeywordsE->text().toStdU16String();
  filter.Creator = CreatorE->text().toStdU16String();
  filter.Producer = ProducerE->text().toStdU16String();
  filter.HideToolbar = HideToolbarCB->isChecked();
  filter.HideMenubar = HideMenubarCB->isChecked();
  filter.HideWindowUI = HideWindowUICB->isChecked();
  filter.FitWindow = FitWindowCB->isChecked();
  filter.CenterWindow = CenterWindowCB->isChecked();
  filter.PrintScaling = PrintScalingCB->isChecked();
}

bool TvdxPDFExportDialog::ChooseFile(TvdxPDFExport& filter) {
  return ChooseExportFile(filter, SaveFileName);
}

int TvdxPDFExportDialog::Execute(TvdxPDFExport& filter) {
  Fill(filter);
  if (FWindow->exec() != QDialog::Accepted) return mrCancel;
  Apply(filter);
  return ChooseFile(filter) ? mrOk : mrCancel;
}

namespace {

class TQtExportForms : public TvdxExportForms {
public:
  int ExecutePDFExportDialog(TvdxPDFExport& filter) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
      return TvdxExportForms::ExecutePDFExportDialog(filter);
    TvdxPDFExportDialog dialog(TQtUiService::OwnerWindow(filter.Report));
    return dialog.Execute(filter);
  }
  int ExecuteRTFExportDialog(TvdxRTFExport& filter) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
      return TvdxExportForms::ExecuteRTFExportDialog(filter);
    TvdxRTFExportDialog dialog(TQtUiService::OwnerWindow(filter.Report));
    return dialog.Execute(filter);
  }
  int ExecuteBIFFExportDialog(TvdxBIFFExport& filter) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
      return TvdxExportForms::ExecuteBIFFExportDialog(filter);
    TvdxBIFFExportDialog dialog(TQtUiService::OwnerWindow(filter.Report));
    return dialog.Execute(filter);
  }
};

TQtExportForms& QtExportForms() {
  static TQtExportForms forms;
  return forms;
}

}  // namespace

void RegisterReportExportForms() { SetVdxExportForms(&QtExportForms()); }

void UnregisterReportExportForms() {
  if (&VdxExportForms() == &QtExportForms()) SetVdxExportForms(nullptr);
}

}  // namespace report
