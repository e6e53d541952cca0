// The combo edit and the folder edit box over a QLineEdit. The box keeps its text itself, as
// the platform's edit does, and the button is an ordinary child control, so both work before
// (and without) a window. Dropped items arrive as local file URLs from the desktop.
#include "service/gui/ToolEdit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStyle>
#include <QUrl>
#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtti/Published.h"
#include "service/gui/FileUtil.h"

namespace {
namespace tooledit_detail {

constexpr int FolderGlyphWidth = 14;
constexpr int FolderGlyphHeight = 12;
constexpr int GlyphRoom = 6;
// The platform's vertical scroll bar width, where there is no style to ask.
constexpr int ClassicScrollBarWidth = 17;
constexpr char MultipleDirsSeparator = ';';
constexpr TShortCut EnterKey = 0x0D;
constexpr TShortCut EscapeKey = 0x1B;

// The folder glyph: "X" black outline (so that the disabled look has something to emboss), "y"
// yellow body, blank the transparent fuchsia of its bottom-left pixel.
constexpr const char* FolderRows[FolderGlyphHeight] = {
    "              ", "  XXXX        ", " XyyyyX       ", "XXXXXXXXXXXXX ",
    "XyyyyyyyyyyyX ", "XyyyyyyyyyyyX ", "XyyyyyyyyyyyX ", "XyyyyyyyyyyyX ",
    "XyyyyyyyyyyyX ", "XyyyyyyyyyyyX ", "XXXXXXXXXXXXX ", "              "};

std::unique_ptr<TBitmap> MakeFolderGlyph() {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetPixelFormat(pf4bit);
  glyph->SetSize(FolderGlyphWidth, FolderGlyphHeight);
  for (int y = 0; y < FolderGlyphHeight; ++y)
    for (int x = 0; x < FolderGlyphWidth; ++x) {
      const char c = FolderRows[y][x];
      glyph->SetPixel(x, y, c == 'X' ? clBlack : c == 'y' ? clYellow : clFuchsia);
    }
  return glyph;
}

// Shared by every box until DestroyToolEditGlobals; made on first use. Boxes copy it.
std::unique_ptr<TBitmap> SharedFolderGlyph;

const TBitmap& FolderGlyph() {
  if (!SharedFolderGlyph) SharedFolderGlyph = MakeFolderGlyph();
  return *SharedFolderGlyph;
}

// Pixels of font's text line, as the box's minimum height counts them.
int TextLineHeight(const TFont& font) {
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas().Font().Assign(font);
  return measure.Canvas().TextHeight("0");
}

// The edit mask's own characters in the widget's mask language: the two agree on the literal
// escape and the case switches, and differ in which letter means "required".
QString WidgetInputMask(std::string_view editMask) {
  const std::string_view mask = editMask.substr(0, editMask.find(';'));
  if (mask.empty()) return {};
  static constexpr std::pair<char, char> kinds[] = {{'L', 'A'}, {'l', 'a'}, {'A', 'N'}, {'a', 'n'},
                                                    {'C', 'X'}, {'c', 'x'}, {'0', '9'}, {'9', '0'},
                                                    {'#', '#'}, {'>', '>'}, {'<', '<'}};
  static constexpr std::string_view widgetSpecials = "AaNnXx90Dd#HhBb><![]{}\\";
  std::string out;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '!') continue;  // the leading-blank switch has no counterpart; blanks stay
    if (c == '<' && i + 1 < mask.size() && mask[i + 1] == '>') {
      out += '!';
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < mask.size())
      c = mask[++i];
    else if (auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                      [c](const auto& k) { return k.first == c; });
             kind != std::end(kinds)) {
      out += kind->second;
      continue;
    }
    if (widgetSpecials.find(c) != std::string_view::npos) out += '\\';
    out += c == '_' ? ' ' : c;
  }
  const std::size_t blankAt = editMask.rfind(';');
  const char blank = blankAt != std::string_view::npos && blankAt + 1 < editMask.size() &&
                             editMask.find(';') != blankAt
                         ? editMask[blankAt + 1]
                         : '_';
  return AnsiToQString(out) + ';' + QChar(blank);
}

