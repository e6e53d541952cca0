// The application object and forms. The application object owns the event loop (which also runs
// the calls other threads hand to the main thread), the title, message boxes and the handler of
// exceptions no one caught; in headless mode it runs the same loop with no display. Forms are
// made hidden: their window exists only from the first Show, so a headless program may own
// forms it never shows. A form shown modally runs a nested event loop until its ModalResult is
// set; without a display it is not shown at all and answers OK at once, as the UI service's
// headless answers do. MDI and docking are not here: nothing uses them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/gui/Controls.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowStates.h"

class QWidget;

class QCoreApplication;
class QEventLoop;
class QImage;
class QTranslator;
class TButton;
class TCanvas;
class TImageCanvas;

class TApplication : public TComponent {
public:
  // Makes the Qt application object: a graphical one, or with headless one on Qt's off-screen
  // platform, which makes no window and needs no display but loads fonts, so that PDF print
  // jobs carry text rather than glyph outlines. One per process; argc and argv must outlive it.
  // Sets Application. From then on the event loop runs the calls other threads hand to the main
  // thread. The graphical one loads Qt's own translations for MessagesLocale(), so that standard
  // dialogs speak the language of the message tables (English where Qt has no translation).
  TApplication(int& argc, char** argv, bool headless);
  // Frees the forms and other owned components, last created first, then the Qt object.
  ~TApplication() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Headless() const { return FHeadless; }
  // The title of message boxes (ANSI).
  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string_view title) { FTitle = title; }

  // Runs the message loop until Terminate; returns at once when Terminate came first.
  void Run();
  // Ends the message loop after the message being handled.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles every message waiting (timers, input, painting), then returns.
  void ProcessMessages();
  // Minimizes every visible window of the program, and shows them as they were again; nothing
  // without a display.
  void Minimize();
  void Restore();

  // Shows text in a box titled caption, with the flags' buttons and icon, through the UI service
  // (MessageBoxFlags of UiService.h), and returns the ID of the button chosen. Headless, the
  // service logs it and answers with the cancelling button.
  int MessageBox(std::string_view text, std::string_view caption, int flags);
  // Shows the exception's message in an error box titled with Title; a period is added when the
  // message ends in a character above ".", as the platform did.
  void ShowException(const Exception& e);
  // Call inside a catch block: the silent abort is dropped, anything else goes to OnException
  // when set, else to ShowException. Never raises.
  void HandleException(TObject* sender);
  std::function<void(TObject* sender, const Exception& e)> OnException;

  // Writes one line to the program's log (WriteLogLine): local time, subject when not empty,
  // and message (ANSI, line breaks made blanks).
  void Log(std::string_view subject, std::string_view message) const;

private:
  bool FHeadless;
  bool FTerminated = false;
  std::string FTitle;
  // Headless: the program's arguments with the off-screen platform added, for as long as Qt
  // reads them.
  int FArgc = 0;
  std::vector<char*> FArgv;
  std::unique_ptr<QCoreApplication> FQtApplication;
  std::unique_ptr<QTranslator> FQtTranslator;
};

// The application object, null when there is none.
extern TApplication* Application;

// The frame of a form: none, fixed size, sizeable, a dialog's, a tool window's fixed or
// sizeable. Numbered as scripts number them.
PUBLISHED_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow,
               bsSizeToolWin);
// What closing a form does, as OnClose leaves it: nothing (the form stays open), hide it, the
// same for a form its owner frees (caFree: freeing it here would leave the owner's pointer
// dangling), or minimise it (a modal form hides instead).
PUBLISHED_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize);

// A top-level window of controls. Its Width and Height are those of the client area.
class TCustomForm : public TScrollingWinControl {
public:
  // A hidden form, sizeable, with every border icon.
  explicit TCustomForm(TComponent* owner);
  // Published: ModalResult, KeyPreview, the window settings and the events, what scripts set
  // and bind.
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Fires OnDestroy, then frees the owned components (and their widgets) before the window.
  ~TCustomForm() override;

