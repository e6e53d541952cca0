// Header page 0: "QTIX", root page, key length, flags (1 unique, 2 descending, 4 ordered by
// record), then the key and FOR texts. Node pages: kind, count, then entries of link,
// record number, key length and key bytes (character keys only). Any page that cannot be right
// raises the framework's corruption error rather than being read past its end.
#include "TestIndexFormat.h"

#include <cstring>
#include <memory>

#include "dbase/gs6_glbl.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr char kMagic[] = "QTIX";
constexpr int kKeyTextAt = 16, kForTextAt = 220, kTextRoom = 200;
constexpr int kEntriesAt = 4, kEntryHead = 9;

class TTestIndexTag : public GSobjIndexTag {
public:
  TTestIndexTag(GSobjIndexFile* file, std::string_view name) : GSobjIndexTag(file, name) {
    FMaxKeys = gsTestIndexMaxKeys;
  }

  bool Load() {
    uint8_t page[gsTestIndexPageSize];
    if (!File()->ReadPage(0, page, sizeof page) || std::memcmp(page, kMagic, 4) != 0) return false;
    FRootPage = GetInt32LE(page + 4);
    FKeyLength = GetUInt16LE(page + 8);
    FUnique = page[10] & 1;
    FAscending = !(page[10] & 2);
    FDescendingStored = !FAscending && !(page[10] & 4);
    FReversedView = !FAscending && (page[10] & 4);
    ByRecord = page[10] & 4;
    FKeyText.assign(reinterpret_cast<char*>(page + kKeyTextAt + 1), page[kKeyTextAt]);
    FForText.assign(reinterpret_cast<char*>(page + kForTextAt + 1), page[kForTextAt]);
    FHasFor = !FForText.empty();
    if (FRootPage < 1 || FKeyLength < 1 || FKeyLength > gsTestIndexMaxKeyLength) return false;
    CompileKey();
    if (FHasFor) CompileFor();
    return true;
  }

  bool ByRecord = false;

  void ReadRawNode(int32_t page, TRawNode& node) override {
    if (page < 1 ||
        !File()->ReadRawPage(int64_t(page) * gsTestIndexPageSize, gsTestIndexPageSize, node))
      File()->RaiseCorrupted();
    const uint8_t* bytes = node.Data;
    node.Count = bytes[1];
    if ((bytes[0] != gsNodeInterior && bytes[0] != gsNodeLeaf) || node.Count > FMaxKeys)
      File()->RaiseCorrupted();
    node.Interior = bytes[0] == gsNodeInterior;
  }

  void RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) override {
    const uint8_t* entry = node.Data + kEntriesAt + index * (kEntryHead + FKeyLength);
    if (entry[8] > FKeyLength) File()->RaiseCorrupted();
    key.SetString(std::string_view(reinterpret_cast<const char*>(entry + kEntryHead), entry[8]));
    key.Link = GetInt32LE(entry);
    key.RecordNo = GetInt32LE(entry + 4);
  }

  void WriteNode(GSobjIndexKey& node) override {
    if (node.Kind == gsNodeNewRoot) node.Kind = gsNodeInterior;
    while (node.Count() > FMaxKeys)
      SplitOffLeft(node, node.Count() / 2,
                   [this](int32_t page, const GSobjIndexKey& part, int from, int to) {
                     WriteKeys(page, part, from, to);
                   });
    WriteKeys(node.Page, node, 0, node.Count());
  }

  void WriteTagHeader() override {
    uint8_t page[gsTestIndexPageSize];
    if (!File()->ReadPage(0, page, sizeof page)) File()->RaiseCorrupted();
    PutUInt32LE(page + 4, uint32_t(FRootPage));
    File()->WritePage(0, page, sizeof page);
    GSobjIndexTag::WriteTagHeader();
  }

private:
  void WriteKeys(int32_t page, const GSobjIndexKey& node, int from, int to) {
    uint8_t bytes[gsTestIndexPageSize] = {};
    bytes[0] = node.Kind;
    bytes[1] = uint8_t(to - from);
    uint8_t* entry = bytes + kEntriesAt;
    for (int i = from; i < to; ++i, entry += kEntryHead + FKeyLength) {
      const GSobjIndexKeyData& key = *node.Key(i);
      PutUInt32LE(entry, uint32_t(key.Link));
      PutUInt32LE(entry + 4, uint32_t(key.RecordNo));
      const size_t length = std::min(key.Length(), size_t(FKeyLength));
      entry[8] = uint8_t(length);
      std::memcpy(entry + kEntryHead, key.Data(), length);
    }
    File()->WritePage(int64_t(page) * gsTestIndexPageSize, bytes, sizeof bytes);
  }
};

class TTestIndexFile : public GSobjIndexFile {
public:
  TTestIndexFile(GSO_dBHandler* table, std::string_view name) : GSobjIndexFile(table) {
    OpenDiskFile(name, ".tix");
    if (!Disk()) return;
    auto tag = std::make_unique<TTestIndexTag>(this, BaseName(FileName()));
    if (tag->Load()) {
      FOrdersByRecord = tag->ByRecord;
      AddTag(tag.release());
    } else {
      FCorrupted = true;
    }
  }

  int32_t AllocatePage() override {
    if (FPages < 0) ResetPageCounter();
    return FPages++;
  }
  int32_t ResetPageCounter() override {
    FPages = int32_t(Disk()->FileSize() / gsTestIndexPageSize);
    return FPages;
  }

private:
  int32_t FPages = -1;
};

