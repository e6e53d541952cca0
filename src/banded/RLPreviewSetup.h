// The preview's settings that outlive a window: the library-wide defaults of every preview
// window, a report's own window options, and TRLPreviewSetup, the component that publishes the
// defaults with the window's buttons, edit options and the events around printing, saving and
// sending. No window here: the preview window itself is banded/gui's (RLPreviewForm.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"
#include "platform/ui/WindowStates.h"

namespace banded {

// Texts of the preview setup, used exactly as they stand.
namespace rlpreviewsetuptext {
inline constexpr const char* OnlyOneInstance = "Only one instance of %s is allowed.";
}  // namespace rlpreviewsetuptext

PUBLISHED_ENUM(TRLPreviewFormButtons, pbPrint, pbSave, pbSend);
using TRLPreviewFormButtonsSet = TSet<TRLPreviewFormButtons>;
PUBLISHED_ENUM(TRLPreviewEditOptions, eoCanReposition, eoCanResizeItems, eoCanEditText,
               eoCanDeleteItems, eoCanPointOut);
using TRLPreviewEditOptionsSet = TSet<TRLPreviewEditOptions>;

// How a preview window is shown. The help topic is only carried: there is no help viewer.
struct TRLPreviewWindowOptions {
  TFormStyle FormStyle = fsNormal;
  // Empty: the window keeps its own caption.
  std::string Caption;
  int HelpContext = 0;
  std::string HelpFile;
  TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
  TWindowState WindowState = wsMaximized;
  TPosition Position = poScreenCenter;
};

// The library-wide defaults of every preview, kept for the whole process. ZoomFactor -1, -2 and
// -3 select the fit modes page width, whole page and multiple pages. Closing a preview window
// stores its window state here.
struct TRLPreviewDefaults : TRLPreviewWindowOptions {
  bool ShowModal = false;
  double ZoomFactor = 100;
};
// The defaults. Main thread only.
TRLPreviewDefaults& RLPreviewDefaults();

// A component that exposes the defaults as published properties and carries the window's
// buttons, edit options and the events around printing, saving and sending (each fired with the
// preview window as sender). Outside design mode only one may exist: it is PreviewSetup().
class TRLPreviewSetup : public TComponent {
public:
  // Raises Exception "Only one instance of TRLPreviewSetup is allowed." when, outside design
  // mode, another instance exists already.
  explicit TRLPreviewSetup(TComponent* owner);
  // The registered instance leaves PreviewSetup().
  ~TRLPreviewSetup() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TWindowState WindowState() const { return RLPreviewDefaults().WindowState; }
  void SetWindowState(TWindowState value) { RLPreviewDefaults().WindowState = value; }
  TFormStyle FormStyle() const { return RLPreviewDefaults().FormStyle; }
  void SetFormStyle(TFormStyle value) { RLPreviewDefaults().FormStyle = value; }
  bool ShowModal() const { return RLPreviewDefaults().ShowModal; }
  void SetShowModal(bool value) { RLPreviewDefaults().ShowModal = value; }
  TPosition Position() const { return RLPreviewDefaults().Position; }
  void SetPosition(TPosition value) { RLPreviewDefaults().Position = value; }
  TBorderIcons BorderIcons() const { return RLPreviewDefaults().BorderIcons; }
  void SetBorderIcons(TBorderIcons value) { RLPreviewDefaults().BorderIcons = value; }
  std::string HelpFile() const { return RLPreviewDefaults().HelpFile; }
  void SetHelpFile(std::string_view value) { RLPreviewDefaults().HelpFile = value; }
  int HelpContext() const { return RLPreviewDefaults().HelpContext; }
  void SetHelpContext(int value) { RLPreviewDefaults().HelpContext = value; }
  std::string Caption() const { return RLPreviewDefaults().Caption; }
  void SetCaption(std::string_view value) { RLPreviewDefaults().Caption = value; }
  double ZoomFactor() const { return RLPreviewDefaults().ZoomFactor; }
  void SetZoomFactor(double value) { RLPreviewDefaults().ZoomFactor = value; }

  TRLPreviewFormButtonsSet EnabledButtons() const { return FEnabledButtons; }
  void SetEnabledButtons(TRLPreviewFormButtonsSet value) { FEnabledButtons = value; }
  TRLPreviewEditOptionsSet EditOptions() const { return FEditOptions; }
  void SetEditOptions(TRLPreviewEditOptionsSet value) { FEditOptions = value; }
  // The print button then opens the print dialog instead of printing at once.
  bool DialogPrint() const { return FDialogPrint; }
  void SetDialogPrint(bool value) { FDialogPrint = value; }

  std::function<void(TObject* sender)> BeforePrint;
  std::function<void(TObject* sender)> AfterPrint;
  std::function<void(TObject* sender)> BeforeSave;
  std::function<void(TObject* sender)> AfterSave;
  std::function<void(TObject* sender)> BeforeSend;
  std::function<void(TObject* sender)> OnSend;
  std::function<void(TObject* sender)> AfterSend;

private:
  bool IsZoomFactorStored() const { return ZoomFactor() != 100; }

  TRLPreviewFormButtonsSet FEnabledButtons{pbPrint, pbSave, pbSend};
  TRLPreviewEditOptionsSet FEditOptions;
  bool FDialogPrint = false;
};

// The registered TRLPreviewSetup, null when there is none.
TRLPreviewSetup* PreviewSetup();

}  // namespace banded
