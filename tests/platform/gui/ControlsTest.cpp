// Controls keep their state without widgets, hand it to the widgets made later, and fire their
// events once per change whether code or the user made it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A form with one control of each kind, inside a group box.
struct TControlsFixture : testing::Test {
  TForm Form{nullptr};
  TGroupBox* Group = new TGroupBox(&Form);
  TLabel* Label = new TLabel(&Form);
  TEdit* Edit = new TEdit(&Form);
  TCheckBox* Check = new TCheckBox(&Form);
  TSpinEdit* Spin = new TSpinEdit(&Form);
  TComboBox* Combo = new TComboBox(&Form);
  TButton* Button = new TButton(&Form);

  TControlsFixture() {
    Form.SetClientSize(400, 300);
    Group->SetParent(&Form);
    Group->SetBounds(8, 8, 380, 280);
    for (TControl* control :
         std::initializer_list<TControl*>{Label, Edit, Check, Spin, Combo, Button})
      control->SetParent(Group);
    Button->SetBounds(10, 100, 80, 25);
  }
};

TEST_F(TControlsFixture, StateSetBeforeTheWindowReachesTheWidgets) {
  Edit->SetText("S\xE3o Paulo");
  Edit->SetHint("linha 1\r\nlinha 2");
  Edit->SetBounds(10, 20, 200, 23);
  Edit->SetEnabled(false);
  Label->SetCaption("&Pasta:");
  Label->SetFocusControl(Edit);
  Check->SetChecked(true);
  Spin->SetRange(0, 999);
  Spin->SetValue(30);
  Combo->AddItem("PDF");
  Combo->AddItem("Impressora \xE0 direita");
  Combo->SetItemIndex(1);
  EXPECT_EQ(Edit->Widget(), nullptr);

  Form.Show();
  auto* edit = qobject_cast<QLineEdit*>(Edit->Widget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QString::fromUtf8("S\xC3\xA3o Paulo"));
  EXPECT_EQ(edit->toolTip(), QStringLiteral("linha 1\nlinha 2"));
  EXPECT_EQ(edit->geometry(), QRect(10, 20, 200, 23));
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(edit->parentWidget(), Group->Widget());
  EXPECT_EQ(qobject_cast<QLabel*>(Label->Widget())->buddy(), edit);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(Check->Widget())->isChecked());
  EXPECT_EQ(qobject_cast<QSpinBox*>(Spin->Widget())->value(), 30);
  auto* combo = qobject_cast<QComboBox*>(Combo->Widget());
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), QString::fromUtf8("Impressora \xC3\xA0 direita"));
}

TEST_F(TControlsFixture, EditFiresOnChangeOncePerChangeFromCodeOrUser) {
  std::vector<std::string> seen;
  Edit->OnChange = [&](TObject*) { seen.push_back(Edit->Text()); };
  Form.Show();
  Edit->SetText("41");
  Edit->SetText("41");
  QTest::keyClicks(Edit->Widget(), "7");
  qobject_cast<QLineEdit*>(Edit->Widget())->insert(QString::fromUtf8("\xC3\xA7"));
  EXPECT_EQ(seen, (std::vector<std::string>{"41", "417", "417\xE7"}));
  EXPECT_EQ(qobject_cast<QLineEdit*>(Edit->Widget())->text(), QString::fromUtf8("417\xC3\xA7"));
  Edit->SetText("");
  EXPECT_EQ(qobject_cast<QLineEdit*>(Edit->Widget())->text(), QString());
  EXPECT_EQ(seen.back(), "");
}

TEST_F(TControlsFixture, SpinEditKeepsItsValueWithinTheRange) {
  Spin->SetRange(0, 999);
  const struct {
    int Set;
    int Kept;
  } cases[] = {{30, 30}, {1500, 999}, {-3, 0}, {999, 999}};
  for (const auto& c : cases) {
    Spin->SetValue(c.Set);
    EXPECT_EQ(Spin->Value(), c.Kept) << c.Set;
  }
  Spin->SetRange(5, 5);  // equal limits: no limits
  Spin->SetValue(-7);
  EXPECT_EQ(Spin->Value(), -7);
}

