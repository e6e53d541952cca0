// The report model's forms as Qt windows, at the sizes of the system's own: the progress window
// (borderless, 271 x 101), the password form (252 x 92), the inherit-error question
// (256 x 152), and the platform form that carries a report's dialog page. Their texts come from the
// string table, so they follow the loaded language. Qt classes are only named here; the windows are
// built in code in the .cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"
#include "report/model/vdxForms.h"

class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace report {

// Part of the model windows' start (vdxModelGuiLibrary.h): the windows below become the report
// model's forms, which fall back to the defaults (no window, the UI service's answers) where no
// window can be made; the dialog objects' classes are registered (vdxClass_Dialog.h).
void RegisterReportModelForms();
void UnregisterReportModelForms();

// The progress window of a TvdxProgress. While it lives and shows, the form that was active when
// it was made is disabled.
class TvdxProgressForm : public TvdxProgressWindow {
public:
  explicit TvdxProgressForm(TvdxProgress& progress);
  ~TvdxProgressForm() override;

  void Execute() override;
  void PositionChanged() override;
  void MessageChanged() override;
  void Close() override;

  QWidget* Window() const;
  QLabel* LMessage() const { return FLMessage; }
  QProgressBar* Bar() const { return FBar; }
  QPushButton* CancelB() const { return FCancelB; }

private:
  TvdxProgress& FProgress;
  std::unique_ptr<QWidget> FWindow;
  QLabel* FLMessage = nullptr;
  QProgressBar* FBar = nullptr;
  QPushButton* FCancelB = nullptr;
};

// The template password prompt.
class TvdxPasswordForm {
public:
  // parent: the window the form belongs to (DialogOwner when null).
  explicit TvdxPasswordForm(QWidget* parent);
  ~TvdxPasswordForm();
  // Shows the form modally; true when the user confirmed.
  bool ShowModal();
  // The typed text (ANSI).
  std::string Password() const;

  QDialog* Window() const { return FWindow.get(); }
  QLabel* PasswordL() const { return FPasswordL; }
  QLineEdit* PasswordE() const { return FPasswordE; }
  QPushButton* OkB() const { return FOkB; }
  QPushButton* CancelB() const { return FCancelB; }

private:
  std::unique_ptr<QDialog> FWindow;
  QLabel* FPasswordL = nullptr;
  QLineEdit* FPasswordE = nullptr;
  QPushButton* FOkB = nullptr;
  QPushButton* FCancelB = nullptr;
};

// The question asked when a report and the report it inherits from have objects of the same
// name: delete the duplicates (checked at first) or rename them.
class TvdxInheritErrorForm {
public:
  explicit TvdxInheritErrorForm(QWidget* parent);
  ~TvdxInheritErrorForm();
  // Shows the form modally; Cancel unless the user confirmed one of the two choices.
  TvdxInheritChoice ShowModal();
  // The choice the radio buttons show now.
  TvdxInheritChoice Choice() const;

  QDialog* Window() const { return FWindow.get(); }
  QLabel* MessageL() const { return FMessageL; }
  QRadioButton* DeleteRB() const { return FDeleteRB; }
  QRadioButton* RenameRB() const { return FRenameRB; }
  QPushButton* OkB() const { return FOkB; }
  QPushButton* CancelB() const { return FCancelB; }

private:
  std::unique_ptr<QDialog> FWindow;
  QLabel* FMessageL = nullptr;
  QRadioButton* FDeleteRB = nullptr;
  QRadioButton* FRenameRB = nullptr;
  QPushButton* FOkB = nullptr;
  QPushButton* FCancelB = nullptr;
};

// The window of a report's dialog page: a plain form captioned with one blank. Made for a
// component whose Tag is 318 (the dialog page sets it while the report asks for thread safety),
// it is thread-safe and takes nothing stored with forms; forms here store no layout, so only the
// flag tells. Key preview is on. It refuses to close until the dialog page installs its own
// OnCloseQuery before it runs the form; from then on that handler decides.
class TvdxDialogForm : public TForm {
public:
  explicit TvdxDialogForm(TComponent* owner);

  bool ThreadSafe() const { return FThreadSafe; }
  bool CloseQuery() override { return OnCloseQuery && TForm::CloseQuery(); }
  void BoundsChanged() override;
  // Raised after the user moved or resized the form.
  std::function<void(TObject* sender)> OnBoundsChanged;

private:
  const bool FThreadSafe;
};

}  // namespace report
