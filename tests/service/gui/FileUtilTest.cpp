// The desktop-control kit's support module: path helpers against a real folder tree, the
// drawing helpers on bitmaps, and the folder browser driven through Qt's dialog.
#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QInputDialog>
#include <QPushButton>
#include <algorithm>
#include <map>

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "service/gui/FileUtil.h"

namespace {

TEST(FileUtilPathTest, StripTrailingBackslashKeepsRootsAndOneCharacterPaths) {
  const struct {
    const char* Path;
    const char* Expected;
  } cases[] = {{"C:/", "C:/"}, {"C:/A/", "C:/A"}, {"/", "/"}, {"/a/b/", "/a/b"},
               {"a//", "a/"},  {"/a/b", "/a/b"},  {"", ""},   {"x/", "x"}};
  for (const auto& c : cases) EXPECT_EQ(StripTrailingBackslash(c.Path), c.Expected) << c.Path;
}

TEST(FileUtilPathTest, LongAndShortPathsRebuildExistingItemsAndEmptyMissingOnes) {
  TDesktopScratch scratch;
  scratch.Make("a/b/f.txt");
  const std::string& root = scratch.Root;
  const struct {
    std::string Path;
    std::string Expected;
  } cases[] = {
      {root + "a/b", root + "a/b"},     {root + "a/b/f.txt", root + "a/b/f.txt"},
      {root + "a/x/c", root + "a//"},  // the missing middle folder and what lies below it
      {root + "a/b/", root + "a/b/"},  // a final "/" names no item
      {"no-delimiter", "no-delimiter"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetLongPath(c.Path), c.Expected) << c.Path;
    EXPECT_EQ(GetShortPath(c.Path), c.Expected) << c.Path;
  }
  EXPECT_EQ(GetLongItemName(root + "a/b/f.txt"), "f.txt");
  EXPECT_EQ(GetShortItemName(root + "a"), "a");
  EXPECT_EQ(GetLongItemName(root + "a/missing"), "");
  EXPECT_TRUE(FolderExists(root + "a/b"));
  EXPECT_FALSE(FolderExists(root + "a/b/f.txt"));
  EXPECT_FALSE(FolderExists(""));
}

TEST(FileUtilPathTest, ExtractToDelimiterWalksItemsAndEndsPastTheEnd) {
  const std::string text = "A;B;;C";
  int position = 1;
  const struct {
    const char* Item;
    int Position;
  } steps[] = {{"A", 3}, {"B", 5}, {"", 6}, {"C", 7}};
  for (const auto& step : steps) {
    EXPECT_EQ(ExtractToDelimiter(text, position, ";"), step.Item);
    EXPECT_EQ(position, step.Position);
  }
  EXPECT_EQ(ExtractToDelimiter(text, position, ";"), "");
  EXPECT_EQ(position, 7);
  position = 0;
  EXPECT_EQ(ExtractToDelimiter("x,y;z", position, ",;"), "x");
  EXPECT_EQ(position, 3);
}

TEST(FileUtilDrawingTest, EllipsizeTextKeepsWhatFitsAndShortensTheRest) {
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  TCanvas& canvas = bitmap.Canvas();
  const std::string text = "Pasta de entrada";
  const int full = canvas.TextWidth(text);
  EXPECT_EQ(EllipsizeText(text, canvas, full), text);
  const std::string shortened = EllipsizeText(text, canvas, full / 2);
  ASSERT_GT(shortened.size(), 3u);
  EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
  EXPECT_LE(canvas.TextWidth(shortened), full / 2);
  // It is the longest such text: one more character would not fit.
  const std::string longer = text.substr(0, shortened.size() - 2) + "...";
  EXPECT_GT(canvas.TextWidth(longer), full / 2);
  EXPECT_EQ(EllipsizeText(text, canvas, 0), "...");
  EXPECT_EQ(EllipsizeText("", canvas, 0), "");
}

TEST(FileUtilDrawingTest, DisabledGlyphEmbossesOnlyTheOutlineColour) {
  TBitmap glyph;
  glyph.SetSize(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) glyph.SetPixel(x, y, clWhite);
  glyph.SetPixel(0, 0, clBlack);
  glyph.SetPixel(1, 0, clRed);
  glyph.SetPixel(2, 2, clBlack);  // its highlight falls outside the bitmap
  const auto withHighlight = CreateDisabledGlyph(glyph, clBlack, clSilver, true, clWhite, clGray);
  const auto plain = CreateDisabledGlyph(glyph, clBlack, clSilver, false, clWhite, clGray);
  const TColor expected[3][3] = {
      {clGray, clSilver, clSilver}, {clSilver, clWhite, clSilver}, {clSilver, clSilver, clGray}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(withHighlight->GetPixel(x, y), expected[y][x]) << x << "," << y;
      EXPECT_EQ(plain->GetPixel(x, y), expected[y][x] == clWhite ? clSilver : expected[y][x]);
    }
  const auto standard = CreateStdDisabledGlyph(glyph, clBlack);
  EXPECT_EQ(standard->GetPixel(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(standard->GetPixel(1, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(standard->GetPixel(2, 0), ColorToRGB(clBtnFace));
}

TEST(FileUtilDrawingTest, DisabledImageMarksEveryPixelThatIsNotWhite) {
  TBitmap entry;
  entry.SetSize(3, 2);
  const TColor pixels[2][3] = {{clRed, clWhite, clFuchsia}, {clWhite, clWhite, clBlack}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) entry.SetPixel(x, y, pixels[y][x]);
  TImageList images;
  images.AddMasked(entry, clFuchsia);  // the left-out pixel counts as white

  TBitmap target;
  target.SetSize(5, 4);
  target.Canvas().Brush().SetColor(clSilver);
  target.Canvas().FillRect(TRect{0, 0, 5, 4});
  DrawImageDisabled(images, target.Canvas(), 1, 1, 0, true, clGray, clWhite);
  // s silver as before, g the shadow in place, w the highlight one pixel right and down.
  const char* expected[4] = {"sssss", "sgsss", "sswgs", "ssssw"};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const char want = expected[y][x];
      const TColor color = want == 's' ? clSilver : want == 'g' ? clGray : clWhite;
      EXPECT_EQ(target.GetPixel(x, y), ColorToRGB(color)) << x << "," << y;
    }
  EXPECT_EQ(target.Canvas().Brush().Color(), clSilver) << "the canvas keeps its brush";
}

TEST(FileUtilDateTest, FourDigitYearFollowsTheShortDateFormat) {
  const std::string saved = FormatSettings.ShortDateFormat;
  for (const auto& [format, expected] : {std::pair{"dd/mm/yyyy", true},
                                         {"dd/MM/YYYY", true},
                                         {"dd/mm/yy", false},
                                         {"yyy-m-d", false}}) {
    FormatSettings.ShortDateFormat = format;
    EXPECT_EQ(ShortDateFormatHasFourDigitYear(), expected) << format;
  }
  FormatSettings.ShortDateFormat = saved;
}

TEST(FileUtilWindowTest, FitRectToScreenMovesBackIntoTheScreenWithoutResizing) {
  const struct {
    TRect Rect;
    TRect Expected;
  } cases[] = {
      {{10, 10, 110, 60}, {10, 10, 110, 60}},
      {{750, 580, 850, 630}, {700, 550, 800, 600}},
      {{-20, -5, 80, 45}, {0, 0, 100, 50}},
      {{-10, -10, 900, 700}, {0, 0, 910, 710}},  // larger than the screen: starts at 0
  };
  for (const auto& c : cases) EXPECT_EQ(FitRectToScreen(c.Rect, TSize{800, 600}), c.Expected);
}

TEST(FileUtilWindowTest, KitCursorsAreDrawnWithTheirHotSpots) {
  EXPECT_EQ(KvCursor(crKvHand).shape(), Qt::BitmapCursor);
  EXPECT_EQ(KvCursor(crKvHand).hotSpot(), QPoint(5, 0));
  EXPECT_EQ(KvCursor(crKvDrag).hotSpot(), QPoint(8, 8));
  EXPECT_EQ(KvCursor(0).shape(), Qt::ArrowCursor);
}

TEST(FileUtilBrowserTest, ExecuteStartsAtAnExistingFolderAndReturnsTheChoiceWithoutSlash) {
  TDesktopScratch scratch;
  const std::string start = scratch.Make("start/");
  const std::string chosen = scratch.Make("chosen/");
  TBrowseFolderDlg dialog(nullptr);
  dialog.SetFolderName(start.substr(0, start.size() - 1));
  dialog.SetDialogText("Escolha a pasta");
  int initialized = 0;
  dialog.OnInitialized = [&](TObject*) { ++initialized; };
  TFolderDialogAnswerer answer(chosen);
  EXPECT_EQ(dialog.ImageIndex(), -1);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.ImageIndex(), QAbstractFileIconProvider::Folder);
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(answer.OpenedAt + "/", start);
  EXPECT_EQ(answer.Title, "Escolha a pasta");
  EXPECT_EQ(dialog.FolderName(), chosen.substr(0, chosen.size() - 1));
  EXPECT_EQ(dialog.SelectedName(), dialog.FolderName());
}

TEST(FileUtilBrowserTest, MissingPreselectionStartsAtTheRootAndCancelKeepsTheFolder) {
  TBrowseFolderDlg dialog(nullptr);
  dialog.SetDesktopRoot(false);
  dialog.SetFolderName("/no/such/folder");
  TFolderDialogAnswerer answer("");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(answer.Opened, 1);
  EXPECT_EQ(answer.OpenedAt, "/");
  EXPECT_EQ(dialog.FolderName(), "/no/such/folder");

  std::string folder = "/no/such/folder";
  EXPECT_FALSE(BrowseForFolder(folder, "T\xEDtulo"));
  EXPECT_EQ(answer.Title, "T\xEDtulo");
  EXPECT_EQ(folder, "/no/such/folder");
}

// The computers offered come from ListComputers; the one preselected is FolderName when it is
// among them, and the accepted one is the display name with the computer's icon kind.
TEST(FileUtilBrowserTest, ComputersAreChosenFromTheKnownHostsOrTheLackIsSaid) {
  TBrowseFolderDlg dialog(nullptr);
  dialog.SetBrowseKind(bfComputers);
  dialog.SetFolderName("beta.local");
  dialog.ListComputers = [] { return std::vector<std::string>{"alfa", "beta.local", "gama"}; };
  std::vector<std::string> selections;
  dialog.OnSelChanged = [&](TObject*) { selections.push_back(dialog.SelectedName()); };
  std::string preselected;
  WhenModalAppears([&](QWidget* window) {
    auto* input = qobject_cast<QInputDialog*>(window);
    ASSERT_NE(input, nullptr);
    preselected = input->textValue().toStdString();
    input->setTextValue("gama");
    input->accept();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(preselected, "beta.local");
  EXPECT_EQ(selections, std::vector<std::string>{"gama"});
  EXPECT_EQ(dialog.FolderName(), "gama");
  EXPECT_EQ(dialog.ImageIndex(), QAbstractFileIconProvider::Computer);

  TBrowseFolderDlg lonely(nullptr);
  lonely.SetBrowseKind(bfComputers);
  lonely.SetFolderName("beta.local");
  lonely.ListComputers = [] { return std::vector<std::string>{}; };
  TMessageBoxCatcher boxes;
  EXPECT_FALSE(lonely.Execute());
  EXPECT_EQ(boxes.Texts, std::vector<std::string>{dialogtext::NoComputersFound});
  EXPECT_EQ(lonely.FolderName(), "beta.local");
  EXPECT_EQ(lonely.ImageIndex(), -1);

  // The name service's own list: this system's hosts file names localhost.
  const std::vector<std::string> known = KnownComputers();
  EXPECT_TRUE(std::is_sorted(known.begin(), known.end()));
  EXPECT_EQ(std::adjacent_find(known.begin(), known.end()), known.end());
  EXPECT_NE(std::find(known.begin(), known.end(), "localhost"), known.end());
}

// With a help context the dialog has a "&Help" button, which says that there is no help.
TEST(FileUtilBrowserTest, HelpButtonComesWithAHelpContextAndSaysThereIsNoHelp) {
  for (const int context : {0, 27}) {
    TBrowseFolderDlg dialog(nullptr);
    dialog.SetDesktopRoot(false);
    dialog.SetHelpContext(context);
    TMessageBoxCatcher boxes;
    bool found = false;
    WhenModalAppears([&](QWidget* window) {
      for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == "&Help") {
          found = true;
          button->click();
        }
      static_cast<QDialog*>(window)->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(found, context != 0) << context;
    if (context == 0) continue;
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0],
              "There is no help for this dialog: the system has no help viewer (help context 27)");
  }
}

// Every event of the type posted to the receiver goes at once; other types and a quit stay.
TEST(FileUtilWindowTest, DiscardMessageDropsThePostedEventsOfOneType) {
  struct TCounter : QObject {
    std::map<int, int> Seen;
    bool event(QEvent* event) override {
      ++Seen[event->type()];
      return true;
    }
  } counter;
  const int other = QEvent::User + 1;
  for (const int type : {int(QEvent::User), int(QEvent::User), other, int(QEvent::Quit)})
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::Type(type)));
  DiscardMessage(&counter, QEvent::User);
  DiscardMessage(&counter, QEvent::Quit);
  QCoreApplication::sendPostedEvents(&counter);
  EXPECT_EQ(counter.Seen, (std::map<int, int>{{other, 1}, {QEvent::Quit, 1}}));
}

}  // namespace
