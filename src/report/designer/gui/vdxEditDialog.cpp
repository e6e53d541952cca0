// The editor dialogs' modal run.
#include "report/designer/gui/vdxEditDialog.h"

#include <QDialog>

#include "platform/ui/UiService.h"

int ShowEditorModal(QDialog& window, const std::function<void()>& show,
                    const std::function<void(int result)>& hide) {
  show();
  const int result = window.exec() == QDialog::Accepted ? mrOk : mrCancel;
  if (hide) hide(result);
  return result;
}
