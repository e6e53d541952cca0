// The export grid: edges, placement, fragments, fills and empty rows on small fixtures of
// views; styles and their de-duplication; the objects' texts it holds; and a two-page prepared
// report walked into a grid whose dump is compared with a short golden text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExportGridViews.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "report/export/vdxExportMatrix.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxRes.h"
#include "support/MetafileFixtures.h"
#include "support/PreparedReport.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A picture whose drawing fails, as a damaged picture's does.
class TFailingPicture : public TvdxPictureView {
public:
  TFailingPicture() : TvdxPictureView(nullptr) {}
  void Draw(TCanvas&, double, double, double, double) override { throw Exception("cannot draw"); }
};

// The view with the logo fixture, a placeable metafile, as its picture.
TvdxPictureView& WithLogo(TvdxPictureView& view) {
  auto logo = std::make_unique<TRecordedPicture>();
  TStringStream stream(metafile_fixture::LogoWmf());
  logo->LoadFromStream(stream);
  view.Picture()->TakeGraphic(std::move(logo));
  return view;
}

void FrameAllSides(TvdxView& view) { view.Frame()->Typ = {ftLeft, ftRight, ftTop, ftBottom}; }

std::string Text(const TvdxIEMObject* object) {
  return object ? WideToUtf8(object->Text()) : "(none)";
}

std::string Sides(const TvdxIEMatrix& grid, const TvdxIEMObject* object) {
  std::string text;
  const TvdxFrameTypes sides = grid.StyleOf(*object)->FrameSides;
  if (sides.Contains(ftLeft)) text += 'L';
  if (sides.Contains(ftTop)) text += 'T';
  if (sides.Contains(ftRight)) text += 'R';
  if (sides.Contains(ftBottom)) text += 'B';
  return text;
}

struct TGridCase {
  const char* Name;
  std::function<void(TvdxIEMatrix&, TViews&)> Feed;
  std::function<void(const TvdxIEMatrix&)> Check;
};

void RunCases(const std::vector<TGridCase>& cases) {
  for (const TGridCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TViews views;
    TvdxIEMatrix grid;
    grid.ShowProgress = false;
    c.Feed(grid, views);
    grid.Prepare();
    c.Check(grid);
  }
}

