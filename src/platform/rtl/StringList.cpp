// The text forms of TStrings and the storage, sorting and notifications of TStringList. The
// delimited-text parser follows the platform's loop exactly, quirks included (text after a
// closing quote starts a new item), because saved lists are read back by it.
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {

[[noreturn]] void RaiseListIndexError(int index) {
  throw EStringListError(Format(rtltext::ListIndexError, {index}));
}

// The bytes of a line into the list's free room, which they never overlap. A line of 4 to 32
// bytes, the usual kind, is copied in two moves from its ends, which may cross: the library's
// call costs more than the copy for it.
void CopyLine(char* to, std::string_view line) {
  const size_t n = line.size();
  const char* from = line.data();
  const auto ends = [&](auto width) {
    std::memcpy(to, from, width);
    std::memcpy(to + n - width, from + n - width, width);
  };
  if (n >= 16 && n <= 32)
    ends(std::integral_constant<size_t, 16>());
  else if (n >= 8 && n < 16)
    ends(std::integral_constant<size_t, 8>());
  else if (n >= 4 && n < 8)
    ends(std::integral_constant<size_t, 4>());
  else
    std::memcpy(to, from, n);
}

bool IsDelimitedBlank(char c) { return c > 0 && static_cast<unsigned char>(c) <= ' '; }

bool NeedsDelimitedQuotes(std::string_view s, char delimiter, char quote, bool strict) {
  for (char c : s)
    if (c == delimiter || c == quote || (!strict && IsDelimitedBlank(c))) return true;
  return false;
}

void AppendDelimitedQuoted(std::string& out, std::string_view s, char quote) {
  out += quote;
  for (char c : s) {
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
}

// Takes a quoted item from text at pos (on the opening quote): doubled quotes stand for one,
// an unclosed item runs to the end. pos ends after the closing quote.
std::string TakeDelimitedQuoted(std::string_view text, size_t& pos, char quote) {
  std::string item;
  for (++pos; pos < text.size(); ++pos) {
    if (text[pos] != quote) {
      item += text[pos];
    } else if (pos + 1 < text.size() && text[pos + 1] == quote) {
      item += quote;
      ++pos;
    } else {
      ++pos;
      break;
    }
  }
  return item;
}

std::string JoinDelimited(const TStrings& list, char delimiter, char quote, bool strict) {
  const int count = list.Count();
  if (count == 1 && list.Get(0).empty()) return std::string(2, quote);
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += delimiter;
    const std::string_view s = list.Get(i);
    if (NeedsDelimitedQuotes(s, delimiter, quote, strict))
      AppendDelimitedQuoted(out, s, quote);
    else
      out += s;
  }
  return out;
}

void SplitDelimited(TStrings& list, std::string_view text, char delimiter, char quote,
                    bool strict) {
  size_t pos = 0;
  auto skipBlanks = [&] {
    if (!strict)
      while (pos < text.size() && IsDelimitedBlank(text[pos])) ++pos;
  };
  skipBlanks();
  while (pos < text.size()) {
    if (text[pos] == quote) {
      list.Add(TakeDelimitedQuoted(text, pos, quote));
    } else {
      const size_t start = pos;
      while (pos < text.size() && text[pos] != delimiter &&
             (strict || !IsDelimitedBlank(text[pos])))
        ++pos;
      list.Add(text.substr(start, pos - start));
    }
    skipBlanks();
    if (pos < text.size() && text[pos] == delimiter) {
      if (pos + 1 == text.size()) list.Add({});
      ++pos;
      skipBlanks();
    }
  }
}

// Runs a batch of changes as one update, ending it also when a change fails.
template <typename F>
void RunAsOneUpdate(TStrings& list, F&& changes) {
  list.BeginUpdate();
  try {
    changes();
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

// Puts the items in the order given (place(order[i]) the index of the item that goes to place i).
// They are gathered in that order beside the list, then copied back: their texts stay where
// they lie.
template <typename Item, typename Order, typename Place>
void ApplyOrder(std::span<Item> items, Order& order, Place place) {
  std::vector<Item> placed;
  placed.reserve(items.size());
  for (auto& line : order) placed.push_back(items[place(line)]);
  std::copy(placed.begin(), placed.end(), items.begin());
}

uint32_t& Itself(uint32_t& index) { return index; }

// A line's index with four of its bytes by the collation's first level (AnsiCollationWord):
// eight bytes a line, as on a long list fresh memory costs more than the sort itself.
struct TLineWord {
  uint32_t Word, Index;
};

// Runs of equal words are told apart by words further on at most this many times; deeper runs
// are sorted by whole comparisons. It bounds the passes over lines that agree for long.
constexpr int kWordPasses = 16;

// From this many lines on, words are ordered by their bytes rather than by comparisons.
constexpr size_t kRadixLines = 256;

// Orders lines by their words, and lines of equal words by their indices, which they must be in
// order of when there are kRadixLines of them or more: a long list is ordered byte by byte from
// the lowest (a radix sort, which keeps the order of lines of equal words), skipping bytes all
// words share, where comparisons would take many passes over it and a branch missed at each.
void SortWords(TLineWord* first, TLineWord* last) {
  const size_t count = size_t(last - first);
  if (count < kRadixLines) {
    std::sort(first, last, [](const TLineWord& a, const TLineWord& b) {
      return a.Word != b.Word ? a.Word < b.Word : a.Index < b.Index;
    });
    return;
  }
  uint32_t slots[4][256] = {};
  for (const TLineWord* line = first; line != last; ++line)
    for (int b = 0; b < 4; ++b) ++slots[b][line->Word >> (8 * b) & 0xFF];
  std::vector<TLineWord> spare(count);
  TLineWord* from = first;
  TLineWord* to = spare.data();
  for (int b = 0; b < 4; ++b) {
    if (slots[b][from->Word >> (8 * b) & 0xFF] == count) continue;
    uint32_t at = 0;
    for (uint32_t& slot : slots[b]) at += std::exchange(slot, at);
    for (const TLineWord* line = from; line != from + count; ++line)
      to[slots[b][line->Word >> (8 * b) & 0xFF]++] = *line;
    std::swap(from, to);
  }
  if (from != first) std::copy(from, from + count, first);
}

// Sorts lines that agree by the collation's first level before depth. The bytes all of them
// share are skipped, so the words fall where the lines differ; the words order lines where they
// differ, and a run of equal words is sorted by the words after them while that can tell its
// lines apart, otherwise by whole comparisons (the whole comparison, then the index: the order
// a stable sort gives). The lines come in the order of their indices, and runs of equal words
// stay in it.
template <typename Items, typename Compare>
void SortByWords(TLineWord* first, TLineWord* last, size_t depth, int passes, const Items& items,
                 const Compare& compare) {
  const std::string_view model = items[first->Index].Text;
  size_t common = model.size() > depth ? model.size() - depth : 0;
  for (TLineWord* line = first + 1; line != last && common > 0; ++line) {
    const std::string_view text = items[line->Index].Text;
    if (text.size() <= depth)
      common = 0;
    else
      common = std::min(common,
                        AnsiCollationCommonStart(model.substr(depth, common), text.substr(depth)));
  }
  depth += common;
  for (TLineWord* line = first; line != last; ++line)
    line->Word = AnsiCollationWord(items[line->Index].Text, depth);
  SortWords(first, last);
  const size_t next = depth + 4;
  for (TLineWord* run = first; run != last;) {
    TLineWord* end = run + 1;
    while (end != last && end->Word == run->Word) ++end;
    const bool deeper =
        end - run > 8 && passes > 1 && std::any_of(run, end, [&](const TLineWord& line) {
          return items[line.Index].Text.size() > next;
        });
    if (deeper) {
      SortByWords(run, end, next, passes - 1, items, compare);
    } else if (end - run > 1) {
      // Such a run is often one line many times over (a word counted, a repeated code): lines
      // of the same bytes compare equal by any collation and keep the order they came in, the
      // order of their indices they are in already.
      const std::string_view model = items[run->Index].Text;
      if (!std::all_of(run + 1, end,
                       [&](const TLineWord& line) { return items[line.Index].Text == model; })) {
        std::sort(run, end, [&](const TLineWord& a, const TLineWord& b) {
          const int order = compare(items[a.Index].Text, items[b.Index].Text);
          return order != 0 ? order < 0 : a.Index < b.Index;
        });
      }
    }
    run = end;
  }
}

}  // namespace

int TStrings::Add(std::string_view s) {
  const int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(std::string_view s, TObject* object) {
  const int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(int index, std::string_view s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

int TStrings::IndexOf(std::string_view s) const {
  const int count = Count();
  for (int i = 0; i < count; ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    const std::string_view s = Get(i);
    const size_t p = s.find(NameValueSeparator);
    if (p != std::string_view::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  const int count = Count();
  for (int i = 0; i < count; ++i)
    if (Objects(i) == object) return i;
  return -1;
}

std::string TStrings::Names(int index) const {
  const std::string_view s = Get(index);
  const size_t p = s.find(NameValueSeparator);
  return p == std::string_view::npos ? std::string() : std::string(s.substr(0, p));
}

std::string TStrings::Values(std::string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(std::string_view name, std::string_view value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  std::string line(name);
  line += NameValueSeparator;
  line += value;
  if (index < 0)
    Add(line);
  else
    Put(index, line);
}

std::string TStrings::ValueFromIndex(int index) const {
  if (index < 0) return std::string();
  const std::string_view s = Get(index);
  const size_t p = s.find(NameValueSeparator);
  return p == std::string_view::npos ? std::string() : std::string(s.substr(p + 1));
}

std::string TStrings::Text() const {
  const int count = Count();
  size_t length = 0;
  for (int i = 0; i < count; ++i) length += Get(i).size() + 2;
  std::string text;
  text.reserve(length);
  for (int i = 0; i < count; ++i) {
    text += Get(i);
    text += "\r\n";
  }
  return text;
}

void TStrings::SetText(std::string_view text) {
  RunAsOneUpdate(*this, [&] {
    Clear();
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find_first_of("\r\n", start);
      if (end == std::string_view::npos) end = text.size();
      Add(text.substr(start, end - start));
      start = end;
      if (start < text.size())
        start += text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n' ? 2 : 1;
    }
  });
}

std::string TStrings::CommaText() const { return JoinDelimited(*this, ',', '"', false); }

void TStrings::SetCommaText(std::string_view text) {
  RunAsOneUpdate(*this, [&] {
    Clear();
    SplitDelimited(*this, text, ',', '"', false);
  });
}

std::string TStrings::DelimitedText() const {
  return JoinDelimited(*this, Delimiter, QuoteChar, StrictDelimiter);
}

void TStrings::SetDelimitedText(std::string_view text) {
  RunAsOneUpdate(*this, [&] {
    Clear();
    SplitDelimited(*this, text, Delimiter, QuoteChar, StrictDelimiter);
  });
}

void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  RunAsOneUpdate(*this, [&] {
    Clear();
    NameValueSeparator = source.NameValueSeparator;
    Delimiter = source.Delimiter;
    QuoteChar = source.QuoteChar;
    StrictDelimiter = source.StrictDelimiter;
    AddStrings(source);
  });
}

void TStrings::AddStrings(const TStrings& strings) {
  const int count = strings.Count();
  RunAsOneUpdate(*this, [&] {
    for (int i = 0; i < count; ++i) AddObject(strings.Get(i), strings.Objects(i));
  });
}

bool TStrings::Equals(const TStrings& strings) const {
  const int count = Count();
  if (count != strings.Count()) return false;
  for (int i = 0; i < count; ++i)
    if (Get(i) != strings.Get(i)) return false;
  return true;
}

void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream& stream) {
  const int64_t size = stream.Size() - stream.Position();
  std::string text;
  if (size > 0) {
    text.resize(size_t(size));
    stream.ReadBuffer(text.data(), size);
  }
  SetText(text);
}

void TStrings::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TStrings::SaveToStream(TStream& stream) const {
  const std::string text = Text();
  stream.WriteBuffer(text.data(), int64_t(text.size()));
}

void TStrings::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
  return AnsiCompareText(a, b);
}

void TStrings::SetUpdateState(bool) {}

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  if (OwnsObjects)
    for (const TItem& item : Items()) delete item.Object;
}

std::string_view TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return FItems.Data()[FFirst + size_t(index)].Text;
}

void TStringList::Put(int index, std::string_view s) {
  CheckUnsorted();
  CheckIndex(index, Count());
  Changing();
  // Stored before the old text is let go, as s may be a view of it.
  std::string_view& text = Items()[size_t(index)].Text;
  const std::string_view old = std::exchange(text, StoreText(s));
  ReleaseText(old);
  Changed();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index, Count());
  return Items()[size_t(index)].Object;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index, Count());
  Changing();
  Items()[size_t(index)].Object = object;
  Changed();
}

