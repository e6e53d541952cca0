// The crypto toolkit against the published test vectors, against python3's hashlib on random
// buffers, and the system's own variants (the padded Jenkins hash, RC4's skipping call).
#include <gtest/gtest.h>

#include <random>

#include "ExportTestTools.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "report/export/vdxAssert.h"
#include "report/export/vdxCrypto.h"
#include "report/model/vdxUtils.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

using namespace report;

namespace {

std::string Digest(const char* name, std::string_view data) {
  std::vector<uint8_t> out(size_t(CreateHash(name)->DigestSize()));
  HashBuffer(name, data.data(), data.size(), out.data(), int(out.size()));
  return HexBytes({reinterpret_cast<const char*>(out.data()), out.size()});
}

TEST(Crypto, PublishedVectors) {
  const struct {
    const char* Name;
    std::string Data;
    const char* Digest;
  } cases[] = {
      {"MD5", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"MD5", "a", "0cc175b9c0f1b6a831c399e269772661"},
      {"MD5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"MD5", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"MD5", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"MD5", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"MD5", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"SHA1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"SHA1", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"Whirlpool", "",
       "19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a73e83be698b288febcf88e3e03c4"
       "f"
       "0757ea8964e59b63d93708b138cc42a66eb3"},
      {"Whirlpool", "The quick brown fox jumps over the lazy dog",
       "b97de512e91e3828b40d2b0fdce9ceb3c4a71f9bea8d88e75c4fa854df36725fd2b52eb6544edcacd6f8beddfea"
       "4"
       "03cb55ae31f03ad62a5ef54e42ee82c3fb35"},
      {"Whirlpool", "abc",
       "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c7181eebdb6c57e277d0e3495711"
       "4"
       "cbd6c797fc9d95d8b582d225292076d4eef5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Digest(c.Name, c.Data), c.Digest) << c.Name << " " << c.Data;
}

TEST(Crypto, NamesAreExact) {
  EXPECT_EQ(CreateHash("md5"), nullptr);
  EXPECT_EQ(CreateHash("sha1"), nullptr);
  for (const char* name : {"MD5", "SHA1", "Whirlpool", "Jenkins"})
    EXPECT_NE(CreateHash(name), nullptr);
  uint8_t out[4];
  EXPECT_EQ(MessageOf<ECryptoHashUnknown>([&] { HashBuffer("CRC32", "abc", 3, out, 4); }),
            "Hash function CRC32 is unknown");
  // A digest buffer of the wrong size is the caller's error.
  EXPECT_NE(
      MessageOf<EAssertionFailed>([&] { HashBuffer("MD5", "abc", 3, out, 4); }).find("(vdxCrypto)"),
      std::string::npos);
}

TEST(Crypto, JenkinsHashesItsPadding) {
  EXPECT_NE(Digest("Jenkins", ""), "00000000");
  EXPECT_EQ(Digest("Jenkins", "some text"), Digest("Jenkins", "some text"));
  EXPECT_NE(Digest("Jenkins", "some text"), Digest("Jenkins", "some texT"));
  // Updating in pieces across a block boundary gives the digest of the whole.
  const std::string long_text(150, 'x');
  auto hash = CreateHash("Jenkins");
  hash->Update(long_text.data(), 70);
  hash->Update(long_text.data() + 70, 80);
  std::vector<uint8_t> out(4);
  hash->Final(out.data(), 4);
  EXPECT_EQ(HexBytes({reinterpret_cast<const char*>(out.data()), out.size()}),
            Digest("Jenkins", long_text));
}

TEST(Crypto, Rc4SkippingEqualsOneCall) {
  const std::string key = "Key";
  std::string whole = std::string(10, '\0') + "Plaintext";
  TCryptoRC4 one;
  one.SetKey(key.data(), int(key.size()));
  one.Crypt(whole.data(), int(whole.size()));
  std::string tail = "Plaintext";
  TCryptoRC4 two;
  two.SetKey(key.data(), int(key.size()));
  two.Crypt(nullptr, 10);
  two.Crypt(tail.data(), int(tail.size()));
  EXPECT_EQ(tail, whole.substr(10));
  // The published vector of the key "Key" over "Plaintext".
  std::string plain = "Plaintext";
  TCryptoRC4 vector;
  vector.SetKey(key.data(), 3);
  vector.Crypt(plain.data(), int(plain.size()));
  EXPECT_EQ(HexBytes(plain), "bbf316e8d940af0ad3");
}

TEST(Crypto, GeneratorSteps) {
  TCryptoCMWC generator(3636507990u, 1359);
  uint32_t first = generator.Next();
  bool varies = false;
  for (int i = 0; i < 2000; ++i) varies |= generator.Next() != first;
  EXPECT_TRUE(varies);
}

TEST(Crypto, Md5AndSha1EqualHashlib) {
  std::mt19937 random(45);
  std::string script;
  std::vector<std::string> buffers;
  for (size_t size : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 100000u}) {
    std::string data(size, '\0');
    for (char& c : data) c = char(random());
    buffers.push_back(data);
  }
  const std::string file = NewTempFileNameIn("");
  {
    TFileStream out(file, fmCreate);
    for (const std::string& data : buffers) {
      WriteUInt32LE(out, uint32_t(data.size()));
      out.WriteBuffer(data.data(), int64_t(data.size()));
    }
  }
  int status = 0;
  const std::string output = RunTool(
      "/usr/bin/python3 -c \"import hashlib,struct,sys\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "p=0\n"
      "while p<len(d):\n"
      " n=struct.unpack('<I',d[p:p+4])[0]; b=d[p+4:p+4+n]; p+=4+n\n"
      " print(hashlib.md5(b).hexdigest(), hashlib.sha1(b).hexdigest())\" " +
          file,
      status);
  DeleteFile(file);
  ASSERT_EQ(status, 0) << output;
  std::string expected;
  for (const std::string& data : buffers)
    expected += Digest("MD5", data) + " " + Digest("SHA1", data) + "\n";
  EXPECT_EQ(output, expected);
}

}  // namespace
