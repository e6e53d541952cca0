// Wide-string lists (edits, text, streams, the "UTF8" property) and charset conversions checked
// against python3's codecs.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Filer.h"
#include "report/model/vdxUnicodeUtils.h"
#include "support/TestTools.h"

using namespace report;

namespace {

std::vector<std::u16string> Lines(const TWideStrings& list) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
  return lines;
}

void Fill(TWideStrings& list, std::initializer_list<std::u16string> lines) {
  for (const auto& line : lines) list.Add(line);
}

TEST(WideStrings, InsertReplacesAndOnlyAppendsAtTheEnd) {
  TWideStrings list;
  Fill(list, {u"a", u"b"});
  list.SetObjects(0, 42);
  list.Insert(0, u"x");
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"x", u"b"}));
  EXPECT_EQ(list.Objects(0), 42);
  list.Insert(2, u"c");
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"x", u"b", u"c"}));
  for (int bad : {-1, 4}) {
    try {
      list.Insert(bad, u"y");
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Wide String Out of Bounds");
    }
  }
  EXPECT_THROW(list.Delete(3), EListError);
  EXPECT_EQ(list.Strings(-1), u"");
  EXPECT_EQ(list.Strings(3), u"");
  EXPECT_EQ(list.Objects(5), 0);
  list.SetObjects(5, 7);
  EXPECT_EQ(list.Objects(5), 0);
  EXPECT_EQ(list.IndexOf(u"b"), 1);
  EXPECT_EQ(list.IndexOf(u"B"), -1);
}

TEST(WideStrings, TextSplitsAtEveryKindOfBreak) {
  TWideStrings ab;
  Fill(ab, {u"a", u"b"});
  EXPECT_EQ(ab.Text(), u"a\r\nb\r\n");
  const struct {
    std::u16string Text;
    std::vector<std::u16string> Lines;
  } cases[] = {
      {u"a\r\nb\r\n", {u"a", u"b"}},
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      {u"a\rb\nc\n\u2028d", {u"a", u"b", u"c", u"d"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"a\u2028b", {u"a", u"b"}},
      {std::u16string(u"a\0b", 3), {u"a"}},
      {u"", {}},
  };
  TWideStrings list;
  for (const auto& c : cases) {
    list.SetText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines);
  }
  // Lines set over lines that carried values carry none.
  Fill(list, {u"x", u"y", u"z"});
  list.SetObjects(0, 5);
  list.SetObjects(1, 6);
  list.SetText(u"p\r\nq");
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"p", u"q"}));
  EXPECT_EQ(list.Objects(0), 0);
  EXPECT_EQ(list.Objects(1), 0);
}

// A copy shares the lines it was given until either side changes them: each change leaves the
// other side's lines and values as they were, and gives what it gives on lines of their own.
TEST(WideStrings, ACopyKeepsItsLinesWhicheverSideChanges) {
  const struct {
    const char* Name;
    std::function<void(TWideStrings&)> Change;
  } changes[] = {
      {"Add", [](TWideStrings& l) { l.Add(u"d"); }},
      {"Insert", [](TWideStrings& l) { l.Insert(1, u"x"); }},
      {"Delete", [](TWideStrings& l) { l.Delete(0); }},
      {"SetObjects", [](TWideStrings& l) { l.SetObjects(1, 9); }},
      {"Clear", [](TWideStrings& l) { l.Clear(); }},
      {"SetText", [](TWideStrings& l) { l.SetText(u"p\r\nq"); }},
      {"SetTextUtf8", [](TWideStrings& l) { l.SetTextUtf8("p\nq"); }},
      {"TakeTextOf another's",
       [](TWideStrings& l) {
         TWideStrings other;
         Fill(other, {u"t"});
         l.TakeTextOf(other);
       }},
      {"TakeTextOf lines it shares, values dropped",
       [](TWideStrings& l) {
         TWideStrings other;
         other.Assign(&l);
         l.TakeTextOf(other);
       }},
      {"AddWideStrings of lines it shares",
       [](TWideStrings& l) {
         TWideStrings other;
         other.Assign(&l);
         l.AddWideStrings(other);
       }},
      {"AddWideStrings of itself", [](TWideStrings& l) { l.AddWideStrings(l); }},
  };
  const std::vector<std::u16string> abc{u"a", u"b", u"c"};
  for (const auto& c : changes)
    for (const bool changeCopy : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.Name << (changeCopy ? " on the copy" : ""));
      TWideStrings original;
      Fill(original, {u"a", u"b", u"c"});
      original.SetObjects(1, 7);
      TWideStrings copy;
      copy.Assign(&original);
      EXPECT_TRUE(copy.SharesLines(original));
      TWideStrings alone;
      Fill(alone, {u"a", u"b", u"c"});
      alone.SetObjects(1, 7);
      c.Change(changeCopy ? copy : original);
      c.Change(alone);
      const TWideStrings& changed = changeCopy ? copy : original;
      const TWideStrings& kept = changeCopy ? original : copy;
      EXPECT_EQ(Lines(kept), abc);
      EXPECT_EQ(kept.Objects(1), 7);
      EXPECT_EQ(Lines(changed), Lines(alone));
      for (int i = 0; i < alone.Count(); ++i) EXPECT_EQ(changed.Objects(i), alone.Objects(i)) << i;
    }
}

