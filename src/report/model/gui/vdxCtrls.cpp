// The controls' drawing and behaviour on Qt. The combo boxes paint their flat frame and button
// themselves over the style's; the font list comes from the font module, so it names the fonts
// reports are measured and printed with, which on this system are the printer's fonts as well.
#include "report/model/gui/vdxCtrls.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>
#include <string_view>

#include "platform/graphics/Fonts.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"

namespace report {

TColor Blend(TColor c1, TColor c2, int a) {
  c1 = ColorToRGB(c1);
  c2 = ColorToRGB(c2);
  const int base = a < 100 ? 100 : 1000;
  auto mix = [a, base](int x, int y) {
    return std::uint8_t((x * a + y * (base - a) + base / 2) / base);
  };
  return RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
             mix(GetBValue(c1), GetBValue(c2)));
}

namespace {

TColor ToColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }
QColor ToQColor(TColor color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The platform's frame rectangle: one pixel inside r, whose right and bottom edges lie outside.
void FrameRect(QPainter& painter, const QRect& r, const QColor& color) {
  painter.setPen(color);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

TvdxCustomComboBox::TvdxCustomComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setAttribute(Qt::WA_Hover);
  lineEdit()->installEventFilter(this);
  resize(100, sizeHint().height());
}

void TvdxCustomComboBox::SetPictureIndent(int value) {
  FPictureIndent = std::max(0, value);
  PlaceEdit();
  update();
}

void TvdxCustomComboBox::SetReadOnly(bool value) {
  FReadOnly = value;
  lineEdit()->setReadOnly(value);
}

void TvdxCustomComboBox::showPopup() {
  FDroppedDown = true;
  QComboBox::showPopup();
  QWidget* list = view()->window();
  if (FListWidth > 0) list->resize(FListWidth, list->height());
  FListOpensUpward = list->geometry().top() < mapToGlobal(QPoint(0, 0)).y();
  update();
}

void TvdxCustomComboBox::hidePopup() {
  QComboBox::hidePopup();
  FDroppedDown = false;
  update();
}

void TvdxCustomComboBox::DrawPictureArea(QPainter& painter, const QRect& area) {
  if (FPictureIndent > 0) painter.fillRect(area, palette().color(QPalette::Base));
}

bool TvdxCustomComboBox::Hot() const {
  return FDroppedDown || lineEdit()->hasFocus() || underMouse();
}

void TvdxCustomComboBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colors = palette();
  const int w = width();
  const int h = height();
  const QColor window = colors.color(QPalette::Base);
  const QColor highlight = colors.color(QPalette::Highlight);
  const int arrowX = FArrowButtonWidth / 2 + w - FArrowButtonWidth - 4;
  const int arrowY = (h - 4) / 2 + 1;
  auto drawArrow = [&](const QColor& color) {
    painter.setPen(color);
    for (int i = 0; i < 3; ++i)
      painter.drawLine(arrowX + i, arrowY + i, arrowX + 4 - i, arrowY + i);
  };
  if (!isEnabled()) {
    painter.fillRect(rect(), colors.color(QPalette::Button));
    FrameRect(painter, rect(), colors.color(QPalette::Dark));
    drawArrow(colors.color(QPalette::Disabled, QPalette::Text));
    return;
  }
  DrawPictureArea(painter, QRect(QPoint(3, 3), QPoint(FPictureIndent + 2, h - 4)));
  const bool hot = Hot();
  const int state = hot ? (FDroppedDown ? 2 : 1) : 0;
  QRect frame = rect();
  FrameRect(painter, frame, hot ? highlight : colors.color(QPalette::Button));
  frame.adjust(1, 1, -1, -1);
  FrameRect(painter, frame, window);
  frame.adjust(1, 1, -1 - (FArrowButtonWidth + 2), -1);
  FrameRect(painter, frame, window);

  const QRect button(QPoint(w - FArrowButtonWidth - 3, 1), QPoint(w - 2, h - 2));
  if (state == 0) {
    painter.fillRect(button, colors.color(QPalette::Button));
    FrameRect(painter, button, window);
  } else {
    painter.fillRect(button,
                     ToQColor(Blend(ToColor(highlight), ToColor(window), state == 2 ? 50 : 30)));
  }
  painter.setPen(state == 0 ? window : highlight);
  painter.drawLine(w - FArrowButtonWidth - 4, 1, w - FArrowButtonWidth - 4, h - 2);
  drawArrow(colors.color(state == 2 ? QPalette::HighlightedText : QPalette::ButtonText));
}

QRect TvdxCustomComboBox::EditRect() const {
  return QRect(FPictureIndent + 3, 3, width() - FArrowButtonWidth - FPictureIndent - 8,
               height() - 6);
}

