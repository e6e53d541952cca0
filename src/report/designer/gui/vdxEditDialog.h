// The one modal run every editor dialog of the designer goes through.
#pragma once

#include <functional>

class QDialog;

// Runs `show`, then the dialog modally, then `hide` with the result, and answers it: mrOk when the
// dialog was accepted, else mrCancel, the results the designer's editors give their callers.
int ShowEditorModal(QDialog& window, const std::function<void()>& show,
                    const std::function<void(int result)>& hide = {});