// Set from UTF-8, a text long enough to be converted in blocks gives the lines its UTF-16 gives,
// whatever falls about a block's edge: a break of two or three characters, a character of several
// bytes, one cut short, a NUL, empty lines.
TEST(WideStrings, TextFromUtf8IsItsUtf16sTextAtEveryBlockEdge) {
  const std::string tails[] = {
      "\r\nx",
      "\n\xE2\x80\xA8x",
      "\r\n\xE2\x80\xA8x",
      "\n\r\nx",
      "\xC3\xA9\n\xC3\xA9",
      "\xE2\x80\nx",
      std::string("\n\0x\n", 4),
      "\n\n\n",
      "\n",
  };
  const size_t block = 64 * 1024;
  for (const std::string& tail : tails)
    for (size_t pad = block - 6; pad <= block + 6; ++pad) {
      SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(tail) << " " << pad);
      const std::string text = std::string(pad, 'a') + tail + "\n" + std::string(block, 'b') +
                               tail + std::string(pad % 5, '\n');
      TWideStrings whole;
      whole.SetText(Utf8ToWide(text));
      TWideStrings blocks;
      Fill(blocks, {u"old", u"lines"});
      blocks.SetTextUtf8(text);
      EXPECT_TRUE(Lines(blocks) == Lines(whole)) << blocks.Count() << " " << whole.Count();
      // Given in pieces that do not end where blocks do.
      for (const size_t piece : {size_t(3), size_t(4099)}) {
        std::string_view rest = text;
        TWideStrings pieces;
        pieces.SetTextUtf8([&rest, piece](std::string& into) {
          if (rest.empty()) return false;
          into.append(rest.substr(0, piece));
          rest.remove_prefix(std::min(piece, rest.size()));
          return true;
        });
        EXPECT_TRUE(Lines(pieces) == Lines(whole)) << piece;
      }
    }
}

TEST(WideStrings, StreamsWithAndWithoutTheMark) {
  const struct {
    std::string Bytes;
    std::vector<std::u16string> Lines;
  } cases[] = {
      {std::string("\xFF\xFE\x41\x00\x42\x00", 6), {u"AB"}},
      {"AB", {u"AB"}},
      {"caf\xE9\r\nx", {u"caf\u00E9", u"x"}},
      {std::string("\xFF\xFE\x41\x00\x42", 5), {u"A"}},  // the odd byte is dropped
      {"\xFF\xFE", {u"\u00FF\u00FE"}},                   // two bytes only: ANSI
  };
  for (const auto& c : cases) {
    TStringStream stream(c.Bytes);
    TWideStrings list;
    list.LoadFromStream(stream);
    EXPECT_EQ(Lines(list), c.Lines) << c.Bytes;
  }

  TStringStream saved;
  TWideStrings a;
  Fill(a, {u"A"});
  a.SaveToStream(saved);
  EXPECT_EQ(saved.DataString(), std::string("\xFF\xFE\x41\x00\x0D\x00\x0A\x00", 8));
  TWideStrings greek;
  Fill(greek, {u"\u0391\u03B8\u03AE\u03BD\u03B1", u"\u6F22\u5B57"});
  TStringStream round;
  greek.SaveToStream(round);
  round.SetPosition(0);
  TWideStrings back;
  back.LoadFromStream(round);
  EXPECT_EQ(Lines(back), Lines(greek));
}