void TvdxCustomComboBox::PlaceEdit() {
  if (lineEdit()->geometry() != EditRect()) lineEdit()->setGeometry(EditRect());
}

void TvdxCustomComboBox::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  PlaceEdit();
}

bool TvdxCustomComboBox::event(QEvent* event) {
  const bool handled = QComboBox::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
      PlaceEdit();
      break;
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::EnabledChange:
      update();
      break;
    default:
      break;
  }
  return handled;
}

bool TvdxCustomComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit()) switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        update();
        break;
      // The combo's style places the edit again on several occasions; it stays where it belongs.
      case QEvent::Move:
      case QEvent::Resize:
        PlaceEdit();
        break;
      default:
        break;
    }
  return QComboBox::eventFilter(watched, event);
}

namespace {

constexpr int FontTypeRole = Qt::UserRole;
constexpr int MaxRecentFonts = 5;

// The outline-font picture left of a name: two overlapping letters T, drawn once (an image,
// which may outlive the application object).
const QImage& OutlineFontPicture() {
  static const QImage picture = [] {
    QImage image(14, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    auto letter = [&painter](int x, int y, const QColor& color) {
      painter.fillRect(x, y, 8, 2, color);
      painter.fillRect(x + 3, y, 2, 9, color);
    };
    letter(0, 0, QColor(128, 128, 128));
    letter(5, 3, QColor(0, 0, 0));
    return image;
  }();
  return picture;
}

// The registry stand-in's section of a key path and the file holding it.
struct TRegistryKey {
  TIniFile File;
  std::string Section;
};

TRegistryKey OpenUserKey(std::string_view key) {
  const std::string file = UserRegistryFile();
  ForceDirectories(ExtractFilePath(file));
  std::string section(key);
  while (section.starts_with('\\')) section.erase(0, 1);
  while (section.ends_with('\\')) section.pop_back();
  return {TIniFile(file), section};
}

std::string MRUName(int n) { return "Font" + IntToStr(n); }
std::string MRUType(int n) { return "FontType" + IntToStr(n); }

// Clears a recent-font value that names no font. The list is whole without it, so a registry
// file that cannot be written costs a line of the log, not the list. A slot already blank is
// left alone: each write rewrites the file, which costs more than the rest of the box when the
// designer opens.
void ClearMRUValue(TRegistryKey& key, int n, const std::string& name) {
  const std::string type = key.File.ReadString(key.Section, MRUType(n), "");
  if (name.empty() && (type.empty() || type == "0")) return;
  try {
    key.File.WriteString(key.Section, MRUName(n), "");
    key.File.WriteInteger(key.Section, MRUType(n), 0);
  } catch (const EIniFileException& error) {
    WriteLogLine("Recent fonts", error.Message());
  }
}

// Draws a font item: its picture, its name on one line, and the lines that set the recent
// fonts apart from the full list.
class TFontItemDelegate : public QStyledItemDelegate {
public:
  explicit TFontItemDelegate(TvdxFontComboBox* combo) : QStyledItemDelegate(combo), FCombo(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& colors = option.palette;
    const QRect r = option.rect;
    painter->fillRect(r, colors.color(selected ? QPalette::Highlight : QPalette::Base));
    const bool outline = index.data(FontTypeRole).toInt() & TRUETYPE_FONTTYPE;
    const QImage& picture = OutlineFontPicture();
    if (outline)
      painter->drawImage(r.left() + 1, r.top() + (r.height() - picture.height()) / 2, picture);
    painter->setPen(colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(r.adjusted(picture.width() + 2, 0, 0, 0),
                      Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    const int recent = FCombo->MRUCount();
    if (recent < 0) return;
    painter->setPen(colors.color(QPalette::Dark));
    if (index.row() == recent)
      painter->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
    if (index.row() == recent + 1) painter->drawLine(r.left(), r.top(), r.right(), r.top());
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(option.fontMetrics.height(), OutlineFontPicture().height() + 1));
    return size;
  }

private:
  TvdxFontComboBox* FCombo;
};

}  // namespace

TvdxFontComboBox::TvdxFontComboBox(QWidget* parent)
    : TvdxCustomComboBox(parent), FFontPreview(new QLabel(this, Qt::ToolTip)) {
  setObjectName("FontComboBox");
  setMaxVisibleItems(12);
  resize(150, height());
  SetPictureIndent(16);
  SetReadOnly(true);
  setItemDelegate(new TFontItemDelegate(this));
  FFontPreview->setObjectName("FontPreview");
  FFontPreview->setFixedSize(200, 50);
  FFontPreview->setFrameStyle(QFrame::Box | QFrame::Plain);
  FFontPreview->setAutoFillBackground(true);
  FFontPreview->setBackgroundRole(QPalette::Base);
  FFontPreview->setForegroundRole(QPalette::Text);
  FFontPreview->setAlignment(Qt::AlignCenter);
  QObject::connect(this, &QComboBox::highlighted, FFontPreview, [this](int index) {
    QFont font(itemText(index));
    font.setPointSize(18);
    FFontPreview->setFont(font);
    FFontPreview->setText(itemText(index));
  });
  QObject::connect(this, &QComboBox::activated, this,
                   [this](int index) { RunEventHandler([this, index] { ChooseItem(index); }); });
  PopulateList();
}

TvdxFontComboBox::~TvdxFontComboBox() = default;

void TvdxFontComboBox::SetMRURegKey(std::string_view value) {
  FMRURegKey = value.empty() ? std::string(DefaultMRURegKey) : std::string(value);
}

int TvdxFontComboBox::FontType(int index) const { return itemData(index, FontTypeRole).toInt(); }

void TvdxFontComboBox::PopulateList() {
  FRefilling = true;
  const QString text = currentText();
  clear();
  FMRUCount = -1;
  for (const TFontFamily& family : ListFontFamilies())
    addItem(AnsiToQString(family.Name), family.FontType);
  if (FShowMRU) {
    TRegistryKey key = OpenUserKey(FMRURegKey);
    std::string names[MaxRecentFonts];
    for (int n = 0; n < MaxRecentFonts; ++n)
      names[n] = key.File.ReadString(key.Section, MRUName(n), "");
    for (int n = MaxRecentFonts - 1; n >= 0; --n) {
      // A font no longer installed, or named again by a more recent value, is cleared.
      const bool repeated = std::any_of(names, names + n, [&](const std::string& recent) {
        return AnsiCompareText(recent, names[n]) == 0;
      });
      const int listed = names[n].empty() || repeated
                             ? -1
                             : findText(AnsiToQString(names[n]), Qt::MatchFixedString);
      if (listed < 0) {
        ClearMRUValue(key, n, names[n]);
        continue;
      }
      const int type = key.File.ReadInteger(key.Section, MRUType(n), FontType(listed));
      insertItem(0, itemText(listed), type);
      ++FMRUCount;
    }
  }
  const int shown = text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString);
  setCurrentIndex(shown >= 0 ? shown : 0);
  FRefilling = false;
}

void TvdxFontComboBox::ChooseItem(int index) {
  FFontPreview->hide();
  if (index > 0 && index < count() && FShowMRU) {
    const int first = findText(itemText(index), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (first > FMRUCount) {
      insertItem(0, itemText(first), itemData(first, FontTypeRole));
      if (FMRUCount >= MaxRecentFonts - 1)
        removeItem(MaxRecentFonts);
      else
        ++FMRUCount;
    } else if (first > 0) {
      const QString name = itemText(first);
      const QVariant type = itemData(first, FontTypeRole);
      removeItem(first);
      insertItem(0, name, type);
    }
    setCurrentIndex(0);
    WriteMRU();
  }
  if (OnClick && !FRefilling) RunEventHandler(OnClick);
}

void TvdxFontComboBox::WriteMRU() {
  TRegistryKey key = OpenUserKey(FMRURegKey);
  for (int n = 0; n < MaxRecentFonts; ++n) {
    const bool recent = n <= FMRUCount;
    key.File.WriteString(key.Section, MRUName(n), recent ? QStringToAnsi(itemText(n)) : "");
    key.File.WriteInteger(key.Section, MRUType(n), recent ? FontType(n) : 0);
  }
}

void TvdxFontComboBox::showPopup() {
  TvdxCustomComboBox::showPopup();
  PlacePreview();
  FFontPreview->show();
}

void TvdxFontComboBox::hidePopup() {
  FFontPreview->hide();
  TvdxCustomComboBox::hidePopup();
}

void TvdxFontComboBox::PlacePreview() {
  const QRect combo(mapToGlobal(QPoint(0, 0)), size());
  const QRect screenArea = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
  int left = combo.right() + 2;
  if (left + FFontPreview->width() > screenArea.right() + 1)
    left = combo.left() - 1 - FFontPreview->width();
  const int top = ListOpensUpward() ? combo.top() - FFontPreview->height() : combo.bottom() + 1;
  FFontPreview->move(left, top);
}

void TvdxFontComboBox::DrawPictureArea(QPainter& painter, const QRect& area) {
  TvdxCustomComboBox::DrawPictureArea(painter, area);
  const int shown = findText(currentText(), Qt::MatchFixedString);
  if (shown < 0 || !(FontType(shown) & TRUETYPE_FONTTYPE)) return;
  const QImage& picture = OutlineFontPicture();
  painter.drawImage(area.left() + 1, area.top() + (area.height() - picture.height()) / 2, picture);
}

bool TvdxFontComboBox::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationFontChange) PopulateList();
  return TvdxCustomComboBox::event(event);
}

