// The PDF export's standard security handler, checked by qpdf and poppler, and the MD5 and RC4
// names it uses.
#include <gtest/gtest.h>

#include <cstring>

#include "PdfTestTools.h"
#include "report/export/vdxRC4.h"
#include "report/export/vdxmd5.h"

using namespace report;

namespace {

void OneRedEllipsePage(TPreparedReport& r) {
  TvdxReportPage& page = PdfPage(r);
  auto& band = r.AddBand<TvdxMasterData>(page, 0, 40);
  r.AddShape(band, 10, 10, 20, 20, skEllipse).Color = clRed;
  r.Begin();
  r.NewPage(page);
  r.Show(band, 0);
  r.End();
}

// The bytes of the literal string after key (such as "/U (") in pdf, escapes undone.
std::string LiteralAfter(const std::string& pdf, const std::string& key) {
  std::string bytes;
  for (size_t at = pdf.find(key) + key.size(); at < pdf.size() && pdf[at] != ')'; at++) {
    if (pdf[at] != '\\') {
      bytes += pdf[at];
      continue;
    }
    const char c = pdf[++at];
    if (c >= '0' && c <= '7') {
      // Up to three octal digits.
      int value = 0;
      for (int digits = 0; digits < 3 && pdf[at] >= '0' && pdf[at] <= '7'; ++digits, ++at)
        value = value * 8 + (pdf[at] - '0');
      bytes += char(value);
      --at;
      continue;
    }
    bytes += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return bytes;
}

TEST(PdfCiphers, Md5OfTheRfc1321Suite) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"}};
  for (const auto& [text, digest] : cases) EXPECT_EQ(MD5String(text), digest) << text;

  // One object, several digests: Init starts over.
  TvdxMD5 md5;
  md5.Update("ab", 2);
  md5.Update("c", 1);
  md5.Final();
  const auto abc = md5.Digest();
  md5.Init();
  md5.Update("abc", 3);
  md5.Final();
  EXPECT_EQ(md5.Digest(), abc);
  EXPECT_EQ(MD5Buffer("abc", 3), abc);
}

TEST(PdfCiphers, Rc4KeyStreamAndRefusedKeyLengths) {
  TvdxRC4 rc4;
  rc4.SetKey("Key", 3);
  char text[] = "Plaintext";
  unsigned char out[9];
  rc4.Crypt(text, out, 9);
  const unsigned char expected[] = {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3};
  EXPECT_EQ(std::memcmp(out, expected, 9), 0);
  // A key of no bytes leaves the schedule of the last key.
  rc4.SetKey("Key", 3);
  rc4.SetKey("", 0);
  rc4.Crypt(text, text, 9);
  EXPECT_EQ(std::memcmp(text, expected, 9), 0);
}

struct PdfSecurityTest : PdfTest {
  PdfSecurityTest() { OneRedEllipsePage(R); }
  std::string Show(const std::string& file, const std::string& password) {
    return RunTool("qpdf --show-encryption --password='" + password + "' '" + file + "' 2>&1");
  }
};

TEST_F(PdfSecurityTest, PermissionValuesFollowTheFlags) {
  EXPECT_EQ(TvdxPDFExport::PermissionValue({}), -64);
  EXPECT_EQ(TvdxPDFExport::PermissionValue({ePrint}), -60);
  EXPECT_EQ(TvdxPDFExport::PermissionValue({ePrint, eModify, eCopy, eAnnot}), -4);
  EXPECT_EQ(TvdxPDFExport::PermissionValue({eCopy}), -48);
}

TEST_F(PdfSecurityTest, AUserPasswordOpensTheDocumentWithItsPermissions) {
  Filter.UserPassword = "u";
  Filter.Title = u"Quarterly (draft)";
  Filter.SetProtectionFlags({ePrint});
  const std::string file = ExportToFile();
  const std::string shown = Show(file, "u");
  EXPECT_NE(shown.find("R = 3"), std::string::npos) << shown;
  EXPECT_NE(shown.find("P = -60"), std::string::npos) << shown;
  EXPECT_NE(shown.find("User password = u"), std::string::npos) << shown;
  EXPECT_NE(shown.find("print high resolution: allowed"), std::string::npos) << shown;
  EXPECT_NE(shown.find("modify anything: not allowed"), std::string::npos) << shown;
  // The empty owner password took the user password for this export only.
  EXPECT_EQ(Filter.OwnerPassword, "");

  const std::string plain = Folder.Path + "plain.pdf";
  RunTool("qpdf --decrypt --password=u '" + file + "' '" + plain + "'");
  EXPECT_EQ(QpdfCheck(plain), "");
  const std::string info = RunTool("pdfinfo -upw u '" + file + "' 2>&1");
  EXPECT_EQ(PdfInfoField(info, "Title"), "Quarterly (draft)") << info;
  EXPECT_EQ(PdfInfoField(info, "CreationDate").substr(0, 24), "Tue Mar  5 14:07:09 2024") << info;
  EXPECT_NE(QdfPageContent(file, 1, "--password=u --decrypt").find("1.00 0.00 0.00 rg\r\n"),
            std::string::npos);
}

TEST_F(PdfSecurityTest, AnOwnerPasswordLiftsNothingFromTheUser) {
  Filter.UserPassword = "u";
  Filter.OwnerPassword = "owner";
  Filter.SetProtectionFlags({});
  const std::string file = ExportToFile();
  EXPECT_NE(Show(file, "u").find("P = -64"), std::string::npos);
  EXPECT_NE(Show(file, "owner").find("P = -64"), std::string::npos);
  EXPECT_EQ(QpdfCheck(file, "--password=owner"), "");
  Filter.SetProtectionFlags({ePrint, eModify, eCopy, eAnnot});
  EXPECT_NE(Show(ExportToFile("all.pdf"), "u").find("P = -4"), std::string::npos);
}

TEST_F(PdfSecurityTest, APasswordBeyond32BytesCountsByItsFirst32) {
  const std::string password = "0123456789abcdefghijklmnopqrstuvWXYZ0123";
  ASSERT_EQ(password.size(), 40u);
  Filter.UserPassword = password;
  const std::string file = ExportToFile();
  EXPECT_EQ(QpdfCheck(file, "--password=" + password.substr(0, 32)), "");
  EXPECT_NE(QpdfCheck(file, "--password=wrong"), "");
  const std::string u = LiteralAfter(ReadFileBytes(file), "/U (");
  ASSERT_EQ(u.size(), 32u);
  EXPECT_EQ(u.substr(16), std::string(16, '\0'));
  EXPECT_EQ(LiteralAfter(ReadFileBytes(file), "/O (").size(), 32u);
}

// The handler's values belong to one export: with the passwords cleared the next is plain.
TEST_F(PdfSecurityTest, TheNextExportWithoutPasswordsIsPlain) {
  Filter.UserPassword = "u";
  Filter.EmbeddedFonts = false;
  ExportToFile();
  EXPECT_FALSE(Filter.EmbeddedFonts);
  Filter.UserPassword.clear();
  const std::string pdf = ExportToString();
  EXPECT_EQ(pdf.find("/Encrypt"), std::string::npos);
  EXPECT_NE(pdf.find("/Author <FEFF"), std::string::npos);
}

}  // namespace