int TStringList::Add(std::string_view s) {
  int index = Count();
  if (FSorted && Find(s, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError(rtltext::DuplicateString);
  }
  InsertItem(index, s);
  return index;
}

void TStringList::Insert(int index, std::string_view s) {
  CheckUnsorted();
  CheckIndex(index, Count() + 1);
  InsertItem(index, s);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  Changing();
  const TItem item = Items()[size_t(index)];
  CloseSlot(index);
  if (OwnsObjects) delete item.Object;
  ReleaseText(item.Text);
  Changed();
}

void TStringList::Clear() {
  if (Count() == 0) return;
  Changing();
  const TItemArray items = std::exchange(FItems, {});
  const size_t first = std::exchange(FFirst, 0);
  std::vector<std::unique_ptr<char[]>> chunks;
  chunks.swap(FChunks);
  FFree = nullptr;
  FRoom = FLiveBytes = FDeadBytes = 0;
  if (OwnsObjects)
    for (size_t i = first; i < items.Size(); ++i) delete items.Data()[i].Object;
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  CheckUnsorted();
  CheckIndex(index1, Count());
  CheckIndex(index2, Count());
  Changing();
  std::swap(Items()[size_t(index1)], Items()[size_t(index2)]);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  CheckUnsorted();
  CheckIndex(curIndex, Count());
  CheckIndex(newIndex, Count());
  if (curIndex == newIndex) return;
  Changing();
  const auto cur = Items().begin() + curIndex;
  const auto target = Items().begin() + newIndex;
  if (curIndex < newIndex)
    std::rotate(cur, cur + 1, target + 1);
  else
    std::rotate(target, cur, cur + 1);
  Changed();
}

int TStringList::IndexOf(std::string_view s) const {
  // The lines are read where they lie, without the calls TStrings makes per line.
  if (!FSorted) {
    const std::span<const TItem> items = Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (CompareStrings(items[i].Text, s) == 0) return int(i);
    return -1;
  }
  int index;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
  const std::span<const TItem> items = Items();
  const auto it = std::lower_bound(items.begin(), items.end(), s,
                                   [this](const TItem& item, std::string_view key) {
                                     return CompareStrings(item.Text, key) < 0;
                                   });
  index = int(it - items.begin());
  return it != items.end() && CompareStrings(it->Text, s) == 0;
}

void TStringList::Sort() {
  if (FSorted || Count() < 2) return;
  Changing();
  SortItems();
  Changed();
}

void TStringList::CustomSort(const std::function<int(TStringList&, int, int)>& compare) {
  if (FSorted || Count() < 2) return;
  Changing();
  // The comparison reads the list by index, so the order is found on a permutation while the
  // list stands still, and applied afterwards.
  std::vector<uint32_t> order(static_cast<size_t>(Count()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return compare(*this, int(a), int(b)) < 0; });
  ApplyOrder(Items(), order, Itself);
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  if (FSorted && Count() > 1) {
    Changing();
    SortItems();
    Changed();
  }
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return FCaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) RaiseListIndexError(index);
}

