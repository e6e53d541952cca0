// The speed button: glyph images per state and their sharing, group latching, repeated clicks
// on a hand-driven clock, the painted looks and the face layout. Buttons sit on a form shown on
// Qt's offscreen platform, and the mouse goes through their widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "GuiTestSupport.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/rtti/ClassInfo.h"
#include "service/gui/KVCtrls.h"

namespace {

// A bitmap of width x height in one colour.
std::unique_ptr<TBitmap> KvSolid(int width, int height, TColor color) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, color);
  return bitmap;
}

// count images of 4 x 4 side by side, image i filled with colors[i], each with a fuchsia
// bottom-left pixel (the transparent colour) and, in image 0, a black pixel at (1, 1).
std::unique_ptr<TBitmap> KvStrip(std::initializer_list<TColor> colors) {
  auto bitmap = KvSolid(4 * int(colors.size()), 4, clWhite);
  int part = 0;
  for (TColor color : colors) {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) bitmap->SetPixel(part * 4 + x, y, color);
    bitmap->SetPixel(part * 4, 3, clFuchsia);
    ++part;
  }
  bitmap->SetPixel(1, 1, clBlack);
  return bitmap;
}

std::uint32_t KvQuad(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return 0xFF000000u | (std::uint32_t(GetRValue(rgb)) << 16) |
         (std::uint32_t(GetGValue(rgb)) << 8) | GetBValue(rgb);
}

// The pixel (x, y) of the image a glyph made for state.
std::uint32_t KvStatePixel(TKvButtonGlyph& glyph, TKvButtonState state, int x, int y) {
  const int index = glyph.CreateStateGlyph(state);
  EXPECT_GE(index, 0);
  return glyph.GlyphList()->Image(index).Row(y)[x];
}

int KvCountColor(const TBitmap& bitmap, TColor color) {
  int count = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) count += bitmap.GetPixel(x, y) == ColorToRGB(color);
  return count;
}

// A clock the test advances by hand, one millisecond at a time.
class TKvManualClock : public TKvRepeatClock {
public:
  void Start(unsigned milliseconds) override {
    Interval = milliseconds;
    Elapsed = 0;
    Running = true;
  }
  void Stop() override { Running = false; }
  void Advance(unsigned milliseconds) {
    for (; milliseconds > 0 && Running; --milliseconds)
      if (++Elapsed >= Interval) {
        Elapsed = 0;
        OnTick();
      }
  }
  unsigned Interval = 0;
  unsigned Elapsed = 0;
  bool Running = false;
};

// A shown form holding speed buttons; Add places one at (left, 10) and counts its clicks.
struct TKvFormFixture : testing::Test {
  TForm Form{nullptr};
  std::vector<int> Clicks;

  TKvFormFixture() { Form.SetClientSize(300, 100); }

  TKvSpeedButton* Add(int left, int group = 0) {
    auto* button = new TKvSpeedButton(&Form);
    button->SetParent(&Form);
    button->SetBounds(left, 10, 25, 25);
    button->SetGroupIndex(group);
    const std::size_t index = Clicks.size();
    Clicks.push_back(0);
    button->OnClick = [this, index](TObject*) { ++Clicks[index]; };
    return button;
  }
  void Show() {
    Form.Show();
    ASSERT_TRUE(WaitExposed(Form.Widget()));
  }
  static void ClickOn(TKvSpeedButton* button) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  }
};

