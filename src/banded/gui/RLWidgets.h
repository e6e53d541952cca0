// The Qt pieces the banded library's windows are built from: placing a widget by pixels, the
// library's window font and centring, the dialog that applies itself before it accepts, and the
// page-range and filter boxes the print and save dialogs share. Only the library's GUI .cpp
// files include it (it pulls in Qt); it builds no window of its own.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace banded {

class TRLCustomFilter;

namespace rlwidgets {

// Names widget and sets its geometry (pixels in its parent); returns widget.
template <typename W>
W* Placed(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Names widget, which a layout places; returns widget.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Makes a number box wide enough for digits digits in its own font; returns edit.
QLineEdit* ForDigits(QLineEdit* edit, int digits);
// A row of buttons at the right end, in the order given.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons);

// ANSI text for a widget, and the ANSI text of an edit box.
QString Text(std::string_view ansi);
std::string AnsiOf(const QLineEdit* edit);
// A number for a box; 0 leaves the box empty.
QString NumberText(int value);

// Gives a top-level window the library's 11-pixel font.
void SetWindowFont(QWidget* window);
// Centres window, shows it without waiting and activates it.
void ShowCentred(QWidget* window);

// A dialog that routes every way of closing it with OK (buttons, the Enter key) through
// OnAccept, which applies the controls and closes it with done(Accepted) when it can.
class TRLDialogWindow : public QDialog {
public:
  explicit TRLDialogWindow(QWidget* owner) : QDialog(owner) {}
  std::function<void()> OnAccept;
  void accept() override;
};

// A hidden dialog titled caption (ANSI), in the library's font, owned by DialogOwner(owner)
// (QtBridge.h),
// whose vertical layout sizes it from what it holds, so that no caption is cut in any language.
// Raises Exception "A window cannot be shown without a display" when RLDisplayAvailable() is
// false.
std::unique_ptr<QDialog> NewDialogWindow(std::function<void()> onAccept, std::string_view caption,
                                         QWidget* owner);

// The choices of the page-range buttons, in the order of the print and save range enumerations.
enum class TRLRangeChoice { AllPages, Selection, PageNumbers };

// The page-range boxes of a print or save dialog; the dialog owns them.
struct TRLPageRangeBoxes {
  QRadioButton* All = nullptr;
  QRadioButton* Selection = nullptr;
  QRadioButton* PageNumbers = nullptr;
  QLineEdit* FromPage = nullptr;
  QLineEdit* ToPage = nullptr;
};

// The page-range boxes of a dialog that names them as the print and save dialogs do.
template <typename D>
TRLPageRangeBoxes PageRangeBoxesOf(const D& dialog) {
  return {dialog.RadioButtonPagesAll, dialog.RadioButtonPagesSelect,
          dialog.RadioButtonPagesInterval, dialog.EditFromPage, dialog.EditToPage};
}

struct TRLPageRange {
  TRLRangeChoice Choice = TRLRangeChoice::AllPages;
  int FromPage = 0;
  int ToPage = 0;
};

// Lays the page-range boxes out in group, with the captions of the from and to boxes: all pages,
// then the page numbers and their boxes, then the selection.
void LayOutPageRange(QGroupBox* group, const TRLPageRangeBoxes& boxes, QLabel* from, QLabel* to);
// Typing in the from or the to box chooses page numbers.
void LinkPageBoxes(const TRLPageRangeBoxes& boxes);
// Checks the button of range.Choice and shows its pages (0 as an empty box).
void FillPageRange(const TRLPageRangeBoxes& boxes, const TRLPageRange& range);
// The range the boxes choose: all pages are minPage to maxPage; otherwise the from box, which
// must be a whole number of at least 1 (else EConvertError "'%s' is not a valid page number"),
// and for page numbers the to box (0 when it holds no number), for a selection the from page.
TRLPageRange ReadPageRange(const TRLPageRangeBoxes& boxes, int minPage, int maxPage);

// Fills box with defaultText and then, in FilterList order, the name of each filter offered
// accepts, remembering those filters in filters; selects the item of selected (else the first).
void FillFilterBox(QComboBox* box, std::vector<TObjectRef>& filters, std::string_view defaultText,
                   const TRLCustomFilter* selected,
                   const std::function<bool(TRLCustomFilter*)>& offered);
// The filter of the chosen item of a box FillFilterBox filled: null for the first item, for no
// item and for a filter destroyed since.
TObject* ChosenFilter(const QComboBox* box, const std::vector<TObjectRef>& filters);

}  // namespace rlwidgets

}  // namespace banded
