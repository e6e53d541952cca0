#include "report/engine/vdxPictureCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Files.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxpngimage.h"

using namespace report;

namespace {

std::string FileOf(const TGraphic& graphic) {
  TStringStream stream;
  graphic.SaveToStream(stream);
  return stream.DataString();
}

std::unique_ptr<TGraphic> Bitmap(int width, int height, TColor color) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  bitmap->SetPixel(1, 1, color);
  return bitmap;
}

// Three pictures of two kinds, the PNG in the middle so that each one's end is found from the
// next one's start.
std::vector<std::unique_ptr<TGraphic>> ThreePictures() {
  std::vector<std::unique_ptr<TGraphic>> pictures;
  pictures.push_back(Bitmap(4, 3, clRed));
  pictures.push_back(TPNGObject::CreateBlank(2, 8, 5, 7));
  pictures.push_back(Bitmap(9, 2, clBlue));
  return pictures;
}

// A folder of its own, removed with everything in it; Path may lie some levels below it.
struct TFolder {
  std::filesystem::path Root;
  std::filesystem::path Path;
  explicit TFolder(const std::string& tail = "") {
    std::string pattern = GetTempDir() + "vdpic-test-XXXXXX";
    Root = mkdtemp(pattern.data());
    Path = tail.empty() ? Root : Root / tail;
    std::filesystem::create_directories(Path);
  }
  ~TFolder() { std::filesystem::remove_all(Root); }
  int VdPicFiles() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(Path))
      if (e.path().filename().string().rfind("vdPic", 0) == 0) n++;
    return n;
  }
};

TEST(ReadLimitedStreamTest, SizeAndReadsEndAtTheLimit) {
  TvdxMemoryStream stream;
  stream.WriteBuffer("abcdefgh", 8);
  stream.ReadLimit = 5;
  EXPECT_EQ(stream.Size(), 5);
  EXPECT_EQ(stream.Seek(0, soEnd), 5);
  stream.SetPosition(2);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 3);
  EXPECT_EQ(std::string(buffer), "cde");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  stream.ReadLimit = 0;
  EXPECT_EQ(stream.Size(), 8);
}

struct PictureCacheTest : ::testing::TestWithParam<bool> {};

TEST_P(PictureCacheTest, PicturesRoundTripByteForByteThroughTheXML) {
  TFolder folder;
  TvdxPictureCache cache;
  cache.SetTempFolder(folder.Path.string());
  cache.SetUseFiles(GetParam());
  const auto pictures = ThreePictures();
  TvdxPictureView view(nullptr);
  for (int i = 0; i < 3; i++) {
    view.Picture()->SetGraphic(pictures[size_t(i)].get());
    cache.StorePicture(view);
    EXPECT_EQ(view.ImageIndex, i + 1);
  }
  EXPECT_EQ(folder.VdPicFiles(), GetParam() ? 1 : 0);

  for (int i : {1, 0, 2}) {
    view.Picture()->TakeGraphic(nullptr);
    view.ImageIndex = i + 1;
    cache.RestorePicture(view);
    ASSERT_NE(view.Picture()->Graphic(), nullptr) << i;
    EXPECT_EQ(FileOf(*view.Picture()->Graphic()), FileOf(*pictures[size_t(i)])) << i;
  }

  TvdxXMLItem element;
  cache.SaveToXML(element);
  ASSERT_EQ(element.Count(), 3);
  for (int i = 0; i < 3; i++)  // each entry ends where the next one begins
    EXPECT_EQ(element.Items(i).Prop("stream").size(), 2 * FileOf(*pictures[size_t(i)]).size());
  EXPECT_EQ(element.Items(0).TagName, "item");
  EXPECT_EQ(element.Items(0).Prop("stream").substr(0, 4), "424D");  // "BM" in upper-case hex

  TvdxPictureCache loaded;
  loaded.SetTempFolder(folder.Path.string());
  loaded.SetUseFiles(GetParam());
  loaded.LoadFromXML(element);
  ASSERT_EQ(loaded.Count(), 3);
  for (int i = 0; i < 3; i++) {
    view.ImageIndex = i + 1;
    loaded.RestorePicture(view);
    ASSERT_NE(view.Picture()->Graphic(), nullptr) << i;
    EXPECT_EQ(FileOf(*view.Picture()->Graphic()), FileOf(*pictures[size_t(i)])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFiles, PictureCacheTest, ::testing::Bool());

TEST(PictureCacheEdgeTest, NoPictureAndNumbersOutsideTheEntriesGiveEmptyPictures) {
  TvdxPictureCache cache;
  TvdxPictureView view(nullptr);
  cache.StorePicture(view);
  EXPECT_EQ(view.ImageIndex, 0);
  EXPECT_EQ(cache.Count(), 0);

  const auto pictures = ThreePictures();
  view.Picture()->SetGraphic(pictures[0].get());
  cache.StorePicture(view);
  for (int index : {0, -3, 2}) {
    view.Picture()->SetGraphic(pictures[0].get());
    view.ImageIndex = index;
    cache.RestorePicture(view);
    EXPECT_EQ(view.Picture()->Graphic(), nullptr) << index;
  }
}

TEST(PictureCacheEdgeTest, BytesThatAreNoPictureRestoreEmpty) {
  TvdxXMLItem element;
  TvdxXMLItem& item = element.Add();
  item.TagName = "item";
  item.SetProp("stream", "0102030405");
  TvdxPictureCache cache;
  cache.LoadFromXML(element);
  TvdxPictureView view(nullptr);
  view.ImageIndex = 1;
  cache.RestorePicture(view);
  EXPECT_EQ(view.Picture()->Graphic(), nullptr);
}

TEST(PictureCacheEdgeTest, FileModeIsChosenBeforeTheFirstPictureAndLeavesNoFiles) {
  // A folder name far past 64 characters is used whole.
  TFolder folder(std::string(40, 'a') + "/" + std::string(40, 'b'));
  const auto pictures = ThreePictures();
  TvdxPictureView view(nullptr);
  view.Picture()->SetGraphic(pictures[0].get());
  {
    TvdxPictureCache cache;
    cache.SetTempFolder(folder.Path.string());
    cache.StorePicture(view);
    cache.SetUseFiles(true);  // too late: the memory stream exists
    cache.StorePicture(view);
    EXPECT_FALSE(cache.UseFiles());
    EXPECT_TRUE(cache.TempFileNames().empty());

    cache.Clear();
    cache.SetUseFiles(true);
    cache.StorePicture(view);
    ASSERT_EQ(cache.TempFileNames().size(), 1u);
    EXPECT_EQ(ExtractFilePath(cache.TempFileNames()[0]), folder.Path.string() + "/");
    EXPECT_EQ(folder.VdPicFiles(), 1);
    cache.Clear();
    EXPECT_EQ(folder.VdPicFiles(), 0);

    cache.StorePicture(view);
    EXPECT_EQ(folder.VdPicFiles(), 1);
  }
  EXPECT_EQ(folder.VdPicFiles(), 0);
}

}  // namespace