std::unique_ptr<TBitmap> MonochromeGlyph(int width, int height) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetPixelFormat(pf1bit);
  glyph->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) glyph->SetPixel(x, y, clWhite);
  return glyph;
}

// The combo box's arrow: rows of 7, 5, 3 and 1 black pixels.
std::unique_ptr<TBitmap> MakeArrowGlyph() {
  auto glyph = MonochromeGlyph(7, 4);
  for (int row = 0; row < 4; ++row)
    for (int x = row; x < 7 - row; ++x) glyph->SetPixel(x, row, clBlack);
  return glyph;
}

// Three 2 x 2 dots on the second row, centred, with gaps of 1 to 3 pixels.
std::unique_ptr<TBitmap> MakeEllipsisGlyph(int buttonWidth) {
  const int width = std::max(buttonWidth - GlyphRoom, 1);
  auto glyph = MonochromeGlyph(width, 4);
  const int gap = std::clamp((width - 6) / 2, 1, 3);
  const int start = (width - (6 + 2 * gap)) / 2;
  for (int dot = 0; dot < 3; ++dot)
    for (int y = 1; y <= 2; ++y)
      for (int x = 0; x < 2; ++x) glyph->SetPixel(start + dot * (2 + gap) + x, y, clBlack);
  return glyph;
}

int ScrollBarWidth() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return ClassicScrollBarWidth;
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// The platform's key code of a Qt key; 0 for keys no shortcut names.
int VirtualKey(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  static constexpr std::pair<int, int> keys[] = {
      {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Return, 0x0D},
      {Qt::Key_Enter, 0x0D},     {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},
      {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
      {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},
      {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},     {Qt::Key_Insert, 0x2D},
      {Qt::Key_Delete, 0x2E}};
  for (const auto& [qtKey, code] : keys)
    if (qtKey == key) return code;
  return 0;
}

TShortCut ShortCutOf(const QKeyEvent& event) {
  const int key = VirtualKey(event.key());
  if (key == 0) return 0;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  int shortCut = key;
  if (modifiers & Qt::ShiftModifier) shortCut |= 0x2000;
  if (modifiers & Qt::ControlModifier) shortCut |= 0x4000;
  if (modifiers & Qt::AltModifier) shortCut |= 0x8000;
  return TShortCut(shortCut);
}

class TComboEditWidget : public QLineEdit {
public:
  TComboEditWidget(TCustomComboEdit& edit, QWidget* parent) : QLineEdit(parent), FEdit(edit) {
    QObject::connect(this, &QLineEdit::textEdited, [this](const QString& text) {
      RunEventHandler([this, &text] { FEdit.TextEdited(QStringToAnsi(text)); });
    });
  }

protected:
  void focusOutEvent(QFocusEvent* event) override {
    const int start = selectionStart();
    const int length = selectionLength();
    QLineEdit::focusOutEvent(event);
    if (!FEdit.HideSelection() && start >= 0) setSelection(start, length);
  }
  void keyPressEvent(QKeyEvent* event) override {
    bool consumed = false;
    RunEventHandler([&] { consumed = FEdit.KeyDown(ShortCutOf(*event)); });
    if (!consumed) QLineEdit::keyPressEvent(event);
  }
  // Only entering from the keyboard selects: the focus that comes back after the folder dialog,
  // or that a press on the button gives, must not, because the dialog's folder replaces the
  // selected text and would wipe the folders MultipleDirs collected.
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    const bool fromKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                              reason == Qt::ShortcutFocusReason;
    if (FEdit.AutoSelect() && FEdit.DirectInput() && fromKeyboard) selectAll();
  }
  void resizeEvent(QResizeEvent* event) override {
    QLineEdit::resizeEvent(event);
    RunEventHandler([this] {
      if (FEdit.Height() < FEdit.MinimumHeight())
        FEdit.SetBounds(FEdit.Left(), FEdit.Top(), FEdit.Width(), FEdit.MinimumHeight());
      FEdit.PlaceButton();
    });
  }

private:
  TCustomComboEdit& FEdit;
};

