// The desktop's answers to the UI service: Qt's standard boxes and dialogs, each a child of the
// window of the component it is opened from, so that it stays above that window and is centred
// on it. Qt is named only in the .cpp.
#pragma once

#include "platform/ui/UiService.h"

class QWidget;

class TQtUiService : public TUiService {
public:
  TModalResult MessageDlg(TComponent* owner, std::string_view caption, std::string_view text,
                          TMsgDlgType type, TMsgDlgButtons buttons,
                          TQuestionRisk risk = TQuestionRisk::None) override;
  bool InputQuery(TComponent* owner, std::string_view caption, std::string_view prompt,
                  std::string& value) override;
  bool FileDialog(TComponent* owner, TFileDialogOptions& options) override;
  bool PrintDialog(TComponent* owner, TPrintDialogOptions& options) override;
  bool PrinterOptions(TComponent* owner, const TPrinterCapabilities& printer,
                      TDeviceMode& mode) override;
  bool ColorDialog(TComponent* owner, TColor& color, TStrings* customColors = nullptr) override;
  bool FontDialog(TComponent* owner, TFont& font) override;
  std::unique_ptr<TUiProgress> BeginProgress(TComponent* owner, std::string_view caption,
                                             int max) override;
  bool OpenUrl(std::string_view url) override;
  bool MayShowPreview(std::string_view caption) override;
  void ProcessMessages() override;
  void CopyImageToClipboard(const TPixelImage& image) override;
  bool PasteImageFromClipboard(TPixelImage& image) override;

  // The window a dialog opened from owner belongs to: the window of the first control with a
  // widget among owner and its owners, else the active modal window, else the active window.
  static QWidget* OwnerWindow(TComponent* owner);
};