TEST(KvButtonGlyphTest, GlyphWidthSetsTheImageCountAndCountsAreClamped) {
  const struct {
    int Width;
    int Height;
    int Expected;
  } cases[] = {{64, 16, 4}, {96, 16, 1}, {80, 16, 5}, {16, 16, 1}, {30, 16, 3}};
  for (const auto& c : cases) {
    TKvButtonGlyph glyph;
    glyph.SetNumGlyphs(3);
    const auto bitmap = KvSolid(c.Width, c.Height, clRed);
    glyph.SetGlyph(bitmap.get());
    EXPECT_EQ(glyph.NumGlyphs(), c.Expected) << c.Width << "x" << c.Height;
  }
  TKvButtonGlyph glyph;
  glyph.SetNumGlyphs(7);
  EXPECT_EQ(glyph.NumGlyphs(), 5);
  glyph.SetNumGlyphs(0);
  EXPECT_EQ(glyph.NumGlyphs(), 1);
  EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
  TKvSpeedButton button(nullptr);
  button.SetNumGlyphs(7);
  EXPECT_EQ(button.NumGlyphs(), 5);
}

TEST(KvButtonGlyphTest, StatesTakeTheirOwnImageOrFallBackToTheFirst) {
  TKvButtonGlyph two;
  two.SetGlyph(KvStrip({clRed, clBlue}).get());
  ASSERT_EQ(two.NumGlyphs(), 2);
  EXPECT_EQ(KvStatePixel(two, kbsUp, 2, 2), KvQuad(clRed));
  EXPECT_EQ(KvStatePixel(two, kbsDisabled, 2, 2), KvQuad(clBlue));
  EXPECT_EQ(KvStatePixel(two, kbsDown, 2, 2), KvQuad(clRed));
  EXPECT_EQ(KvStatePixel(two, kbsExclusive, 2, 2), KvQuad(clRed));
  EXPECT_EQ(KvStatePixel(two, kbsUp, 0, 3), 0u) << "the transparent colour is left out";

  TKvButtonGlyph five;
  five.SetGlyph(KvStrip({clRed, clBlue, clLime, clYellow, clNavy}).get());
  ASSERT_EQ(five.NumGlyphs(), 5);
  const struct {
    TKvButtonState State;
    TColor Color;
  } cases[] = {{kbsUp, clRed},
               {kbsDisabled, clBlue},
               {kbsDown, clLime},
               {kbsExclusive, clYellow},
               {kbsInactive, clNavy}};
  for (const auto& c : cases) EXPECT_EQ(KvStatePixel(five, c.State, 2, 2), KvQuad(c.Color));
}

TEST(KvButtonGlyphTest, WithoutOwnImagesDisabledIsEmbossedAndInactiveIsGray) {
  TKvButtonGlyph glyph;
  auto bitmap = KvStrip({RGB(200, 100, 50)});
  bitmap->SetPixel(3, 0, clBtnFace);
  glyph.SetGlyph(bitmap.get());
  // Embossed: the black pixel in the shadow colour, its highlight one pixel right and down,
  // everything else (the button face) left out.
  EXPECT_EQ(KvStatePixel(glyph, kbsDisabled, 1, 1), KvQuad(clBtnShadow));
  EXPECT_EQ(KvStatePixel(glyph, kbsDisabled, 2, 2), KvQuad(clBtnHighlight));
  EXPECT_EQ(KvStatePixel(glyph, kbsDisabled, 3, 3), 0u);
  // Gray: (77 R + 150 G + 29 B) / 256, but for the transparent and the button-face pixels.
  const std::uint32_t level = (77 * 200 + 150 * 100 + 29 * 50) / 256;
  EXPECT_EQ(KvStatePixel(glyph, kbsInactive, 2, 2), 0xFF000000u | level << 16 | level << 8 | level);
  EXPECT_EQ(KvStatePixel(glyph, kbsInactive, 1, 1), 0xFF000000u);
  EXPECT_EQ(KvStatePixel(glyph, kbsInactive, 3, 0), KvQuad(clBtnFace));
  EXPECT_EQ(KvStatePixel(glyph, kbsInactive, 0, 3), 0u);
}

