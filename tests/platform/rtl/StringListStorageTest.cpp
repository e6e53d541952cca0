// A string list's storage: edits anywhere keep every line with its object, adding lines costs no
// allocation per line, and the bytes of replaced and deleted lines are given back. A program of
// its own, as it counts every allocation by replacing the global operator new.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"

namespace {

std::atomic<int64_t> gAllocations{0};
std::atomic<int64_t> gBytesHeld{0};

void* Counted(void* block) {
  if (block) {
    ++gAllocations;
    gBytesHeld += int64_t(malloc_usable_size(block));
  }
  return block;
}

}  // namespace

void* operator new(size_t size) {
  if (void* block = Counted(std::malloc(size ? size : 1))) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Counted(std::malloc(size ? size : 1));
}
void* operator new[](size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void operator delete(void* block) noexcept {
  if (block) gBytesHeld -= int64_t(malloc_usable_size(block));
  std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, size_t) noexcept { operator delete(block); }
void operator delete[](void* block, size_t) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { operator delete(block); }

// A long run of edits at the front, the end and between, on lines from empty to longer than the
// list's chunks, each followed by a read of the whole list against a vector doing the same:
// lines and objects stay together, also where the text given is a view of a line of the list
// itself, through sorts and through the list's giving back the bytes of lines it dropped.
TEST(StringListTest, EditsAnywhereKeepEveryLineAndObject) {
  struct TLine {
    std::string Text;
    TObject* Object;
  };
  std::vector<TLine> model;
  TStringList list;
  TObject objects[3];
  std::mt19937 random(11);
  auto randomText = [&] {
    const size_t lengths[] = {0, 1, 7, 18, 40, 130, 300};
    std::string text(random() % 40 == 0 ? 40000 : lengths[random() % 7], ' ');
    for (char& c : text) c = char('a' + random() % 26);
    return text;
  };
  auto anyLine = [&] { return int(random() % model.size()); };
  auto anyPlace = [&] {
    const unsigned where = random() % 3;
    return where == 0 ? 0 : where == 1 ? int(model.size()) : int(random() % (model.size() + 1));
  };
  auto byText = [](const TLine& a, const TLine& b) { return AnsiCompareText(a.Text, b.Text) < 0; };
  for (int step = 0; step < 3000; ++step) {
    const unsigned edit = model.empty() ? 0 : random() % 20;
    if (edit < 5) {
      const int index = anyPlace();
      const std::string text = randomText();
      list.Insert(index, text);
      model.insert(model.begin() + index, {text, nullptr});
    } else if (edit < 7) {
      const int from = anyLine(), index = anyPlace();
      const std::string text = model[size_t(from)].Text;
      list.Insert(index, list.Get(from));
      model.insert(model.begin() + index, {text, nullptr});
    } else if (edit < 11) {
      const int index = random() % 2 ? anyLine() : random() % 2 ? 0 : int(model.size()) - 1;
      list.Delete(index);
      model.erase(model.begin() + index);
    } else if (edit < 13) {
      const int index = anyLine();
      const std::string text = randomText();
      list.Put(index, text);
      model[size_t(index)].Text = text;
    } else if (edit < 15) {
      // The text cut from a line of the list, the line itself among them.
      const int index = anyLine(), from = random() % 2 ? index : anyLine();
      const size_t skip = std::min<size_t>(random() % 3, model[size_t(from)].Text.size());
      const std::string text = model[size_t(from)].Text.substr(skip);
      list.Put(index, list.Get(from).substr(skip));
      model[size_t(index)].Text = text;
    } else if (edit == 15) {
      const int a = anyLine(), b = anyLine();
      list.Exchange(a, b);
      std::swap(model[size_t(a)], model[size_t(b)]);
    } else if (edit == 16) {
      const int from = anyLine(), to = anyLine();
      list.Move(from, to);
      const TLine moved = model[size_t(from)];
      model.erase(model.begin() + from);
      model.insert(model.begin() + to, moved);
    } else if (edit == 17) {
      const int index = anyLine();
      TObject* object = &objects[random() % 3];
      list.PutObject(index, object);
      model[size_t(index)].Object = object;
    } else if (edit == 18 && random() % 10 == 0) {
      list.Sort();
      std::stable_sort(model.begin(), model.end(), byText);
    } else if (edit == 19 && random() % 50 == 0) {
      list.Clear();
      model.clear();
    }
    ASSERT_EQ(list.Count(), int(model.size())) << "step " << step;
    for (int i = 0; i < list.Count(); ++i) {
      ASSERT_EQ(list.Get(i), model[size_t(i)].Text) << "step " << step << ", line " << i;
      ASSERT_EQ(list.Objects(i), model[size_t(i)].Object) << "step " << step << ", line " << i;
    }
  }
}

// Adding lines costs no allocation of its own per line, and leaves the view of a line already
// there where it was.
TEST(StringListTest, AddingLinesAllocatesInBulkAndMovesNoText) {
  TStringList list;
  list.Add("the first line, read through a view");
  const std::string_view first = list.Get(0);
  const int64_t allocations = gAllocations;
  for (int i = 0; i < 10000; ++i) list.Add("code123;4567;price");
  EXPECT_LT(gAllocations - allocations, 100);
  EXPECT_EQ(first, "the first line, read through a view");
  EXPECT_EQ(first.data(), list.Get(0).data());
}

// A list whose lines are replaced again and again, or which is used as a queue (lines taken at
// the front, others added at the end), holds a few times what it held when filled at most;
// keeping all it was given would take a hundred times more.
TEST(StringListTest, ReplacedAndDeletedLinesGiveTheirBytesBack) {
  for (const bool queue : {false, true}) {
    const int64_t start = gBytesHeld;
    TStringList list;
    for (int i = 0; i < 1000; ++i) list.Add(std::string(40, char('a' + i % 26)));
    const int64_t filled = gBytesHeld - start;
    int64_t most = 0;
    for (int round = 0; round < 100; ++round) {
      for (int i = 0; i < 1000; ++i) {
        const std::string text(round % 2 ? 41 : 39, char('a' + i % 26));
        if (queue) {
          list.Delete(0);
          list.Add(text);
        } else {
          list.Put(i, text);
        }
      }
      most = std::max(most, gBytesHeld - start);
    }
    EXPECT_EQ(list.Count(), 1000);
    EXPECT_LT(most, 4 * filled) << (queue ? "queue" : "replaced");
  }
}
