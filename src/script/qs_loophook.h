// The hook a host's watchdog uses to stop a script that runs too long. A loop whose body is
// empty reaches no line hook (TqsScript::OnRunLine), so the loops themselves call this one.
#pragma once

#include <functional>

class TqsScript;

// Runs at every turn of every script loop while set; the hook may Terminate the script. Main
// thread only; empty (the default) costs one test per turn.
using TqsLoopHook = std::function<void(TqsScript& script)>;
void SetScriptLoopHook(TqsLoopHook hook);
