// The editor dialogs' modal run and tool bar.
#include "report/designer/gui/vdxEditDialog.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>

#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/engine/gui/vdxResText.h"

namespace report {

int ShowEditorModal(QDialog& window, const std::function<void()>& show,
                    const std::function<void(int result)>& hide) {
  show();
  const int result = window.exec() == QDialog::Accepted ? mrOk : mrCancel;
  if (hide) hide(result);
  return result;
}

QToolBar* NewEditorToolBar(QDialog& window, std::initializer_list<TvdxToolCommand> commands) {
  auto* bar = new QToolBar(&window);
  bar->setObjectName("ToolBar");
  for (const TvdxToolCommand& command : commands) {
    QAction* action = bar->addAction(ResText(command.Hint));
    action->setObjectName(command.Name);
    action->setToolTip(ResText(command.Hint));
    QObject::connect(action, &QAction::triggered, &window,
                     [run = command.Run] { RunEventHandler([&run] { run(); }); });
  }
  bar->addSeparator();
  QAction* cancel = bar->addAction(ResText(2));
  cancel->setObjectName("CancelB");
  QObject::connect(cancel, &QAction::triggered, &window, &QDialog::reject);
  QAction* ok = bar->addAction(ResText(1));
  ok->setObjectName("OkB");
  QObject::connect(ok, &QAction::triggered, &window, &QDialog::accept);
  return bar;
}

}  // namespace report
