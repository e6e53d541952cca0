#include <gtest/gtest.h>

#include <fstream>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxpngimage.h"
#include "support/PreparedReport.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

std::string Saved(TvdxPreviewPages& pages) {
  TStringStream stream;
  pages.SaveToStream(stream);
  return stream.DataString();
}

void Load(TvdxPreviewPages& pages, const std::string& bytes) {
  TStringStream stream(bytes);
  pages.LoadFromStream(stream);
}

std::string Recording(TvdxPreviewPages& pages, int index) {
  TRecordingCanvas canvas;
  pages.DrawPage(index, canvas, 1, 1, 0, 0);
  return canvas.Text();
}

std::string OutlineText(TvdxOutline& outline) {
  std::string text;
  for (int i = 0; i < outline.ItemCount(); i++) {
    std::string item;
    int page = -1;
    int top = -1;
    outline.GetItem(i, item, page, top);
    text += item + "@" + std::to_string(page) + ":" + std::to_string(top) + "(";
    outline.EnterItem(i);
    text += OutlineText(outline);
    outline.LevelUp();
    text += ")";
  }
  return text;
}

std::vector<std::string> RootChildren(TvdxPreviewPages& pages) {
  std::vector<std::string> names;
  TvdxXMLItem& root = pages.PageDocument.RootItem();
  for (int i = 0; i < root.Count(); i++) names.push_back(root.Items(i).TagName);
  return names;
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

struct PreparedFileTest : ::testing::Test {
  TPreparedReport R;
  // The store a file is loaded into, with a report of its own.
  TPreparedReport L;

  void SetUp() override {
    BuildSampleReport(R, 3, 4);
    R.Report.DotMatrixReport = true;
    R.Report.PreviewOptions()->OutlineVisible = true;
    R.Report.PreviewOptions()->OutlineWidth = 210;
    R.Report.ReportOptions()->Name = "Sales & costs";
  }
};

TEST_F(PreparedFileTest, ASavedReportLoadsBackWholeAndSavesToTheSameBytes) {
  const std::string saved = Saved(R.Pages);
  Load(L.Pages, saved);

  EXPECT_EQ(Saved(L.Pages), saved);
  ASSERT_EQ(L.Pages.GetPageCount(), 3);
  for (int i = 0; i < 3; i++) {
    int width = 0, height = 0, loadedWidth = 0, loadedHeight = 0;
    R.Pages.GetPageSize(i, width, height);
    L.Pages.GetPageSize(i, loadedWidth, loadedHeight);
    EXPECT_EQ(std::make_pair(loadedWidth, loadedHeight), std::make_pair(width, height));
    const std::string recording = Recording(R.Pages, i);
    EXPECT_NE(recording.find("Row " + std::to_string(i * 4 + 1)), std::string::npos);
    EXPECT_NE(recording.find("Image "), std::string::npos) << "the picture comes back";
    EXPECT_EQ(Recording(L.Pages, i), recording) << "page " << i;
  }
  R.Pages.Outline->LevelRoot();
  L.Pages.Outline->LevelRoot();
  const std::string outline = OutlineText(*R.Pages.OutlineTree);
  EXPECT_NE(outline.find("Page 2@1:0(Row 5@1:60()"), std::string::npos) << outline;
  EXPECT_EQ(OutlineText(*L.Pages.OutlineTree), outline);
  for (const std::string anchor : {"page1", "page3", "PAGE2"}) {
    ASSERT_NE(L.Pages.FindAnchorItem(anchor), nullptr) << anchor;
    EXPECT_EQ(L.Pages.GetAnchorPage(anchor), R.Pages.GetAnchorPage(anchor)) << anchor;
  }

  EXPECT_TRUE(L.Report.DotMatrixReport);
  EXPECT_TRUE(L.Report.PreviewOptions()->OutlineVisible);
  EXPECT_EQ(L.Report.PreviewOptions()->OutlineWidth, 210);
  EXPECT_EQ(L.Report.ReportOptions()->Name, "Sales & costs");
  EXPECT_EQ(RootChildren(L.Pages),
            (std::vector<std::string>{"previewpages", "logicalpagenumbers", "outline", "anchors",
                                      "report", "sourcepages", "dictionary", "picturecache"}));
}

TEST_F(PreparedFileTest, TheReportElementBringsOnlyItsFourValues) {
  std::string saved = Saved(R.Pages);
  const std::string name = "ReportOptions.Name=";
  saved.insert(saved.find(name), "ScriptLanguage=\"JScript\" IniFile=\"/tmp/evil.ini\" ");
  const std::string iniFile = L.Report.IniFile;
  const std::string language = L.Report.ScriptLanguage;
  Load(L.Pages, saved);
  EXPECT_EQ(L.Report.ScriptLanguage, language);
  EXPECT_EQ(L.Report.IniFile, iniFile);
  EXPECT_EQ(L.Report.ReportOptions()->Name, "Sales & costs");
}

TEST_F(PreparedFileTest, OutsideCheckersAcceptTheFileAndItsPictures) {
  TPreparedReport P;
  TvdxReportPage& page = P.AddTemplatePage();
  auto& band = P.AddBand<TvdxMasterData>(page, 40, 40);
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(8, 8);
  bitmap.SetPixel(2, 3, clBlue);
  TPNGObject png;
  png.Assign(bitmap);
  P.AddPicture(band, 0, 0, 8, 8, png);
  P.AddMemo(band, 20, 0, 200, 20, u"Zoë <&> \"quoted\"");
  P.Begin();
  P.NewPage(page);
  P.Show(band, 0);
  P.End();

  TScratchFolder folder;
  const std::string file = folder.Path + "report.vp3";
  P.Pages.SaveToFile(file);
  int status = -1;
  const std::string lint = RunTool("xmllint --noout " + file, status);
  EXPECT_EQ(status, 0) << lint;

  TFileStream stream(file, fmOpenRead);
  TvdxXMLDocument document;
  document.LoadFromStream(stream);
  TvdxXMLItem& cache = document.RootItem().FindItem("picturecache");
  ASSERT_EQ(cache.Count(), 1);
  const std::string picture = folder.Path + "picture.png";
  WriteFile(picture, HexToBytes(cache.Items(0).Prop("stream")));
  const std::string check = RunTool("pngcheck " + picture, status);
  EXPECT_EQ(status, 0) << check;
}

TEST_F(PreparedFileTest, AMissingFileLeavesTheStoreUnlessForced) {
  TScratchFolder folder;
  const std::string missing = folder.Path + "missing.vp3";
  EXPECT_FALSE(R.Pages.LoadFromFile(missing));
  EXPECT_EQ(R.Pages.GetPageCount(), 3);
  EXPECT_EQ(MessageOf<EFOpenError>([&] {
              R.Pages.LoadFromFile(missing, true);
            }).rfind("Cannot open file", 0),
            0u);
  EXPECT_EQ(R.Pages.GetPageCount(), 3);
}

// The dictionary reads name= as an attribute wherever it stands; an attribute no class knows
// leaves its object as the rest of the file makes it.
TEST_F(PreparedFileTest, AttributesNeedNoFixedPlaceAndUnknownOnesAreLeftOut) {
  std::string saved = Saved(R.Pages);
  const size_t at = saved.find("name=\"Page0.");
  ASSERT_NE(at, std::string::npos);
  saved.insert(at, "note=\"x\"  ");
  saved.insert(saved.find("<TvdxMemoView ") + 14, "Sparkle=\"1\" ");
  Load(L.Pages, saved);
  EXPECT_EQ(Recording(L.Pages, 1), Recording(R.Pages, 1));
}

// Damage that a file written here never holds, each refused whole with the store left empty.
TEST_F(PreparedFileTest, DamagedFilesAreRefusedNamingTheFile) {
  const std::string saved = Saved(R.Pages);
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = saved;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // The first element of that tag renamed, its end tag with it.
  const auto renamed = [&](const std::string& tag, const std::string& to) {
    std::string text = replaced("<" + tag + " ", "<" + to + " ");
    const size_t end = text.find("</" + tag + ">", text.find("<" + to + " "));
    return text.replace(end, tag.size() + 3, "</" + to + ">");
  };
  std::string otherPage = saved;
  for (size_t at = 0; (at = otherPage.find("page0", at)) != std::string::npos;)
    otherPage.replace(at, 5, "page7");
  std::string deep = "<?xml version=\"1.0\"?><preparedreport><previewpages>";
  for (int i = 0; i < 2000; i++) deep += "<page0>";
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Message;
  } cases[] = {
      {"truncated", saved.substr(0, saved.size() / 2), "Invalid file format"},
      {"missing source page", otherPage, "Invalid file format (page 1)"},
      {"unknown alias", renamed("b2", "zz9"), "Invalid file format (page 1)"},
      {"dictionary names no object", replaced("name=\"Page0.Memo1\"", "name=\"Page0.Nothing\""),
       "Invalid file format"},
      {"dictionary names no page", replaced("name=\"Page0.", "name=\"Page9."),
       "Invalid file format"},
      {"dictionary names no number", replaced("name=\"Page0.", "name=\"Pagex."),
       "Invalid file format"},
      {"picture digit", replaced("stream=\"42", "stream=\"4G"), "Invalid file format"},
      {"unknown class", replaced("<TvdxMemoView ", "<TvdxNoSuchView "),
       "Cannot find class TvdxNoSuchView"},
      {"a template", "<?xml version=\"1.0\"?><TvdxReport/>", "Invalid file format"},
      {"deep nesting", deep, "Invalid file format"},
  };
  // Pictures go to temporary files in the folder, so that one left behind would show.
  TScratchFolder folder;
  L.Report.PreviewOptions()->PictureCacheInFile = true;
  L.Report.EngineOptions()->TempDir = folder.Path;
  L.Pages.Initialize();
  for (const auto& c : cases) {
    const std::string file = folder.Path + "damaged.vp3";
    WriteFile(file, c.Bytes);
    Load(L.Pages, saved);
    ASSERT_GT(folder.FileCount(), 1) << "the pictures are in files";
    EXPECT_EQ(MessageOf<Exception>([&] { L.Pages.LoadFromFile(file); }), c.Message + ": " + file)
        << c.Name;
    EXPECT_EQ(L.Pages.GetPageCount(), 0) << c.Name;
    EXPECT_EQ(L.Pages.SourcePageCount(), 0) << c.Name;
    EXPECT_EQ(L.Pages.PictureStore.Count(), 0) << c.Name;
  }
  EXPECT_EQ(folder.FileCount(), 1);
}

}  // namespace
