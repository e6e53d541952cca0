// The printer options dialog over capabilities made here: what a printer offers becomes its rows,
// the job's settings fill them and the choices go back; a printer offering nothing has no rows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/PrinterOptionsDialog.h"

namespace printeroptions_test {

TPrinterCapabilities Laser() {
  TPrinterCapabilities printer;
  printer.PrinterName = "Laser";
  printer.Papers = {{DMPAPER_A4, "A4", 2100, 2970, {}, "iso_a4_210x297mm"},
                    {DMPAPER_LETTER, "Letter", 2159, 2794, {}, "na_letter_8.5x11in"}};
  printer.Bins = {{DMBIN_AUTO, "Automatic", "auto"}, {DMBIN_MANUAL, "Manual", "manual"}};
  printer.CanDuplex = true;
  printer.CanColor = true;
  printer.Resolutions = {300, 600};
  printer.DpiX = printer.DpiY = 600;
  return printer;
}

TEST(PrinterOptionsDialog, ShowsWhatThePrinterOffersAndPutsTheChoicesIntoTheJob) {
  EXPECT_TRUE(HasPrinterOptions(Laser()));
  TPrinterOptionsDialog dialog(Laser());
  TDeviceMode mode;
  mode.PaperSize = DMPAPER_LETTER;
  mode.DefaultSource = DMBIN_MANUAL;
  mode.Duplex = DMDUP_HORIZONTAL;
  mode.Copies = 3;
  dialog.FillControls(mode);
  const struct {
    QComboBox* Box;
    const char* Shown;
    int Count;
  } rows[] = {{dialog.ComboBoxPaper, "Letter", 2},
              {dialog.ComboBoxSource, "Manual", 2},
              {dialog.ComboBoxDuplex, "Short side", 3},
              {dialog.ComboBoxColor, "Color", 2},
              {dialog.ComboBoxResolution, "600 dpi", 2}};
  for (const auto& row : rows) {
    ASSERT_NE(row.Box, nullptr) << row.Shown;
    EXPECT_EQ(row.Box->currentText().toStdString(), row.Shown);
    EXPECT_EQ(row.Box->count(), row.Count) << row.Shown;
  }
  dialog.ComboBoxPaper->setCurrentIndex(0);
  dialog.ComboBoxDuplex->setCurrentIndex(1);
  dialog.ComboBoxColor->setCurrentIndex(1);
  dialog.ComboBoxResolution->setCurrentIndex(0);
  dialog.ApplyControls(mode);
  EXPECT_EQ(mode.PaperSize, DMPAPER_A4);
  EXPECT_EQ(mode.DefaultSource, DMBIN_MANUAL);
  EXPECT_EQ(mode.Duplex, DMDUP_VERTICAL);
  EXPECT_EQ(mode.Color, DMCOLOR_MONOCHROME);
  EXPECT_EQ(mode.PrintQuality, 300);
  EXPECT_EQ(mode.Copies, 3);
}

// A raw queue states nothing: the dialog has no rows and changes nothing, and callers disable
// the button that opens it.
TEST(PrinterOptionsDialog, APrinterOfferingNothingHasNoRowsAndChangesNothing) {
  TPrinterCapabilities raw;
  raw.PrinterName = "raw";
  raw.Resolutions = {300};
  EXPECT_FALSE(HasPrinterOptions(raw));
  TPrinterOptionsDialog dialog(raw);
  for (QComboBox* box : {dialog.ComboBoxPaper, dialog.ComboBoxSource, dialog.ComboBoxDuplex,
                         dialog.ComboBoxColor, dialog.ComboBoxResolution})
    EXPECT_EQ(box, nullptr);
  TDeviceMode mode;
  mode.PaperSize = DMPAPER_A3;
  dialog.FillControls(mode);
  dialog.ApplyControls(mode);
  EXPECT_EQ(mode.PaperSize, DMPAPER_A3);
  EXPECT_EQ(mode.Color, 0);
}

// What the X tool prints for a property of a window (or of the root window for id 0).
std::string XProperty(WId id, const char* property) {
  const std::string command = "xprop " + (id ? "-id " + std::to_string(id) : std::string("-root")) +
                              " " + property + " 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// The window manager's stacking of the client windows, bottom to top.
std::vector<WId> Stacking() {
  std::vector<WId> ids;
  const std::string text = XProperty(0, "_NET_CLIENT_LIST_STACKING");
  for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
    ids.push_back(WId(std::stoull(text.substr(at), nullptr, 16)));
  return ids;
}

// On the private desktop of the CTest entry gui_desktop_tests (Xvfb and a window manager with a
// tray): the dialog stays above the maximised modal window it was opened from even when that
// window is raised, and both carry the program's icon rather than the manager's default.
TEST(Desktop, ADialogStaysAboveTheMaximisedWindowItWasOpenedFrom) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by gui_desktop_tests";
  QDialog preview;
  preview.setModal(true);
  preview.showMaximized();
  ASSERT_TRUE(WaitExposed(&preview));
  TPrinterOptionsDialog dialog(Laser(), &preview);
  dialog.Window()->show();
  ASSERT_TRUE(WaitExposed(dialog.Window()));
  // Another window, shown last, lies above both: once the preview lies above it, the window
  // manager has handled the raise.
  QWidget other;
  other.resize(200, 100);
  other.show();
  ASSERT_TRUE(WaitExposed(&other));
  preview.raise();
  preview.activateWindow();
  std::vector<WId> order;
  const auto at = [&](const QWidget& window) {
    return std::find(order.begin(), order.end(), window.winId()) - order.begin();
  };
  const auto previewRaised = [&] {
    order = Stacking();
    return at(other) < at(preview) && at(preview) < std::ptrdiff_t(order.size());
  };
  EXPECT_TRUE(PumpUntil(previewRaised))
      << "the preview is " << preview.winId() << ", the other window " << other.winId()
      << "; bottom to top: " << testing::PrintToString(order);
  const std::ptrdiff_t above = at(*dialog.Window());
  EXPECT_TRUE(above > at(preview) && above < std::ptrdiff_t(order.size()))
      << "the preview is " << preview.winId() << ", the dialog " << dialog.Window()->winId()
      << "; bottom to top: " << testing::PrintToString(order);
  for (WId id : {preview.winId(), dialog.Window()->winId()})
    EXPECT_NE(XProperty(id, "_NET_WM_ICON").find("32 x 32"), std::string::npos) << id;
}

}  // namespace printeroptions_test
