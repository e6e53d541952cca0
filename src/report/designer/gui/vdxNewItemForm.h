// The new item dialog (File > New...): the registered wizards on the Items page and the
// template files on the Templates page, as large icons; OK or a double click starts the chosen
// wizard or replaces the report by the chosen template, after the save question.
#pragma once

#include <memory>

#include "platform/rtl/StringList.h"

class QCheckBox;
class QDialog;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

namespace report {

class TvdxDesignerForm;

class TvdxNewItemForm {
public:
  // Owned by designer, whose report a chosen item replaces.
  explicit TvdxNewItemForm(TvdxDesignerForm& designer);
  ~TvdxNewItemForm();
  TvdxNewItemForm(const TvdxNewItemForm&) = delete;
  TvdxNewItemForm& operator=(const TvdxNewItemForm&) = delete;

  // 1 for OK, else 2. After OK the selected item of the current page does its work: a wizard
  // runs (the report modified when it completed); a template replaces the report unless the
  // save question is cancelled. A template that fails to load raises, the designer reloaded.
  int ShowModal();
  void FormShow();
  void FormHide(int result);

  QDialog* Window() const { return FWindow.get(); }

  QTabWidget* Pages = nullptr;
  QWidget* ItemsTab = nullptr;
  QWidget* TemplateTab = nullptr;
  QListWidget* ItemsLV = nullptr;
  QListWidget* TemplateLV = nullptr;
  QCheckBox* InheritCB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  TvdxDesignerForm& FDesigner;
  std::unique_ptr<QDialog> FWindow;
  // The template files listed, sorted, full paths.
  TStringList FTemplates;
};

}  // namespace report