void TStringList::CheckUnsorted() const {
  if (FSorted) throw EStringListError(rtltext::SortedListError);
}

void TStringList::InsertItem(int index, std::string_view s) {
  Changing();
  // The text is stored first: s may be a view of a line, which no slot moved yet.
  const std::string_view text = StoreText(s);
  // Most lines are added at the end, where no line moves.
  if (index == Count())
    FItems.Append(TItem{text, nullptr});
  else
    OpenSlot(index) = TItem{text, nullptr};
  Changed();
}

TStringList::TItemArray::TItemArray(TItemArray&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)),
      FSize(std::exchange(other.FSize, 0)),
      FCapacity(std::exchange(other.FCapacity, 0)) {}

TStringList::TItemArray& TStringList::TItemArray::operator=(TItemArray&& other) noexcept {
  std::swap(FData, other.FData);
  std::swap(FSize, other.FSize);
  std::swap(FCapacity, other.FCapacity);
  return *this;
}

TStringList::TItemArray::~TItemArray() { std::free(FData); }

void TStringList::TItemArray::Insert(size_t index, size_t count) {
  if (FSize + count > FCapacity) Reserve(FSize + count);
  std::memmove(FData + index + count, FData + index, (FSize - index) * sizeof(TItem));
  std::uninitialized_value_construct_n(FData + index, count);
  FSize += count;
}