TEST(ExportMatrixTest, EdgesPlacementFragmentsFillsAndPages) {
  RunCases({
      {"edges 0.3 apart merge into the higher at 0.5",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.Inaccuracy = 0.5;
         grid.AddObject(&v.Memo(10, 0, 50, 10, u"a"));
         grid.AddObject(&v.Memo(10.3, 20, 50, 10, u"b"));
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ColumnCount(), 2);
         EXPECT_DOUBLE_EQ(grid.ColumnEdge(0), 10.3);
         EXPECT_EQ(Text(grid.GetObjectAt(0, 0)), "a\r\n");
         EXPECT_EQ(Text(grid.GetObjectAt(0, 2)), "b\r\n");
       }},
      {"edges 0.6 apart stay two at 0.5",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.Inaccuracy = 0.5;
         grid.AddObject(&v.Memo(10, 0, 50, 10));
         grid.AddObject(&v.Memo(10.6, 20, 50, 10));
       },
       [](const TvdxIEMatrix& grid) { EXPECT_EQ(grid.ColumnCount(), 4); }},
      {"equal edges merge with inaccuracy 0 however far apart they were added",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.AddObject(&v.Memo(0, 0, 10, 10));
         for (int i = 0; i < 150; ++i) grid.AddObject(&v.Memo(20 + 3 * i, 0, 2, 10));
         grid.AddObject(&v.Memo(0, 20, 10, 10));
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ColumnCount(), 302);
         for (int i = 0; i + 1 < grid.ColumnCount(); ++i)
           ASSERT_LT(grid.ColumnEdge(i), grid.ColumnEdge(i + 1)) << i;
         EXPECT_EQ(grid.GetPlacement(151).Column, 0);
         EXPECT_EQ(grid.GetPlacement(151).ColumnSpan, 1);
       }},
      {"an object fully covered leaves no cells",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.AddObject(&v.Memo(0, 0, 100, 20, u"under"));
         grid.AddObject(&v.Memo(0, 0, 100, 20, u"over"));
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_EQ(grid.GetCell(0, 0), 1);
         EXPECT_FALSE(grid.GetPlacement(0).Obj.Placed);
         EXPECT_EQ(grid.ObjectCount(), 2);
       }},
      {"an object covered at its lower right is cut; the first fragment has the text",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxMemoView& a = v.Memo(0, 0, 100, 100, u"A");
         FrameAllSides(a);
         grid.AddObject(&a);
         grid.AddObject(&v.Memo(50, 50, 50, 50, u"B"));
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 4);
         const TvdxIEMObjectList& top = grid.GetPlacement(2);
         EXPECT_EQ(top.Column, 0);
         EXPECT_EQ(top.Row, 0);
         EXPECT_EQ(top.ColumnSpan, 2);
         EXPECT_EQ(top.RowSpan, 1);
         EXPECT_EQ(Text(&top.Obj), "A\r\n");
         EXPECT_EQ(Sides(grid, &top.Obj), "LTR");
         EXPECT_EQ(grid.GetCell(0, 1), 3);
         EXPECT_EQ(Text(grid.GetObject(3)), "");
         EXPECT_EQ(Sides(grid, grid.GetObject(3)), "LB");
         EXPECT_EQ(Text(grid.GetObject(0)), "");
         EXPECT_EQ(Text(grid.GetObjectAt(1, 1)), "B\r\n");
       }},
      {"lines of width or height 0 take one pixel and one side",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.AddObject(&v.Line(100, 0, 0, 50));
         grid.AddObject(&v.Line(0, 200, 80, 0));
       },
       [](const TvdxIEMatrix& grid) {
         const TvdxIEMObjectList& vertical = grid.GetPlacement(0);
         EXPECT_EQ(vertical.ColumnSpan, 1);
         EXPECT_DOUBLE_EQ(grid.ColumnEdge(vertical.Column + 1) - grid.ColumnEdge(vertical.Column),
                          1);
         EXPECT_EQ(Sides(grid, &vertical.Obj), "L");
         const TvdxIEMObjectList& horizontal = grid.GetPlacement(1);
         EXPECT_DOUBLE_EQ(grid.RowEdge(horizontal.Row + 1) - grid.RowEdge(horizontal.Row), 1);
         EXPECT_EQ(Sides(grid, &horizontal.Obj), "T");
       }},
      {"a transparent memo takes the fill beneath unless it is its font colour",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxShapeView& filled = v.Rectangle(0, 0, 200, 50);
         filled.Color = clYellow;
         grid.AddObject(&filled);
         grid.AddObject(&v.Memo(10, 10, 50, 20, u"black"));
         TvdxMemoView& yellow = v.Memo(100, 10, 50, 20, u"yellow");
         yellow.Font()->SetColor(clYellow);
         grid.AddObject(&yellow);
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_EQ(grid.StyleOf(*grid.GetObject(0))->Color, clYellow);
         EXPECT_EQ(Sides(grid, grid.GetObject(0)), "LTRB");
         EXPECT_EQ(grid.StyleOf(*grid.GetObject(1))->Color, clYellow);
         EXPECT_EQ(grid.StyleOf(*grid.GetObject(2))->Color, clTransparent);
       }},
      {"a transparent rectangle becomes its four sides",
       [](TvdxIEMatrix& grid, TViews& v) { grid.AddObject(&v.Rectangle(10, 10, 100, 40)); },
       [](const TvdxIEMatrix& grid) {
         // The left side covers the top side's first pixel: the rest of the top is a fragment.
         ASSERT_EQ(grid.ObjectCount(), 5);
         EXPECT_DOUBLE_EQ(grid.GetObject(4)->Left, 11);
         EXPECT_EQ(Sides(grid, grid.GetObject(4)), "T");
         const std::string sides[] = {"T", "L", "T", "L"};
         for (int i = 0; i < 4; ++i) EXPECT_EQ(Sides(grid, grid.GetObject(i)), sides[i]) << i;
         EXPECT_DOUBLE_EQ(grid.GetObject(2)->Top, 50);
         EXPECT_DOUBLE_EQ(grid.GetObject(3)->Left, 110);
       }},
      {"without empty rows the gap goes and what is below moves up",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.KeepEmptyRows = false;
         grid.AddObject(&v.Memo(0, 0, 100, 20, u"a"));
         grid.AddObject(&v.Memo(0, 50, 100, 20, u"b"));
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.RowCount(), 3);
         EXPECT_DOUBLE_EQ(grid.RowEdge(1), 20);
         EXPECT_DOUBLE_EQ(grid.RowEdge(2), 40);
         EXPECT_EQ(grid.GetPlacement(1).Row, 1);
         EXPECT_EQ(grid.GetCell(0, 2), -1) << "the last row stays";
       }},
      {"a cell height limit of 546 cuts 1200 px into three rows",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.CellHeightLimit = 546;
         grid.AddObject(&v.Memo(0, 0, 100, 1200));
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_EQ(grid.GetPlacement(0).RowSpan, 3);
         EXPECT_DOUBLE_EQ(grid.RowEdge(1), 546);
         EXPECT_DOUBLE_EQ(grid.RowEdge(2), 1092);
       }},
      {"the second page starts at the lowest edge of the first; negative places clamp",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.AddObject(&v.Memo(0, 0, 100, 100));
         grid.AddPage(0, false, 794, 1123, 10, 10, 10, 10, 0);
         grid.AddObject(&v.Memo(20, 10, 50, 20));
         grid.AddObject(&v.Memo(-5, -7, 10, 10));
         grid.AddPage(0, false, 794, 1123, 10, 10, 10, 10, 1);
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_DOUBLE_EQ(grid.GetObject(1)->Top, 110);
         EXPECT_DOUBLE_EQ(grid.GetObject(2)->Left, 0);
         EXPECT_DOUBLE_EQ(grid.GetObject(2)->Top, 100);
         EXPECT_DOUBLE_EQ(grid.PageEnd(0), 100);
         EXPECT_DOUBLE_EQ(grid.PageEnd(1), 130);
         EXPECT_EQ(grid.PageEnd(2), 0);
         EXPECT_EQ(grid.PageLeftMargin(-1), 0);
       }},
      {"each page keeps its own paper, also among more papers in turn than pages share",
       [](TvdxIEMatrix& grid, TViews& v) {
         for (int i = 0; i < 14; ++i) {
           grid.AddObject(&v.Memo(0, 0, 100, 10));
           grid.AddPage(i % 2, false, 794 + i % 6, 1123, 10 + i % 6, 11, 12, 13, i);
         }
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.PageCount(), 14);
         for (int i = 0; i < 14; ++i) {
           SCOPED_TRACE(i);
           EXPECT_EQ(grid.PageOrientation(i), i % 2);
           EXPECT_DOUBLE_EQ(grid.PageWidth(i), 794 + i % 6);
           EXPECT_DOUBLE_EQ(grid.PageHeight(i), 1123);
           EXPECT_DOUBLE_EQ(grid.PageLeftMargin(i), 10 + i % 6);
           EXPECT_DOUBLE_EQ(grid.PageTopMargin(i), 11);
           EXPECT_DOUBLE_EQ(grid.PageRightMargin(i), 12);
           EXPECT_DOUBLE_EQ(grid.PageBottomMargin(i), 13);
           EXPECT_DOUBLE_EQ(grid.PageEnd(i), 10 * (i + 1));
         }
       }},
  });
}

