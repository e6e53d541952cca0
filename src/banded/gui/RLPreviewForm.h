// The preview window of the banded library (a toolbar over one or two preview controls on one
// page store) and the find dialog; the library-wide window defaults and the events around
// printing, saving and sending are TRLPreviewSetup's (banded/RLPreviewSetup.h). Windows are built
// in code and Qt classes are only named here; printing and saving belong to the dialogs and
// filters they call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "banded/RLPreviewSetup.h"
#include "platform/rtti/Component.h"

class QComboBox;
class QCheckBox;
class QDialog;
class QEventLoop;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTimer;
class QToolButton;
class QWidget;

namespace banded {

class TRLGraphicStorage;
class TRLPreview;
enum class TRLPreviewGlyph;

namespace rlpreviewform_detail {
class TRLPreviewWindow;
class TRLPreviewKeyFilter;
}  // namespace rlpreviewform_detail

// The find dialog's option bits as OnFind receives them.
namespace rlfindoption {
inline constexpr int WholeWords = 1;
inline constexpr int MatchCase = 2;
inline constexpr int Up = 4;
}  // namespace rlfindoption

// A modeless dialog asking for a text to find and the direction; it finds nothing itself.
class TfrmRLFindDialog {
public:
  // Builds the hidden dialog owned by owner's window (see DialogOwner), which it stays
  // above. Raises Exception "A window cannot be shown without a display" when no window can be
  // made.
  explicit TfrmRLFindDialog(QWidget* owner = nullptr);
  ~TfrmRLFindDialog();
  TfrmRLFindDialog(const TfrmRLFindDialog&) = delete;
  TfrmRLFindDialog& operator=(const TfrmRLFindDialog&) = delete;

  // Shows the dialog without waiting, its text box focused.
  void Show();
  // The options of the controls (rlfindoption bits).
  int Options() const;
  // What Find Next does: calls OnFind with the text and the options under an hourglass cursor
  // and tells the user when nothing was found. Nothing without OnFind.
  void FindNext();

  // Called with the text (ANSI) and the options; sets found.
  std::function<void(std::string_view text, int options, bool& found)> OnFind;

  QDialog* Window() const { return FWindow.get(); }
  QLabel* LabelTextToFind = nullptr;
  QLineEdit* EditTextToFind = nullptr;
  QPushButton* BitBtnFindNext = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  QCheckBox* CheckBoxWholeWords = nullptr;
  QCheckBox* CheckBoxMatchCase = nullptr;
  QGroupBox* RadioGroupDirection = nullptr;
  QRadioButton* RadioButtonUp = nullptr;
  QRadioButton* RadioButtonDown = nullptr;

private:
  void CreateControls();

  std::unique_ptr<QDialog> FWindow;
};

// The preview window. Main thread only; a window lives until it is closed (PreviewPageStore) or,
// when made directly, until its owner frees it.
class TRLPreviewForm : public TComponent {
public:
  // Builds the hidden window with one view and no store; buttons are enabled as PreviewSetup()
  // asks. Raises Exception "A window cannot be shown without a display" when no window can be
  // made.
  TRLPreviewForm();
  ~TRLPreviewForm() override;

  QWidget* Window() const;
  // The views, one or two, the first on top; they all show the same store.
  int ViewCount() const { return int(FViews.size()); }
  TRLPreview& Views(int index) const;
  // The view the toolbar acts on.
  int ActiveViewIndex() const { return FActiveView; }
  TRLPreview& ActiveView() const { return Views(FActiveView); }
  // Makes view index the active one, as a click in it does: frames and boxes follow it.
  void SetActiveView(int index);
  // Shows store in the active view.
  void SetPages(TRLGraphicStorage* store);
  // The find dialog, null until first used.
  TfrmRLFindDialog* FindDialog() const { return FFindDialog.get(); }
  // Closes the window: its state goes to the defaults, and a generation still filling the store
  // is told to stop.
  void Close();