void TStringList::TItemArray::Erase(size_t index, size_t count) {
  std::memmove(FData + index, FData + index + count, (FSize - index - count) * sizeof(TItem));
  FSize -= count;
}

void TStringList::TItemArray::Reserve(size_t size) {
  static_assert(std::is_trivially_copyable_v<TItem> && std::is_trivially_destructible_v<TItem>);
  const size_t capacity = std::max({size, FCapacity * 2, size_t(16)});
  if (capacity > PTRDIFF_MAX / sizeof(TItem)) throw std::bad_alloc();
  auto* data = static_cast<TItem*>(std::realloc(FData, capacity * sizeof(TItem)));
  if (!data) throw std::bad_alloc();
  FData = data;
  FCapacity = capacity;
}

TStringList::TItem& TStringList::OpenSlot(int index) {
  const size_t count = size_t(Count());
  if (size_t(index) >= count / 2) {
    FItems.Insert(FFirst + size_t(index), 1);
    return FItems.Data()[FFirst + size_t(index)];
  }
  if (FFirst == 0) {
    // As many free slots as lines: inserting at the front costs what adding at the end does.
    FItems.Insert(0, count);
    FFirst = count;
  }
  --FFirst;
  TItem* const first = FItems.Data() + FFirst;
  std::move(first + 1, first + 1 + index, first);
  return first[index];
}