// A memo's object holds its lines, each ended by CR LF, whatever breaks the memo was given; an
// OEM font's text is read as the OEM code page reads it.
TEST(ExportMatrixTest, AMemosTextBecomesItsLines) {
  struct TCase {
    const char* Name;
    std::u16string Text;
    bool Oem;
    bool Wrap;
    std::string Lines;
  } cases[] = {
      {"no text", u"", false, false, ""},
      {"one line", u"Total", false, false, "Total\r\n"},
      {"line feeds and an empty line", u"a\nb\n\nc", false, false, "a\r\nb\r\n\r\nc\r\n"},
      {"a final break adds no line", u"a\r\nb\r\n", false, false, "a\r\nb\r\n"},
      {"wrapped lines", u"a\nb", false, true, "a\r\nb\r\n"},
      {"OEM text on two lines", u"\u20AC \u00E9\r\nx", true, false, "? \u00E9\r\nx\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TViews views;
    TvdxIEMatrix grid;
    grid.ShowProgress = false;
    grid.WrapLines = c.Wrap;
    TvdxMemoView& memo = views.Memo(0, 0, 200, 40, c.Text);
    if (c.Oem) memo.Font()->SetCharset(OEM_CHARSET);
    grid.AddObject(&memo);
    grid.Prepare();
    EXPECT_EQ(Text(grid.GetObject(0)), c.Lines);
  }
}

// The grid holds its objects' texts end to end in blocks, each after its count: texts of every
// length (one past what 16 bits count), repeated ones held once, a text equal in hash slot to a
// different one, and enough texts to fill many blocks, each read back as it was given after all
// were added; a cleared grid starts again.
TEST(ExportMatrixTest, TheGridHoldsEveryObjectsTextAsGiven) {
  const std::u16string longText(70000, u'\u00E7');
  const auto textOf = [&](int n) -> std::u16string {
    switch (n % 5) {
      case 0:
        return u"Concei\u00E7\u00E3o\r\n";  // repeats
      case 1:
        return Utf8ToWide(std::to_string(n * 1.25)) + u"\r\n";  // each its own
      case 2:
        return u"";
      case 3:
        return n % 1000 == 3 ? longText : u"x" + Utf8ToWide(std::to_string(n));
      default:
        return std::u16string(size_t(n % 97), u'a');  // lengths around a block's end
    }
  };
  constexpr int Count = 60000;
  TvdxIEMatrix grid;
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    std::vector<TvdxIEMObject> objects(Count);
    for (int n = 0; n < Count; n++) grid.SetText(objects[size_t(n)], textOf(n));
    for (int n = 0; n < Count; n++) ASSERT_EQ(objects[size_t(n)].Text(), textOf(n)) << n;
    // A repeated text is held once.
    EXPECT_EQ(objects[0].Text().data(), objects[5].Text().data());
    EXPECT_EQ(objects[2].Text().data(), nullptr);
    grid.Clear();
  }
}

// Objects keep their places by index and in memory while others are added after and before
// them, across the blocks they are held in, and go when cleared.
TEST(ExportMatrixTest, ObjectsStayWhereTheyAreWhileOthersAreAdded) {
  const int block = int(TvdxIEMObjects::BlockSize);
  TvdxIEMObjects objects;
  const auto add = [&](int top, bool front) {
    TvdxIEMObject object;
    object.Top = top;
    front ? objects.push_front(std::move(object)) : objects.push_back(std::move(object));
  };
  add(0, false);
  const TvdxIEMObject* first = &objects[0];
  for (int top = 1; top < 3 * block + 1; ++top) add(top, false);
  // Before the first, into a block of their own and past its start.
  for (int top = -1; top >= -(block + 2); --top) add(top, true);
  for (int top = 3 * block + 1; top < 4 * block; ++top) add(top, false);
  ASSERT_EQ(objects.size(), size_t(5 * block + 2));
  EXPECT_EQ(&objects[size_t(block + 2)], first);
  for (size_t i = 0; i < objects.size(); ++i)
    ASSERT_EQ(objects[i].Top, double(int(i) - (block + 2))) << i;
  objects.clear();
  EXPECT_EQ(objects.size(), 0u);
  add(7, true);
  add(8, false);
  EXPECT_EQ(objects[0].Top, 7);
  EXPECT_EQ(objects[1].Top, 8);
}

