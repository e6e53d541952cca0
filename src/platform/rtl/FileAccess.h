// The one check every file the rtl's streams, the INI files and the table files open goes
// through, for a host that runs code it does not trust. It decides nothing itself: the host sets
// the rule.
#pragma once

#include <functional>
#include <string>

// A host that runs code it does not trust (a report template's script) may set a check that
// every file this process opens, creates or replaces through the rtl's streams, the INI files
// and the table files goes through first: it raises to refuse, and the open fails with that
// message. An empty check (the default) allows everything. Main thread only.
using TFileAccessCheck = std::function<void(const std::string& fileName, bool write)>;
void SetFileAccessCheck(TFileAccessCheck check);
const TFileAccessCheck& FileAccessCheck();
// Runs the check that is set, if any.
void CheckFileAccess(const std::string& fileName, bool write);
