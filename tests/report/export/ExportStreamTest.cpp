// The table exports written as their pages come: a long report of many pages exported to Excel
// (one sheet that runs on over further sheets) and to RTF (sections, header and footer bands,
// merges down the rows, pictures) gives the same bytes as the exports gave when they held every
// page's objects until the end; the documents' fingerprints were taken from those exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportRTF.h"
#include "report/model/vdxOptions.h"
#include "support/PreparedReport.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

// Pages of a header band, a title across the name and amount columns beside a formula, a group
// of three rows beside a memo as tall as they are, rowsPerPage rows of a name, an amount under
// "#,##0.00" and a code in tags, and a footer band; every third page landscape, and a picture
// on the first.
class TLongReport {
public:
  TLongReport(int pageCount, int rowsPerPage) {
    TvdxReportPage& portrait = Page();
    TvdxReportPage& landscape = Page();
    landscape.SetOrientation(poLandscape);
    R.Begin();
    for (int p = 0; p < pageCount; p++) {
      TvdxReportPage& page = p % 3 == 2 ? landscape : portrait;
      Bands& b = p % 3 == 2 ? FBands[1] : FBands[0];
      R.NewPage(page);
      const std::u16string number = Utf8ToWide(std::to_string(p + 1));
      b.HeaderText->SetText(u"Vendas por cidade, p\u00E1gina " + number);
      R.Show(*b.Header, 0);
      b.Title->SetText(u"Regi\u00E3o " + number);
      R.Show(*b.TitleBand, 24);
      b.Picture->SetVisible(p == 0);
      R.Show(*b.Group, 40);
      double y = 70;
      for (int row = 0; row < rowsPerPage; row++, y += RowHeight) {
        const int n = p * rowsPerPage + row;
        b.Name->SetText(u"Jo\u00E3o " + Utf8ToWide(std::to_string(n % 997)));
        b.Amount->SetText(Utf8ToWide(std::to_string(n) + "," + std::to_string(n % 100 / 10) + "5"));
        b.Code->SetText(n % 7 == 0 ? u"<b>A" + Utf8ToWide(std::to_string(n % 50)) + u"</b>" : u"B");
        R.Show(*b.Row, y);
      }
      R.Show(*b.Footer, y + 4);
    }
    R.End();
  }

  static constexpr double RowHeight = 9;
  TPreparedReport R;

private:
  struct Bands {
    TvdxBand* Header;
    TvdxMemoView* HeaderText;
    TvdxBand* TitleBand;
    TvdxMemoView* Title;
    TvdxBand* Group;
    TvdxPictureView* Picture;
    TvdxBand* Row;
    TvdxMemoView* Name;
    TvdxMemoView* Amount;
    TvdxMemoView* Code;
    TvdxBand* Footer;
  };

  TvdxReportPage& Page() {
    TvdxReportPage& page = R.AddTemplatePage();
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
    Bands b;
    b.Header = &R.AddBand<TvdxPageHeader>(page, 0, 20);
    b.HeaderText = &R.AddMemo(*b.Header, 0, 0, 400, 20, u"");
    b.TitleBand = &R.AddBand<TvdxChild>(page, 0, 14);
    b.Title = &R.AddMemo(*b.TitleBand, 0, 0, 250, 14, u"");
    b.Title->Frame()->Typ = {ftBottom};
    R.AddMemo(*b.TitleBand, 250, 0, 60, 14, u"=2*3");
    b.Group = &R.AddBand<TvdxChild>(page, 0, 27);
    for (int i = 0; i < 3; i++)
      R.AddMemo(*b.Group, 0, 9 * i, 150, 9, u"Grupo " + Utf8ToWide(std::to_string(i + 1)));
    TvdxMemoView& tall = R.AddMemo(*b.Group, 150, 0, 100, 27, u"Tr\u00EAs linhas");
    tall.Color = clYellow;
    TBitmap logo;
    logo.SetSize(16, 16);
    logo.Canvas().Brush().SetColor(clRed);
    logo.Canvas().FillRect({0, 0, 16, 16});
    b.Picture = &R.AddPicture(*b.Group, 400, 2, 16, 16, logo);
    b.Row = &R.AddBand<TvdxMasterData>(page, 0, RowHeight);
    b.Name = &R.AddMemo(*b.Row, 0, 0, 150, RowHeight, u"");
    b.Amount = &R.AddMemo(*b.Row, 150, 0, 100, RowHeight, u"");
    b.Amount->HAlign = haRight;
    b.Amount->DisplayFormat()->Kind = fkNumeric;
    b.Amount->DisplayFormat()->FormatStr = "#,##0.00";
    b.Amount->DisplayFormat()->DecimalSeparator = ",";
    b.Code = &R.AddMemo(*b.Row, 250, 0, 60, RowHeight, u"");
    b.Code->AllowHTMLTags = true;
    b.Footer = &R.AddBand<TvdxPageFooter>(page, 0, 20);
    R.AddMemo(*b.Footer, 0, 0, 200, 20, u"Fim da p\u00E1gina");
    FBands.push_back(b);
    return page;
  }

  std::vector<Bands> FBands;
};

// The MD5 of what python reads from fileName: the compound file's "Workbook" stream, or the
// whole file without the creation time an RTF document carries.
std::string Fingerprint(const std::string& fileName, bool workbook) {
  const std::string read =
      workbook ? "olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read()"
               : "re.sub(rb'\\\\\\\\creatim[^}]*', b'', open(sys.argv[1], 'rb').read())";
  return RunTool(
      "/usr/bin/python3 -c \"import hashlib,olefile,re,sys\n"
      "print(hashlib.md5(" +
      read + ").hexdigest())\" '" + fileName + "' 2>&1");
}

TEST(ExportStreamTest, AWorkbookOfManySheetsIsTheOneTheWholeGridGave) {
  TScratchFolder folder;
  // Over 65,535 rows: the sheet runs on over a second one.
  TLongReport report(620, 105);
  TvdxBIFFExport filter(nullptr, true);
  filter.ShowDialog = false;
  filter.ShowProgress = false;
  filter.SingleSheet = true;
  filter.GridLines = false;
  filter.FitPages = true;
  // Rows closer than the default distance would merge into one.
  filter.Inaccuracy = 2;
  filter.FileName = folder.Path + "longo.xls";
  ASSERT_TRUE(report.R.Pages.Export(&filter));
  EXPECT_EQ(Fingerprint(filter.FileName, true), "0543f0efdcc078e009906221561c4b28\n");
}

TEST(ExportStreamTest, AnRtfDocumentOfManyPagesIsTheOneTheWholeGridGave) {
  TScratchFolder folder;
  TLongReport report(8, 20);
  const std::pair<TvdxHeaderFooterMode, std::string> modes[] = {
      {hfText, "5c42e397b63e36936a080705f932156a\n"},
      {hfPrint, "57900aa57c0376da430e7ab6ca07d0e1\n"}};
  for (const auto& [mode, fingerprint] : modes) {
    TvdxRTFExport filter(nullptr, true);
    filter.ShowDialog = false;
    filter.ShowProgress = false;
    filter.HeaderFooterMode = mode;
    filter.FileName = folder.Path + "longo.rtf";
    ASSERT_TRUE(report.R.Pages.Export(&filter));
    EXPECT_EQ(Fingerprint(filter.FileName, false), fingerprint) << int(mode);
  }
}

}  // namespace