TEST(KvButtonGlyphTest, ButtonsOfOneImageSizeShareOneListThatGoesWithTheLastGlyph) {
  {
    TKvButtonGlyph first;
    TKvButtonGlyph second;
    TKvButtonGlyph other;
    first.SetGlyph(KvStrip({clRed}).get());
    second.SetGlyph(KvStrip({clBlue}).get());
    other.SetGlyph(KvSolid(8, 8, clRed).get());
    first.CreateStateGlyph(kbsUp);
    second.CreateStateGlyph(kbsUp);
    second.CreateStateGlyph(kbsDisabled);
    other.CreateStateGlyph(kbsUp);
    ASSERT_NE(first.GlyphList(), nullptr);
    EXPECT_EQ(first.GlyphList(), second.GlyphList());
    EXPECT_NE(first.GlyphList(), other.GlyphList());
    EXPECT_EQ(first.GlyphList()->Count(), 3);
    // A new bitmap gives the old images back.
    second.SetGlyph(KvStrip({clLime}).get());
    EXPECT_EQ(first.GlyphList()->Count(), 1);
    EXPECT_EQ(second.CreateStateGlyph(kbsUp), 1);
    EXPECT_EQ(KvStatePixel(second, kbsUp, 2, 2), KvQuad(clLime));
  }
  EXPECT_EQ(GlyphCache(), nullptr);
}

TEST(KvButtonGlyphTest, MaskBitmapLeavesOutItsWhitePixelsAndSlotsAreReused) {
  TGlyphList list(2, 2);
  auto mask = KvSolid(2, 2, clBlack);
  mask->SetPixel(1, 0, clWhite);
  const int first = list.AddWithMask(*KvSolid(2, 2, clRed), *mask);
  const int second = list.AddWithMaskColor(*KvSolid(2, 2, clBlue), clBlue);
  EXPECT_EQ(list.Image(first).Row(0)[0], KvQuad(clRed));
  EXPECT_EQ(list.Image(first).Row(0)[1], 0u) << "white in the mask leaves the pixel out";
  EXPECT_EQ(list.Image(second).Row(1)[1], 0u);
  list.ReleaseIndex(first);
  EXPECT_EQ(list.AddWithMask(*KvSolid(2, 2, clLime), *KvSolid(2, 2, clBlack)), first);
  EXPECT_EQ(list.Count(), 2);
}

// An action's image as the glyph: up and down as it is, disabled embossed straight from the list,
// inactive as a gray copy made once; its left-out pixels show the face below in every state.
TEST(KvButtonGlyphTest, ActionImagesAreEmbossedWhenDisabledAndGrayWhenInactive) {
  TImageList images;
  auto picture = KvSolid(4, 4, RGB(200, 100, 50));
  picture->SetPixel(0, 0, clLime);
  picture->SetPixel(3, 3, clBlack);
  images.AddMasked(*picture, clLime);
  const TColor gray = [] {
    const int level = (77 * 200 + 150 * 100 + 29 * 50) / 256;
    return RGB(level, level, level);
  }();
  // No caption: the 4 x 4 image is centred in the 20 x 20 face, at (8, 8).
  const struct {
    TKvButtonState State;
    TColor Inside;  // at (9, 9)
    TColor Corner;  // at (11, 11), the black pixel
    TColor Beyond;  // at (12, 12), just outside the image
  } cases[] = {
      {kbsUp, RGB(200, 100, 50), clBlack, clWhite},
      {kbsDown, RGB(200, 100, 50), clBlack, clWhite},
      {kbsDisabled, clBtnShadow, clBtnShadow, clBtnHighlight},
      {kbsInactive, gray, clBlack, clWhite},
  };
  TKvButtonGlyph glyph;
  for (const auto& c : cases) {
    const auto face = KvSolid(20, 20, clWhite);
    glyph.DrawFace(face->Canvas(), Rect(0, 0, 20, 20), TPoint{}, "", TKvFaceOptions{}, c.State,
                   &images, 0);
    EXPECT_EQ(face->GetPixel(8, 8), ColorToRGB(clWhite)) << "left out, state " << int(c.State);
    EXPECT_EQ(face->GetPixel(9, 9), ColorToRGB(c.Inside)) << int(c.State);
    EXPECT_EQ(face->GetPixel(11, 11), ColorToRGB(c.Corner)) << int(c.State);
    EXPECT_EQ(face->GetPixel(12, 12), ColorToRGB(c.Beyond)) << int(c.State);
  }
  const int grayCopy = glyph.CreateImageStateGlyph(kbsInactive, images, 0);
  EXPECT_GE(grayCopy, 0);
  EXPECT_EQ(glyph.CreateImageStateGlyph(kbsInactive, images, 0), grayCopy) << "made once";
  EXPECT_EQ(GlyphCache()->ListForSize(4, 4)->Count(), 1);
  EXPECT_EQ(glyph.CreateImageStateGlyph(kbsUp, images, 0), -1);
  EXPECT_EQ(glyph.CreateImageStateGlyph(kbsInactive, images, 1), -1) << "outside the list";
  glyph.ReleaseStateImages();
  EXPECT_TRUE(GlyphCache()->IsEmpty());
}

