// The connections dialog (File > Connections... of a standalone designer) over
// TvdxConnEditorModel: the System and User connections in a list, new, edit and delete through
// the item dialog, and both stores rewritten on Close. A store that cannot be written is named
// in one message; closing by the window's close box writes nothing.
#pragma once

#include <memory>

#include "report/designer/vdxConnEditor.h"

class QDialog;
class QPushButton;
class QTreeWidget;

namespace report {

class TvdxReport;

class TvdxConnEditorForm {
public:
  // Stores as TvdxConnEditorModel's constructors take them.
  TvdxConnEditorForm();
  TvdxConnEditorForm(std::string machineFile, std::string userFile);
  ~TvdxConnEditorForm();
  TvdxConnEditorForm(const TvdxConnEditorForm&) = delete;
  TvdxConnEditorForm& operator=(const TvdxConnEditorForm&) = delete;

  // Set before ShowModal; its connection-string editor serves the item dialog's "...".
  TvdxReport* Report = nullptr;
  // 1 when closed by Close (the stores then rewritten), 2 by the close box.
  int ShowModal();
  QDialog* Window() const { return FWindow.get(); }

  void NewBClick();
  void EditBClick();
  void DeleteBClick();

  QTreeWidget* ConnLV = nullptr;
  QPushButton* NewB = nullptr;
  QPushButton* EditB = nullptr;
  QPushButton* DeleteB = nullptr;
  QPushButton* TestB = nullptr;
  QPushButton* OKB = nullptr;

private:
  void Build();
  void FormShow();
  void FormHide(int result);
  void Fill(int current);

  std::unique_ptr<QDialog> FWindow;
  TvdxConnEditorModel FModel;
};

}  // namespace report
