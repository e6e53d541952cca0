// The shared pieces of the banded library's windows. Each window keeps its own layout and texts;
// what lives here is only what two or more of them do the same way.
#include "banded/gui/RLWidgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "banded/RLFilters.h"
#include "banded/gui/RLFeedBack.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"

namespace banded {

namespace rlwidgets {

QString Text(std::string_view ansi) { return AnsiToQString(ansi); }

std::string AnsiOf(const QLineEdit* edit) { return QStringToAnsi(edit->text()); }

QString NumberText(int value) { return value == 0 ? QString() : Text(IntToStr(value)); }

void SetWindowFont(QWidget* window) {
  QFont font = window->font();
  font.setPixelSize(11);
  window->setFont(font);
}

void ShowCentred(QWidget* window) {
  CentreOnScreen(window);
  window->show();
  window->raise();
  window->activateWindow();
}

void TRLDialogWindow::accept() { RunEventHandler(OnAccept); }

std::unique_ptr<QDialog> NewDialogWindow(std::function<void()> onAccept, std::string_view caption,
                                         QWidget* owner) {
  if (!RLDisplayAvailable()) throw Exception(rlwindowstext::NoDisplay);
  auto window = std::make_unique<TRLDialogWindow>(DialogOwner(owner));
  window->OnAccept = std::move(onAccept);
  window->setWindowTitle(Text(caption));
  SetWindowFont(window.get());
  auto* layout = new QVBoxLayout(window.get());
  layout->setSizeConstraint(QLayout::SetFixedSize);
  return window;
}

QLineEdit* ForDigits(QLineEdit* edit, int digits) {
  const QMargins margins = edit->textMargins() + edit->contentsMargins();
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 1, QChar('0'))) +
                      margins.left() + margins.right() + 8);
  return edit;
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QWidget* button : buttons) row->addWidget(button);
  return row;
}

void LayOutPageRange(QGroupBox* group, const TRLPageRangeBoxes& boxes, QLabel* from, QLabel* to) {
  auto* grid = new QGridLayout(group);
  grid->addWidget(boxes.All, 0, 0, 1, 5);
  grid->addWidget(boxes.PageNumbers, 1, 0);
  grid->addWidget(from, 1, 1);
  grid->addWidget(boxes.FromPage, 1, 2);
  grid->addWidget(to, 1, 3);
  grid->addWidget(boxes.ToPage, 1, 4);
  grid->addWidget(boxes.Selection, 2, 0, 1, 5);
  grid->setColumnStretch(5, 1);
}

void LinkPageBoxes(const TRLPageRangeBoxes& boxes) {
  for (QLineEdit* edit : {boxes.FromPage, boxes.ToPage})
    QObject::connect(edit, &QLineEdit::textEdited,
                     [pages = boxes.PageNumbers] { pages->setChecked(true); });
}

void FillPageRange(const TRLPageRangeBoxes& boxes, const TRLPageRange& range) {
  QRadioButton* buttons[] = {boxes.All, boxes.Selection, boxes.PageNumbers};
  buttons[int(range.Choice)]->setChecked(true);
  boxes.FromPage->setText(NumberText(range.FromPage));
  boxes.ToPage->setText(NumberText(range.ToPage));
}

TRLPageRange ReadPageRange(const TRLPageRangeBoxes& boxes, int minPage, int maxPage) {
  TRLPageRange range;
  range.Choice = boxes.Selection->isChecked()     ? TRLRangeChoice::Selection
                 : boxes.PageNumbers->isChecked() ? TRLRangeChoice::PageNumbers
                                                  : TRLRangeChoice::AllPages;
  if (range.Choice == TRLRangeChoice::AllPages) {
    range.FromPage = minPage;
    range.ToPage = maxPage;
    return range;
  }
  range.FromPage = StrToPageNumber(AnsiOf(boxes.FromPage));
  range.ToPage = range.Choice == TRLRangeChoice::Selection
                     ? range.FromPage
                     : StrToIntDef(Trim(AnsiOf(boxes.ToPage)), 0);
  return range;
}

void FillFilterBox(QComboBox* box, std::vector<TObjectRef>& filters, std::string_view defaultText,
                   const TRLCustomFilter* selected,
                   const std::function<bool(TRLCustomFilter*)>& offered) {
  box->clear();
  filters.clear();
  box->addItem(Text(defaultText));
  int selectedItem = 0;
  for (TRLCustomFilter* filter : FilterList()) {
    if (!offered(filter)) continue;
    filters.emplace_back(filter);
    box->addItem(Text(filter->GetDisplayName()));
    if (filter == selected) selectedItem = box->count() - 1;
  }
  box->setCurrentIndex(selectedItem);
}

TObject* ChosenFilter(const QComboBox* box, const std::vector<TObjectRef>& filters) {
  int item = box->currentIndex();
  if (item < 1 || item > int(filters.size())) return nullptr;
  return filters[item - 1].Get();
}

}  // namespace rlwidgets

}  // namespace banded
