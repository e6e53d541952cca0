// The storage containers: the block stream's padding and bounds, the hash table's buckets, and
// the object cache in memory and in its files, including a damaged cache file.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "report/export/vdxStorage.h"
#include "report/model/vdxUtils.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace {

struct TText : TObject {
  explicit TText(std::string text) : Text(std::move(text)) {}
  std::string Text;
};

void WriteText(TObject& object, TStream& stream) {
  const std::string& text = static_cast<TText&>(object).Text;
  WriteUInt32LE(stream, uint32_t(text.size()));
  stream.WriteBuffer(text.data(), int64_t(text.size()));
}

std::unique_ptr<TObject> ReadText(TStream& stream) {
  std::string text(ReadUInt32LE(stream), '\0');
  stream.ReadBuffer(text.data(), int64_t(text.size()));
  return std::make_unique<TText>(text);
}

std::string TextAt(TListCache& cache, int position) {
  TObject* object = cache.Get(position);
  return object ? static_cast<TText*>(object)->Text : "(nil)";
}

// Two fresh temporary files for a file-mode cache.
struct TCacheFiles {
  std::string Objects = NewTempFileNameIn("");
  std::string Index = NewTempFileNameIn("");
  std::unique_ptr<TListCache> Make() {
    return std::make_unique<TListCache>(Objects, 4, Index, WriteText, ReadText);
  }
};

TEST(Storage, ContainersTable) {
  TListHashTable table;
  TText one("one"), two("two"), three("three");
  EXPECT_EQ(table.Add(1, &one), nullptr);
  EXPECT_EQ(table.Add(65537, &two), nullptr);  // the same bucket as 1
  EXPECT_EQ(table.Add(1, &three), &one);       // present: the first value stays
  EXPECT_EQ(table.Get(1), &one);
  EXPECT_EQ(table.Get(65537), &two);
  EXPECT_EQ(table.Get(131073), nullptr);

  // Past its first buckets and node chunks the table grows, and every pair stays where Get and
  // Add find it: keys in one bucket of every size, keys in a row, keys apart.
  TListHashTable grown;
  std::deque<TText> values;
  std::vector<uint32_t> keys;
  for (uint32_t i = 0; i < 6000; i++) keys.insert(keys.end(), {i << 16, i + 70000, i * 500009 + 1});
  for (const uint32_t key : keys) {
    values.emplace_back(std::to_string(key));
    ASSERT_EQ(grown.Add(key, &values.back()), nullptr) << key;
  }
  TText later("later");
  for (size_t i = 0; i < keys.size(); i++) {
    ASSERT_EQ(grown.Get(keys[i]), &values[i]) << keys[i];
    ASSERT_EQ(grown.Add(keys[i], &later), &values[i]) << keys[i];
  }
  EXPECT_EQ(grown.Get(7u << 16 | 1), nullptr);

  const struct {
    int Size;
    int64_t Padded;
  } pads[] = {{512, 512}, {513, 1024}, {0, 0}, {1, 512}};
  for (const auto& p : pads) {
    TBlockStream stream(9);
    if (p.Size) stream.WriteFill(0, p.Size);
    stream.PadToBlock(0xFF);
    EXPECT_EQ(stream.Size(), p.Padded) << p.Size;
    EXPECT_EQ(stream.BlockCount(), p.Padded / 512);
    if (p.Padded > p.Size) {
      EXPECT_EQ(stream.Memory()[p.Padded - 1], 0xFF);
    }
  }

  // Short objects stay in the cache's buffers; objects of 20,000 bytes fill them and reach the
  // files.
  for (const size_t padding : {size_t(0), size_t(20000)}) {
    TCacheFiles files;
    auto cache = files.Make();
    const auto text = [&](int i) {
      return "object " + std::to_string(i) + std::string(padding, '.');
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cache->Add(std::make_unique<TText>(text(i))), i);
    EXPECT_EQ(cache->Count(), 10);
    EXPECT_EQ(FileSizeByName(files.Objects) > 0, padding > 0) << padding;
    EXPECT_EQ(TextAt(*cache, 0), text(0));
    EXPECT_EQ(TextAt(*cache, 9), text(9));
    EXPECT_EQ(TextAt(*cache, 10), "(nil)");
    EXPECT_EQ(TextAt(*cache, -1), "(nil)");
    cache->Put(14, std::make_unique<TText>("far"));
    EXPECT_EQ(cache->Count(), 15);
    EXPECT_EQ(TextAt(*cache, 12), "(nil)");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(TextAt(*cache, i), text(i)) << padding;
    cache->Put(3, std::make_unique<TText>("three"));
    for (int i = 0; i < 10; ++i) TextAt(*cache, i);  // three leaves the queue again
    EXPECT_EQ(TextAt(*cache, 3), "three");
    EXPECT_EQ(TextAt(*cache, 14), "far");
    cache.reset();
    EXPECT_FALSE(FileExists(files.Objects));
    EXPECT_FALSE(FileExists(files.Index));
  }

  TListCache memory;
  memory.Put(3, std::make_unique<TText>("three"));
  EXPECT_EQ(memory.Count(), 4);
  EXPECT_EQ(TextAt(memory, 3), "three");
  EXPECT_EQ(TextAt(memory, 0), "(nil)");
}

