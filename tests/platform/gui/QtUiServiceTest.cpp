// The desktop UI service: a box or dialog belongs to the window it is opened from, so it stays
// above that window instead of floating free behind it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QMessageBox>
#include <QWidget>

#include "GuiTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtUiService.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A shown form with a button, the components dialogs are opened from.
class QtUiServiceTest : public testing::Test {
protected:
  void SetUp() override {
    button->SetParent(&form);
    form.Show();
  }
  TForm form{nullptr};
  TButton* button = new TButton(&form);
  TQtUiService ui;
};

TEST_F(QtUiServiceTest, AMessageBoxIsAChildOfItsOwnersWindowAndAnswersTheButtonPressed) {
  for (TComponent* owner : {static_cast<TComponent*>(&form), static_cast<TComponent*>(button)}) {
    QWidget* parent = nullptr;
    QString text;
    WhenModalAppears([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      parent = box->parentWidget();
      text = box->text();
      box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ui.MessageDlg(owner, "Quelvimo", "Apagar?\rTodos", mtConfirmation, mbYesNo,
                            TQuestionRisk::Deletes),
              mrNo);
    EXPECT_EQ(parent, form.Widget());
    EXPECT_EQ(text, "Apagar?\nTodos");
  }
}

// The printer options dialog over the job's settings: OK applies the choices, Cancel leaves the
// job as it was.
TEST_F(QtUiServiceTest, PrinterOptionsOpenAboveTheOwnersWindowAndApplyOnlyOnOk) {
  TPrinterCapabilities printer;
  printer.PrinterName = "Laser";
  printer.CanColor = true;
  const struct {
    QDialogButtonBox::StandardButton Pressed;
    bool Accepted;
    int Color;
  } cases[] = {{QDialogButtonBox::Ok, true, DMCOLOR_MONOCHROME},
               {QDialogButtonBox::Cancel, false, DMCOLOR_COLOR}};
  for (const auto& c : cases) {
    TDeviceMode mode;
    mode.Color = DMCOLOR_COLOR;
    QWidget* parent = nullptr;
    bool visible = false;
    QString title;
    WhenModalAppears([&](QWidget* window) {
      parent = window->parentWidget();
      visible = window->isVisible();
      title = window->windowTitle();
      auto* color = window->findChild<QComboBox*>("ComboBoxColor");
      color->setCurrentIndex(color->findData(DMCOLOR_MONOCHROME));
      window->findChild<QDialogButtonBox*>()->button(c.Pressed)->click();
    });
    EXPECT_EQ(ui.PrinterOptions(button, printer, mode), c.Accepted);
    EXPECT_EQ(parent, form.Widget());
    EXPECT_TRUE(visible);
    EXPECT_TRUE(title.contains("Laser")) << title.toStdString();
    EXPECT_EQ(mode.Color, c.Color);
  }
}

}  // namespace
