// The one modal run every editor dialog of the designer goes through, and the tool bar of the
// dialogs that have one instead of buttons.
#pragma once

#include <functional>
#include <initializer_list>

class QDialog;
class QToolBar;

namespace report {

// Runs `show`, then the dialog modally, then `hide` with the result, and answers it: mrOk when the
// dialog was accepted, else mrCancel, the results the designer's editors give their callers.
int ShowEditorModal(QDialog& window, const std::function<void()>& show,
                    const std::function<void(int result)>& hide = {});

// One command of a dialog's tool bar: the action's object name, the designer string of its
// text and hint, and what it runs (through RunEventHandler, so an error shows in a box).
struct TvdxToolCommand {
  const char* Name;
  int Hint;
  std::function<void()> Run;
};

// The tool bar "ToolBar" of window: its commands, then "CancelB" rejecting and "OkB" accepting
// the dialog.
QToolBar* NewEditorToolBar(QDialog& window, std::initializer_list<TvdxToolCommand> commands);

}  // namespace report
