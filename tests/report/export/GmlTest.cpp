// The RTF reader of rich-text memos: what it parses and writes back, the source's tables, the
// tree operations' errors, and the merge of a memo's body into the export's tables.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Streams.h"
#include "report/export/vdxGML.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace {

std::string Written(const TGmlRtfNode& node) {
  TStringStream stream;
  node.WriteTo(stream);
  return stream.DataString();
}

TEST(GmlRtf, WritesBackWhatItParsed) {
  const struct {
    const char* Source;
    const char* Written;
  } cases[] = {
      {R"({\rtf1\ansi\deff0 Hello\par})", R"({\rtf1\ansi\deff0 Hello\par})"},
      {"{\\b+x\\i-}", R"({\b x\i})"},
      {"{a{}b}c", ""},
      // CR and LF belong to the run but are not written; escaped specials stay escaped.
      {"{a\r\nb\\{c\\}\\\\d}", R"({ab\{c\}\\d})"},
      // Symbols, and words cut after 32 letters.
      {R"({\~\-\*\:x})", R"({\~\-\*\:x})"},
      {R"({\abcdefghijklmnopqrstuvwxyzABCDEFGH1})", R"({\abcdefghijklmnopqrstuvwxyzABCDEF GH1})"},
      // A backslash that ends the source escapes nothing and is dropped.
      {"ab\\", "ab"},
      // Unbalanced groups end the list where they start.
      {"x{\\b y", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    TGmlRtf document(c.Source);
    EXPECT_EQ(Written(*document.RootNode()), c.Written);
  }
}

TEST(GmlRtf, MergesMemoBodies) {
  const struct {
    const char* Source;
    const char* Merged;
  } cases[] = {
      {R"({\rtf1{\fonttbl{\f0\fcharset0 Arial;}}{\colortbl;\red255\green0\blue0;}\pard\f0\cf1 Hello\par})",
       R"({\f0\cf1 Hello\par})"},
      // Hex escapes in lower case, two digits at least; a control word directly followed by
      // text is delimited by a space; an empty group ends the node list of its level.
      {R"(\pard\'E9\'05)", R"({\'e9\'05})"},
      {R"(\pard\u-3913?)", R"({\u-3913 ?})"},
      {R"(\pard ab{}cd)", "{ab}"},
      {"", ""},
      {R"({\rtf1 Hello\par})", R"({RTF text in a memo does not contain \\pard tags})"},
      {R"({\rtf1{\colortbl;\red255\green0;}\pard x})", "{Invalid RTF color table}"},
      {R"({\rtf1{\colortbl;\red1\red2\green3\blue4;}\pard x})", "{Invalid RTF color table}"},
      {"x", "{Range for parsing [0, 1) is out of bounds [0, 1)}"},
      {R"({\rtf1\pard\fs9999999999 x})", "{'9999999999' is not a valid integer value}"},
      {R"({\rtf1\pard\fs-2147483648 x})", R"({\fs-2147483648 x})"},
      // Every \pard goes, and the body is what follows the first one at its level.
      {R"({\rtf1 before\pard a{\pard\b b}\pard c})", R"({a{\b b}c})"},
      {R"({\rtf1 x\pard})", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    TGmlRtfTables tables;
    EXPECT_EQ(MergeRtfMemo(c.Source, tables), c.Merged);
  }
}

TEST(GmlRtf, MergeRenumbersIntoTheExportTables) {
  TGmlRtfTables tables;
  EXPECT_EQ(tables.FontIndex("Times New Roman", 0), 0);
  EXPECT_EQ(tables.ColorIndex(0, 0, 255), 1);
  // Font 0 becomes 1 and font 1 becomes 0: each word is renumbered once only. Colour 2 is
  // already the export's colour 1; a font without a name keeps index 0.
  const std::string source =
      R"({\rtf1{\fonttbl{\f0\fcharset204 Arial;}{\f1 times new roman;}{\f2}})"
      R"({\colortbl;\red9\green8\blue7;\red0\green0\blue255;})"
      R"(\pard\f0 a\f1 b\f2 c{\cf2 d\cf1 e}\cf3\f})";
  EXPECT_EQ(MergeRtfMemo(source, tables), R"({\f1 a\f0 b\f0 c{\cf1 d\cf2 e}\cf3\f})");
  EXPECT_EQ(tables.FontNames(), (std::vector<std::string>{"Times New Roman", "Arial"}));
  EXPECT_EQ(tables.FontCharsets(), (std::vector<int>{0, 204}));
  EXPECT_EQ(tables.Colors(),
            (std::vector<std::string>{R"(\red0\green0\blue255;)", R"(\red9\green8\blue7;)"}));
}

TEST(GmlRtf, ReadsTheSourceTables) {
  TGmlRtf document(R"({\rtf1{\fonttbl{\f0 A;}x{\f1 B;}}{\colortbl;\red1\green2\blue3;;}\pard})");
  ASSERT_EQ(document.FontCount(), 2);
  EXPECT_EQ(Written(*document.Fonts(1)), R"({\f1 B;})");
  EXPECT_EQ(document.Fonts(2), nullptr);
  ASSERT_EQ(document.ColorCount(), 1);
  EXPECT_EQ(document.Colors(0)->Blue->Param(), 3);
  EXPECT_EQ(document.Colors(-1), nullptr);

  TGmlRtf plain("{x}");
  EXPECT_EQ(plain.FontCount(), 0);
  EXPECT_EQ(plain.ColorCount(), 0);
}

TEST(GmlRtf, TreeOperations) {
  TGmlRtf document(R"({\b a{\i b}\b0 c})");
  TGmlRtfNode& group = *document.RootNode()->SubNode(0);
  EXPECT_EQ(group.Count(), 5);
  EXPECT_EQ(group.SubNode(5), nullptr);
  EXPECT_EQ(group.Find("i")->GetName(), "i");
  EXPECT_EQ(document.RootNode()->Find("x"), nullptr);
  EXPECT_EQ(group.FindAll("").size(), 8u);
  EXPECT_EQ(group.FindAll("b").size(), 2u);
  EXPECT_EQ(group.FindAll("", 3).size(), 3u);
  EXPECT_EQ(group.SubNodeRange(1, -1).size(), 4u);
  EXPECT_EQ(group.SubNode(2)->IndexInParent(), 2);
  EXPECT_EQ(document.RootNode()->IndexInParent(), -1);

  EXPECT_EQ(MessageOf<Exception>([&] { group.SubNodeRange(3, 1); }),
            "Invalid range of subnodes [3, 1]");
  EXPECT_EQ(MessageOf<Exception>([&] { group.SubNodeRange(0, 5); }),
            "Invalid range of subnodes [0, 5]");
  TStringStream stream;
  EXPECT_EQ(MessageOf<Exception>([&] { group.WriteRange(stream, -1, 2); }),
            "Invalid range [-1, 2] for serialization");
  EXPECT_EQ(MessageOf<Exception>([&] { document.Chars(20); }),
            "The specified index 20 is out of bounds [0, 16]");
  auto* word = dynamic_cast<TGmlRtfControl*>(group.SubNode(0));
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(MessageOf<Exception>([&] { word->Param(); }), "RTF control word doesn't have a value");
  word->SetParam(7);
  EXPECT_EQ(group.SubNode(2)->Detach()->GetText(), R"({\i b})");
  EXPECT_EQ(Written(group), R"({\b7 a\b0 c})");
}

TEST(GmlRtf, DeepNestingIsAnErrorNotACrash) {
  const std::string fine = std::string(1000, '{') + "x" + std::string(1000, '}');
  EXPECT_EQ(Written(*TGmlRtf(fine).RootNode()), fine);
  const std::string deep = "{\\pard " + std::string(1000, '{') + "x" + std::string(1001, '}');
  TGmlRtfTables tables;
  EXPECT_EQ(MergeRtfMemo(deep, tables), "{RTF groups are nested deeper than 1000 levels}");
}

}  // namespace
