// The report wizard's window over TvdxStdWizardModel, and the four wizards of the new-item
// list: the standard and dot-matrix report wizards and their empty reports. Whatever replaces
// the edited report first asks the designer window's save question; the wizard's window
// changes the report only on Finish.
#pragma once

#include <memory>
#include <string>

#include "report/designer/vdxStdWizard.h"
#include "report/model/vdxInterfaces.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace report {

class TvdxCustomDesigner;

class TvdxStdWizardForm {
public:
  // designer is the window whose report is (re)built; the style sheet beside the executable
  // is read here, and its errors pass to the caller with no window made.
  TvdxStdWizardForm(TvdxCustomDesigner* designer, bool dotMatrixMode);
  ~TvdxStdWizardForm();
  TvdxStdWizardForm(const TvdxStdWizardForm&) = delete;
  TvdxStdWizardForm& operator=(const TvdxStdWizardForm&) = delete;

  // 1 when Finish built the report, else 2.
  int ShowModal();
  // The save question, then the report built and the designer reloaded (also after an error);
  // false, with the report unchanged and the window open, when the question was cancelled.
  bool Finish();
  QDialog* Window() const { return FWindow.get(); }
  TvdxStdWizardModel& Model() { return FModel; }

  QTabWidget* Pages = nullptr;
  QWidget *DataTab = nullptr, *FieldsTab = nullptr, *GroupsTab = nullptr, *LayoutTab = nullptr,
          *StyleTab = nullptr;
  QComboBox* DatasetsCB = nullptr;
  QPushButton *NewTableB = nullptr, *NewQueryB = nullptr;
  QListWidget *FieldsLB = nullptr, *SelectedFieldsLB = nullptr;
  QPushButton *AddFieldB = nullptr, *AddAllFieldsB = nullptr, *RemoveFieldB = nullptr,
              *RemoveAllFieldsB = nullptr, *FieldUpB = nullptr, *FieldDownB = nullptr;
  QListWidget *AvailableFieldsLB = nullptr, *GroupsLB = nullptr;
  QPushButton *AddGroupB = nullptr, *RemoveGroupB = nullptr, *GroupUpB = nullptr,
              *GroupDownB = nullptr;
  QRadioButton *PortraitRB = nullptr, *LandscapeRB = nullptr, *TabularRB = nullptr,
               *ColumnarRB = nullptr;
  QLabel *PortraitImg = nullptr, *LandscapeImg = nullptr;
  QCheckBox* FitWidthCB = nullptr;
  QWidget* LayoutPB = nullptr;
  QListWidget* StyleLB = nullptr;
  QWidget* StylePB = nullptr;
  QPushButton *BackB = nullptr, *NextB = nullptr, *FinishB = nullptr;

private:
  void CreateDataTab();
  void CreateFieldsTab();
  void CreateGroupsTab();
  void CreateLayoutTab();
  void CreateStyleTab();
  void CreateButtons();
  void Connect();
  // Reads the highlights of the field lists into the model, runs the move, shows the lists.
  void MoveFields(void (TvdxStdWizardModel::*move)());
  void MoveGroups(void (TvdxStdWizardModel::*move)());
  // Shows the model's lists, page, enabled buttons and previews.
  void ShowModel();

  TvdxCustomDesigner* FDesigner;
  TvdxStdWizardModel FModel;
  std::unique_ptr<QDialog> FWindow;
  bool FShowing = false;
};

// What the four wizards share: the text of the new-item list, and Execute running the wizard's
// window (true when it finished) or making the empty report (true unless the save question was
// cancelled), standard or dot-matrix. Without a designer nothing happens.
class TvdxReportWizard : public TvdxCustomWizard {
public:
  std::string GetDescription() const override;
  bool Execute() override;

protected:
  TvdxReportWizard(TComponent* owner, const char* description, bool dotMatrix, bool empty)
      : TvdxCustomWizard(owner), FDescription(description), FDotMatrix(dotMatrix), FEmpty(empty) {}

private:
  const char* FDescription;
  bool FDotMatrix;
  bool FEmpty;
};

class TvdxStdWizard : public TvdxReportWizard {
public:
  explicit TvdxStdWizard(TComponent* owner) : TvdxReportWizard(owner, "wzStd", false, false) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxStdEmptyWizard : public TvdxReportWizard {
public:
  explicit TvdxStdEmptyWizard(TComponent* owner)
      : TvdxReportWizard(owner, "wzStdEmpty", false, true) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxDotMatrixWizard : public TvdxReportWizard {
public:
  explicit TvdxDotMatrixWizard(TComponent* owner) : TvdxReportWizard(owner, "wzDMP", true, false) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxDMPEmptyWizard : public TvdxReportWizard {
public:
  explicit TvdxDMPEmptyWizard(TComponent* owner)
      : TvdxReportWizard(owner, "wzDMPEmpty", true, true) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// Part of the designer windows' start (vdxDesignerGuiLibrary.h): the four wizards in the wizard
// registry, in the new-item list's order, and out of it again.
void RegisterStdWizards();
void UnregisterStdWizards();

}  // namespace report
