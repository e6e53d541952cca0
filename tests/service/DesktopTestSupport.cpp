// The desktop-control test helpers. Set-up uses std::filesystem, not the code under test.
#include "DesktopTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"

namespace fs = std::filesystem;

std::string TDesktopScratch::Make(const std::string& relative) const {
  const std::string full = Root + relative;
  if (full.back() == '/') {
    fs::create_directories(full);
  } else {
    fs::create_directories(fs::path(full).parent_path());
    std::ofstream(full).put('x');
  }
  return full;
}

TFolderDialogAnswerer::TFolderDialogAnswerer(std::string choice)
    : Choice(std::move(choice)), FTimer(std::make_unique<QTimer>()) {
  if (Choice.size() > 1 && Choice.back() == '/') Choice.pop_back();
  // The answer is queued, so that a box the dialog might raise meets this timer again.
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Complaints.push_back(QStringToAnsi(box->text()));
      box->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // Dialogs of one test may share an address: the mark goes on the dialog itself.
    if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    ++Opened;
    OpenedAt = QStringToAnsi(dialog->directory().absolutePath());
    Title = QStringToAnsi(dialog->windowTitle());
    if (!Choice.empty()) ChooseInFileDialog(dialog, AnsiToQString(Choice));
    QMetaObject::invokeMethod(dialog, Choice.empty() ? "reject" : "accept", Qt::QueuedConnection);
  });
  FTimer->start(5);
}

TFolderDialogAnswerer::~TFolderDialogAnswerer() = default;