TEST_F(TKvFormFixture, ButtonsOfAGroupLatchOneAtATime) {
  TKvSpeedButton* a = Add(10, 1);
  TKvSpeedButton* b = Add(40, 1);
  TKvSpeedButton* c = Add(70, 1);
  TKvSpeedButton* other = Add(100, 2);
  TKvSpeedButton* loose = Add(130);
  Show();
  other->SetDown(true);
  ClickOn(a);
  EXPECT_TRUE(a->Down());
  ClickOn(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(a->State(), kbsUp);
  EXPECT_TRUE(other->Down()) << "another group is not touched";
  // Without AllowAllUp a latched button stays down when clicked; the click still counts.
  ClickOn(b);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(Clicks[1], 2);
  // AllowAllUp set on one button reaches its whole group.
  c->SetAllowAllUp(true);
  EXPECT_TRUE(a->AllowAllUp());
  EXPECT_TRUE(b->AllowAllUp());
  EXPECT_FALSE(other->AllowAllUp());
  ClickOn(b);
  EXPECT_FALSE(b->Down());
  // Down needs a group.
  loose->SetDown(true);
  EXPECT_FALSE(loose->Down());
  ClickOn(loose);
  EXPECT_FALSE(loose->Down());
  EXPECT_EQ(loose->State(), kbsUp);
  EXPECT_EQ(Clicks[4], 1);
}

TEST_F(TKvFormFixture, HeldButtonRepeatsAfterTheInitialPauseAndNotOutside) {
  TKvSpeedButton* button = Add(10);
  TKvManualClock* clock = nullptr;
  button->MakeRepeatClock = [&clock] {
    auto made = std::make_unique<TKvManualClock>();
    clock = made.get();
    return made;
  };
  button->SetAllowTimer(true);
  Show();
  QTest::mousePress(button->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_NE(clock, nullptr);
  const struct {
    unsigned Advance;
    int Clicks;
  } steps[] = {{499, 0}, {1, 1}, {99, 1}, {1, 2}, {300, 5}};
  for (const auto& step : steps) {
    clock->Advance(step.Advance);
    EXPECT_EQ(Clicks[0], step.Clicks) << "after " << step.Advance;
  }
  button->MouseMove(60, 5);
  EXPECT_EQ(button->State(), kbsUp);
  clock->Advance(500);
  EXPECT_EQ(Clicks[0], 5) << "no repeats while the mouse is outside";
  QTest::mouseRelease(button->Widget(), Qt::LeftButton, {}, QPoint(60, 5));
  EXPECT_EQ(Clicks[0], 5) << "releasing outside gives no click";
  EXPECT_FALSE(clock->Running);

  button->SetAllowTimer(false);
  clock = nullptr;
  ClickOn(button);
  EXPECT_EQ(clock, nullptr);
  EXPECT_EQ(Clicks[0], 6);
}

TEST_F(TKvFormFixture, PaintedLooksFollowEnabledFlatAndGrayedInactive) {
  TKvSpeedButton* button = Add(10);
  auto glyph = KvSolid(8, 8, clRed);
  glyph->SetPixel(3, 3, clBlack);
  glyph->SetPixel(0, 7, clFuchsia);
  button->SetGlyph(glyph.get());
  Show();
  const TColor gray = RGB(76, 76, 76);  // (77 x 255) / 256
  EXPECT_EQ(KvCountColor(button->RenderFace(), clRed), 62);
  const int frameShadow = KvCountColor(button->RenderFace(), clBtnShadow);

  // Disabled: the embossed image, whose only shadow pixel is the glyph's black one.
  button->SetEnabled(false);
  const TBitmap& disabled = button->RenderFace();
  EXPECT_EQ(button->State(), kbsDisabled);
  EXPECT_EQ(KvCountColor(disabled, clRed), 0);
  EXPECT_EQ(KvCountColor(disabled, clBtnShadow), frameShadow + 1);

  button->SetEnabled(true);
  button->SetFlat(true);
  EXPECT_EQ(KvCountColor(button->RenderFace(), clRed), 0);
  EXPECT_EQ(KvCountColor(button->RenderFace(), gray), 62);
  button->SetGrayedInactive(false);
  EXPECT_EQ(KvCountColor(button->RenderFace(), clRed), 62);
}

TEST_F(TKvFormFixture, FlatButtonComesAliveUnderTheMouseAndItsAcceleratorClicks) {
  TKvSpeedButton* button = Add(10);
  auto glyph = KvSolid(8, 8, clRed);
  glyph->SetPixel(0, 7, clFuchsia);
  button->SetGlyph(glyph.get());
  button->SetFlat(true);
  button->SetCaption("&Xis");
  button->SetBounds(10, 10, 60, 40);
  int entered = 0;
  button->OnMouseEnter = [&](TObject*) { ++entered; };
  Show();
  ASSERT_TRUE(WaitActive(Form.Widget()));
  EXPECT_EQ(KvCountColor(button->RenderFace(), clRed), 0);
  button->MouseEnter();
  button->MouseEnter();
  EXPECT_TRUE(button->MouseInControl());
  EXPECT_EQ(entered, 1) << "only a change is announced";
  EXPECT_EQ(KvCountColor(button->RenderFace(), clRed), 63);
  button->MouseLeave();
  EXPECT_FALSE(button->MouseInControl());

  QTest::keyClick(Form.Widget(), Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(Clicks[0], 1);
  button->SetEnabled(false);
  QTest::keyClick(Form.Widget(), Qt::Key_X, Qt::AltModifier);
  button->MouseEnter();
  EXPECT_EQ(Clicks[0], 1);
  EXPECT_EQ(entered, 1) << "a disabled button does not track the mouse";
}

TEST_F(TKvFormFixture, TransparentButtonShowsWhatLiesBelowIt) {
  TKvSpeedButton* below = Add(10);
  auto glyph = KvSolid(8, 8, clLime);
  glyph->SetPixel(0, 7, clFuchsia);
  below->SetGlyph(glyph.get());
  TKvSpeedButton* above = Add(10);
  Show();
  EXPECT_EQ(KvCountColor(above->RenderFace(), clLime), 0);
  above->SetTransparent(true);
  EXPECT_GT(KvCountColor(above->RenderFace(), clLime), 0);
}

TEST(KvSpeedButtonTest, MarginBelowMinusOneIsIgnoredAndMenusDropBesideTheButton) {
  TKvSpeedButton button(nullptr);
  button.SetMargin(4);
  button.SetMargin(-2);
  EXPECT_EQ(button.Margin(), 4);
  button.SetBounds(0, 0, 40, 30);
  EXPECT_EQ(button.DropDownPoint(), (TPoint{-1, 30})) << "without a menu: left-aligned";
  const struct {
    TKvDropDownMenuPos Position;
    TPopupAlignment Alignment;
    TPoint Expected;
  } cases[] = {{dmpBottom, paLeft, {-1, 30}},   {dmpBottom, paRight, {41, 30}},
               {dmpBottom, paCenter, {20, 30}}, {dmpRight, paLeft, {40, -1}},
               {dmpRight, paRight, {-1, -1}},   {dmpRight, paCenter, {20, 30}}};
  for (const auto& c : cases) {
    TPopupMenu menu(nullptr);
    menu.SetAlignment(c.Alignment);
    button.SetDropDownMenu(&menu);
    button.SetMenuPosition(c.Position);
    EXPECT_EQ(button.DropDownPoint(), c.Expected) << int(c.Position) << " " << int(c.Alignment);
  }

  int clicks = 0;
  button.OnClick = [&](TObject*) { ++clicks; };
  {
    TPopupMenu menu(nullptr);
    button.SetDropDownMenu(&menu);
    button.MouseDown(mbLeft, 5, 5);
    button.MouseUp(mbLeft, 5, 5);
    EXPECT_EQ(clicks, 0) << "a press that dropped the menu does not click";
  }
  EXPECT_EQ(button.DropDownMenu(), nullptr);
  button.MouseDown(mbLeft, 5, 5);
  button.MouseUp(mbLeft, 5, 5);
  EXPECT_EQ(clicks, 1);
}

TEST_F(TKvFormFixture, ModalResultEndsTheModalShowOfItsForm) {
  TKvSpeedButton* plain = Add(10);
  TKvSpeedButton* ok = Add(50);
  ok->SetModalResult(mrOk);
  WhenModalAppears([&](QWidget*) {
    ClickOn(plain);
    EXPECT_TRUE(Form.Visible()) << "a button without a modal result leaves the form open";
    ClickOn(ok);
  });
  EXPECT_EQ(Form.ShowModal(), mrOk);
  EXPECT_EQ(Clicks, (std::vector<int>{1, 1}));
  EXPECT_EQ(GetOrdProp(ok, "ModalResult"), mrOk);
}

// A press on a button that drags automatically starts a drag instead of pressing it. The form
// takes the drop and moves the button to where it was dropped; a button without a drag handler
// takes none, and a drag that ends over it leaves the dragged button where it was.
TEST_F(TKvFormFixture, DraggedButtonIsDroppedAtItsNewPlace) {
  TKvSpeedButton* button = Add(10);
  Add(200);
  button->SetDragMode(dmAutomatic);
  EXPECT_EQ(GetEnumProp(button, "DragMode"), "dmAutomatic");
  std::vector<std::string> events;
  button->OnStartDrag = [&](TObject*) { events.push_back("start"); };
  button->OnEndDrag = [&](TObject*, TObject* target, int x, int y) {
    const char* where = target == &Form ? "form" : target ? "another" : "nowhere";
    events.push_back("end " + std::string(where) + " " + std::to_string(x) + "," +
                     std::to_string(y));
  };
  Form.OnDragOver = [&](TObject*, TObject* source, int, int, TDragState state, bool& accept) {
    events.push_back("over " + std::to_string(state));
    accept = source == button;
  };
  Form.OnDragDrop = [&](TObject*, TObject* source, int x, int y) {
    events.push_back("drop");
    auto* dropped = static_cast<TControl*>(source);
    dropped->SetBounds(x, y, dropped->Width(), dropped->Height());
  };
  Show();
  QWidget* widget = button->Widget();
  SendLeftMouse(widget, QEvent::MouseButtonPress, QPoint(5, 5));
  SendLeftMouse(widget, QEvent::MouseMove, QPoint(6, 6));
  EXPECT_EQ(events, std::vector<std::string>{"start"}) << "within the start distance";
  EXPECT_TRUE(button->Dragging());
  SendLeftMouse(widget, QEvent::MouseMove, QPoint(100, 50));
  SendLeftMouse(widget, QEvent::MouseMove, QPoint(110, 55));
  SendLeftMouse(widget, QEvent::MouseButtonRelease, QPoint(110, 55));
  EXPECT_EQ(events, (std::vector<std::string>{"start", "over " + std::to_string(dsDragEnter),
                                              "over " + std::to_string(dsDragMove), "drop",
                                              "end form 120,65"}));
  EXPECT_EQ(button->Left(), 120);
  EXPECT_EQ(button->Top(), 65);
  EXPECT_EQ(widget->geometry().topLeft(), QPoint(120, 65));
  EXPECT_FALSE(button->Dragging());
  EXPECT_EQ(button->State(), kbsUp) << "a drag never presses the button";
  EXPECT_EQ(Clicks, (std::vector<int>{0, 0}));

  // Onto the other button, at (200, 10) on the form.
  events.clear();
  SendLeftMouse(widget, QEvent::MouseButtonPress, QPoint(5, 5));
  SendLeftMouse(widget, QEvent::MouseMove, QPoint(85, -50));
  SendLeftMouse(widget, QEvent::MouseButtonRelease, QPoint(85, -50));
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end nowhere 0,0"}));
  EXPECT_EQ(button->Left(), 120);
  EXPECT_EQ(Clicks, (std::vector<int>{0, 0}));
}

TEST(KvSpeedButtonTest, ActionTakesDownAndLendsItsImageToAnEmptyGlyph) {
  TImageList images;
  auto picture = KvSolid(4, 4, clBlue);
  picture->SetPixel(0, 0, clLime);
  images.AddMasked(*picture, clLime);
  images.AddMasked(*KvSolid(8, 8, clRed), clNone);

  TKvSpeedButton loose(nullptr);
  loose.ActionChange(true, &images, 0);
  EXPECT_FALSE(loose.Down()) << "without a group a button never latches";
  ASSERT_EQ(loose.Glyph().Width(), 4);
  EXPECT_EQ(loose.ButtonGlyph().TransparentColor(), clFuchsia);
  EXPECT_EQ(loose.Glyph().GetPixel(0, 0), ColorToRGB(clFuchsia)) << "the image's mask shows";
  EXPECT_EQ(KvStatePixel(loose.ButtonGlyph(), kbsUp, 0, 0), 0u);
  EXPECT_EQ(KvStatePixel(loose.ButtonGlyph(), kbsUp, 1, 1), KvQuad(clBlue));
  loose.ActionChange(false, &images, 1);
  EXPECT_EQ(loose.Glyph().Width(), 4) << "a glyph already set stays";

  TKvSpeedButton grouped(nullptr);
  grouped.SetGroupIndex(1);
  grouped.SetAllowAllUp(true);
  grouped.ActionChange(true, &images, 7);
  EXPECT_TRUE(grouped.Down());
  EXPECT_TRUE(grouped.Glyph().Empty()) << "an index outside the list lends nothing";
  grouped.ActionChange(false, nullptr, -1);
  EXPECT_FALSE(grouped.Down());
}

TEST(KvSpeedButtonTest, FaceLayoutSpreadsMarginAndSpacing) {
  TBitmap canvasBitmap;
  canvasBitmap.SetSize(1, 1);
  TCanvas& canvas = canvasBitmap.Canvas();
  TKvButtonGlyph glyph;
  glyph.SetGlyph(KvSolid(10, 10, clRed).get());
  const int text = canvas.TextWidth("Abrir");
  const TRect client = Rect(5, 0, 105, 20);
  const struct {
    TButtonLayout Layout;
    int Margin;
    int Spacing;
    int GlyphX;
    int TextX;
  } cases[] = {
      {blGlyphLeft, -1, -1, 5 + (90 - text) / 3, 5 + 2 * ((90 - text) / 3) + 10},
      {blGlyphLeft, 4, 2, 9, 5 + 4 + 10 + 2},
      {blGlyphLeft, 4, -1, 9, 5 + 4 + 10 + (100 - 14 - text) / 2},
      {blGlyphLeft, -1, 2, 5 + (100 - 12 - text + 1) / 2, 5 + (100 - 12 - text + 1) / 2 + 12},
      {blGlyphRight, 4, 2, 5 + 100 - 4 - 10, 5 + 100 - 4 - 10 - 2 - text},
  };
  for (const auto& c : cases) {
    const TKvFaceLayout layout = glyph.CalcLayout(canvas, client, TPoint{1, 1}, "Abrir",
                                                  TKvFaceOptions{c.Layout, c.Margin, c.Spacing});
    EXPECT_EQ(layout.GlyphPos.X, c.GlyphX + 1) << c.Layout << c.Margin << c.Spacing;
    EXPECT_EQ(layout.TextBounds.Left, c.TextX + 1) << c.Layout << c.Margin << c.Spacing;
    EXPECT_EQ(layout.GlyphPos.Y, (20 - 10 + 1) / 2 + 1);
  }
  const TKvFaceLayout narrow = glyph.CalcLayout(canvas, Rect(0, 0, 20, 20), TPoint{},
                                                "Abrir a pasta", TKvFaceOptions{blGlyphLeft});
  EXPECT_EQ(narrow.Lines, std::vector<std::string>{"..."});
}

TEST(KvSpeedButtonTest, CaptionLinesKeepTheAcceleratorAndWrapAtBlanks) {
  TBitmap canvasBitmap;
  canvasBitmap.SetSize(1, 1);
  TCanvas& canvas = canvasBitmap.Canvas();
  TKvButtonGlyph glyph;
  const auto lines = [&](const char* caption, int width) {
    return glyph.CalcLayout(canvas, Rect(0, 0, width, 60), TPoint{}, caption, TKvFaceOptions{})
        .Lines;
  };
  using TLines = std::vector<std::string>;
  EXPECT_EQ(lines("Sa&ir && voltar", 200), TLines{"Sa&ir && voltar"});
  const int shortWidth = canvas.TextWidth("Abrir p...");
  EXPECT_EQ(lines("Abrir &pasta", shortWidth), TLines{"Abrir &p..."});
  EXPECT_EQ(lines("Abrir pa&sta", shortWidth), TLines{"Abrir p..."});
  glyph.WordWrap = true;
  const int wrapWidth = canvas.TextWidth("Abrir pasta") - 1;
  EXPECT_EQ(lines("&Abrir pasta", wrapWidth), (TLines{"&Abrir", "pasta"}));
}

TEST(KvSpeedButtonTest, PublishedPropertiesCarryTheStoredFormDefaults) {
  const struct {
    const char* Name;
    std::int64_t Default;
  } cases[] = {{"AllowAllUp", 0},     {"AllowTimer", 0},      {"GroupIndex", 0},
               {"GrayedInactive", 1}, {"InitPause", 500},     {"RepeatInterval", 100},
               {"Margin", -1},        {"Spacing", 1},         {"NumGlyphs", 1},
               {"MarkDropDown", 1},   {"Layout", blGlyphTop}, {"Alignment", 2}};
  TKvSpeedButton button(nullptr);
  for (const auto& c : cases) {
    const TPropInfo* prop = GetPropInfo(TKvSpeedButton::StaticClass(), c.Name);
    ASSERT_NE(prop, nullptr) << c.Name;
    EXPECT_EQ(prop->Default(), c.Default) << c.Name;
    EXPECT_EQ(GetOrdProp(&button, prop), c.Default) << c.Name;
  }
  EXPECT_EQ(GetEnumProp(&button, "Style"), "bsAutoDetect");
}

}  // namespace
