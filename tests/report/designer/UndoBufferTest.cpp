// The undo buffer: the designer's snapshot protocol on a small template (undo, redo, a change
// after undo, the preview run's snapshot), pictures kept out of the snapshots and brought back from
// the cache, a page as the target, and large templates held deflated and given back unchanged.
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"
#include "report/designer/vdxDesgnCtrls.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

// A data page first, as every template read back has one.
struct TUndoTemplate {
  TvdxReport Report{nullptr};
  TvdxDataPage* Data = new TvdxDataPage(&Report);
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxMemoView* Memo = new TvdxMemoView(Page);

  TUndoTemplate() {
    Data->SetName("Data");
    Page->SetName("Page1");
    Memo->SetName("Memo1");
    Memo->SetText(u"first");
  }
  std::string Text() const {
    TStringStream stream;
    const_cast<TvdxReport&>(Report).SaveToStream(stream);
    return stream.DataString();
  }
  std::u16string MemoText() const {
    auto* memo = dynamic_cast<TvdxMemoView*>(Report.FindObject("Memo1"));
    if (!memo) return u"(none)";
    // A memo read back ends its last line.
    std::u16string text = memo->GetText();
    if (text.ends_with(u"\r\n")) text.resize(text.size() - 2);
    return text;
  }
  void SetMemoText(std::u16string_view text) {
    dynamic_cast<TvdxMemoView*>(Report.FindObject("Memo1"))->SetText(text);
  }
};

std::unique_ptr<TGraphic> RedBitmap() {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(40, 30);
  bitmap->SetPixel(3, 4, clRed);
  return bitmap;
}

TEST(UndoBufferTest, SnapshotProtocolStepsBackAndForthAndAChangeEmptiesRedo) {
  TUndoTemplate t;
  TvdxUndoBuffer undo;
  undo.AddUndo(&t.Report);  // the report shown
  EXPECT_EQ(undo.UndoCount(), 1);
  undo.Undo(&t.Report);  // fewer than two snapshots: nothing to step back to
  EXPECT_EQ(t.MemoText(), u"first");

  for (const char16_t* text : {u"second", u"third"}) {
    t.SetMemoText(text);
    undo.AddUndo(&t.Report);
    undo.ClearRedo();
  }
  struct TStep {
    bool IsUndo;
    std::u16string Expected;
    int UndoCount, RedoCount;
  };
  const TStep steps[] = {{true, u"second", 2, 1},
                         {true, u"first", 1, 2},
                         {false, u"second", 2, 1},
                         {false, u"third", 3, 0}};
  for (const TStep& step : steps) {
    if (step.IsUndo) {
      undo.AddRedo(&t.Report);
      undo.Undo(&t.Report);
    } else {
      undo.Redo(&t.Report);
      undo.AddUndo(&t.Report);
    }
    EXPECT_EQ(t.MemoText(), step.Expected);
    EXPECT_EQ(undo.UndoCount(), step.UndoCount);
    EXPECT_EQ(undo.RedoCount(), step.RedoCount);
  }
  EXPECT_FALSE(t.Report.Reloading);

  undo.AddRedo(&t.Report);
  undo.Undo(&t.Report);
  t.SetMemoText(u"other");
  undo.AddUndo(&t.Report);
  undo.ClearRedo();
  EXPECT_EQ(undo.RedoCount(), 0);
  undo.AddRedo(&t.Report);
  undo.Undo(&t.Report);
  EXPECT_EQ(t.MemoText(), u"second");
}

TEST(UndoBufferTest, PreviewRunSnapshotIsDroppedAndTheTemplateComesBackByteForByte) {
  TUndoTemplate t;
  TvdxUndoBuffer undo;
  undo.AddUndo(&t.Report);
  t.SetMemoText(u"edited");
  undo.AddUndo(&t.Report);
  const std::string before = t.Text();

  undo.AddUndo(&t.Report);  // before the run
  t.SetMemoText(u"changed by the run");
  new TvdxMemoView(t.Page);
  undo.Undo(&t.Report);  // after it

  EXPECT_EQ(t.Text(), before);
  EXPECT_EQ(undo.UndoCount(), 2);
}

TEST(UndoBufferTest, PicturesTravelAsCacheIndexAndComeBackFromTheCache) {
  TUndoTemplate t;
  auto* view = new TvdxPictureView(t.Page);
  view->SetName("Picture1");
  const std::unique_ptr<TGraphic> red = RedBitmap();
  view->Picture()->SetGraphic(red.get());
  TvdxPictureCache cache;
  cache.StorePicture(*view);
  const std::string withoutCache = t.Text();

  TvdxUndoBuffer undo;
  undo.DesignerPictures = &cache;
  undo.AddUndo(&t.Report);
  EXPECT_TRUE(view->PictureStored);
  EXPECT_FALSE(view->ImageIndexStored);
  // The snapshot is far smaller than the template that carries the picture.
  EXPECT_LT(undo.HeldBytes() + 1000, withoutCache.size());

  t.SetMemoText(u"second");
  undo.AddUndo(&t.Report);
  undo.AddRedo(&t.Report);
  undo.Undo(&t.Report);

  auto* restored = dynamic_cast<TvdxPictureView*>(t.Report.FindObject("Picture1"));
  ASSERT_NE(restored, nullptr);
  ASSERT_NE(restored->Picture()->Graphic(), nullptr);
  EXPECT_EQ(restored->Picture()->Width(), 40);
  EXPECT_EQ(restored->Picture()->Height(), 30);
  EXPECT_TRUE(restored->PictureStored);
  EXPECT_FALSE(restored->ImageIndexStored);
  EXPECT_EQ(t.Text(), withoutCache);
}

TEST(UndoBufferTest, APageSnapshotLoadsIntoANewPageOfItsClass) {
  TUndoTemplate t;
  TvdxUndoBuffer undo;
  undo.AddUndo(t.Page);
  t.SetMemoText(u"changed");
  undo.AddUndo(t.Page);

  auto* fresh = new TvdxReportPage(nullptr);
  undo.AddRedo(t.Page);
  undo.Undo(fresh);
  delete t.Page;
  fresh->SetParent(&t.Report);
  EXPECT_EQ(t.MemoText(), u"first");
  EXPECT_EQ(undo.RedoCount(), 1);
}

TEST(UndoBufferTest, LargeTemplatesAreHeldDeflatedAndComeBackUnchanged) {
  TUndoTemplate t;
  for (int i = 0; i < 600; ++i) {
    auto* memo = new TvdxMemoView(t.Page);
    memo->CreateUniqueName();
    memo->SetTop(i * 20);
    memo->SetText(u"[Table.\"Field\"] and some fixed text of the line");
  }
  const std::string large = t.Text();
  ASSERT_GT(large.size(), TvdxUndoBuffer::DeflateAbove);

  TvdxUndoBuffer undo;
  undo.AddUndo(&t.Report);
  EXPECT_LT(undo.HeldBytes() * 5, large.size());
  t.SetMemoText(u"changed");
  undo.AddUndo(&t.Report);
  undo.AddRedo(&t.Report);
  undo.Undo(&t.Report);
  EXPECT_EQ(t.Text(), large);
  undo.Redo(&t.Report);
  EXPECT_EQ(t.MemoText(), u"changed");
}

}  // namespace
