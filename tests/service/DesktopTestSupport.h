// What the desktop-control tests share: a scratch folder tree of their own, and an answerer for
// the modal folder dialogs the controls open (Qt's own dialog, so the test can drive it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

class QTimer;

// A fresh temporary folder for the running test, removed with it; Root ends with "/".
struct TDesktopScratch {
  // Makes Root + relative (with the folders above it); a name ending in "/" is a folder, any
  // other an empty file. Returns the full name.
  std::string Make(const std::string& relative) const;
  TScratchFolder Folder;
  const std::string& Root = Folder.Path;
};

// Answers every folder dialog that opens while it lives: notes where it opened and its title,
// then chooses Choice (a folder) or, when Choice is empty, cancels. Message boxes the dialog
// raises are closed and their texts kept.
class TFolderDialogAnswerer {
public:
  explicit TFolderDialogAnswerer(std::string choice);
  ~TFolderDialogAnswerer();

  std::string Choice;
  int Opened = 0;
  std::string OpenedAt;
  std::string Title;
  std::vector<std::string> Complaints;

private:
  std::unique_ptr<QTimer> FTimer;
};