TEST_F(TControlsFixture, ClicksOnWidgetsReachTheControls) {
  int clicks = 0;
  bool checked = false;
  Button->OnClick = [&](TObject*) { ++clicks; };
  Check->OnClick = [&](TObject*) { checked = Check->Checked(); };
  Form.Show();
  QTest::mouseClick(Button->Widget(), Qt::LeftButton);
  Button->SetEnabled(false);
  QTest::mouseClick(Button->Widget(), Qt::LeftButton);
  qobject_cast<QCheckBox*>(Check->Widget())->click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(Check->Checked());
}

// Once a drag moves, the pointer shows whether the control under it takes the drop; Escape ends
// the drag with no drop and puts the pointer back, and so does a drop.
TEST_F(TControlsFixture, DragPointerFollowsTheTargetAndEscapeCancels) {
  Label->SetBounds(10, 10, 60, 20);
  Edit->SetBounds(100, 10, 100, 23);
  Check->SetBounds(10, 50, 100, 20);
  Label->SetDragMode(dmAutomatic);
  std::vector<std::string> events;
  Edit->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
  Edit->OnDragDrop = [&](TObject*, TObject*, int, int) { events.push_back("drop"); };
  Label->OnEndDrag = [&](TObject*, TObject* target, int, int) {
    events.push_back(target == Edit ? "end edit" : target ? "end other" : "end nowhere");
  };
  Form.Show();
  ASSERT_TRUE(WaitExposed(Form.Widget()));
  QWidget* source = Label->Widget();
  // Where a point of a control lies for the source, which holds the mouse.
  const auto on = [&](TControl* control) {
    return source->mapFromGlobal(control->Widget()->mapToGlobal(QPoint(5, 5)));
  };
  const auto pointer = [] {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::CustomCursor;
  };

  for (const bool cancel : {true, false}) {
    events.clear();
    SendLeftMouse(source, QEvent::MouseButtonPress, QPoint(5, 5));
    ASSERT_TRUE(Label->Dragging());
    EXPECT_EQ(pointer(), Qt::CustomCursor) << "no drag pointer before the drag moves";
    const struct {
      TControl* Over;
      Qt::CursorShape Pointer;
    } steps[] = {
        {Edit, Qt::DragCopyCursor}, {Check, Qt::ForbiddenCursor}, {Edit, Qt::DragCopyCursor}};
    for (const auto& step : steps) {
      SendLeftMouse(source, QEvent::MouseMove, on(step.Over));
      EXPECT_EQ(pointer(), step.Pointer) << ClassNameOf(step.Over);
    }
    if (cancel) QTest::keyClick(Edit->Widget(), Qt::Key_Escape);
    EXPECT_EQ(Label->Dragging(), !cancel);
    SendLeftMouse(source, QEvent::MouseButtonRelease, on(Edit));
    const std::vector<std::string> expected = cancel ? std::vector<std::string>{"end nowhere"}
                                                     : std::vector<std::string>{"drop", "end edit"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(Label->Dragging());
    EXPECT_EQ(pointer(), Qt::CustomCursor) << "the pointer is put back";
  }
}

TEST_F(TControlsFixture, AnExceptionInAHandlerGoesToTheApplicationsHandler) {
  std::string handled;
  Application->OnException = [&](TObject*, const Exception& e) { handled = e.Message(); };
  Button->OnClick = [](TObject*) { throw Exception("Falha no clique"); };
  Form.Show();
  QTest::mouseClick(Button->Widget(), Qt::LeftButton);
  Application->OnException = nullptr;
  EXPECT_EQ(handled, "Falha no clique");
}

TEST_F(TControlsFixture, FreeingAContainerOrAFocusControlLeavesNothingDangling) {
  ASSERT_EQ(Group->ControlCount(), 6);
  EXPECT_EQ(Group->Controls(1), Edit);
  EXPECT_THROW(Group->Controls(6), EListError);
  Label->SetCaption("&Pasta && tal");
  Label->SetFocusControl(Edit);
  Form.Show();
  EXPECT_EQ(qobject_cast<QLabel*>(Label->Widget())->text(), QStringLiteral("&Pasta && tal"));
  delete Edit;
  EXPECT_EQ(Group->ControlCount(), 5);
  EXPECT_EQ(Label->FocusControl(), nullptr);
  // Without a focus control Qt would show the accelerator marks themselves.
  EXPECT_EQ(qobject_cast<QLabel*>(Label->Widget())->text(), QStringLiteral("Pasta & tal"));
  delete Group;
  EXPECT_EQ(Label->Parent(), nullptr);
  EXPECT_EQ(Label->Widget(), nullptr);
  Label->SetCaption("ainda usado");
  Label->SetParent(&Form);
  ASSERT_NE(Label->Widget(), nullptr);
  EXPECT_EQ(qobject_cast<QLabel*>(Label->Widget())->text(), QStringLiteral("ainda usado"));
}

TEST_F(TControlsFixture, ComboBoxClearEmptiesItemsAndSelection) {
  Form.Show();
  Combo->AddItem("A");
  Combo->SetItemIndex(0);
  Combo->Clear();
  Combo->SetItemIndex(3);
  EXPECT_EQ(Combo->Items().Count(), 0);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(qobject_cast<QComboBox*>(Combo->Widget())->count(), 0);
}

}  // namespace