TEST(WideStrings, Utf8PropertyRoundTripAndOlderStringsForm) {
  TWideStrings source;
  Fill(source, {u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", u"", u"\u65E5\u672C\u8A9E",
                u"\U0001F600 ok"});
  TStringStream stream;
  {
    TWriter writer(stream);
    writer.WriteProperties(&source);
    writer.WriteListEnd();
  }
  stream.SetPosition(0);
  TWideStrings target;
  Fill(target, {u"old"});
  {
    TReader reader(stream);
    while (!reader.EndOfList()) reader.ReadProperty(&target);
  }
  EXPECT_EQ(Lines(target), Lines(source));

  // An empty list writes nothing at all.
  TStringStream empty;
  {
    TWriter writer(empty);
    TWideStrings none;
    writer.WriteProperties(&none);
  }
  EXPECT_EQ(empty.Size(), 0);

  TStringStream older;
  {
    TWriter writer(older);
    writer.WritePropName("Strings");
    writer.WriteListBegin();
    writer.WriteString("caf\xE9");
    writer.WriteWideString(u"\u03A9\u03BC\u03AD\u03B3\u03B1");
    writer.WriteListEnd();
    writer.WriteListEnd();
  }
  older.SetPosition(0);
  {
    TReader reader(older);
    while (!reader.EndOfList()) reader.ReadProperty(&target);
  }
  EXPECT_EQ(Lines(target),
            (std::vector<std::u16string>{u"caf\u00E9", u"\u03A9\u03BC\u03AD\u03B3\u03B1"}));
}

TEST(WideStrings, AssignsToAndFromAnsiLists) {
  TStringList ansi;
  TObject marker;
  ansi.AddObject("p\xE3o", &marker);
  ansi.Add("x");
  TWideStrings wide;
  wide.Assign(&ansi);
  EXPECT_EQ(Lines(wide), (std::vector<std::u16string>{u"p\u00E3o", u"x"}));
  EXPECT_EQ(wide.Objects(0), reinterpret_cast<intptr_t>(&marker));
  wide.Add(u"\u0416");
  TStringList back;
  wide.AssignTo(&back);
  EXPECT_EQ(back.Text(), "p\xE3o\r\nx\r\n?\r\n");
  EXPECT_EQ(back.Objects(0), &marker);
  TWideStrings copy;
  copy.Assign(&wide);
  EXPECT_EQ(Lines(copy), Lines(wide));
  EXPECT_THROW(copy.Assign(&marker), EConvertError);
}

// Sample texts of each charset, encoded by python3's codecs, must convert to and from the same
// characters here.
TEST(CharsetConversion, AgreesWithPythonCodecs) {
  const struct {
    int Charset;
    const char* Codec;
    const char* Utf8;
  } cases[] = {
      {204, "cp1251", "Привет, мир! Ёлка"},   {238, "cp1250", "Příliš žluťoučký kůň úpěl ódy"},
      {161, "cp1253", "Καλημέρα κόσμε, ΆΈΉ"}, {128, "cp932", "日本語のテキスト、カタカナ ｶﾀｶﾅ"},
      {134, "gbk", "中文文本测试，简体字"},
  };
  std::string script = "import sys\nfor codec, text in [";
  for (const auto& c : cases) script += std::string("('") + c.Codec + "', '" + c.Utf8 + "'),";
  script += "]:\n    print(text.encode(codec).hex())\n";
  const std::string scriptFile = GetTempDir() + "charsets.py";
  {
    TFileStream file(scriptFile, fmCreate);
    file.WriteBuffer(script.data(), int64_t(script.size()));
  }
  int status = 0;
  std::istringstream output(RunTool("/usr/bin/python3 " + scriptFile, status));
  DeleteFile(scriptFile);
  ASSERT_EQ(status, 0);
  for (const auto& c : cases) {
    std::string hex, bytes;
    std::getline(output, hex);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    const std::u16string wide = Utf8ToWide(c.Utf8);
    EXPECT_EQ(AnsiToWideByCharset(bytes, c.Charset, 0), wide) << c.Codec;
    EXPECT_EQ(WideToAnsiByCharset(wide, c.Charset, 0), bytes) << c.Codec;
  }
}

TEST(CharsetConversion, CodePagesAndLocalesByCharset) {
  EXPECT_EQ(CharsetToCodePage(DEFAULT_CHARSET), 1252u);
  EXPECT_EQ(CharsetToCodePage(OEM_CHARSET), CP_OEMCP);
  EXPECT_EQ(CharsetToCodePage(MAC_CHARSET), CP_MACCP);
  EXPECT_EQ(CharsetToCodePage(238), 1250u);
  EXPECT_THROW(CharsetToCodePage(99), EOSError);
  // An explicit code page wins over the charset.
  EXPECT_EQ(AnsiToWideByCharset("\xC0", 99, 1251), u"\u0410");
  EXPECT_EQ(AnsiToWideByCharset("\x87", OEM_CHARSET, 0), u"\u00E7");
  EXPECT_EQ(CharsetToLocale(204), 1049);
  EXPECT_EQ(CharsetToLocale(178), 13313);
  EXPECT_EQ(CharsetToLocale(0), 1046);
  EXPECT_EQ(OemStrToAnsi("\x87\x80"), "\xE7\xC7");
}

}  // namespace
