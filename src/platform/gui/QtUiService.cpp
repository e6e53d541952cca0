// The desktop UI service over Qt's standard dialogs. The system's texts break lines with a lone
// CR, which Qt's boxes do not honour, and its filters are "text|patterns" pairs, which Qt writes
// as "text (patterns)"; both are converted here and nowhere else.
#include "platform/gui/QtUiService.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/Controls.h"
#include "platform/gui/PrinterOptionsDialog.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"

namespace {
namespace qtuiservice_detail {

QString BoxText(std::string_view text) {
  QString shown = AnsiToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

QMessageBox::Icon BoxIcon(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
    case mtCustom:
      return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

struct TButtonPair {
  TMsgDlgBtn Button;
  QMessageBox::StandardButton Qt;
};
constexpr TButtonPair Buttons[] = {
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
    {mbNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, QMessageBox::YesToAll},
    {mbHelp, QMessageBox::Help},
};

// "PDF (*.pdf)|*.pdf|Todos|*.*" -> {"PDF (*.pdf) (*.pdf)", "Todos (*.*)"}
QStringList NameFilters(std::string_view filter) {
  QStringList filters;
  const QStringList parts = AnsiToQString(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    // A description that already ends with its patterns ("Report (*.vd3)") shows them once.
    const bool named = parts[i].trimmed().endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'));
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << (named ? parts[i] : parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return filters;
}

QColor ToQColor(TColor rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
TColor FromQColor(const QColor& color) {
  return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// "ColorA" ... "ColorP", the names of the sixteen custom colours.
std::string CustomColorName(int index) { return std::string("Color") + char('A' + index); }

// The print server's queues to choose from, with copies, collation and the pages: a dialog of
// our own, since Qt's print dialog would choose a Qt printer device instead of a queue.
class TQueueDialog : public QDialog {
public:
  TQueueDialog(QWidget* parent, const TPrintDialogOptions& options) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("QPrintDialog", "Print"));
    auto* form = new QFormLayout(this);
    for (const TPrinterInfo& printer : GetPrinters()) FQueue->addItem(AnsiToQString(printer.Name));
    const std::string proposed =
        options.PrinterName.empty() ? SelectedPrinter() : options.PrinterName;
    FQueue->setCurrentText(AnsiToQString(proposed));
    form->addRow(QCoreApplication::translate("QPrintWidget", "Printer"), FQueue);
    FCopies->setRange(1, 999);
    FCopies->setValue(std::max(1, options.Copies));
    form->addRow(QCoreApplication::translate("QPrintSettingsOutput", "Copies"), FCopies);
    FCollate->setText(QCoreApplication::translate("QPrintSettingsOutput", "Collate"));
    FCollate->setChecked(options.Collate);
    form->addRow(FCollate);
    FAll->setText(QCoreApplication::translate("QPrintSettingsOutput", "Print all"));
    FSelection->setText(QCoreApplication::translate("QPrintSettingsOutput", "Selection"));
    FPages->setText(QCoreApplication::translate("QPrintSettingsOutput", "Pages from"));
    FSelection->setEnabled(options.Options.Contains(poSelection));
    FPages->setEnabled(options.Options.Contains(poPageNums) || options.FromPage > 0);
    for (QSpinBox* page : {FFrom, FTo}) {
      page->setRange(options.MinPage, options.MaxPage);
      page->setEnabled(FPages->isEnabled());
    }
    FFrom->setValue(options.FromPage > 0 ? options.FromPage : options.MinPage);
    FTo->setValue(options.ToPage > 0 ? options.ToPage : options.MaxPage);
    auto* pages = new QHBoxLayout;
    pages->addWidget(FPages);
    pages->addWidget(FFrom);
    pages->addWidget(new QLabel(QCoreApplication::translate("QPrintSettingsOutput", "to"), this));
    pages->addWidget(FTo);
    form->addRow(FAll);
    form->addRow(FSelection);
    form->addRow(pages);
    (options.PrintRange == prSelection && FSelection->isEnabled() ? FSelection
     : options.PrintRange == prPageNums && FPages->isEnabled()    ? FPages
                                                                  : FAll)
        ->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(FQueue->count() > 0);
    form->addRow(buttons);
  }

  void Take(TPrintDialogOptions& options) const {
    options.PrinterName = QStringToAnsi(FQueue->currentText());
    options.Copies = FCopies->value();
    options.Collate = FCollate->isChecked();
    options.PrintRange = FPages->isChecked()       ? prPageNums
                         : FSelection->isChecked() ? prSelection
                                                   : prAllPages;
    options.FromPage = options.PrintRange == prPageNums ? FFrom->value() : 0;
    options.ToPage = options.PrintRange == prPageNums ? FTo->value() : 0;
  }

private:
  QComboBox* FQueue = new QComboBox(this);
  QSpinBox* FCopies = new QSpinBox(this);
  QCheckBox* FCollate = new QCheckBox(this);
  QRadioButton* FAll = new QRadioButton(this);
  QRadioButton* FSelection = new QRadioButton(this);
  QRadioButton* FPages = new QRadioButton(this);
  QSpinBox* FFrom = new QSpinBox(this);
  QSpinBox* FTo = new QSpinBox(this);
};

class TQtProgress : public TUiProgress {
public:
  TQtProgress(QWidget* parent, std::string_view caption, int max) : FDialog(parent) {
    FDialog.setWindowTitle(AnsiToQString(caption));
    FDialog.setRange(0, max);
    FDialog.setMinimumDuration(0);
    FDialog.show();
  }
  void SetPosition(int position) override {
    FDialog.setValue(position);
    QCoreApplication::processEvents();
  }
  bool Cancelled() override { return FDialog.wasCanceled(); }

private:
  QProgressDialog FDialog;
};

}  // namespace qtuiservice_detail
}  // namespace

QWidget* TQtUiService::OwnerWindow(TComponent* owner) {
  for (TComponent* c = owner; c; c = c->Owner())
    if (auto* control = dynamic_cast<TControl*>(c); control && control->Widget())
      return DialogOwner(control->Widget());
  return DialogOwner(nullptr);
}

TModalResult TQtUiService::MessageDlg(TComponent* owner, std::string_view caption,
                                      std::string_view text, TMsgDlgType type,
                                      TMsgDlgButtons buttons, TQuestionRisk risk) {
  using namespace qtuiservice_detail;
  if (buttons.Empty()) buttons = {mbOK};
  QMessageBox box(BoxIcon(type), AnsiToQString(caption), BoxText(text), QMessageBox::NoButton,
                  OwnerWindow(owner));
  for (const TButtonPair& pair : Buttons)
    if (buttons.Contains(pair.Button)) box.addButton(pair.Qt);
  // Qt has no standard "All" button.
  QAbstractButton* all = buttons.Contains(mbAll)
                             ? box.addButton(QMessageBox::tr("All"), QMessageBox::AcceptRole)
                             : nullptr;
  // Enter takes the answer that keeps the user's data: the one a run without a user takes.
  const TModalResult safe = HeadlessAnswer(buttons, risk);
  for (const TButtonPair& pair : Buttons)
    if (ButtonResult(pair.Button) == safe) box.setDefaultButton(pair.Qt);
  const int chosen = box.exec();
  if (all && box.clickedButton() == all) return mrAll;
  for (const TButtonPair& pair : Buttons)
    if (chosen == pair.Qt) return ButtonResult(pair.Button);
  return buttons.Contains(mbCancel) ? mrCancel : safe;
}

bool TQtUiService::InputQuery(TComponent* owner, std::string_view caption, std::string_view prompt,
                              std::string& value) {
  QInputDialog dialog(OwnerWindow(owner));
  dialog.setWindowTitle(AnsiToQString(caption));
  dialog.setLabelText(AnsiToQString(prompt));
  dialog.setTextValue(AnsiToQString(value));
  if (dialog.exec() != QDialog::Accepted) return false;
  value = QStringToAnsi(dialog.textValue());
  return true;
}

bool TQtUiService::FileDialog(TComponent* owner, TFileDialogOptions& options) {
  using namespace qtuiservice_detail;
  QFileDialog dialog(OwnerWindow(owner), AnsiToQString(options.Title),
                     AnsiToQString(options.InitialDir));
  const bool save = options.Kind == TFileDialogKind::Save;
  const TOpenOptions flags = options.Options;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // An open dialog always wants existing files and a save dialog asks before overwriting unless
  // its caller says otherwise: the safe choices, which the callers from before the options
  // relied on.
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.ConfirmOverwrite);
  } else {
    dialog.setFileMode(flags.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                          : QFileDialog::ExistingFile);
  }
  dialog.setOption(QFileDialog::DontResolveSymlinks, flags.Contains(ofNoDereferenceLinks));
  if (!options.DefaultExt.empty()) dialog.setDefaultSuffix(AnsiToQString(options.DefaultExt));
  const QStringList filters = NameFilters(options.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (options.FilterIndex >= 1 && options.FilterIndex <= filters.size())
      dialog.selectNameFilter(filters[options.FilterIndex - 1]);
  }
  if (!options.FileName.empty()) dialog.selectFile(AnsiToQString(options.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  options.Files.clear();
  for (const QString& file : dialog.selectedFiles()) options.Files.push_back(QStringToAnsi(file));
  options.FileName = options.Files.front();
  if (const qsizetype index = filters.indexOf(dialog.selectedNameFilter()); index >= 0)
    options.FilterIndex = int(index) + 1;
  return true;
}

bool TQtUiService::PrintDialog(TComponent* owner, TPrintDialogOptions& options) {
  qtuiservice_detail::TQueueDialog dialog(OwnerWindow(owner), options);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Take(options);
  return true;
}

bool TQtUiService::PrinterOptions(TComponent* owner, const TPrinterCapabilities& printer,
                                  TDeviceMode& mode) {
  TPrinterOptionsDialog dialog(printer, OwnerWindow(owner));
  return dialog.Execute(mode);
}

bool TQtUiService::ColorDialog(TComponent* owner, TColor& color, TStrings* customColors) {
  using namespace qtuiservice_detail;
  if (customColors)
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
      const std::string value = customColors->Values(CustomColorName(i));
      QColorDialog::setCustomColor(
          i, value.empty() ? QColor(Qt::white) : ToQColor(StrToIntDef("$" + value, 0xFFFFFF)));
    }
  const QColor chosen = QColorDialog::getColor(ToQColor(ColorToRGB(color)), OwnerWindow(owner));
  if (!chosen.isValid()) return false;
  color = FromQColor(chosen);
  if (customColors)
    for (int i = 0; i < QColorDialog::customCount(); ++i)
      customColors->SetValues(CustomColorName(i),
                              IntToHex(FromQColor(QColorDialog::customColor(i)), 6));
  return true;
}

bool TQtUiService::FontDialog(TComponent* owner, TFont& font) {
  QFont initial(AnsiToQString(font.Name()), font.Size());
  const TFontStyles style = font.Style();
  initial.setBold(style.Contains(fsBold));
  initial.setItalic(style.Contains(fsItalic));
  initial.setUnderline(style.Contains(fsUnderline));
  initial.setStrikeOut(style.Contains(fsStrikeOut));
  bool accepted = false;
  const QFont chosen = QFontDialog::getFont(&accepted, initial, OwnerWindow(owner));
  if (!accepted) return false;
  font.SetName(QStringToAnsi(chosen.family()));
  font.SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : font.Size());
  TFontStyles chosenStyle;
  if (chosen.bold()) chosenStyle.Include(fsBold);
  if (chosen.italic()) chosenStyle.Include(fsItalic);
  if (chosen.underline()) chosenStyle.Include(fsUnderline);
  if (chosen.strikeOut()) chosenStyle.Include(fsStrikeOut);
  font.SetStyle(chosenStyle);
  return true;
}

std::unique_ptr<TUiProgress> TQtUiService::BeginProgress(TComponent* owner,
                                                         std::string_view caption, int max) {
  return std::make_unique<qtuiservice_detail::TQtProgress>(OwnerWindow(owner), caption, max);
}

bool TQtUiService::OpenUrl(std::string_view url) {
  const QString text = AnsiToQString(url);
  const QUrl parsed(text);
  const bool local = parsed.scheme().isEmpty() || QFileInfo(text).isAbsolute();
  return QDesktopServices::openUrl(local ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath())
                                         : parsed);
}

bool TQtUiService::MayShowPreview(std::string_view) { return true; }

void TQtUiService::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TQtUiService::CopyImageToClipboard(const TPixelImage& image) {
  const QImage view(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width, image.Height,
                    qsizetype(image.Width) * 4, QImage::Format_ARGB32);
  // The image above only borrows the caller's pixels.
  QGuiApplication::clipboard()->setImage(view.copy());
}

bool TQtUiService::PasteImageFromClipboard(TPixelImage& image) {
  const QImage pasted = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  if (pasted.isNull()) return false;
  TPixelImage pixels(pasted.width(), pasted.height());
  for (int y = 0; y < pasted.height(); ++y)
    std::memcpy(pixels.Row(y), pasted.constScanLine(y), std::size_t(pasted.width()) * 4);
  image = std::move(pixels);
  return true;
}