// Takes URL drops for a file box that accepts files; text drops stay the line edit's.
class TFileDropFilter : public QObject {
public:
  TFileDropFilter(TFileDirEdit& edit, QObject* parent) : QObject(parent), FEdit(edit) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (!FEdit.AcceptFiles() || !drop->mimeData()->hasUrls()) return false;
    if (type == QEvent::Drop) {
      std::vector<std::string> items;
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) items.push_back(QStringToAnsi(url.toLocalFile()));
      RunEventHandler([&] { FEdit.HandleDroppedFiles(items); });
    }
    drop->acceptProposedAction();
    return true;
  }

private:
  TFileDirEdit& FEdit;
};

// The picker of dkPlatform: Qt's folder dialog, able to make folders only with sdAllowCreate.
bool SelectFolder(std::string& folder, TSelectDirOpts options) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setFileMode(QFileDialog::Directory);
  QFileDialog::Options flags = QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog;
  if (!options.Contains(sdAllowCreate)) flags |= QFileDialog::ReadOnly;
  dialog.setOptions(flags);
  dialog.setDirectory(AnsiToQString(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  folder = StripTrailingBackslash(QStringToAnsi(dialog.selectedFiles().first()));
  return true;
}

}  // namespace tooledit_detail
}  // namespace

TEditButton::TEditButton(TCustomComboEdit* edit) : TKvSpeedButton(edit), FEdit(edit) {}

void TEditButton::MouseDown(TMouseButton button, int x, int y) {
  QWidget* box = FEdit->Widget();
  if (button == mbLeft && box && !box->hasFocus() && (box->focusPolicy() & Qt::TabFocus))
    box->setFocus(Qt::MouseFocusReason);
  TKvSpeedButton::MouseDown(button, x, y);
}

void TEditButton::Paint(TCanvas& canvas) {
  TKvSpeedButton::Paint(canvas);
  if (State() == kbsDown) return;
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(Rect(0, 0, 1, Height()));
  canvas.Brush().SetColor(clBtnHighlight);
  canvas.FillRect(Rect(1, 0, 2, Height()));
}

TCustomComboEdit::TCustomComboEdit(TComponent* owner)
    : TWinControl(owner), FButton(new TEditButton(this)) {
  SetBounds(0, 0, 121, std::max(21, MinimumHeight()));
  FButton->SetParent(this);
  FButton->OnClick = [this](TObject*) { EditButtonClick(); };
  PlaceButton();
}

// The widget calls back into the box; it must go while the box is still whole.
TCustomComboEdit::~TCustomComboEdit() { DestroyWidgets(); }

void TCustomComboEdit::SetText(std::string_view text) {
  if (text == FText) return;
  FText = text;
  if (Widget()) {
    QSignalBlocker block(Widget());
    static_cast<QLineEdit*>(Widget())->setText(AnsiToQString(FText));
  }
  if (OnChange) OnChange(this);
}

void TCustomComboEdit::TextEdited(std::string text) {
  if (text == FText) return;
  FText = std::move(text);
  if (OnChange) OnChange(this);
}

void TCustomComboEdit::SetDirectInput(bool value) {
  FDirectInput = value;
  ApplyInputMode();
}

void TCustomComboEdit::SetReadOnly(bool value) {
  FReadOnly = value;
  ApplyInputMode();
}

void TCustomComboEdit::ApplyInputMode() {
  if (Widget()) static_cast<QLineEdit*>(Widget())->setReadOnly(FReadOnly || !FDirectInput);
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind value) {
  FGlyphKind = value;
  ApplyGlyphKind();
}

void TCustomComboEdit::SetGlyph(const TBitmap* value) {
  FGlyphKind = gkCustom;
  FButton->SetGlyph(value);
}

void TCustomComboEdit::SetButtonWidth(int value) {
  if (value == FButtonWidth) return;
  FButtonWidth = value;
  PlaceButton();
  if (FGlyphKind == gkEllipsis) ApplyGlyphKind();
}

int TCustomComboEdit::ImpliedButtonWidth() const {
  constexpr int standard = 21;
  if (FGlyphKind == gkDropDown) return tooledit_detail::ScrollBarWidth();
  const TBitmap* glyph = DefaultGlyph();
  if (FGlyphKind == gkDefault && glyph)
    return std::max(standard, glyph->Width() / FButton->NumGlyphs() + tooledit_detail::GlyphRoom);
  return standard;
}

