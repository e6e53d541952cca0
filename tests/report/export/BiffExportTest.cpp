// The Excel export filter: its published settings and their checks, its caption and ShowModal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "report/export/vdxExportBIFF.h"
#include "support/UiDouble.h"

namespace {

TEST(BiffExportTest, DefaultsAndPublishedSettings) {
  TvdxBIFFExport filter(nullptr, true);
  EXPECT_EQ(filter.GetExportCaption(), "Excel 97/2000/XP file");
  EXPECT_EQ(filter.DefaultExt, ".xls");
  EXPECT_EQ(filter.ChunkSize(), 0);
  EXPECT_EQ(filter.RowHeightScale(), 1);
  EXPECT_EQ(filter.ParallelPages(), 0);
  EXPECT_EQ(filter.Inaccuracy, 10);
  EXPECT_TRUE(filter.GridLines && filter.Pictures && filter.ExportFormulas);
  EXPECT_FALSE(filter.SingleSheet || filter.FitPages || filter.DeleteEmptyRows);
  // Scripts and templates reach the checked settings through their setters.
  SetOrdProp(&filter, "ParallelPages", 4);
  SetFloatProp(&filter, "RowHeightScale", 1.5);
  SetOrdProp(&filter, "ChunkSize", 30);
  EXPECT_EQ(filter.ParallelPages(), 4);
  EXPECT_EQ(filter.RowHeightScale(), 1.5);
  EXPECT_EQ(filter.ChunkSize(), 30);
  EXPECT_THROW(SetOrdProp(&filter, "ParallelPages", 65), Exception);
  EXPECT_EQ(filter.ParallelPages(), 4);
}

TEST(BiffExportTest, SettersRejectValuesOutOfRange) {
  struct TCase {
    const char* Name;
    std::function<void(TvdxBIFFExport&)> Set;
    const char* Error;  // empty: accepted
  };
  const std::vector<TCase> cases = {
      {"ParallelPages 0", [](TvdxBIFFExport& f) { f.SetParallelPages(0); }, ""},
      {"ParallelPages 64", [](TvdxBIFFExport& f) { f.SetParallelPages(64); }, ""},
      {"ParallelPages 65", [](TvdxBIFFExport& f) { f.SetParallelPages(65); },
       "Invalid value of ParallelPages property: 65"},
      {"ParallelPages -1", [](TvdxBIFFExport& f) { f.SetParallelPages(-1); },
       "Invalid value of ParallelPages property: -1"},
      {"password 255", [](TvdxBIFFExport& f) { f.SetPassword(std::u16string(255, u'a')); }, ""},
      {"password 256", [](TvdxBIFFExport& f) { f.SetPassword(std::u16string(256, u'a')); },
       "Attempting to set a password of 256 characters. The maximum allowed length of a password "
       "is 255 characters."},
      {"ChunkSize 0", [](TvdxBIFFExport& f) { f.SetChunkSize(0); }, ""},
      {"ChunkSize -1", [](TvdxBIFFExport& f) { f.SetChunkSize(-1); },
       "Chunk size must be a non negative integer value."},
      {"RowHeightScale 0.01", [](TvdxBIFFExport& f) { f.SetRowHeightScale(0.01); }, ""},
      {"RowHeightScale 0", [](TvdxBIFFExport& f) { f.SetRowHeightScale(0); },
       "RowHeightScale must be positive"},
      {"RowHeightScale -2", [](TvdxBIFFExport& f) { f.SetRowHeightScale(-2); },
       "RowHeightScale must be positive"},
  };
  for (const TCase& c : cases) {
    TvdxBIFFExport filter(nullptr, true);
    try {
      c.Set(filter);
      EXPECT_STREQ(c.Error, "") << c.Name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Error) << c.Name;
      // A rejected value leaves the setting as it was.
      EXPECT_EQ(filter.ParallelPages(), 0);
      EXPECT_EQ(filter.Password(), u"");
      EXPECT_EQ(filter.ChunkSize(), 0);
      EXPECT_EQ(filter.RowHeightScale(), 1);
    }
  }
}

TEST(BiffExportTest, ShowModalWithAnOutputStreamAsksNothing) {
  TScriptedUiService ui;
  TvdxBIFFExport filter(nullptr, true);
  TMemoryStream out;
  filter.OutputStream = &out;
  EXPECT_EQ(filter.ShowModal(), mrOk);
  EXPECT_TRUE(ui.Calls.empty());
}

}  // namespace
