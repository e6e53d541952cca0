// The objects of a report that are windows: the dialog page, a form the user fills in before
// the run, and the base of the objects that wrap a platform control on such a page. A page
// owns its dialog form; controls with no dialog page above them live on one hidden form. Like
// every form, they work without a display: widgets exist only once a form is shown.
#pragma once

#include <functional>
#include <string>

#include "platform/graphics/Colors.h"
#include "platform/gui/Forms.h"
#include "report/model/vdxClass.h"

namespace report {

class TvdxDialogForm;

class TvdxDialogPage : public TvdxPage {
public:
  // Makes the form (thread-safe, without stored layout, when the report asks for thread
  // safety); font "Tahoma" 8.
  explicit TvdxDialogPage(TComponent* owner);
  // Under the report model's process lock: the objects on the page, then its form.
  ~TvdxDialogPage() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool IsDialogPage() const override { return true; }
  std::string GetObjectCaption() const override;

  TvdxDialogForm* Form() const { return FForm; }

  // The form's caption, set at once.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  // The form's bounds follow the page's, rounded; while a template sets the size, a client
  // size read before it wins.
  void SetLeft(double value) override;
  void SetTop(double value) override;
  void SetWidth(double value) override;
  void SetHeight(double value) override;
  // The form's client size; 0 until set. Setting it sizes the form and gives the page the
  // form's resulting size.
  double ClientWidth() const;
  void SetClientWidth(double value);
  double ClientHeight() const;
  void SetClientHeight(double value);

  // Shows the form modally with its events running the page's script procedures through the
  // report (outside a run as well) and answers its modal result. Without a display nothing is
  // shown or run: a log line names the page and the answer is mrOk, the controls as designed.
  int ShowModal() override;
  int ModalResult() const;

  // Taken by the form when the page is shown.
  TFormBorderStyle BorderStyle = bsSizeable;
  TColor Color = clBtnFace;
  TPosition Position = poScreenCenter;
  TWindowState WindowState = wsNormal;
  // Names of the script procedures the form's events run.
  std::string OnActivate;
  std::string OnClick;
  std::string OnDeactivate;
  std::string OnHide;
  std::string OnShow;
  std::string OnResize;
  std::string OnCloseQuery;
  std::string OnKeyDown;
  std::string OnKeyUp;
  std::string OnKeyPress;

private:
  // The page takes the form's bounds without moving the form again.
  void TakeFormBounds();
  bool IsFontStored() const { return !ParentFont(); }
  bool IsClientWidthStored() const { return ClientWidth() != 0; }
  bool IsClientHeightStored() const { return ClientHeight() != 0; }

  TvdxDialogForm* FForm = nullptr;
  std::string FCaption;
  double FClientWidth = 0;
  double FClientHeight = 0;
};

// The base of report objects that wrap a platform control on a dialog page. A subclass makes
// the control and hands it over with SetControl; the object then keeps the control's parent,
// bounds, visibility and caption in step with its own.
class TvdxDialogControl : public TvdxReportComponent {
public:
  explicit TvdxDialogControl(TComponent* owner);
  // Frees the control.
  ~TvdxDialogControl() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TControl* Control() const { return FControl; }
  // The control's own values (defaults without one: enabled, no hint).
  bool Enabled() const;
  void SetEnabled(bool value);
  std::string Hint() const;
  void SetHint(const std::string& value);
  bool ShowHint = false;
  // Called when the form of the page the control is on becomes active.
  std::function<void(TObject* sender)> ActivateHook;

  // The control goes on the control of a dialog control parent, on the form of a dialog page,
  // or else on the hidden form.
  void SetParent(TvdxComponent* value) override;
  void SetLeft(double value) override;
  void SetTop(double value) override;
  void SetWidth(double value) override;
  void SetHeight(double value) override;
  void SetVisible(bool value) override;
  // A caption that showed the old name shows the new one, unless a template is being read.
  void SetName(std::string_view name) override;

protected:
  // Takes control over (freed with this object) and brings it in step with the object.
  void SetControl(TControl* control);
  // Set by subclasses whose control shows its name until it is given a caption.
  bool CaptionFollowsName = false;

private:
  bool IsFontStored() const { return !ParentFont(); }
  void PlaceControl();

  TControl* FControl = nullptr;
};

// The hidden form that holds the controls of dialog controls with no dialog page above them;
// made on first use.
TForm& DialogParentForm();

// The start-up pair of the dialog objects: the two classes registered by name, so that
// templates make them; at teardown the hidden form lets go of its controls and is freed.
void RegisterDialogClasses();
void UnregisterDialogClasses();

}  // namespace report
