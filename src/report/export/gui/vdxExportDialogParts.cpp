// The exports' dialog parts.
#include "report/export/gui/vdxExportDialogParts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/ui/UiService.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

// Typed characters other than digits, "," and "-" are swallowed; keys that type nothing (the
// backspace, arrows, shortcuts) pass. Text the filter brings in is shown as it is.
class TPageNumbersKeys : public QObject {
public:
  explicit TPageNumbersKeys(QObject* parent) : QObject(parent) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty() || !text[0].isPrint()) return false;
    for (const QChar c : text)
      if (!(c >= '0' && c <= '9') && c != ',' && c != '-') return true;
    return false;
  }
};

}  // namespace

QWidget* NewPage(QTabWidget* tabs, const char* name, int caption) {
  auto* page = new QWidget(tabs);
  page->setObjectName(name);
  tabs->addTab(page, ResText(caption));
  return page;
}

TvdxPageRangeGroup::TvdxPageRangeGroup(QWidget* parent) {
  Group = NewGroup(parent, "GroupPageRange", 7);
  AllRB = new QRadioButton(ResText(3), Group);
  AllRB->setObjectName("AllRB");
  AllRB->setChecked(true);
  CurPageRB = new QRadioButton(ResText(4), Group);
  CurPageRB->setObjectName("CurPageRB");
  PageNumbersRB = new QRadioButton(ResText(5), Group);
  PageNumbersRB->setObjectName("PageNumbersRB");
  PageNumbersE = NewEdit(Group, "PageNumbersE");
  PageNumbersE->installEventFilter(new TPageNumbersKeys(PageNumbersE));
  QRadioButton* pages = PageNumbersRB;
  QObject::connect(PageNumbersE, &QLineEdit::textChanged, Group,
                   [pages] { pages->setChecked(true); });
  DescrL = new QLabel(ResText(9), Group);
  DescrL->setObjectName("DescrL");
  DescrL->setWordWrap(true);
  // A wrapped label gets no more height than its group's other rows leave it.
  DescrL->setMinimumSize(DescrL->sizeHint());
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(PageNumbersRB);
  numbers->addWidget(PageNumbersE, 1);
  auto* range = new QVBoxLayout(Group);
  range->addWidget(AllRB);
  range->addWidget(CurPageRB);
  range->addLayout(numbers);
  range->addWidget(DescrL);
  range->addStretch();
}

void TvdxPageRangeGroup::Fill(const TvdxCustomExportFilter& filter) {
  if (filter.PageNumbers.empty()) return;
  PageNumbersE->setText(AnsiToQString(filter.PageNumbers));
  PageNumbersRB->setChecked(true);
}

void TvdxPageRangeGroup::Apply(TvdxCustomExportFilter& filter) const {
  filter.PageNumbers.clear();
  filter.CurrentPageOnly = CurPageRB->isChecked();
  if (!filter.CurrentPageOnly && PageNumbersRB->isChecked())
    filter.PageNumbers = QStringToAnsi(PageNumbersE->text());
}

std::string ExportSaveFileName(const TvdxCustomExportFilter& filter) {
  if (!filter.FileName.empty() || filter.ExportToTemp || !filter.Report) return filter.FileName;
  return ChangeFileExt(ExtractFileName(filter.Report->FileName), filter.DefaultExt);
}

bool ChooseExportFile(TvdxCustomExportFilter& filter, const std::string& saveFileName) {
  if (filter.ExportToTemp) return true;
  TFileDialogOptions file;
  file.Kind = TFileDialogKind::Save;
  file.Filter = filter.FilterDesc;
  file.InitialDir = filter.DefaultPath;
  file.FileName = saveFileName;
  file.ConfirmOverwrite = filter.OverwritePrompt;
  if (!UiService().FileDialog(filter.Report, file)) return false;
  // The save dialog's default extension: a name typed without one gets it.
  if (ExtractFileExt(file.FileName).empty()) file.FileName += filter.DefaultExt;
  filter.FileName = file.FileName;
  return true;
}

}  // namespace report