TEST(ExportMatrixTest, StylesAreKeptOncePerAppearance) {
  RunCases({
      {"the thousand separator is not compared",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxMemoView& a = v.Memo(0, 0, 50, 10);
         a.DisplayFormat()->ThousandSeparator = ".";
         TvdxMemoView& b = v.Memo(0, 20, 50, 10);
         b.DisplayFormat()->ThousandSeparator = ",";
         grid.AddObject(&a);
         grid.AddObject(&b);
       },
       [](const TvdxIEMatrix& grid) { EXPECT_EQ(grid.StyleCount(), 1); }},
      {"font names compare with their case",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxMemoView& a = v.Memo(0, 0, 50, 10);
         a.Font()->SetName("Arial");
         TvdxMemoView& b = v.Memo(0, 20, 50, 10);
         b.Font()->SetName("arial");
         grid.AddObject(&a);
         grid.AddObject(&b);
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_EQ(grid.StyleCount(), 2);
         EXPECT_EQ(grid.FontCharsets.Count(), 1) << "the cache is keyed ignoring case";
       }},
      {"an active highlight gives its font and colour",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxMemoView& memo = v.Memo(0, 0, 50, 10);
         memo.Highlight()->Font()->SetColor(clRed);
         memo.Highlight()->Font()->SetStyle({fsBold});
         memo.Highlight()->Color = clAqua;
         memo.Highlight()->Active = true;
         grid.AddObject(&memo);
       },
       [](const TvdxIEMatrix& grid) {
         const TvdxIEMStyle& style = *grid.GetStyle(0);
         EXPECT_EQ(style.Font.Color(), clRed);
         EXPECT_TRUE(style.Font.Style().Contains(fsBold));
         EXPECT_EQ(style.Color, clAqua);
       }},
      {"the default charset comes from the font, asked once per name",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.FontCharsets.SetValues("Cyrillic Face", "204");
         TvdxMemoView& cyrillic = v.Memo(0, 0, 50, 10);
         cyrillic.Font()->SetName("Cyrillic Face");
         TvdxMemoView& latin = v.Memo(0, 20, 50, 10);
         latin.Font()->SetName("Liberation Sans");
         TvdxMemoView& eastern = v.Memo(0, 40, 50, 10);
         eastern.Font()->SetCharset(EASTEUROPE_CHARSET);
         for (TvdxMemoView* memo : {&cyrillic, &latin, &eastern}) grid.AddObject(memo);
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_EQ(grid.StyleOf(*grid.GetObject(0))->Charset, 204);
         EXPECT_EQ(grid.StyleOf(*grid.GetObject(1))->Charset, 0);
         EXPECT_EQ(grid.StyleOf(*grid.GetObject(2))->Charset, 238);
         EXPECT_EQ(grid.FontCharsets.Values("Liberation Sans"), "0");
         EXPECT_EQ(grid.FontCharsets.Count(), 2);
       }},
      {"an object covered at its side from below its top keeps its height in its text's piece",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.AddObject(&v.Memo(0, 0, 100, 200, u"tall"));
         grid.AddObject(&v.Memo(99, 10, 50, 20));
       },
       [](const TvdxIEMatrix& grid) {
         const TvdxIEMObject* piece = grid.GetObjectAt(0, 0);
         EXPECT_EQ(Text(piece), "tall\r\n");
         const TvdxFloatRect rect = grid.GetObjectRect(*piece);
         EXPECT_DOUBLE_EQ(rect.Top, 0);
         EXPECT_DOUBLE_EQ(rect.Bottom, 200);
         EXPECT_DOUBLE_EQ(rect.Right, 99);
       }},
      {"a cut object's text goes to its largest piece, below an object lying across it",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.AddObject(&v.Memo(0, 0, 100, 200, u"grown"));
         grid.AddObject(&v.Memo(0, 19, 100, 20, u"across"));
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_EQ(Text(grid.GetObjectAt(0, 0)), "");
         EXPECT_EQ(Text(grid.GetObjectAt(0, 1)), "across\r\n");
         const TvdxIEMObject* below = grid.GetObjectAt(0, 2);
         EXPECT_EQ(Text(below), "grown\r\n");
         EXPECT_DOUBLE_EQ(grid.GetObjectRect(*below).Top, 39);
         EXPECT_DOUBLE_EQ(grid.GetObjectRect(*below).Bottom, 200);
       }},
      {"a fragment from the middle left keeps only the left side",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxMemoView& framed = v.Memo(0, 0, 100, 90, u"framed");
         FrameAllSides(framed);
         grid.AddObject(&framed);
         grid.AddObject(&v.Memo(0, 0, 100, 30));
         grid.AddObject(&v.Memo(0, 60, 100, 30));
         grid.AddObject(&v.Memo(50, 30, 50, 30));
       },
       [](const TvdxIEMatrix& grid) {
         const TvdxIEMObject* fragment = grid.GetObjectAt(0, 1);
         EXPECT_EQ(Sides(grid, fragment), "L");
         EXPECT_EQ(Text(fragment), "framed\r\n");
       }},
      {"merged frames draw a shared border once",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.MergeFrames = true;
         TvdxMemoView& upper = v.Memo(0, 0, 100, 20);
         TvdxMemoView& lower = v.Memo(0, 20, 100, 20);
         FrameAllSides(upper);
         FrameAllSides(lower);
         grid.AddObject(&upper);
         grid.AddObject(&lower);
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_EQ(Sides(grid, grid.GetObject(0)), "LTRB");
         EXPECT_EQ(Sides(grid, grid.GetObject(1)), "LRB");
       }},
  });
}

