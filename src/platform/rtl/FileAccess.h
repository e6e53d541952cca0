// The one check every file the rtl's streams, the INI files and the table files open goes
// through, for a host that runs code it does not trust. It decides nothing itself: the host sets
// the rule.
#pragma once

#include <functional>
#include <string>
#include <utility>

// A host that runs code it does not trust (a report template's script) may set a check that
// every file this process opens, creates or replaces through the rtl's streams, the INI files
// and the table files goes through first: it raises to refuse, and the open fails with that
// message. An empty check (the default) allows everything. Main thread only.
using TFileAccessCheck = std::function<void(const std::string& fileName, bool write)>;
void SetFileAccessCheck(TFileAccessCheck check);
const TFileAccessCheck& FileAccessCheck();
// Runs the check that is set, if any.
void CheckFileAccess(const std::string& fileName, bool write);

// Sets a check for as long as it lives and puts back the one set before it; scopes end in the
// reverse order of their making.
class TFileAccessScope {
public:
  explicit TFileAccessScope(TFileAccessCheck check) : FPrevious(FileAccessCheck()) {
    SetFileAccessCheck(std::move(check));
  }
  ~TFileAccessScope() { SetFileAccessCheck(std::move(FPrevious)); }
  TFileAccessScope(const TFileAccessScope&) = delete;
  TFileAccessScope& operator=(const TFileAccessScope&) = delete;

  // The check set before this scope, which a check of its own may run first.
  const TFileAccessCheck& Previous() const { return FPrevious; }

private:
  TFileAccessCheck FPrevious;
};