void TCustomComboEdit::ApplyGlyphKind() {
  switch (FGlyphKind) {
    case gkDefault:
      FButton->SetGlyph(DefaultGlyph());
      FButton->SetNumGlyphs(1);
      SetButtonWidth(std::max(FButtonWidth, ImpliedButtonWidth()));
      break;
    case gkDropDown:
      FButton->SetGlyph(tooledit_detail::MakeArrowGlyph().get());
      FButton->SetNumGlyphs(1);
      SetButtonWidth(ImpliedButtonWidth());
      break;
    case gkEllipsis:
      FButton->SetGlyph(tooledit_detail::MakeEllipsisGlyph(FButtonWidth).get());
      FButton->SetNumGlyphs(1);
      break;
    case gkCustom:
      break;
  }
}

// The button stands 2 pixels in from the right and the top, 4 pixels lower than the box; the
// text stops 2 pixels before it.
void TCustomComboEdit::PlaceButton() {
  const bool shown = FButtonWidth >= 2;
  FButton->SetVisible(shown);
  FButton->SetBounds(Width() - 2 - FButtonWidth, 2, FButtonWidth, std::max(Height() - 4, 0));
  if (Widget())
    static_cast<QLineEdit*>(Widget())->setTextMargins(0, 0, shown ? FButtonWidth + 2 : 0, 0);
}

void TCustomComboEdit::EditButtonClick() {
  if (!FReadOnly) ButtonClick();
}

void TCustomComboEdit::ButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
}

int TCustomComboEdit::MinimumHeight() const {
  constexpr int borders = 4;
  return std::max(tooledit_detail::TextLineHeight(TFont()),
                  tooledit_detail::TextLineHeight(Font())) +
         borders + 1;
}

void TCustomComboEdit::SetEditMask(std::string_view value) {
  FEditMask = value;
  if (Widget())
    static_cast<QLineEdit*>(Widget())->setInputMask(tooledit_detail::WidgetInputMask(FEditMask));
}

bool TCustomComboEdit::KeyDown(TShortCut key) {
  if (key == tooledit_detail::EnterKey || key == tooledit_detail::EscapeKey) {
    TWinControl* form = Parent();
    while (form && !dynamic_cast<TCustomForm*>(form)) form = form->Parent();
    const bool taken = form && static_cast<TCustomForm*>(form)->ClickDefaultButton(
                                   key == tooledit_detail::EscapeKey);
    return taken || key == tooledit_detail::EnterKey;
  }
  if (key == 0 || key != FClickKey || FButtonWidth < 2) return false;
  EditButtonClick();
  return true;
}

void TCustomComboEdit::RemoveSelectedText() {
  auto* edit = static_cast<QLineEdit*>(Widget());
  if (!edit || !edit->hasSelectedText()) return;
  const std::size_t start = std::size_t(edit->selectionStart());
  if (start >= FText.size()) return;
  std::string text = FText;
  text.erase(start, std::size_t(edit->selectedText().size()));
  SetText(text);
}

QWidget* TCustomComboEdit::CreateWidget(QWidget* parentWidget) {
  auto* edit = new tooledit_detail::TComboEditWidget(*this, parentWidget);
  edit->setInputMask(tooledit_detail::WidgetInputMask(FEditMask));
  edit->setText(AnsiToQString(FText));
  edit->setReadOnly(FReadOnly || !FDirectInput);
  return edit;
}

TFileDirEdit::TFileDirEdit(TComponent* owner) : TCustomComboEdit(owner) { SetGlyphKind(gkDefault); }

const TBitmap* TFileDirEdit::DefaultGlyph() const { return &tooledit_detail::FolderGlyph(); }

void DestroyToolEditGlobals() { tooledit_detail::SharedFolderGlyph.reset(); }

QWidget* TFileDirEdit::CreateWidget(QWidget* parentWidget) {
  QWidget* edit = TCustomComboEdit::CreateWidget(parentWidget);
  edit->installEventFilter(new tooledit_detail::TFileDropFilter(*this, edit));
  return edit;
}

void TFileDirEdit::HandleDroppedFiles(const std::vector<std::string>& items) {
  for (std::size_t i = 0; i < items.size() && (i == 0 || MultipleItems()); ++i)
    AcceptDroppedFile(items[i]);
  if (OnDropFiles) OnDropFiles(this);
}

