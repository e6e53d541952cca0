// The tag markup of memo text and the per-character widths measured in each character's
// style, plus the hyphenation rule of Cyrillic words. Laying lines out and drawing them live in
// vdxGraphicUtils_Layout.cpp.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/Colors.h"
#include "report/model/vdxGraphicUtils.h"

namespace report {

namespace {

struct TSimpleTag {
  std::u16string_view Text;
  void (*Apply)(TvdxHTMLTagsList& list);
};

// Grouped by their key (the second character, or the third after "</"): the opening tags, then
// the closing ones in the same order, so that Candidates finds a key's tags by position.
const TSimpleTag SimpleTags[] = {
    {u"<b>", [](TvdxHTMLTagsList& l) { l.CurStyle.Include(fsBold); }},
    {u"<i>", [](TvdxHTMLTagsList& l) { l.CurStyle.Include(fsItalic); }},
    {u"<u>", [](TvdxHTMLTagsList& l) { l.CurStyle.Include(fsUnderline); }},
    {u"<strike>", [](TvdxHTMLTagsList& l) { l.CurStyle.Include(fsStrikeOut); }},
    {u"<sub>",
     [](TvdxHTMLTagsList& l) {
       l.CurSize = int(std::lrint(l.DefaultSize / 1.5));
       l.CurSubScript = 1;
     }},
    {u"<sup>",
     [](TvdxHTMLTagsList& l) {
       l.CurSize = int(std::lrint(l.DefaultSize / 1.5));
       l.CurSubScript = 0;
     }},
    {u"<nowrap>", [](TvdxHTMLTagsList& l) { l.CurNoWrap = true; }},
    {u"</b>", [](TvdxHTMLTagsList& l) { l.CurStyle.Exclude(fsBold); }},
    {u"</i>", [](TvdxHTMLTagsList& l) { l.CurStyle.Exclude(fsItalic); }},
    {u"</u>", [](TvdxHTMLTagsList& l) { l.CurStyle.Exclude(fsUnderline); }},
    {u"</strike>", [](TvdxHTMLTagsList& l) { l.CurStyle.Exclude(fsStrikeOut); }},
    {u"</sub>",
     [](TvdxHTMLTagsList& l) {
       l.CurSize = l.DefaultSize;
       l.CurSubScript = 0;
     }},
    {u"</sup>",
     [](TvdxHTMLTagsList& l) {
       l.CurSize = l.DefaultSize;
       l.CurSubScript = 0;
     }},
    {u"</nowrap>", [](TvdxHTMLTagsList& l) { l.CurNoWrap = false; }},
    {u"</font>", [](TvdxHTMLTagsList& l) { l.CurColor = l.DefaultColor; }},
};

// The simple tags with the key (lower case) among the opening or the closing ones.
std::span<const TSimpleTag> Candidates(bool closing, char16_t key) {
  const std::span<const TSimpleTag> group = std::span(SimpleTags).subspan(closing ? 7 : 0);
  switch (key) {
    case u'b':
      return group.subspan(0, 1);
    case u'i':
      return group.subspan(1, 1);
    case u'u':
      return group.subspan(2, 1);
    case u's':
      return group.subspan(3, 3);
    case u'n':
      return group.subspan(6, 1);
    case u'f':
      return closing ? group.subspan(7, 1) : std::span<const TSimpleTag>();
    default:
      return {};
  }
}

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool StartsWithText(std::u16string_view text, size_t at, std::u16string_view tag) {
  if (text.size() - at < tag.size()) return false;
  for (size_t k = 0; k < tag.size(); ++k)
    if (text[at + k] != tag[k] && LowerAscii(text[at + k]) != tag[k]) return false;
  return true;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = LowerAscii(c);
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// "#RRGGBB" in quotes as a colour; a value that is not hexadecimal is no colour, so the tag
// stays text rather than ending the whole memo with a conversion error.
bool QuotedHexColor(std::u16string_view v, TColor& color) {
  if (v.size() < 4 || v[0] != u'"' || v[1] != u'#' || v.back() != u'"') return false;
  const std::u16string_view digits = v.substr(2, v.size() - 3);
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t rgb = 0;
  for (char16_t c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    rgb = rgb << 4 | uint32_t(d);
  }
  color = TColor((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
  return true;
}

bool NamedColor(std::u16string_view v, TColor& color) {
  std::string ident = "cl";
  for (char16_t c : v) {
    if (c > 0x7E || c < 0x20) return false;
    ident += char(c);
  }
  return IdentToColor(ident, color);
}

bool SameFormat(const TvdxHTMLTag& a, const TvdxHTMLTag& b) {
  return a.FontStyle == b.FontStyle && a.FontColor == b.FontColor && a.FontSize == b.FontSize &&
         a.SubScript == b.SubScript && a.NoWrap == b.NoWrap;
}

// A copy for a split line carries everything but NoWrap.
TvdxHTMLTag CopyTag(const TvdxHTMLTag& tag) {
  TvdxHTMLTag copy = tag;
  copy.NoWrap = false;
  return copy;
}

void SelectStyle(TCanvas& canvas, TFontStyles style) { canvas.Font().SetStyle(style); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

constexpr std::u16string_view Vowels =
    u"\u0410\u0415\u0401\u0418\u041E\u0423\u042B\u042D\u042E\u042F";
constexpr std::u16string_view Consonants =
    u"\u0411\u0412\u0413\u0414\u0416\u0417\u0419\u041A\u041B\u041C\u041D\u041F\u0420\u0421\u0422"
    u"\u0424\u0425\u0426\u0427\u0428\u0429\u042C\u042A";
constexpr std::u16string_view Signs = u"\u042C\u042A";
constexpr char16_t ShortI = u'\u0419';

bool IsVowel(char16_t c) { return Vowels.find(c) != std::u16string_view::npos; }
bool IsConsonant(char16_t c) { return Consonants.find(c) != std::u16string_view::npos; }
bool IsSign(char16_t c) { return Signs.find(c) != std::u16string_view::npos; }

// Upper case as the Cyrillic code page maps it (and ASCII).
char16_t UpperCyrillic(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 32);
  if (c >= 0x0430 && c <= 0x044F) return char16_t(c - 0x20);
  if (c >= 0x0450 && c <= 0x045F) return char16_t(c - 0x50);
  return c;
}

}  // namespace

// The advances of one font for the first 256 characters, measured once each: a canvas measures
// a text as the sum of its characters' advances, so the sums here are the canvas's own.
struct TvdxHTMLTagsList::TWidthTable {
  std::string Name;
  int Height = 0;
  unsigned Style = 0;
  TFontPitch Pitch = fpDefault;
  std::array<int, 256> Widths;
};

TvdxHTMLTagsList::TvdxHTMLTagsList() = default;
TvdxHTMLTagsList::~TvdxHTMLTagsList() = default;

void TvdxHTMLTagsList::ClearLines() {
  FCount = 0;
  FHasPrev = false;
}

TvdxHTMLTags& TvdxHTMLTagsList::AppendLine() {
  if (size_t(FCount) == FLines.size()) FLines.push_back(std::make_unique<TvdxHTMLTags>());
  TvdxHTMLTags& line = *FLines[size_t(FCount++)];
  line.Items().clear();
  return line;
}

TvdxHTMLTagsList::TWidthTable& TvdxHTMLTagsList::WidthTable(const TFont& f, TFontStyles style,
                                                              bool& made) {
  made = false;
  for (auto& table : FWidthTables)
    if (table->Height == f.Height() && table->Style == style.Bits() && table->Pitch == f.Pitch() &&
        table->Name == f.Name())
      return *table;
  // A memo uses a handful of fonts; a long-lived list must not collect every size it met.
  constexpr size_t MostTables = 16;
  if (FWidthTables.size() == MostTables) FWidthTables.erase(FWidthTables.begin());
  auto table = std::make_unique<TWidthTable>();
  table->Name = f.Name();
  table->Height = f.Height();
  table->Style = style.Bits();
  table->Pitch = f.Pitch();
  table->Widths.fill(-1);
  FWidthTables.push_back(std::move(table));
  made = true;
  return *FWidthTables.back();
}

void TvdxHTMLTagsList::ResetToDefaults(TColor color, int size, TFontStyles style) {
  DefaultColor = CurColor = color;
  DefaultSize = CurSize = size;
  DefaultStyle = CurStyle = style;
  CurSubScript = 0;
  CurNoWrap = false;
  CurCharPos = 1;
  ClearLines();
}

void TvdxHTMLTagsList::NewLine() {
  if (FCount > 0) AppendLine();
}

void TvdxHTMLTagsList::AddCurrentTag() {
  if (FCount == 0) AppendLine();
  std::vector<TvdxHTMLTag>& items = FLines[size_t(FCount - 1)]->Items();
  // Between tags the formatting stays that of the last record.
  if (FHasPrev && !FStateChanged) {
    items.push_back(FPrev);
    items.back().CharPos = CurCharPos;
    items.back().SameAsPrev = true;
    return;
  }
  TvdxHTMLTag tag;
  tag.CharPos = CurCharPos;
  tag.FontSize = int16_t(CurSize);
  tag.FontStyle = CurStyle;
  tag.FontColor = CurColor;
  tag.SubScript = int8_t(CurSubScript);
  tag.NoWrap = CurNoWrap;
  tag.Reduced = CurSize != DefaultSize;
  if (!TagsAllowed)
    tag.SameAsPrev = true;
  else if (FHasPrev)
    tag.SameAsPrev = SameFormat(tag, FPrev);
  else
    tag.SameAsPrev = tag.FontStyle == DefaultStyle && tag.FontColor == DefaultColor &&
                     tag.FontSize == DefaultSize;
  FPrev = tag;
  FHasPrev = true;
  FStateChanged = false;
  items.push_back(tag);
}

int TvdxHTMLTagsList::ApplyTag(std::u16string_view text, size_t i) {
  // The shortest tag has three characters; only the tags sharing the key are compared in full.
  if (i + 2 >= text.size()) return 0;
  const bool closing = text[i + 1] == u'/';
  const char16_t key = LowerAscii(text[i + (closing ? 2 : 1)]);
  for (const TSimpleTag& tag : Candidates(closing, key))
    if (StartsWithText(text, i, tag.Text)) {
      tag.Apply(*this);
      return int(tag.Text.size());
    }
  constexpr std::u16string_view FontColor = u"<font color";
  if (closing || key != u'f' || !StartsWithText(text, i, FontColor)) return 0;
  // The value runs from the first "=" to the first ">", which must follow it.
  size_t at = i + FontColor.size();
  while (at < text.size() && text[at] != u'=' && text[at] != u'>') ++at;
  if (at == text.size() || text[at] == u'>') return 0;
  size_t close = ++at;
  while (close < text.size() && text[close] != u'>') ++close;
  if (close == text.size()) return 0;
  while (at < close && text[at] == u' ') ++at;
  const std::u16string_view value = text.substr(at, close - at);
  TColor color;
  if (value.empty() || !(QuotedHexColor(value, color) || NamedColor(value, color))) return 0;
  CurColor = color;
  return int(close - i + 1);
}

void TvdxHTMLTagsList::ParseLine(std::u16string& text) {
  if (text.empty()) return;
  // Every text gets at least one record, so its line list is made at once, with room for all.
  if (FCount == 0) AppendLine();
  FLines[size_t(FCount - 1)]->Items().reserve(text.size());
  // The text without its tags is built in a buffer that the swap below hands the old text's
  // memory to, for the next line.
  std::u16string& out = FParseBuffer;
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    const int removed = TagsAllowed && text[i] == u'<' ? ApplyTag(text, i) : 0;
    if (removed > 0) {
      FStateChanged = true;
      CurCharPos += removed;
      i += size_t(removed);
      continue;
    }
    // Plain characters up to the next possible tag.
    size_t end = TagsAllowed ? i + 1 : text.size();
    while (end < text.size() && text[end] != u'<') ++end;
    out.append(text, i, end - i);
    AddCurrentTag();
    ++CurCharPos;
    // The rest of the run repeats the record just added, one position further each.
    if (++i < end) {
      std::vector<TvdxHTMLTag>& items = FLines[size_t(FCount - 1)]->Items();
      TvdxHTMLTag next = FPrev;
      next.SameAsPrev = true;
      int pos = CurCharPos;
      for (; i < end; ++i) {
        next.CharPos = pos++;
        items.push_back(next);
      }
      CurCharPos = pos;
    }
  }
  if (out.empty()) {
    AddCurrentTag();
    out = u" ";
  }
  text.swap(out);
}

void TvdxHTMLTagsList::SplitLine(int keepCount, bool addHyphen) {
  const std::pair<int, bool> split{keepCount, addHyphen};
  SplitLines({&split, 1});
}

void TvdxHTMLTagsList::SplitLines(std::span<const std::pair<int, bool>> breaks) {
  if (FCount == 0 || breaks.empty()) return;
  std::vector<TvdxHTMLTag>& source = FLines[size_t(FCount - 1)]->Items();
  if (source.size() <= size_t(std::max(0, breaks.front().first))) return;
  // The first piece stays where it is; the others are copied into new lines, each starting a
  // run in the formatting in force, as every line is drawn from the base style (inserting a
  // record there would shift every record off its character).
  std::vector<TvdxHTMLTag>* piece = nullptr;
  size_t firstEnd = source.size();
  bool firstHyphen = false;
  auto fill = [&](size_t from, size_t to, bool hyphen) {
    if (!piece) {
      firstEnd = to;
      firstHyphen = hyphen;
      return;
    }
    piece->assign(source.begin() + std::ptrdiff_t(from), source.begin() + std::ptrdiff_t(to));
    if (hyphen && !piece->empty()) piece->push_back(CopyTag(piece->back()));
    if (!piece->empty()) piece->front().SameAsPrev = false;
  };
  size_t pos = 0;
  for (const auto& [count, hyphen] : breaks) {
    const size_t keep = size_t(std::max(0, count));
    // What is left is no more than the line keeps: the line is not split.
    if (source.size() - pos <= keep) break;
    fill(pos, pos + keep, hyphen);
    pos += keep;
    piece = &AppendLine().Items();
  }
  fill(pos, source.size(), false);
  source.resize(firstEnd);
  if (firstHyphen && !source.empty()) source.push_back(CopyTag(source.back()));
}

int TvdxHTMLTagsList::GetCharWidths(std::vector<int>& widths, std::u16string_view text,
                                    bool cumulative, int addSpacing, int lineIndex,
                                    TCanvas& canvas) {
  const size_t n = text.size();
  widths.resize(n);
  const std::vector<TvdxHTMLTag>* tags =
      lineIndex >= 0 && lineIndex < GetCount() ? &FLines[size_t(lineIndex)]->Items() : nullptr;
  const TvdxHTMLTag* records = tags ? tags->data() : nullptr;
  const size_t recordCount = tags ? tags->size() : 0;
  if (recordCount > 0 && !records[0].SameAsPrev) SelectStyle(canvas, records[0].FontStyle);
  // The runs' styles are looked up once per call; the canvas font takes a run's style only to
  // measure a character no table knows yet, and the last run's style at the end.
  const TFont& font = canvas.Font();
  TFontStyles runStyle = font.Style();
  std::array<TWidthTable*, 16> byStyle{};
  auto tableFor = [&](TFontStyles style) -> TWidthTable& {
    TWidthTable*& known = byStyle[style.Bits() & 15];
    if (known && known->Style == style.Bits()) return *known;
    bool made;
    TWidthTable& table = WidthTable(font, style, made);
    // A new table may have pushed out one remembered here.
    if (made) byStyle.fill(nullptr);
    known = &table;
    return table;
  };
  auto measure = [&](size_t at, size_t units) {
    if (font.Style() != runStyle) SelectStyle(canvas, runStyle);
    return canvas.TextWidth(text.substr(at, units));
  };
  TWidthTable* table = &tableFor(runStyle);
  int* out = widths.data();
  // Characters past the last record have none: they go on in the style in force, full size.
  const size_t recorded = std::min(n, recordCount);
  // Character k goes on the run, full size, with a known width (set in a).
  auto plain = [&](size_t k, int& a) {
    return (k >= recorded || (records[k].SameAsPrev && !records[k].Reduced)) && text[k] < 256 &&
           (a = table->Widths[text[k]]) >= 0;
  };
  int total = 0;
  size_t i = 0;
  while (i < n) {
    if (i > 0 && i < recordCount && !records[i].SameAsPrev) {
      runStyle = records[i].FontStyle;
      table = &tableFor(runStyle);
    }
    const char16_t c = text[i];
    int advance;
    // A character of two units has its advance on the first unit and none on the second.
    bool pair = false;
    if (c < 256 && table->Widths[c] >= 0) {
      advance = table->Widths[c];
    } else if (c < 256) {
      advance = measure(i, 1);
      table->Widths[c] = advance;
    } else {
      pair = IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(text[i + 1]);
      advance = measure(i, pair ? 2 : 1);
    }
    int width = advance + addSpacing;
    if (i < recordCount && records[i].Reduced) width = int(std::lrint(width / 1.5));
    total += width;
    out[i] = cumulative ? total : width;
    if (pair) {
      ++i;
      out[i] = cumulative ? total : 0;
    }
    // The plain characters that follow, the bulk of any text, in a tight loop.
    int a;
    if (cumulative)
      for (++i; i < n && plain(i, a); ++i) out[i] = total += a + addSpacing;
    else
      for (++i; i < n && plain(i, a); ++i) total += out[i] = a + addSpacing;
  }
  if (font.Style() != runStyle) SelectStyle(canvas, runStyle);
  return total;
}

bool HasVowel(std::u16string_view text) {
  if (text.size() < 2) return false;
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return IsVowel(c); });
}

std::vector<int> HyphenPositions(std::u16string_view word) {
  std::vector<int> result;
  const int n = int(word.size());
  if (n <= 3) return result;
  std::u16string w(word);
  for (char16_t& c : w) c = UpperCyrillic(c);
  auto at = [&](int p) { return w[size_t(p - 1)]; };
  for (int p = 1; p <= n; ++p) {
    bool candidate = false;
    if (IsConsonant(at(p))) {
      candidate = p == n || (!IsVowel(at(p + 1)) && !IsSign(at(p + 1)));
    } else if (IsVowel(at(p))) {
      const bool doubled =
          p + 3 <= n && at(p + 1) == at(p + 2) && IsConsonant(at(p + 1)) && IsVowel(at(p + 3));
      candidate = (p == n || at(p + 1) != ShortI) && !doubled;
    }
    if (candidate && HasVowel(std::u16string_view(w).substr(0, size_t(p))) &&
        HasVowel(std::u16string_view(w).substr(size_t(p))))
      result.push_back(p);
  }
  return result;
}

std::u16string WordBreakPart(std::u16string_view text, int wordStart, int overflowPos) {
  if (wordStart < 1 || overflowPos < wordStart || size_t(wordStart) > text.size()) return u"";
  size_t end = text.find_first_of(u" .,-;", size_t(overflowPos - 1));
  if (end == std::u16string_view::npos) end = text.size();
  const std::u16string_view word = text.substr(size_t(wordStart - 1), end - size_t(wordStart - 1));
  const int room = overflowPos - wordStart;
  int chosen = 0;
  for (int p : HyphenPositions(word))
    if (p < room) chosen = p;
  if (chosen == 0) return u"";
  return std::u16string(word.substr(0, size_t(chosen)));
}

}  // namespace report