TEST(ExportMatrixTest, ShadowsAndPicturesBecomeCells) {
  RunCases({
      {"a drop shadow adds two filled strips",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxMemoView& memo = v.Memo(10, 10, 100, 40, u"shade");
         memo.Frame()->DropShadow = true;
         memo.Frame()->ShadowColor = clGray;
         grid.AddObject(&memo);
         EXPECT_TRUE(memo.Frame()->DropShadow);
         EXPECT_DOUBLE_EQ(memo.Width(), 100);
       },
       [](const TvdxIEMatrix& grid) {
         // The bottom strip covers the right strip's lowest pixels, which leaves a fragment.
         ASSERT_EQ(grid.ObjectCount(), 4);
         EXPECT_DOUBLE_EQ(grid.GetObject(0)->Width, 96);
         const TvdxFloatRect right = grid.GetObjectRect(*grid.GetObject(1));
         EXPECT_DOUBLE_EQ(right.Left, 106);
         EXPECT_DOUBLE_EQ(right.Top, 14);
         EXPECT_DOUBLE_EQ(right.Bottom, 50);
         EXPECT_EQ(grid.StyleOf(*grid.GetObject(2))->Color, clGray);
         EXPECT_EQ(grid.StyleOf(*grid.GetObject(2))->Font.Size(), 1);
       }},
      {"a picture is drawn without its frame, one pixel larger",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxPictureView& picture = v.Picture(5, 5, 16, 8);
         picture.Color = clRed;
         FrameAllSides(picture);
         picture.Frame()->SetWidth(2);
         grid.AddObject(&picture);
         EXPECT_DOUBLE_EQ(picture.Frame()->Width(), 2);
       },
       [](const TvdxIEMatrix& grid) {
         const TvdxIEMObject& object = *grid.GetObject(0);
         ASSERT_TRUE(object.Picture());
         EXPECT_FALSE(object.HoldsText);
         EXPECT_EQ(object.Picture()->Width(), 17);
         EXPECT_EQ(object.Picture()->Height(), 9);
         EXPECT_EQ(object.Picture()->GetPixel(0, 0), clRed) << "no frame drawn";
         EXPECT_EQ(Sides(grid, &object), "LTRB");
       }},
      {"a cut picture's drawing goes to the fragment that shows it, with no text",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.AddObject(&v.Picture(0, 0, 100, 90));
         grid.AddObject(&v.Memo(0, 0, 100, 30));
         grid.AddObject(&v.Memo(0, 60, 100, 30));
         grid.AddObject(&v.Memo(50, 30, 50, 30, u"beside"));
       },
       [](const TvdxIEMatrix& grid) {
         const TvdxIEMObject* fragment = grid.GetObjectAt(0, 1);
         ASSERT_NE(fragment, grid.GetObject(0));
         ASSERT_TRUE(fragment->Picture());
         EXPECT_EQ(fragment->Picture()->Width(), 101);
         EXPECT_FALSE(fragment->HoldsText);
         EXPECT_EQ(Text(fragment), "");
         EXPECT_FALSE(grid.GetObject(0)->Drawing());
         EXPECT_EQ(Text(grid.GetObjectAt(1, 1)), "beside\r\n");
         EXPECT_FALSE(grid.GetObjectAt(1, 1)->Drawing());
       }},
      {"hatched memos, and rotated ones when asked, are drawn",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.RotatedAsPicture = true;
         TvdxMemoView& hatched = v.Memo(0, 0, 20, 10, u"hatched");
         hatched.BrushStyle = bsCross;
         TvdxMemoView& rotated = v.Memo(0, 20, 20, 10, u"rotated");
         rotated.SetRotation(90);
         for (TvdxMemoView* memo : {&hatched, &rotated, &v.Memo(0, 40, 20, 10, u"plain")})
           grid.AddObject(memo);
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_TRUE(grid.GetObject(0)->Picture());
         EXPECT_TRUE(grid.GetObject(1)->Picture());
         EXPECT_FALSE(grid.GetObject(2)->Picture());
         EXPECT_EQ(Text(grid.GetObject(2)), "plain\r\n");
       }},
      {"the page background is left out unless kept or not printable while those are left out",
       [](TvdxIEMatrix& grid, TViews& v) {
         TvdxPictureView& dropped = v.Picture(0, 0, 20, 10);
         dropped.SetName("_pagebackground");
         grid.AddObject(&dropped);
         grid.IncludeNonPrintable = false;
         TvdxPictureView& hidden = v.Picture(0, 20, 20, 10);
         hidden.SetName("_pagebackground");
         hidden.Printable = false;
         grid.AddObject(&hidden);
         grid.KeepPageBackground = true;
         grid.DrawBackPicture = true;
         TvdxPictureView& kept = v.Picture(0, 40, 20, 10);
         kept.SetName("_pagebackground");
         grid.AddObject(&kept);
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 2);
         EXPECT_DOUBLE_EQ(grid.GetObject(0)->Top, 20);
         EXPECT_FALSE(grid.GetObject(0)->Picture()) << "drawn only with DrawBackPicture";
         EXPECT_TRUE(grid.GetObject(1)->Picture());
       }},
      {"a picture covered at its lower right gives its bitmap to the first fragment",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.AddObject(&v.Picture(0, 0, 100, 100));
         grid.AddObject(&v.Memo(50, 50, 50, 50, u"B"));
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 4);
         EXPECT_FALSE(grid.GetObject(0)->Picture());
         ASSERT_TRUE(grid.GetObject(2)->Picture());
         EXPECT_EQ(grid.GetObject(2)->Picture()->Width(), 101);
         EXPECT_FALSE(grid.GetObject(3)->Picture());
       }},
      {"a metafile picture moves to the first fragment the same way",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.MetafilePictures = true;
         grid.AddObject(&v.Picture(0, 0, 100, 100));
         grid.AddObject(&v.Memo(50, 50, 50, 50, u"B"));
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 4);
         EXPECT_FALSE(grid.GetObject(0)->Metafile());
         EXPECT_TRUE(grid.GetObject(0)->HoldsText);
         ASSERT_TRUE(grid.GetObject(2)->Metafile());
         EXPECT_EQ(grid.GetObject(2)->Metafile()->Width(), 100);
         EXPECT_EQ(grid.GetObject(2)->Metafile()->Height(), 100);
         EXPECT_FALSE(grid.GetObject(3)->Metafile());
         EXPECT_NE(grid.DumpText().find("2 cell 0,0 span 2x1 style 0 metafile 100x100\n"),
                   std::string::npos)
             << grid.DumpText();
       }},
      {"a metafile file's picture draws its records into the cell's bitmap",
       [](TvdxIEMatrix& grid, TViews& v) { grid.AddObject(&WithLogo(v.Picture(0, 0, 200, 100))); },
       [](const TvdxIEMatrix& grid) {
         ASSERT_TRUE(grid.GetObject(0)->Picture());
         EXPECT_EQ(grid.GetObject(0)->Picture()->GetPixel(50, 50), clBlue);
         EXPECT_EQ(grid.GetObject(0)->Picture()->GetPixel(150, 80), clRed);
       }},
      {"and into the cell's recorded metafile",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.MetafilePictures = true;
         grid.AddObject(&WithLogo(v.Picture(0, 0, 200, 100)));
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_TRUE(grid.GetObject(0)->Metafile());
         const TPixelImage image = grid.GetObject(0)->Metafile()->ToImage();
         EXPECT_EQ(image.Row(50)[50] & 0xFFFFFF, 0x0000FFu);
         EXPECT_EQ(image.Row(80)[150] & 0xFFFFFF, 0xFF0000u);
       }},
      {"a picture that fails to draw is raised, into a metafile as into a bitmap, and adds no cell",
       [](TvdxIEMatrix& grid, TViews&) {
         TFailingPicture failing;
         failing.SetBounds(0, 0, 20, 10);
         FrameAllSides(failing);
         failing.Frame()->SetWidth(2);
         for (const bool metafile : {true, false}) {
           grid.MetafilePictures = metafile;
           EXPECT_THROW(grid.AddObject(&failing), Exception);
           EXPECT_DOUBLE_EQ(failing.Frame()->Width(), 2);
         }
       },
       [](const TvdxIEMatrix& grid) { EXPECT_EQ(grid.ObjectCount(), 0); }},
      {"without picture objects a picture is an empty cell",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.PictureObjects = false;
         grid.AddObject(&v.Picture(5, 5, 16, 8));
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_FALSE(grid.GetObject(0)->Picture());
         EXPECT_TRUE(grid.GetObject(0)->HoldsText);
       }},
  });
}

// A bitmap whose halves and diagonal show where its pixels land.
void PaintPattern(TBitmap& bitmap, int width, int height) {
  bitmap.SetSize(width, height);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().SetColor(clRed);
  canvas.FillRect({0, 0, width / 2, height});
  canvas.Brush().SetColor(clBlue);
  canvas.FillRect({width / 2, 0, width, height});
  canvas.Pen().SetColor(clYellow);
  canvas.MoveTo(0, 0);
  canvas.LineTo(width, height);
}