  QFrame* PanelTools = nullptr;
  QFrame* PanelContainer = nullptr;
  QToolButton* SpeedButtonPrint = nullptr;
  QToolButton* SpeedButtonSave = nullptr;
  QToolButton* SpeedButtonSend = nullptr;
  QToolButton* SpeedButtonSetup = nullptr;
  QToolButton* SpeedButtonSearch = nullptr;
  QToolButton* SpeedButtonFirst = nullptr;
  QToolButton* SpeedButtonPrior = nullptr;
  QToolButton* SpeedButtonNext = nullptr;
  QToolButton* SpeedButtonLast = nullptr;
  QToolButton* SpeedButtonZoomDown = nullptr;
  QToolButton* SpeedButtonZoomUp = nullptr;
  QToolButton* SpeedButtonViews = nullptr;
  QToolButton* SpeedPageSetup = nullptr;
  QToolButton* SpeedButtonEdit = nullptr;
  QToolButton* SpeedButtonClose = nullptr;
  QToolButton* SpeedButtonAbout = nullptr;
  // Shown at the toolbar's edge when the window is too narrow for every control: its menu holds
  // the commands of the buttons past the edge.
  QToolButton* SpeedButtonMore = nullptr;
  QLabel* LabelPage = nullptr;
  QLineEdit* EditPageNo = nullptr;
  QLabel* LabelOf = nullptr;
  QLabel* PanelPageCount = nullptr;
  QComboBox* ComboBoxZoom = nullptr;

private:
  friend class rlpreviewform_detail::TRLPreviewWindow;
  friend class rlpreviewform_detail::TRLPreviewKeyFilter;
  friend TRLPreviewForm* PreviewPageStore(TRLGraphicStorage& store, bool modal,
                                          const TRLPreviewWindowOptions& options);

  void CreateToolbar();
  void CreateFileButtons();
  void ConnectButtons();
  void CreateNavigation();
  void CreatePagePanel(QWidget* area);
  void CreateZoom();
  void CreateViewButtons();
  void SetUpAccelerators();
  void CreateMoreButton(QWidget* area);
  void FitToolbar();
  void FillMoreMenu();
  void EnableButtons();
  QToolButton* NewButton(const char* name, int left, int width, std::string_view hint);
  QToolButton* NewButton(const char* name, int left, int width, std::string_view hint,
                         TRLPreviewGlyph glyph);
  TRLPreview& AddView();
  void RemoveLastView();
  void LayOutViews();
  void ViewChange(TObject* sender);
  void ViewEnter(TObject* sender);
  void RefreshPageCount();
  void RefreshPageNo();
  void RefreshZoom();
  void ComboBoxZoomChange();
  void EditPageNoChange();
  void StepPrior();
  void StepNext();
  void RepeatTick();
  void ZoomDownClick();
  void ZoomUpClick();
  void FirstClick();
  void LastClick();
  bool KeyDown(int key, bool ctrl, bool keypad);
  void ClickIfEnabled(QToolButton* button);
  void WindowClosed();
  void ApplyWindowOptions(const TRLPreviewWindowOptions& options);
  void ApplyZoomFactor(double zoom);
  void ShowInState();
  void RunModalLoop();

  void PrintClick();
  void SetupClick();
  void SaveClick();
  void SendClick();
  void SearchClick();
  void ViewsClick();
  void EditClick();
  void PageSetupClick();
  void GiveFocusBack(QWidget* focused);
  using TRLPreviewEvent = std::function<void(TObject* sender)> TRLPreviewSetup::*;
  // Fires before, runs action and gives the focus back to where it was (also when action
  // raises), then fires after when action answers true.
  void RunBetweenEvents(TRLPreviewEvent before, TRLPreviewEvent after,
                        const std::function<bool()>& action);
  void RunPrint();
  bool RunSetup();
  bool RunSave();
  std::string ProposedFileName() const;
  void FindDialogFind(std::string_view text, int options, bool& found);

  std::unique_ptr<QWidget> FWindow;
  QSplitter* FSplitter = nullptr;
  QObject* FKeyFilter = nullptr;
  QTimer* FRepeatTimer = nullptr;
  QEventLoop* FModalLoop = nullptr;
  std::vector<std::unique_ptr<TRLPreview>> FViews;
  // The toolbar's controls hidden past its edge, in their order along it.
  std::vector<QWidget*> FOverflowed;
  int FActiveView = 0;
  std::unique_ptr<TfrmRLFindDialog> FFindDialog;
  bool FZoomChanging = false;
  bool FPageNoChanging = false;
  bool FPriorHeld = false;
  bool FNextHeld = false;
  int FRepeatCount = 0;
  TWindowState FWindowState = wsNormal;
  bool FFreeOnClose = false;
  bool FClosed = false;
};

// Opens a preview window on store with the defaults' zoom and the given options: modal returns
// once the window is closed and freed; otherwise it returns the shown window, which frees itself
// when it is closed. Raises Exception "A window cannot be shown without a display" without a
// display.
TRLPreviewForm* PreviewPageStore(TRLGraphicStorage& store, bool modal,
                                 const TRLPreviewWindowOptions& options);

}  // namespace banded
