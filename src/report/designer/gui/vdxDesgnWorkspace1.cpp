// The field list is a list box on a popup window, each field drawn with the designer's field
// picture before its name, as the data tree shows fields.
#include "report/designer/gui/vdxDesgnWorkspace1.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Format.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/designer/vdxDesgnWorkspace1.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxRes.h"

namespace {

constexpr int ListWidth = 140;
constexpr int ListHeight = 162;
constexpr int ItemHeight = 16;
constexpr int FieldImage = 54;

class TFieldItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {ListWidth, ItemHeight};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->drawPixmap(r.left(), r.top(),
                        ImageListPixmap(GlobalResources().MainButtonImages(), FieldImage));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(r.left() + 20, r.top() + 1, r.width() - 20, r.height() - 1),
                      Qt::AlignLeft | Qt::AlignTop, index.data().toString());
  }
};

}  // namespace

TvdxPopupForm* OpenFieldsList(QWidget* workspace, TvdxMemoView& memo, double scale,
                              std::function<void()> onPicked) {
  auto* popup = new TvdxPopupForm(workspace);
  auto* list = new QListWidget(popup);
  list->setObjectName("FieldsList");
  list->setFrameShape(QFrame::NoFrame);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new TFieldItemDelegate(list));
  list->setGeometry(0, 0, ListWidth, ListHeight);
  for (const std::string& field : DropDownFields(memo)) {
    list->addItem(AnsiToQString(field));
    if (field == memo.DataField) list->setCurrentRow(list->count() - 1);
  }
  QObject::connect(list, &QListWidget::itemClicked, popup,
                   [popup, &memo, onPicked = std::move(onPicked)](QListWidgetItem* item) {
                     RunEventHandler([&] {
                       PickDropDownField(memo, QStringToAnsi(item->text()));
                       if (onPicked) onPicked();
                     });
                     popup->close();
                   });
  const int left = std::max(0, int(Round((memo.Left() + memo.Width()) * scale)) - ListWidth);
  const int top = int(Round(memo.AbsTop() * scale)) + 18;
  popup->setGeometry(
      QRect(workspace->mapToGlobal(QPoint(left, top)), QSize(ListWidth, ListHeight)));
  popup->show();
  list->setFocus();
  return popup;
}