// The same view drawn through both picture paths: the recorded picture, replayed at its own size,
// shows what the bitmap shows, and each path fills only its own member.
// The grid's paths for views known by their class names, with view classes of those names that
// only the tests define (ExportGridViews.h).
TEST(ExportMatrixTest, RichTextAndGradientViewsByTheirClassNames) {
  {
    TvdxIEMatrix grid;
    EXPECT_FALSE(grid.RichTextObjects);
    EXPECT_TRUE(grid.RichAsPlainText);
  }
  RunCases({
      {"without RichTextObjects a rich view is drawn like any other view",
       [](TvdxIEMatrix& grid, TViews& v) {
         TTestRichView& rich = v.Rich(10, 10, 100, 40);
         rich.Color = clRed;
         grid.AddObject(&rich);
         EXPECT_EQ(rich.ExportTextCalls, 0);
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 1);
         const TvdxIEMObject& object = *grid.GetObject(0);
         EXPECT_FALSE(object.HoldsText);
         EXPECT_FALSE(object.HoldsRTF);
         ASSERT_TRUE(object.Picture());
         EXPECT_EQ(object.Picture()->GetPixel(5, 5), clRed);
       }},
      {"as plain text a rich view becomes a memo of its plain export text in its place",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.RichTextObjects = true;
         grid.RichAsPlainText = true;
         TTestRichView& rich = v.Rich(10, 12, 100, 40);
         rich.SetName("Rich1");
         grid.AddObject(&rich);
         EXPECT_EQ(rich.ExportTextCalls, 1);
         EXPECT_FALSE(rich.PlainText) << "the switch is put back";
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 1);
         const TvdxIEMObject& object = *grid.GetObject(0);
         EXPECT_EQ(Text(&object), "Hello rich text\r\nred line\r\n");
         EXPECT_TRUE(object.HoldsText);
         EXPECT_FALSE(object.HoldsRTF);
         EXPECT_FALSE(object.Drawing());
         EXPECT_DOUBLE_EQ(object.Left, 10);
         EXPECT_DOUBLE_EQ(object.Top, 12);
         EXPECT_DOUBLE_EQ(object.Width, 100);
         EXPECT_DOUBLE_EQ(object.Height, 40);
         // A memo's style: the memo's font, no fill.
         EXPECT_EQ(grid.StyleOf(object)->Color, clTransparent);
       }},
      {"kept as RTF a rich view holds its RTF source",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.RichTextObjects = true;
         grid.RichAsPlainText = false;
         TTestRichView& rich = v.Rich(0, 0, 120, 30);
         rich.Color = clYellow;
         FrameAllSides(rich);
         grid.AddObject(&rich);
         EXPECT_EQ(rich.ExportTextCalls, 1);
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 1);
         const TvdxIEMObject& object = *grid.GetObject(0);
         EXPECT_TRUE(object.HoldsText);
         EXPECT_TRUE(object.HoldsRTF);
         EXPECT_EQ(object.Text(), kRichSource + u"\r\n");
         EXPECT_FALSE(object.Drawing());
         EXPECT_EQ(grid.StyleOf(object)->Color, clYellow);
         EXPECT_EQ(Sides(grid, &object), "LTRB");
       }},
      {"a rich view whose export text is empty is an empty text, both ways",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.RichTextObjects = true;
         grid.AddObject(&v.Rich(0, 0, 50, 20, u""));
         grid.RichAsPlainText = false;
         grid.AddObject(&v.Rich(0, 20, 50, 20, u""));
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 2);
         for (int i = 0; i < 2; i++) {
           EXPECT_EQ(Text(grid.GetObject(i)), "") << i;
           EXPECT_TRUE(grid.GetObject(i)->HoldsText) << i;
           EXPECT_FALSE(grid.GetObject(i)->Drawing()) << i;
         }
         EXPECT_FALSE(grid.GetObject(0)->HoldsRTF);
       }},
      {"another class's view is not taken for a rich view",
       [](TvdxIEMatrix& grid, TViews& v) {
         grid.RichTextObjects = true;
         grid.AddObject(&v.Picture(0, 0, 20, 10));
       },
       [](const TvdxIEMatrix& grid) {
         EXPECT_FALSE(grid.GetObject(0)->HoldsText);
         EXPECT_TRUE(grid.GetObject(0)->Picture());
       }},
      {"a transparent gradient becomes its four sides",
       [](TvdxIEMatrix& grid, TViews& v) {
         TTestGradientView& gradient = v.Gradient(10, 10, 100, 40);
         gradient.Frame()->SetColor(clBlue);
         grid.AddObject(&gradient);
       },
       [](const TvdxIEMatrix& grid) {
         // Four lines, and the fragment of the top line that the left one leaves.
         ASSERT_EQ(grid.ObjectCount(), 5);
         const std::string sides[] = {"T", "L", "T", "L"};
         for (int i = 0; i < 4; ++i) {
           EXPECT_EQ(Sides(grid, grid.GetObject(i)), sides[i]) << i;
           EXPECT_EQ(grid.StyleOf(*grid.GetObject(i))->FrameColor, clBlue) << i;
           EXPECT_TRUE(grid.GetObject(i)->HoldsText) << i;
         }
         EXPECT_DOUBLE_EQ(grid.GetObject(0)->Width, 100);
         EXPECT_DOUBLE_EQ(grid.GetObject(1)->Height, 40);
         EXPECT_DOUBLE_EQ(grid.GetObject(2)->Top, 50);
         EXPECT_DOUBLE_EQ(grid.GetObject(3)->Left, 110);
       }},
      {"a filled gradient becomes one framed cell of its colour",
       [](TvdxIEMatrix& grid, TViews& v) {
         TTestGradientView& gradient = v.Gradient(10, 10, 100, 40);
         gradient.Color = clLime;
         grid.AddObject(&gradient);
       },
       [](const TvdxIEMatrix& grid) {
         ASSERT_EQ(grid.ObjectCount(), 1);
         const TvdxIEMObject& rect = *grid.GetObject(0);
         EXPECT_EQ(Text(&rect), "");
         EXPECT_TRUE(rect.HoldsText);
         EXPECT_EQ(grid.StyleOf(rect)->Color, clLime);
         EXPECT_EQ(grid.StyleOf(rect)->Font.Size(), 1);
         EXPECT_EQ(Sides(grid, &rect), "LTRB");
         EXPECT_DOUBLE_EQ(rect.Left, 10);
         EXPECT_DOUBLE_EQ(rect.Width, 100);
         EXPECT_DOUBLE_EQ(rect.Height, 40);
       }},
  });
}