TClass TDirectoryEdit::StaticClass() {
  using T = TDirectoryEdit;
  return DefineClass<T, TFileDirEdit>("TDirectoryEdit", [](TClassBuilder<T>& c) {
    c.Prop("AcceptFiles", &T::AcceptFiles, &T::SetAcceptFiles).Default(false);
    c.Prop("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
    c.Prop("ButtonHint", &T::ButtonHint, &T::SetButtonHint);
    c.Prop("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth).Stored(&T::ButtonWidthStored);
    c.Prop("ClickKey", &T::ClickKey, &T::SetClickKey).Default(32808);
    c.Prop("DialogKind", &T::DialogKind, &T::SetDialogKind).Default(dkPlatform);
    c.Prop("DialogOptions", &T::DialogOptions, &T::SetDialogOptions).Default(TSelectDirOpts{});
    c.Prop("DialogText", &T::DialogText, &T::SetDialogText);
    c.Prop("DirectInput", &T::DirectInput, &T::SetDirectInput).Default(true);
    c.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    c.Prop("GlyphKind", &T::GlyphKind, &T::SetGlyphKind).Default(gkDefault);
    c.Prop("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
    c.Prop("Hint", &TControl::Hint, &TControl::SetHint);
    c.Prop("InitialDir", &T::InitialDir, &T::SetInitialDir);
    c.Prop("MultipleDirs", &T::MultipleDirs, &T::SetMultipleDirs).Default(false);
    c.Prop("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Default(1);
    c.Prop("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
    c.Prop("Text", &T::Text, &T::SetText);
    c.Prop("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    c.Prop("OnAfterDialog", &T::OnAfterDialog);
    c.Prop("OnBeforeDialog", &T::OnBeforeDialog);
    c.Prop("OnButtonClick", &T::OnButtonClick);
    c.Prop("OnChange", &T::OnChange);
    c.Prop("OnDropFiles", &T::OnDropFiles);
  });
}

TDirectoryEdit::TDirectoryEdit(TComponent* owner) : TFileDirEdit(owner) {}

bool TDirectoryEdit::RunDialog(std::string& folder) {
  if (FDialogKind == dkWin32) return BrowseForFolder(folder, FDialogText);
  return tooledit_detail::SelectFolder(folder, FDialogOptions);
}

void TDirectoryEdit::TakeFolder(const std::string& folder) {
  if (!Text().empty() && FMultipleDirs)
    SetText(Text() + tooledit_detail::MultipleDirsSeparator + folder);
  else
    SetText(folder);
}

void TDirectoryEdit::BrowseButtonClick() {
  TFileDirEdit::ButtonClick();
  std::string folder = Text();
  bool action = true;
  if (OnBeforeDialog) OnBeforeDialog(this, folder, action);
  if (action) {
    if (folder.empty()) folder = FInitialDir;
    // Whatever the box held that is no folder, the dialog starts at the root, unannounced.
    if (!FolderExists(folder)) folder = "/";
    action = RunDialog(folder);
  }
  if (Widget() && Widget()->isVisible() && Widget()->isEnabled()) Widget()->setFocus();
  if (OnAfterDialog) OnAfterDialog(this, folder, action);
  if (!action) return;
  RemoveSelectedText();
  TakeFolder(folder);
  if (FolderExists(folder)) FInitialDir = folder;
}

void TDirectoryEdit::AcceptDroppedFile(const std::string& item) {
  TakeFolder(FileExists(item) ? ExtractFilePath(item) : item);
}

std::string TDirectoryEdit::ConvertedName(std::string (*convert)(std::string_view)) const {
  if (!FMultipleDirs) return convert(Text());
  std::string result;
  const std::string separator(1, tooledit_detail::MultipleDirsSeparator);
  for (int position = 1; position <= int(Text().size());) {
    const std::string item = convert(ExtractToDelimiter(Text(), position, separator));
    if (item.empty()) continue;
    if (!result.empty()) result += tooledit_detail::MultipleDirsSeparator;
    result += item;
  }
  return result;
}

std::string TDirectoryEdit::GetLongName() const { return ConvertedName(GetLongPath); }

std::string TDirectoryEdit::GetShortName() const { return ConvertedName(GetShortPath); }
