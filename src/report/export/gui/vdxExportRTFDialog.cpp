// The RTF export dialog built in code. Captions come from the string tables and layouts size
// them from their texts, since translations are longer than the English ones.
#include "report/export/gui/vdxExportRTFDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/ui/UiService.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/export/gui/vdxExportDialogParts.h"
#include "report/export/vdxExportRTF.h"
#include "report/model/vdxRes.h"

namespace report {

TvdxRTFExportDialog::TvdxRTFExportDialog(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  FWindow->setObjectName("vdxRTFExportDialog");
  FWindow->setWindowTitle(ResText(8500));
  FPageRange = std::make_unique<TvdxPageRangeGroup>(FWindow.get());
  GroupQuality = NewGroup(FWindow.get(), "GroupQuality", 8);
  ContCB = NewCheckBox(GroupQuality, "ContCB", 8950);
  PicturesCB = NewCheckBox(GroupQuality, "PicturesCB", 8501, true);
  PageBreaksCB = NewCheckBox(GroupQuality, "PageBreaksCB", 6, true);
  WCB = NewCheckBox(GroupQuality, "WCB", 8502, true);
  HeadFootL = new QLabel(ResText(8951), GroupQuality);
  HeadFootL->setObjectName("HeadFootL");
  PageHeadFootCB = new QComboBox(GroupQuality);
  PageHeadFootCB->setObjectName("PageHeadFootCB");
  PageHeadFootCB->addItems({ResText(8952), ResText(8953), ResText(8954)});
  HeadFootL->setBuddy(PageHeadFootCB);
  auto* options = new QVBoxLayout(GroupQuality);
  for (QWidget* box : {static_cast<QWidget*>(ContCB), static_cast<QWidget*>(PicturesCB),
                       static_cast<QWidget*>(PageBreaksCB), static_cast<QWidget*>(WCB),
                       static_cast<QWidget*>(HeadFootL), static_cast<QWidget*>(PageHeadFootCB)})
    options->addWidget(box);
  options->addStretch();
  OpenCB = NewCheckBox(FWindow.get(), "OpenCB", 8503);
  NewOkCancel(FWindow.get(), FWindow.get(), OkB, CancelB);

  auto* groups = new QHBoxLayout;
  groups->addWidget(FPageRange->Group, 1);
  groups->addWidget(GroupQuality, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OpenCB);
  buttons->addStretch();
  buttons->addWidget(OkB);
  buttons->addWidget(CancelB);
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->addLayout(groups);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  AddHelpAndDirection(FWindow.get(), "TvdxRTFExportDialog");
}

TvdxRTFExportDialog::~TvdxRTFExportDialog() = default;

void TvdxRTFExportDialog::Fill(TvdxRTFExport& filter) {
  if (filter.ExportToTemp) {
    OpenCB->setVisible(false);
    filter.OpenAfterExport = false;
  }
  SaveFileName = ExportSaveFileName(filter);
  FPageRange->Fill(filter);
  ContCB->setChecked(filter.SuppressPageHeadersFooters);
  PicturesCB->setChecked(filter.ExportPictures);
  PageBreaksCB->setChecked(filter.ExportPageBreaks);
  WCB->setChecked(filter.Wysiwyg);
  OpenCB->setChecked(filter.OpenAfterExport);
  PageHeadFootCB->setCurrentIndex(filter.HeaderFooterMode == hfText    ? 0
                                  : filter.HeaderFooterMode == hfPrint ? 1
                                                                       : 2);
}

void TvdxRTFExportDialog::Apply(TvdxRTFExport& filter) const {
  const int mode = PageHeadFootCB->currentIndex();
  filter.HeaderFooterMode = mode == 0 ? hfText : mode == 1 ? hfPrint : hfNone;
  FPageRange->Apply(filter);
  filter.SuppressPageHeadersFooters = ContCB->isChecked() || filter.HeaderFooterMode == hfPrint;
  filter.ExportPictures = PicturesCB->isChecked();
  filter.ExportPageBreaks = PageBreaksCB->isChecked();
  filter.Wysiwyg = WCB->isChecked();
  filter.OpenAfterExport = OpenCB->isChecked();
}

bool TvdxRTFExportDialog::ChooseFile(TvdxRTFExport& filter) {
  return ChooseExportFile(filter, SaveFileName);
}

int TvdxRTFExportDialog::Execute(TvdxRTFExport& filter) {
  Fill(filter);
  if (FWindow->exec() != QDialog::Accepted) return mrCancel;
  Apply(filter);
  return ChooseFile(filter) ? mrOk : mrCancel;
}

}  // namespace report