TvdxComboEdit::TvdxComboEdit(QWidget* parent) : QLineEdit(parent), FButton(new QToolButton(this)) {
  FButton->setObjectName("Button");
  FButton->setText("...");
  FButton->setCursor(Qt::ArrowCursor);
  FButton->setFocusPolicy(Qt::NoFocus);
  QObject::connect(FButton, &QToolButton::clicked, this, [this] {
    setFocus();
    if (OnButtonClick) RunEventHandler(OnButtonClick);
  });
  PlaceButton();
}

void TvdxComboEdit::SetGlyph(const QPixmap& glyph) {
  FButton->setIcon(glyph);
  FButton->setText(glyph.isNull() ? "..." : QString());
}

void TvdxComboEdit::SetButtonEnabled(bool value) {
  FButtonEnabled = value;
  FButton->setEnabled(value);
}

void TvdxComboEdit::SetButtonHint(const QString& hint) { FButton->setToolTip(hint); }

void TvdxComboEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButton();
}

void TvdxComboEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) PlaceButton();
}

void TvdxComboEdit::PlaceButton() {
  const int side = std::max(0, height() - 4);
  const bool mirrored = layoutDirection() == Qt::RightToLeft;
  FButton->setGeometry(mirrored ? 2 : width() - height() + 2, 2, side, side);
  const int room = height() - 2;
  setTextMargins(mirrored ? room : 0, 0, mirrored ? 0 : room, 0);
}