struct TWalk {
  GSobjIndexTag& Tag;
  TTestIndexContent& Out;
  bool RightmostSentinel;
  int LeafDepth = -1;
  GSobjIndexKeyData Previous;
  bool HasPrevious = false;
  // Each level's pages in tree order with their left and right links.
  struct TLinks {
    int32_t Page, Left, Right;
  };
  std::vector<std::vector<TLinks>> Levels;

  // Checks the subtree at page; separator, when given, must equal its last leaf key. The node
  // is read below its parent, standing on the entry that leads to it, as a path reads it.
  void Node(int32_t page, int depth, const GSobjIndexKeyData* separator, GSobjIndexKey* parent) {
    GSobjIndexKey node(&Tag, page, parent);
    Tag.ReadNode(page, node);
    const std::string where = "page " + std::to_string(page);
    if (Levels.size() <= size_t(depth)) Levels.resize(size_t(depth) + 1);
    Levels[size_t(depth)].push_back({page, node.Left, node.Right});
    if (depth > 0 && node.Count() == 0)
      Out.Problems.push_back(where + " is empty");
    else if (Tag.Underfilled(node))
      Out.Problems.push_back(where + " holds no key of its own");
    if (node.IsLeaf()) {
      if (LeafDepth < 0) LeafDepth = depth;
      if (LeafDepth != depth) Out.Problems.push_back(where + ": leaf at another depth");
      for (int i = 0; i < node.Count(); ++i) Leaf(*node.Key(i));
    } else {
      for (int i = 0; i < node.Count(); ++i) {
        const bool sentinel = RightmostSentinel && i == node.Count() - 1;
        node.Position = i;
        Node(node.Key(i)->Link, depth + 1, sentinel ? nullptr : node.Key(i), &node);
      }
    }
    if (separator && node.Count() > 0) {
      int position = 0;
      if (Previous.Compare(separator, position, nullptr, -1) != 0 ||
          (Tag.File()->OrdersByRecord() && Previous.RecordNo != separator->RecordNo))
        Out.Problems.push_back(where + ": separator differs from the last key");
    }
  }

  void Leaf(const GSobjIndexKeyData& key) {
    if (HasPrevious) {
      const int order = Tag.CompareKeys(Previous, key, -1);
      const bool equalOk =
          !Tag.IsUnique() && (!Tag.File()->OrdersByRecord() || Out.Leaves.back().second < key.Link);
      if (order > 0 || (order == 0 && !equalOk))
        Out.Problems.push_back("key " + key.AsString() + " out of order");
    }
    Previous.AssignKey(key);
    HasPrevious = true;
    Out.Leaves.emplace_back(key.AsString(), key.Link);
  }
};

}  // namespace

bool CreateTestIndex(const std::string& fileName, const TTestIndexDefinition& definition) {
  std::string bytes(2 * gsTestIndexPageSize, '\0');
  std::memcpy(bytes.data(), kMagic, 4);
  PutUInt32LE(bytes.data() + 4, 1);
  PutUInt16LE(bytes.data() + 8, uint16_t(definition.KeyLength));
  bytes[10] = char((definition.Unique ? 1 : 0) | (definition.Descending ? 2 : 0) |
                   (definition.OrdersByRecord ? 4 : 0));
  bytes[kKeyTextAt] = char(definition.KeyExpression.size());
  definition.KeyExpression.copy(bytes.data() + kKeyTextAt + 1, kTextRoom);
  bytes[kForTextAt] = char(definition.ForExpression.size());
  definition.ForExpression.copy(bytes.data() + kForTextAt + 1, kTextRoom);
  bytes[gsTestIndexPageSize] = char(gsNodeLeaf);
  FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

TTestIndexFormat::TTestIndexFormat() {
  RegisterIndexFormat(".tix", [](GSO_dBHandler* table, std::string_view name) {
    return new TTestIndexFile(table, name);
  });
}

TTestIndexFormat::~TTestIndexFormat() { RegisterIndexFormat(".tix", {}); }

TTestIndexContent CheckIndexTree(GSobjIndexTag& tag, int32_t headerRoot, bool rightmostSentinel,
                                 bool linkedSiblings) {
  tag.ReleaseNodes();
  TTestIndexContent content;
  content.HeaderRoot = headerRoot;
  if (content.HeaderRoot != tag.RootPage()) content.Problems.push_back("header root moved");
  TWalk walk{tag, content, rightmostSentinel, -1, GSobjIndexKeyData(), false, {}};
  walk.Node(tag.RootPage(), 0, nullptr, nullptr);
  content.Depth = walk.LeafDepth;
  for (size_t depth = 0; linkedSiblings && depth < walk.Levels.size(); ++depth) {
    const auto& level = walk.Levels[depth];
    for (size_t i = 0; i < level.size(); ++i) {
      const int32_t left = i > 0 ? level[i - 1].Page : -1;
      const int32_t right = i + 1 < level.size() ? level[i + 1].Page : -1;
      if (level[i].Left != left || level[i].Right != right)
        content.Problems.push_back("page " + std::to_string(level[i].Page) + " links " +
                                   std::to_string(level[i].Left) + " and " +
                                   std::to_string(level[i].Right) + ", not its neighbours " +
                                   std::to_string(left) + " and " + std::to_string(right));
    }
  }
  return content;
}

TTestIndexContent CheckTestIndex(GSobjIndexTag& tag) {
  tag.ReleaseNodes();
  uint8_t header[gsTestIndexPageSize];
  if (!tag.File()->ReadPage(0, header, sizeof header)) {
    TTestIndexContent content;
    content.Problems.push_back("no header");
    return content;
  }
  return CheckIndexTree(tag, GetInt32LE(header + 4), false);
}