// The controls scripts build: what code set before the window was made shows in the widgets,
// aligned controls share the parent's edges, radio buttons of one parent exclude each other, and
// the focus goes round in TabOrder.
TEST(ScriptControlsTest, StateSetBeforeTheWindowShowsAndLaysOut) {
  TForm form(nullptr);
  form.SetClientSize(300, 200);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->Lines().Add("Entregar");
  memo->Lines().Add("no port\xE3o");
  memo->SetAlign(alTop);
  memo->SetBounds(0, 0, 0, 60);
  auto* list = new TListBox(&form);
  list->SetParent(&form);
  list->SetAlign(alClient);
  list->Items().SetCommaText("a,b,c");
  list->SetMultiSelect(true);
  list->SetSelected(0, true);
  list->SetSelected(2, true);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetAlign(alBottom);
  edit->SetBounds(0, 0, 0, 24);
  edit->SetCharCase(ecUpperCase);
  edit->SetText("s\xE3o paulo");
  auto* first = new TRadioButton(&form);
  auto* second = new TRadioButton(&form);
  for (TRadioButton* radio : {first, second}) radio->SetParent(&form);
  first->SetChecked(true);
  second->SetChecked(true);
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->SetState(cbGrayed);
  edit->SetTabOrder(0);

  EXPECT_EQ(edit->Text(), "S\xC3O PAULO");
  EXPECT_FALSE(first->Checked());
  EXPECT_EQ(memo->Width(), 300);
  EXPECT_EQ(edit->Top(), 176);
  EXPECT_EQ(list->Top(), 60);
  EXPECT_EQ(list->Height(), 116);
  form.Show();
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(memo->Widget())->toPlainText(),
            QString::fromUtf8("Entregar\nno port\xC3\xA3o"));
  auto* items = qobject_cast<QListWidget*>(list->Widget());
  ASSERT_EQ(items->count(), 3);
  EXPECT_TRUE(items->item(0)->isSelected());
  EXPECT_FALSE(items->item(1)->isSelected());
  EXPECT_TRUE(items->item(2)->isSelected());
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit->Widget())->text(),
            QString::fromUtf8("S\xC3\x83O PAULO"));
  EXPECT_EQ(qobject_cast<QCheckBox*>(box->Widget())->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(qobject_cast<QRadioButton*>(second->Widget())->isChecked());
  // The next control Tab reaches from the edit (the chain passes the widgets' own parts too).
  QWidget* next = edit->Widget()->nextInFocusChain();
  while (next != edit->Widget() && (edit->Widget()->isAncestorOf(next) ||
                                    !(next->focusPolicy() & Qt::TabFocus) || next->focusProxy()))
    next = next->nextInFocusChain();
  EXPECT_EQ(next, memo->Widget());

  // Resizing the form moves the aligned controls with its edges, and the anchored ones with
  // the edges they keep their distance to.
  box->SetBounds(10, 10, 50, 20);
  box->SetAnchors({akRight, akBottom});
  first->SetBounds(10, 40, 50, 20);
  first->SetAnchors({akLeft, akRight});
  form.SetClientSize(400, 300);
  EXPECT_EQ(box->Left(), 110);
  EXPECT_EQ(box->Top(), 110);
  EXPECT_EQ(first->Left(), 10);
  EXPECT_EQ(first->Width(), 150);
  EXPECT_EQ(memo->Width(), 400);
  EXPECT_EQ(edit->Top(), 276);
  EXPECT_EQ(list->Height(), 216);
  // What the user types reaches the lines.
  QTest::keyClicks(memo->Widget(), "X");
  EXPECT_EQ(memo->Lines().Get(0), "XEntregar");
}
