// The desktop UI service: a box belongs to the window it is opened from, so it stays above that
// window instead of floating free behind it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include "GuiTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtUiService.h"
#include "platform/gui/StdCtrls.h"

namespace {

TEST(QtUiServiceTest, AMessageBoxIsAChildOfItsOwnersWindowAndAnswersTheButtonPressed) {
  TForm form(nullptr);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  form.Show();
  TQtUiService ui;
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

}  // namespace