// The memo that stands for a rich view lies in the rich view's band.
TEST(ExportMatrixTest, ARichViewsMemoKeepsItsPageHeader) {
  TvdxPageHeader header(nullptr);
  header.SetBounds(0, 0, 400, 40);
  auto* rich = new TTestRichView(&header);
  rich->SetBounds(0, 0, 100, 20);
  rich->RichText = kRichSource;
  TvdxIEMatrix grid;
  grid.ShowProgress = false;
  grid.RichTextObjects = true;
  grid.SetPageHeader(&header);
  grid.AddObject(rich);
  grid.Prepare();
  ASSERT_EQ(grid.ObjectCount(), 1);
  EXPECT_TRUE(grid.GetObject(0)->InPageHeader);
  EXPECT_EQ(Text(grid.GetObject(0)), "Hello rich text\r\nred line\r\n");
}

TEST(ExportMatrixTest, AMetafilePictureReplaysToTheBitmapsPixels) {
  TBitmap pattern;
  PaintPattern(pattern, 30, 20);
  const struct {
    const char* Name;
    std::function<TvdxView&(TViews&)> Make;
  } cases[] = {
      {"a picture with a frame",
       [&](TViews& v) -> TvdxView& {
         TvdxPictureView& picture = v.Picture(7, 3, 30, 20);
         picture.Picture()->SetGraphic(&pattern);
         FrameAllSides(picture);
         picture.Frame()->SetWidth(2);
         return picture;
       }},
      {"an ellipse",
       [](TViews& v) -> TvdxView& {
         TvdxShapeView& ellipse = v.Rectangle(4, 4, 40, 24);
         ellipse.Shape = skEllipse;
         ellipse.Color = clLime;
         return ellipse;
       }},
      {"a diagonal line",
       [](TViews& v) -> TvdxView& {
         TvdxLineView& line = v.Line(2, 2, 30, 18);
         line.Diagonal = true;
         line.Frame()->SetWidth(3);
         return line;
       }},
      {"a hatched memo with text",
       [](TViews& v) -> TvdxView& {
         TvdxMemoView& memo = v.Memo(10, 10, 60, 24, u"Hatch");
         memo.BrushStyle = bsDiagCross;
         return memo;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TViews views;
    TvdxView& view = c.Make(views);
    TvdxIEMatrix bitmapGrid;
    bitmapGrid.AddObject(&view);
    TvdxIEMatrix metafileGrid;
    metafileGrid.MetafilePictures = true;
    metafileGrid.AddObject(&view);

    const TvdxIEMObject& drawn = *bitmapGrid.GetObject(0);
    const TvdxIEMObject& recorded = *metafileGrid.GetObject(0);
    ASSERT_TRUE(drawn.Picture());
    EXPECT_FALSE(drawn.Metafile());
    ASSERT_FALSE(recorded.Picture());
    ASSERT_TRUE(recorded.Metafile());
    EXPECT_FALSE(recorded.HoldsText);
    EXPECT_DOUBLE_EQ(recorded.Width, drawn.Width);
    const int width = recorded.Metafile()->Width(), height = recorded.Metafile()->Height();
    EXPECT_EQ(width, drawn.Picture()->Width() - 1);
    EXPECT_EQ(height, drawn.Picture()->Height() - 1);
    TBitmap replay;
    replay.SetPixelFormat(pf24bit);
    replay.SetSize(width, height);
    recorded.Metafile()->Draw(replay.Canvas(), {0, 0, width, height});
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (replay.GetPixel(x, y) != drawn.Picture()->GetPixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

// Feeds a grid from the prepared-page store's export walk, as the table exports do.
class TGridFilter : public TvdxCustomExportFilter {
public:
  TGridFilter() : TvdxCustomExportFilter(nullptr, true) { ShowDialog = false; }

  void StartPage(TvdxPage* page, int) override {
    for (TvdxComponent* object : page->Objects()) {
      if (ClassCast<TvdxPageHeader>(object)) Grid.SetPageHeader(object);
      if (ClassCast<TvdxPageFooter>(object)) Grid.SetPageFooter(object);
    }
  }
  void ExportObject(TvdxComponent* obj) override {
    if (auto* view = dynamic_cast<TvdxView*>(obj)) Grid.AddObject(view);
  }
  void FinishPage(TvdxPage* page, int index) override {
    auto& reportPage = static_cast<TvdxReportPage&>(*page);
    Grid.AddPage(int(reportPage.Orientation()), reportPage.MirrorMargins, reportPage.Width(),
                 reportPage.Height(), reportPage.LeftMargin, reportPage.TopMargin,
                 reportPage.RightMargin, reportPage.BottomMargin, index);
  }

  TvdxIEMatrix Grid;
};

TEST(ExportMatrixTest, ATwoPageReportDumpsAsExpected) {
  TPreparedReport report;
  TvdxReportPage& page = report.AddTemplatePage();
  page.LeftMargin = 10;
  page.RightMargin = 20;
  page.MirrorMargins = true;
  auto& header = report.AddBand<TvdxPageHeader>(page, 0, 30);
  report.AddMemo(header, 0, 0, 200, 20, u"Title");
  auto& data = report.AddBand<TvdxDataBand>(page, 40, 20);
  TvdxMemoView& row = report.AddMemo(data, 0, 0, 100, 20, u"");
  FrameAllSides(row);
  report.Begin();
  for (int i = 1; i <= 2; ++i) {
    report.NewPage(page);
    report.Show(header, 0);
    row.SetText(u"Row " + std::u16string(1, char16_t('0' + i)));
    report.Show(data, 40);
  }
  report.End();

  TGridFilter filter;
  filter.Grid.BackgroundCell = true;
  filter.Grid.CropBackgroundCell = true;
  ASSERT_TRUE(report.Pages.Export(&filter));
  TScriptedUiService ui;
  filter.Grid.Prepare();
  EXPECT_EQ(ui.Calls,
            (std::vector<TUiCall>{{"BeginProgress", GlobalResources().Get("ProgressWait"), ""}}));
  // The white background cell, cropped to the objects, is cut around them into fragments 5 to
  // 10; the transparent memos take its fill; page 2 starts at 60 with its mirrored margins.
  EXPECT_EQ(filter.Grid.DumpText(), R"(columns 0 37.8 75.59 137.8 175.59 237.8 275.59
rows 0 20 40 60 80 100 120
cells
-1 1 1 1 1 5 -1
-1 6 6 6 6 5 -1
-1 2 2 7 7 5 -1
-1 8 3 3 3 3 -1
-1 8 9 9 9 9 -1
-1 8 4 4 10 10 -1
-1 -1 -1 -1 -1 -1 -1
objects
0 cell 1,0 span 5x6 cut style 2 text ""
1 cell 1,0 span 4x1 style 3 text "Title" header
2 cell 1,2 span 2x1 style 4 text "Row 1"
3 cell 2,3 span 4x1 style 3 text "Title" header
4 cell 2,5 span 2x1 style 4 text "Row 2"
5 cell 5,0 span 1x3 style 2 text ""
6 cell 1,1 span 4x1 style 2 text ""
7 cell 3,2 span 2x1 style 2 text ""
8 cell 1,3 span 1x3 style 2 text ""
9 cell 2,4 span 4x1 style 2 text ""
10 cell 4,5 span 2x1 style 2 text ""
styles
0 Arial 10 #00000000 fill none sides - 1 #00000000 charset 0
1 Arial 10 #00000000 fill none sides LTRB 1 #00000000 charset 0
2 MS Sans Serif 8 #FF000008 fill #00FFFFFF sides - 0 #00000000 charset 0
3 Arial 10 #00000000 fill #00FFFFFF sides - 1 #00000000 charset 0
4 Arial 10 #00000000 fill #00FFFFFF sides LTRB 1 #00000000 charset 0
pages
0 end 60 size 794x1123 portrait margins 10 0 20 0
1 end 120 size 794x1123 portrait margins 20 0 10 0 swapped
)");
}

// Where the cell lies in the whole grid: its placement's cells (rows counted from the grid's
// first), its object's rectangle, text and fill.
std::string CellText(const TvdxIEMatrix& grid, int column, int row, int firstRow) {
  const int index = grid.GetCell(column, row);
  if (index < 0) return "-";
  const TvdxIEMObjectList place = grid.GetPlacement(index);
  const TvdxFloatRect rect = grid.GetObjectRect(place.Obj);
  return std::to_string(place.Column) + "," + std::to_string(firstRow + place.Row) + " " +
         std::to_string(place.ColumnSpan) + "x" + std::to_string(place.RowSpan) + " " +
         std::to_string(rect.Left) + " " + std::to_string(rect.Top) + " " +
         std::to_string(rect.Right) + " " + std::to_string(rect.Bottom) + " \"" + Text(&place.Obj) +
         "\" fill " + std::to_string(grid.StyleOf(place.Obj)->Color);
}

// Pages of two columns of rows with a gap between them and room right of them, where the white
// background cell shows down every page; a wide row on some pages, at different heights, cuts
// its strips. Walked by windows of pages, the grid's cells hold what the whole grid's hold, the
// background cut the same, its pieces running on from page to page: the walk before the first
// cut learns every page's rows.
TEST(ExportMatrixTest, WindowsOfPagesCutTheBackgroundAsTheWholeGrid) {
  TPreparedReport report;
  TvdxReportPage& page = report.AddTemplatePage();
  auto& rowBand = report.AddBand<TvdxMasterData>(page, 0, 18);
  TvdxMemoView& left = report.AddMemo(rowBand, 0, 0, 100, 18, u"");
  TvdxMemoView& right = report.AddMemo(rowBand, 150, 0, 100, 18, u"");
  auto& wideBand = report.AddBand<TvdxChild>(page, 0, 30);
  report.AddMemo(wideBand, 0, 0, 300, 30, u"Wide");
  report.Begin();
  for (int p = 0; p < 6; ++p) {
    report.NewPage(page);
    double y = 0;
    for (int r = 0; r < 5; ++r) {
      left.SetText(u"L" + std::u16string(1, char16_t(u'a' + p * 5 + r)));
      right.SetText(p % 2 ? u"" : u"R");
      report.Show(rowBand, y);
      y += 18 + p % 3;
      if (p % 3 == 1 && r == p % 4) {
        report.Show(wideBand, y);
        y += 30;
      }
    }
  }
  report.End();

  TGridFilter whole;
  TGridFilter walked;
  for (TvdxIEMatrix* grid : {&whole.Grid, &walked.Grid}) {
    grid->ShowProgress = false;
    grid->BackgroundCell = true;
    grid->CropBackgroundCell = true;
  }
  walked.Grid.StreamPages = true;
  walked.Grid.RepeatWalks = true;
  ASSERT_TRUE(report.Pages.Export(&whole));
  ASSERT_TRUE(report.Pages.Export(&walked));
  whole.Grid.Prepare();
  walked.Grid.Prepare();
  TvdxIEMatrix& g = walked.Grid;
  while (g.NextWindow()) {
  }
  // Twice: each walk after the first cuts the background afresh.
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    g.Rewind();
    int windows = 0;
    bool runsOn = false;
    while (g.NextWindow()) {
      ++windows;
      ASSERT_EQ(g.ColumnCount(), whole.Grid.ColumnCount());
      for (int r = 0; r + 1 < g.RowCount(); ++r) {
        EXPECT_EQ(g.RowEdge(r), whole.Grid.RowEdge(g.WindowFirstRow() + r));
        for (int c = 0; c < g.ColumnCount(); ++c)
          EXPECT_EQ(CellText(g, c, r, g.WindowFirstRow()),
                    CellText(whole.Grid, c, g.WindowFirstRow() + r, 0))
              << "cell " << c << "," << g.WindowFirstRow() + r;
      }
      for (int i = g.FirstPiece(); i < g.ObjectCount(); ++i)
        runsOn = runsOn || g.GetPlacement(i).Row < 0;
    }
    EXPECT_EQ(g.WindowFirstRow(), whole.Grid.RowCount() - 1);
    EXPECT_GT(windows, 3);
    EXPECT_TRUE(runsOn) << "no piece of the background runs on over windows";
  }
}

}  // namespace
