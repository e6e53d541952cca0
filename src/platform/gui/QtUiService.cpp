// The desktop UI service over Qt's standard dialogs. The system's texts break lines with a lone
// CR, which Qt's boxes do not honour, and its filters are "text|patterns" pairs, which Qt writes
// as "text (patterns)"; both are converted here and nowhere else.
#include "platform/gui/QtUiService.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QUrl>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/Controls.h"
#include "platform/gui/PrinterOptionsDialog.h"
#include "platform/gui/QtBridge.h"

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
    {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},       {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort}, {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
};

// "PDF (*.pdf)|*.pdf|Todos|*.*" -> {"PDF (*.pdf) (*.pdf)", "Todos (*.*)"}
QStringList NameFilters(std::string_view filter) {
  QStringList filters;
  const QStringList parts = AnsiToQString(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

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
  // Enter takes the answer that keeps the user's data: the one a run without a user takes.
  const TModalResult safe = HeadlessAnswer(buttons, risk);
  for (const TButtonPair& pair : Buttons)
    if (ButtonResult(pair.Button) == safe) box.setDefaultButton(pair.Qt);
  const int chosen = box.exec();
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
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!options.Filter.empty()) dialog.setNameFilters(NameFilters(options.Filter));
  if (!options.FileName.empty()) dialog.selectFile(AnsiToQString(options.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  options.FileName = QStringToAnsi(dialog.selectedFiles().first());
  return true;
}

bool TQtUiService::PrintDialog(TComponent* owner, TPrintDialogOptions& options) {
  QPrinter printer;
  if (!options.PrinterName.empty()) printer.setPrinterName(AnsiToQString(options.PrinterName));
  printer.setCopyCount(options.Copies);
  printer.setFromTo(options.FromPage, options.ToPage);
  QPrintDialog dialog(&printer, OwnerWindow(owner));
  dialog.setMinMax(options.MinPage, options.MaxPage);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  if (options.FromPage > 0) printer.setPrintRange(QPrinter::PageRange);
  if (dialog.exec() != QDialog::Accepted) return false;
  options.PrinterName = QStringToAnsi(printer.printerName());
  options.Copies = printer.copyCount();
  const bool range = printer.printRange() == QPrinter::PageRange;
  options.FromPage = range ? printer.fromPage() : 0;
  options.ToPage = range ? printer.toPage() : 0;
  return true;
}

bool TQtUiService::PrinterOptions(TComponent* owner, const TPrinterCapabilities& printer,
                                  TDeviceMode& mode) {
  TPrinterOptionsDialog dialog(printer, OwnerWindow(owner));
  return dialog.Execute(mode);
}

bool TQtUiService::ColorDialog(TComponent* owner, TColor& color) {
  const TColor rgb = ColorToRGB(color);
  const QColor initial(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(initial, OwnerWindow(owner));
  if (!chosen.isValid()) return false;
  color = TColor(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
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