void TStringList::CloseSlot(int index) {
  TItem* const first = FItems.Data() + FFirst;
  if (size_t(index) >= size_t(Count()) / 2) {
    FItems.Erase(FFirst + size_t(index), 1);
    return;
  }
  std::move_backward(first, first + index, first + index + 1);
  ++FFirst;
  // Free slots beyond the lines' number are given back: a list used as a queue, taking lines at
  // the front and adding them at the end, would otherwise grow without end.
  if (FFirst > size_t(Count())) {
    FItems.Erase(0, FFirst);
    FFirst = 0;
  }
}

std::string_view TStringList::StoreText(std::string_view s) {
  if (s.empty()) return {};
  char* at;
  if (s.size() <= FRoom) {
    at = FFree;
    FFree += s.size();
    FRoom -= s.size();
  } else {
    // A chunk as large as the lines so far, within bounds: few chunks for a long list, little
    // unused for a short one.
    constexpr size_t kSmallestChunk = 256, kLargestChunk = 64 * 1024;
    const size_t size = std::clamp(FLiveBytes, kSmallestChunk, kLargestChunk);
    if (s.size() > size / 2) {
      // A long line takes a chunk of its own; the newest chunk keeps its room.
      at = NewChunk(s.size());
    } else {
      at = NewChunk(size);
      FDeadBytes += FRoom;
      FFree = at + s.size();
      FRoom = size - s.size();
    }
  }
  CopyLine(at, s);
  FLiveBytes += s.size();
  return {at, s.size()};
}

char* TStringList::NewChunk(size_t size) {
  FChunks.push_back(std::make_unique_for_overwrite<char[]>(size));
  return FChunks.back().get();
}

void TStringList::ReleaseText(std::string_view text) {
  FLiveBytes -= text.size();
  FDeadBytes += text.size();
  // Compacting copies every line, which the waste it gives back pays for: the bytes of the lines
  // replaced or deleted since the last time outnumber all the list keeps.
  if (FDeadBytes > 1024 && FDeadBytes > FLiveBytes + FItems.Size() * sizeof(TItem)) CompactText();
}

void TStringList::CompactText() {
  // The bytes are counted again: a line whose slot could not be made left its bytes counted.
  size_t live = 0;
  for (const TItem& item : Items()) live += item.Text.size();
  std::vector<std::unique_ptr<char[]>> chunks;
  if (live > 0) chunks.push_back(std::make_unique_for_overwrite<char[]>(live));
  char* at = chunks.empty() ? nullptr : chunks.front().get();
  for (TItem& item : Items()) {
    if (item.Text.empty()) continue;
    std::copy(item.Text.begin(), item.Text.end(), at);
    item.Text = {at, item.Text.size()};
    at += item.Text.size();
  }
  FChunks.swap(chunks);
  FFree = nullptr;
  FRoom = FDeadBytes = 0;
  FLiveBytes = live;
}

void TStringList::SortItems() {
  const std::span<TItem> items = Items();
  if (typeid(*this) != typeid(TStringList)) {
    // A descendant may compare otherwise: its comparison orders the lines' places, so that no
    // item moves until each goes to its place once.
    std::vector<uint32_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return CompareStrings(items[a].Text, items[b].Text) < 0;
    });
    ApplyOrder(items, order, Itself);
    return;
  }
  // A plain list compares by the collation, whose first level decides most pairs: four bytes of
  // it where the lines differ, in one number beside each line, spare most whole comparisons and
  // their reads of the lines.
  std::vector<TLineWord> words(items.size());
  for (uint32_t i = 0; i < words.size(); ++i) words[i].Index = i;
  SortByWords(
      words.data(), words.data() + words.size(), 0, kWordPasses, items,
      [this](std::string_view a, std::string_view b) { return TStringList::CompareStrings(a, b); });
  ApplyOrder(items, words, [](TLineWord& line) -> uint32_t& { return line.Index; });
}
