// An index format of the tests only (".tix"): one tag per file, 512-byte pages of at most four
// keys, so that a few dozen keys already give a tree of several levels and every split, root
// split and emptied node of the framework is reached; and a checker of the tree's invariants.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dbase/GSO_dBHandler.h"

inline constexpr int gsTestIndexMaxKeys = 4;
inline constexpr int gsTestIndexPageSize = 512;
inline constexpr int gsTestIndexMaxKeyLength = 100;

struct TTestIndexDefinition {
  std::string KeyExpression;
  std::string ForExpression;
  int KeyLength = 10;
  bool Unique = false;
  bool Descending = false;
  // Equal keys ordered by record number; descending then mirrors the view instead of storing
  // the keys in descending order.
  bool OrdersByRecord = false;
};

// Writes an empty index: the header page and an empty root leaf.
bool CreateTestIndex(const std::string& fileName, const TTestIndexDefinition& definition);
// Makes ".tix" files open through GSO_dBHandler::OpenIndexFile while it lives.
class TTestIndexFormat {
public:
  TTestIndexFormat();
  ~TTestIndexFormat();
};

// What the tree on disk holds, after the tag released its path.
struct TTestIndexContent {
  std::vector<std::string> Problems;                // empty when every invariant holds
  std::vector<std::pair<std::string, int>> Leaves;  // keys in tree order with their records
  int32_t HeaderRoot = 0;
  int Depth = 0;
};
// The invariants of any format's tree, read through the tag's ReadNode: key order (strict for
// unique tags, by record for equal keys where the file says so), every separator equal to its
// child's last key (but the last entry of interior nodes where the format keeps only a link
// there), no empty node below the root, none the format finds underfilled (a page without a key
// of its own, an interior page with one child), leaves at one depth, and headerRoot (the root
// address the file's header holds) equal to the tag's. With linkedSiblings, every level's pages
// link left and right to their neighbours in tree order and to none at the ends.
TTestIndexContent CheckIndexTree(GSobjIndexTag& tag, int32_t headerRoot, bool rightmostSentinel,
                                 bool linkedSiblings = false);
// The same for the test format, whose header holds the root at offset 4.
TTestIndexContent CheckTestIndex(GSobjIndexTag& tag);