TvdxScrollWin::TvdxScrollWin(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  SetBorderStyle(true);
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    const bool horizontal = bar == horizontalScrollBar();
    QObject::connect(
        bar, &QAbstractSlider::actionTriggered, this, [this, bar, horizontal](int action) {
          bar->setSliderPosition(ActionTarget(action, horizontal ? FHorzPosition : FVertPosition,
                                              horizontal ? FHorzRange : FVertRange,
                                              bar->sliderPosition()));
        });
    QObject::connect(bar, &QAbstractSlider::valueChanged, this, [this, horizontal](int value) {
      if (FApplying) return;
      RunEventHandler([this, horizontal, value] {
        if (horizontal)
          SetHScrollPos(value);
        else
          SetVScrollPos(value);
      });
    });
  }
  ApplyBar(horizontalScrollBar(), 0, 0, 0);
  ApplyBar(verticalScrollBar(), 0, 0, 0);
}

void TvdxScrollWin::SetBorderStyle(bool single) {
  FBorder = single;
  setFrameShape(single ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TvdxScrollWin::SetHScrollPage(int page) {
  FHorzPage = page;
  SetHScrollRange(FHorzRange);
}

void TvdxScrollWin::SetVScrollPage(int page) {
  FVertPage = page;
  SetVScrollRange(FVertRange);
}

void TvdxScrollWin::SetHScrollRange(int range) {
  FHorzRange = range;
  ApplyBar(horizontalScrollBar(), range, FHorzPage, FHorzPosition);
}

void TvdxScrollWin::SetVScrollRange(int range) {
  FVertRange = range;
  ApplyBar(verticalScrollBar(), range, FVertPage, FVertPosition);
}

void TvdxScrollWin::SetHScrollPos(int position) {
  position = std::max(std::min(position, FHorzRange - FHorzPage), 0);
  if (position == FHorzPosition) return;
  FHorzPosition = position;
  ApplyBar(horizontalScrollBar(), FHorzRange, FHorzPage, position);
  HorzPositionChanged();
}

void TvdxScrollWin::SetVScrollPos(int position) {
  position = std::max(std::min(position, FVertRange - FVertPage), 0);
  if (position == FVertPosition) return;
  FVertPosition = position;
  ApplyBar(verticalScrollBar(), FVertRange, FVertPage, position);
  VertPositionChanged();
}

void TvdxScrollWin::ApplyBar(QScrollBar* bar, int range, int page, int position) {
  FApplying = true;
  bar->setRange(0, range < page ? 0 : range - page);
  bar->setPageStep(page);
  bar->setSingleStep(LineStep);
  bar->setValue(position);
  FApplying = false;
}

int TvdxScrollWin::ActionTarget(int action, int position, int range, int tracked) const {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return position + LineStep;
    case QAbstractSlider::SliderSingleStepSub:
      return position - LineStep;
    case QAbstractSlider::SliderPageStepAdd:
      return position + PageStep;
    case QAbstractSlider::SliderPageStepSub:
      return position - PageStep;
    case QAbstractSlider::SliderToMinimum:
      return 0;
    case QAbstractSlider::SliderToMaximum:
      return range;
    default:
      return tracked;
  }
}

void TvdxScrollWin::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
}

bool TvdxScrollWin::focusNextPrevChild(bool) { return false; }

}  // namespace report