  // Applied when the window is made.
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value) { FBorderStyle = value; }
  // Without biSystemMenu the window has no close button and refuses to be closed.
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value) { FBorderIcons = value; }
  // fsStayOnTop keeps the window above the others; the MDI styles show as fsNormal.
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle value) { FFormStyle = value; }
  // poDesigned and poDefault keep Left and Top; the other positions centre the window.
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value) { FPosition = value; }
  // How Show brings the window up.
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState value);

  // Draws on an image of the client area that the window shows; every paint clears it to Color
  // and fires OnPaint to draw anew. Exists without a display too (then nothing shows it).
  TCanvas* Canvas();
  std::function<void(TObject* sender)> OnPaint;
  // The image the window shows, drawn anew: Color, then OnPaint (the window's paint asks).
  const QImage& PaintedImage();
  // A window of fixed size (bsSingle, bsDialog ...) made already takes the new size as its fixed
  // one.
  void SetClientSize(int width, int height);
  bool Resizable() const { return FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin; }

  // Makes the window when needed (centred on the screen unless Position keeps it), fires OnShow
  // when the form was hidden, and shows it without waiting. Without a display it only writes a
  // log line naming the form.
  void Show();
  // Hides the window; the form and its controls keep their state.
  void Hide();
  std::function<void(TObject* sender)> OnShow;
  std::function<void(TObject* sender)> OnHide;
  // Published for scripts to bind; nothing fires OnCreate yet. OnDestroy fires in the
  // destructor.
  std::function<void(TObject* sender)> OnCreate;
  std::function<void(TObject* sender)> OnDestroy;

  // Shows the form as the one window that takes input and runs a nested event loop until
  // ModalResult is set to anything but mrNone and the form agrees to close (CloseQuery, then
  // OnClose with caHide; caNone keeps it open and ModalResult becomes mrNone again); hides it and
  // answers ModalResult. The program's Terminate ends it with mrCancel. Without a graphical
  // application object nothing is shown or fired: the answer is what Enter would give, the
  // ModalResult of the default button (else mrCancel), with one log line naming the form; the
  // service must never wait on a window. Raises Exception "Cannot make a visible window modal"
  // when the form is shown already.
  int ShowModal();
  // mrNone (0) or the value that ends a modal show (any other integer, TModalResult's values
  // being the usual ones).
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int value);
  bool InModalShow() const { return FModalLoop != nullptr; }
  // Closes the form as the user's close button does: a modal form gets mrCancel (and closes as
  // ShowModal says); any other asks CloseQuery, fires OnClose with caHide and does what it
  // leaves.
  void Close();

  // Asked before the window closes (when the system menu allows closing at all); false keeps it
  // open. The default fires OnCloseQuery, which may take back the consent.
  virtual bool CloseQuery();
  std::function<void(TObject* sender, bool& canClose)> OnCloseQuery;
  std::function<void(TObject* sender, TCloseAction& action)> OnClose;
  // Called when the window becomes the active one; the default fires OnActivate.
  virtual void Activate();
  std::function<void(TObject* sender)> OnActivate;
  // Fired when another window becomes the active one.
  std::function<void(TObject* sender)> OnDeactivate;
  // Called with each character typed in the window before the control it is aimed at sees it
  // (with KeyPreview; without it only those aimed at the window itself). The default fires
  // OnKeyPress, which may change the character or swallow it by setting it to 0.
  virtual void KeyPress(char& key);
  // Enter and Esc that no control used click the default and the cancelling button; true when
  // there was one.
  bool ClickDefaultButton(bool cancel);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  // Called after the user moved or resized the window, with the new bounds already in Left, Top,
  // Width and Height. The default does nothing.
  virtual void BoundsChanged() {}

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;

private:
  void MakeWindow();
  // Ends a modal show when the form agrees; otherwise ModalResult goes back to mrNone.
  bool CloseModal();
  // The first button of the form (its children's children too) with Default, or with Cancel.
  TButton* FindButton(bool cancel) const;

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poScreenCenter;
  TWindowState FWindowState = wsNormal;
  std::unique_ptr<TImageCanvas> FCanvas;
  int FModalResult = 0;
  bool FKeyPreview = false;
  // The nested loop of a modal show, null at other times.
  QEventLoop* FModalLoop = nullptr;
};

class TForm : public TCustomForm {
public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// A container of controls made to be placed as a whole on forms and on the banded library's
// bands: a windowed control with no border or look of its own.
class TFrame : public TScrollingWinControl {
public:
  explicit TFrame(TComponent* owner) : TScrollingWinControl(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
};

// A container of components that are no controls, with no window.
class TDataModule : public TComponent {
public:
  explicit TDataModule(TComponent* owner) : TComponent(owner) {}
  // Frees the owned components.
  ~TDataModule() override { DestroyComponents(); }
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// Moves window to the centre of its screen, kept on the screen, without resizing it.
void CenterWindowOnScreen(QWidget* window);
// Moves rect left or up so that it ends inside a screen of that size, then right or down so
// that it starts at 0 or more.
TRect FitRectToScreen(const TRect& rect, TSize screen);