TEST(Storage, Errors) {
  TListCache memory;
  TCacheFiles files;
  auto cache = files.Make();
  const struct {
    std::function<void()> Action;
    std::string Message;
  } cases[] = {
      {[] { TBlockStream s(0); }, "0 is out of bounds [1, 12]"},
      {[] { TBlockStream s(13); }, "13 is out of bounds [1, 12]"},
      {[] { TBlockStream(9).WriteFill(1, 0); }, "0 is out of bounds [1, 2147483647]"},
      {[] { TBlockStream(9).WriteInt(1, 5); }, "5 is out of bounds [1, 4]"},
      {[&] { memory.Put(-1, std::make_unique<TText>("x")); },
       "Cannot store an object an a negative index"},
      {[&] { cache->Put(-1, std::make_unique<TText>("x")); },
       "Cannot store an object an a negative index"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf<Exception>(c.Action), c.Message);

  const std::string same = NewTempFileNameIn("");
  EXPECT_EQ(MessageOf<Exception>([&] { TListCache bad(same, 4, same, WriteText, ReadText); }),
            "Caching stream and objects stream must be different streams");
  EXPECT_FALSE(FileExists(same));

  const std::string index = NewTempFileNameIn("");
  EXPECT_NE(MessageOf<Exception>([&] {
              TListCache bad(GetTempFolder() + "no-such-folder/objects", 4, index, WriteText,
                             ReadText);
            }),
            "(no exception)");
  EXPECT_FALSE(FileExists(index));
}

TEST(Storage, DamagedCacheFile) {
  TCacheFiles files;
  auto cache = files.Make();
  // Objects large enough to fill the cache's buffers, so that they reach the file.
  const std::string text(20000, '.');
  for (int i = 0; i < 10; ++i) cache->Add(std::make_unique<TText>(text));
  {
    // Object 0 is the first copy in the objects file: make its length claim one byte less.
    // (The cache holds the file exclusively among this process's streams; the damage comes
    // from outside them.)
    std::fstream damage(files.Objects, std::ios::in | std::ios::out | std::ios::binary);
    uint8_t length[4];
    PutUInt32LE(length, uint32_t(text.size() - 1));
    damage.write(reinterpret_cast<const char*>(length), 4);
  }
  EXPECT_EQ(MessageOf<Exception>([&] { cache->Get(0); }),
            "The read object does not match the written object");
  cache.reset();
  EXPECT_FALSE(FileExists(files.Objects));
}

}  // namespace
