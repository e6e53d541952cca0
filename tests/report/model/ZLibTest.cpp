// The compression stream, whole-buffer inflate, stream deflate (checked with zlib-flate) and
// the gzip resource reader.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "platform/rtl/Files.h"
#include "report/model/vdxZLib.h"
#include "support/TestTools.h"

using namespace report;

namespace {

std::string Inflated(const std::string& zdata) {
  const std::vector<uint8_t> out = InflateBuffer(zdata.data(), int64_t(zdata.size()), 0);
  return std::string(out.begin(), out.end());
}

std::string Compressed(const std::string& data, TZCompressionLevel level) {
  TStringStream dest;
  TZCompressionStream z(dest, level);
  z.WriteBuffer(data.data(), int64_t(data.size()));
  z.Finish();
  return dest.DataString();
}

// Text-like data that compresses, mixed with runs of noise that do not.
std::string SampleData(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string data;
  data.reserve(size);
  while (data.size() < size) {
    if (random() % 3 == 0)
      for (int i = 0; i < 200; ++i) data += char(random());
    else
      data += "Linha " + std::to_string(random() % 1000) + " do relatorio;\r\n";
  }
  data.resize(size);
  return data;
}

std::string WriteTempFile(const std::string& bytes) {
  const std::string name = CreateTempFile(GetTempDir(), "zt", ".bin");
  TFileStream file(name, fmCreate);
  file.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  return name;
}

template <typename E>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

TEST(ZCompressionStream, EmptyStreamIsCompleteZlibStream) {
  TStringStream dest("ab");
  dest.SetPosition(2);
  { TZCompressionStream z(dest, zcDefault); }
  EXPECT_EQ(dest.DataString(), std::string("ab\x78\x9C\x03\x00\x00\x00\x00\x01", 10));
  EXPECT_EQ(Inflated(dest.DataString().substr(2)), "");
}

TEST(ZCompressionStream, FullBlocksAndProgressOnlyWhileWriting) {
  const std::string data = SampleData(300000, 7);
  TStringStream dest("head");
  dest.SetPosition(4);
  std::vector<int64_t> sizesAtProgress;
  TZCompressionStream z(dest, zcNone);
  z.OnProgress = [&](TObject* sender) {
    EXPECT_EQ(sender, &z);
    sizesAtProgress.push_back(dest.Size());
  };
  for (size_t at = 0; at < data.size(); at += 1000)
    z.WriteBuffer(data.data() + at, int64_t(std::min<size_t>(1000, data.size() - at)));
  // Stored blocks make 300,000 bytes into a little more: four full blocks while writing.
  ASSERT_EQ(sizesAtProgress.size(), 4u);
  for (size_t i = 0; i < sizesAtProgress.size(); ++i)
    EXPECT_EQ(sizesAtProgress[i], 4 + int64_t(i + 1) * ZBufferSize);
  z.Finish();
  EXPECT_EQ(sizesAtProgress.size(), 4u);
  EXPECT_EQ(Inflated(dest.DataString().substr(4)), data);
}

TEST(ZCompressionStream, WritesContinueWhereTheLastBlockEnded) {
  TStringStream dest;
  TZCompressionStream z(dest, zcFastest);
  z.WriteBuffer("abc", 3);
  dest.SetPosition(0);  // another writer moved the destination
  z.WriteBuffer("def", 3);
  z.Finish();
  EXPECT_EQ(Inflated(dest.DataString()), "abcdef");
}

TEST(ZCompressionStream, SeekGivesBytesWrittenAndNothingElse) {
  TStringStream dest;
  TZCompressionStream z(dest, zcDefault);
  const std::string data(1000, 'x');
  z.WriteBuffer(data.data(), 1000);
  EXPECT_EQ(z.Seek(0, soCurrent), 1000);
  const std::string invalid = zlibtext::InvalidZStreamOperation;
  EXPECT_EQ(MessageOf<EZCompressionError>([&] { z.Seek(0, soBeginning); }), invalid);
  EXPECT_EQ(MessageOf<EZCompressionError>([&] { z.Size(); }), invalid);
  char buffer[4];
  EXPECT_EQ(MessageOf<EZCompressionError>([&] { z.Read(buffer, 4); }), invalid);
}

TEST(InflateBuffer, ErrorsAndExactLength) {
  const std::string good = Compressed(SampleData(5000, 3), zcDefault);
  std::string corrupt = good;
  corrupt[1] = char(0x9D);  // the header check no longer holds
  struct Case {
    std::string Name, Data, Error;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "buffer error"},
      {"corrupt", corrupt, "data error"},
      {"not zlib", std::string(20, 'z'), "data error"},
      {"wants a dictionary", std::string("\x78\x3F", 2) + good.substr(2), "need dictionary"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageOf<EZDecompressionError>([&] { Inflated(c.Data); }), c.Error) << c.Name;

  // Ten bytes of input: the output starts at one 256-byte step and is cut to the exact length.
  const std::string ten = Compressed("ab", zcDefault);
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_EQ(Inflated(ten), "ab");
  // Output far beyond the first step grows step by step.
  EXPECT_EQ(Inflated(Compressed(std::string(100000, 'q'), zcMax)), std::string(100000, 'q'));
}

TEST(DeflateStream, EveryLevelInflatesWithZlibFlate) {
  const std::string data = SampleData(5 * 1024 * 1024, 11);
  TStringStream source(data);
  source.SetPosition(source.Size());  // the whole stream is taken, wherever it stands
  for (TZCompressionLevel level : {zcNone, zcFastest, zcDefault, zcMax}) {
    TStringStream dest;
    DeflateStream(source, dest, level);
    const std::string packed = WriteTempFile(dest.DataString());
    int status = 0;
    const std::string unpacked = RunTool("zlib-flate -uncompress < " + packed, status);
    DeleteFile(packed);
    EXPECT_EQ(status, 0) << int(level);
    EXPECT_TRUE(unpacked == data) << "level " << int(level) << ", " << unpacked.size() << " bytes";
  }
}

TEST(ReadGzipResource, ReadsStandardGzipWithItsName) {
  const std::string data = SampleData(70000, 5);
  const std::string plain = WriteTempFile(data);
  int status = 0;
  const std::string gz = RunTool("gzip -c " + plain, status);
  ASSERT_EQ(status, 0);
  DeleteFile(plain);

  TStringStream source("xx" + gz);
  source.SetPosition(2);
  TStringStream dest;
  std::string name;
  ReadGzipResource(source, dest, name);
  EXPECT_EQ(dest.DataString(), data);
  EXPECT_EQ(name, ExtractFileName(plain));

  std::string badCrc = gz;
  badCrc[badCrc.size() - 6] ^= 1;
  for (const std::string& bad : {badCrc, gz.substr(0, gz.size() - 3), std::string("PK\3\4")}) {
    TStringStream in(bad), out;
    EXPECT_THROW(ReadGzipResource(in, out, name), EZDecompressionError);
  }
}

}  // namespace
