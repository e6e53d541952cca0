// The XML document: reader and attribute cases, escaping, saved files checked with xmllint,
// swapping and deferred loads.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variant.h"
#include "report/model/vdxXML.h"
#include "support/TestTools.h"

using namespace report;

namespace {

// The tree as text: tag, attributes, the unload flag and the children, one item a line.
std::string Dump(const TvdxXMLItem& item, int depth = 0) {
  std::string text = std::string(size_t(depth) * 2, ' ') + item.TagName + " [" + item.AttrText +
                     "]" + (item.CanUnload ? " unload" : "") + "\n";
  for (int i = 0; i < item.Count(); ++i) text += Dump(item.Items(i), depth + 1);
  return text;
}

void Load(TvdxXMLDocument& doc, const std::string& text) {
  TStringStream stream(text);
  doc.LoadFromStream(stream);
}

std::string Saved(TvdxXMLDocument& doc) {
  TStringStream stream;
  doc.SaveToStream(stream);
  return stream.DataString();
}

std::string LoadError(const std::string& text) {
  TvdxXMLDocument doc;
  try {
    Load(doc, text);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

std::string WriteFile(const std::string& bytes) {
  const std::string name = CreateTempFile(GetTempDir(), "xt", ".xml");
  TFileStream file(name, fmCreate);
  file.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  return name;
}

// A report-like document: pages that may be swapped out, each with views whose values hold
// every byte from 32 to 255 and the characters that need escaping.
void BuildDocument(TvdxXMLDocument& doc) {
  std::string allBytes;
  for (int c = 32; c < 256; ++c) allBytes += char(c);
  TvdxXMLItem& root = doc.RootItem();
  root.TagName = "Report";
  root.SetProp("Name", "Relat\xF3rio \"A\" & <B>\r\nlinha 2");
  for (int page = 0; page < 5; ++page) {
    TvdxXMLItem& p = root.Add();
    p.TagName = "page";
    if (page != 3) p.SetProp("n", std::to_string(page));
    p.CanUnload = page > 0;
    for (int view = 0; view < 3; ++view) {
      TvdxXMLItem& v = p.Add();
      v.TagName = "TvdxMemoView";
      v.SetProp("Text", allBytes.substr(size_t(view) * 70));
      v.SetProp("Left", std::to_string(view * 10));
      if (view == 1) v.Add().TagName = "Frame";
    }
  }
}

TEST(XMLDocument, ReaderAndAttributeCases) {
  struct Case {
    std::string Name, Input, Expected;
  };
  const Case cases[] = {
      {"legacy prolog", "<?xml version=\"1.0\"?><r/>", "legacy r []\n"},
      {"standalone", "<?xml version=\"1.0\" standalone=\"yes\"?><r/>", "r []\n"},
      {"version 1.1", "<?xml version=\"1.1\"?><r/>", "r []\n"},
      {"blank before slash", "<?xml version=\"1.0\"?><r><c a=\"1\" /></r>",
       "legacy r []\n  c [a=\"1\" ]\n"},
      {"data ends inside elements", "<?xml version=\"1.0\"?><r><c><d/>",
       "legacy r []\n  c []\n    d []\n"},
      {"comments anywhere", "<?xml version=\"1.0\"?><!-- a <b> --><r><!----><c/></r>",
       "legacy r []\n  c []\n"},
      {"marker removed", "<?xml version=\"1.0\"?><r><p a=\"1\" ld=\"0\"/><q LD=\"0\"/></r>",
       "legacy r []\n  p [a=\"1\"] unload\n  q [] unload\n"},
      {"marker before a kept blank", "<?xml version=\"1.0\"?><r ld=\"0\"  ><c>",
       "legacy r [ld=\"0\" ]\n  c []\n"},
      {"slash before a kept blank", "<?xml version=\"1.0\"?><r a/  ><c/></r>",
       "legacy r [a/ ]\n  c []\n"},
      {"marker needs its blank", "<?xml version=\"1.0\"?><r><p xld=\"0\"/></r>",
       "legacy r []\n  p [xld=\"0\"]\n"},
  };
  // What the reader accepts is written back as it was read.
  for (const Case& c : cases) {
    TvdxXMLDocument doc;
    Load(doc, c.Input);
    EXPECT_EQ((doc.LegacyHeader ? "legacy " : "") + Dump(doc.RootItem()), c.Expected) << c.Name;
    TvdxXMLDocument back;
    Load(back, Saved(doc));
    EXPECT_EQ(Dump(back.RootItem()), Dump(doc.RootItem())) << c.Name;
  }

  const Case errors[] = {
      {"no prolog", "<r/>", "Invalid file format"},
      {"other end tag", "<?xml version=\"1.0\"?><r><c></d></r>", "Invalid file format"},
      {"< inside a tag", "<?xml version=\"1.0\"?><r <c/>", "Invalid file format"},
      {"data ends inside a tag", "<?xml version=\"1.0\"?><r a=\"", "Invalid file format"},
      {"unclosed comment", "<?xml version=\"1.0\"?><r><!-- x", "Invalid file format"},
      {"slash in a name", "<?xml version=\"1.0\"?><r><a//></r>", "Invalid file format"},
      {"prolog only", "<?xml version=\"1.0\"?>", "Invalid file format"},
      {"end tag for a root", "<?xml version=\"1.0\"?></r a=\"/\">", "Invalid file format"},
  };
  for (const Case& c : errors) EXPECT_EQ(LoadError(c.Input), c.Expected) << c.Name;

  TvdxXMLItem item;
  item.AttrText = "xname=\"1\" Name=\"a&amp;b\" A\xC7\xC3O=\"2\" e=\"3\" x=\"4\"";
  EXPECT_EQ(item.Prop("NAME"), "a&b");
  EXPECT_EQ(item.Prop("ame"), "");
  EXPECT_EQ(item.Prop("a\xE7\xE3o"), "2");
  EXPECT_EQ(item.Prop("e"), "3");
  EXPECT_EQ(item.Prop("X"), "4");
  TvdxXMLItem fresh;
  fresh.SetProp("a", "1");
  EXPECT_EQ(fresh.AttrText, "a=\"1\"");
  fresh.SetProp("b", "2");
  fresh.SetProp("A", "x\"y");
  EXPECT_EQ(fresh.AttrText, "A=\"x&#34;y\" b=\"2\"");
  EXPECT_EQ(fresh.Prop("a"), "x\"y");
}

// The reader takes its input a buffer at a time: tags, comments and end tags that straddle a
// buffer's end read as they do anywhere else.
TEST(XMLDocument, TagsAcrossTheReadBuffer) {
  const std::string prolog = "<?xml version=\"1.0\"?>";
  const std::string longValue(9000, 'v');
  for (size_t pad = 4080; pad <= 4100; ++pad) {
    const std::string input = prolog + "<r>" + std::string(pad, ' ') + "<!-- c --><p a=\"" +
                              longValue + "\" ld=\"0\"><c b=\"1\"/></p><q/></r>";
    TvdxXMLDocument doc;
    Load(doc, input);
    EXPECT_EQ(Dump(doc.RootItem()),
              "r []\n  p [a=\"" + longValue + "\"] unload\n    c [b=\"1\"]\n  q []\n")
        << pad;
    EXPECT_EQ(LoadError(prolog + "<r>" + std::string(pad, ' ') + "<p a=\"" + longValue + "<"),
              "Invalid file format")
        << pad;
  }
}

TEST(XMLDocument, EscapingTable) {
  const struct {
    std::string Text, Ansi, Utf8;
  } escapes[] = {
      {"a&b", "a&#38;b", "a&#38;b"},
      {"\n\r<>\"", "&#10;&#13;&#60;&#62;&#34;", "&#10;&#13;&#60;&#62;&#34;"},
      {"&quot;x", "&#34;x", "&#34;x"},
      {"\xE7\x80\x01\t", "&#231;&#128;&#1;&#9;", "\xE7\x80&#1;&#9;"},
  };
  for (const auto& c : escapes) {
    EXPECT_EQ(EscapeXMLText(c.Text), c.Ansi) << c.Text;
    EXPECT_EQ(EscapeXMLTextUtf8(c.Text), c.Utf8) << c.Text;
    EXPECT_EQ(UnescapeXMLText(c.Ansi), c.Text == "&quot;x" ? "\"x" : c.Text);
  }
  const struct {
    std::string Text, Plain;
  } unescapes[] = {
      {"&amp;lt;", "&lt;"},
      {"&foo; &", "&foo; &"},
      {"&#65;&quot;&gt;", "A\">"},
      {"&#8364;", "\xE2\x82\xAC"},
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"a&#12", "a&#12"},
      {"&#", "&#"},
      {"&#231;", "\xE7"},
  };
  for (const auto& c : unescapes) EXPECT_EQ(UnescapeXMLText(c.Text), c.Plain) << c.Text;
  for (const char* bad : {"&#x41;", "&#;", "&#1114112;"})
    EXPECT_THROW(UnescapeXMLText(bad), EConvertError) << bad;

  EXPECT_EQ(VariantToXMLText(Variant(12)), "12");
  EXPECT_EQ(VariantToXMLText(Variant(int64_t(5000000000))), "5000000000");
  EXPECT_EQ(VariantToXMLText(Variant(true)), "1");
  EXPECT_EQ(VariantToXMLText(Variant("a<\xE9")), "a&#60;&#233;");
  EXPECT_EQ(VariantToXMLText(Variant(2.5)), "2,5");
  EXPECT_EQ(VariantToXMLText(Variant()), "");
}

TEST(XMLDocument, ItemListOperations) {
  TvdxXMLItem root;
  TvdxXMLItem& a = root.Add();
  a.TagName = "a";
  root.FindItem("B");
  EXPECT_EQ(&root.FindItem("b"), &root.Items(1));
  TvdxXMLItem other;
  TvdxXMLItem& c = other.Add();
  c.TagName = "c";
  root.InsertItemAt(0, &c);
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(c.ParentItem(), &root);
  root.AdoptItem(&a);  // already a child: moves to the end
  EXPECT_EQ(Dump(root), " []\n  c []\n  B []\n  a []\n");
  delete &root.Items(1);
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(root.IndexOfItem(&a), 1);
  EXPECT_EQ(root.IndexOfName("A"), 1);
  EXPECT_THROW(root.Items(2), EListError);
}

TEST(XMLDocument, SavedDocumentsPassXmllintAndLoadBack) {
  for (bool indent : {true, false}) {
    TvdxXMLDocument doc;
    BuildDocument(doc);
    const std::string tree = Dump(doc.RootItem());
    doc.IndentOutput = indent;
    doc.SwapOutItem(doc.RootItem().Items(1));
    doc.SwapOutItem(doc.RootItem().Items(3));
    EXPECT_FALSE(doc.RootItem().Items(1).IsLoaded());
    const std::string text = Saved(doc);
    EXPECT_EQ(text.find("\r\n") != std::string::npos, indent);
    const std::string start = indent ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Report "
                                     : "<?xml version=\"1.0\" encoding=\"utf-8\"?><Report ";
    EXPECT_EQ(text.rfind(start, 0), 0u);
    EXPECT_NE(text.find("<page n=\"2\" ld=\"0\">"), std::string::npos);
    EXPECT_NE(text.find("<page ld=\"0\">"), std::string::npos);
    for (char c : text) EXPECT_LT(uint8_t(c), 0x80);  // every ANSI byte as a reference

    const std::string file = WriteFile(text);
    int status = 0;
    const std::string complaints = RunTool("xmllint --noout " + file, status);
    DeleteFile(file);
    EXPECT_EQ(status, 0) << complaints;

    TvdxXMLDocument back;
    Load(back, text);
    EXPECT_TRUE(back.LegacyHeader);
    EXPECT_EQ(Dump(back.RootItem()), tree);
    EXPECT_EQ(back.RootItem().Items(0).Items(0).Prop("Text").size(), 224u);
    EXPECT_EQ(back.RootItem().Prop("name"), "Relat\xF3rio \"A\" & <B>\r\nlinha 2");
  }
}

TEST(XMLDocument, DeferredLoadSwapsInEveryItemAndDropsItsFiles) {
  TvdxXMLDocument source;
  BuildDocument(source);
  const std::string tree = Dump(source.RootItem());
  const std::string file = WriteFile(Saved(source));

  TvdxXMLDocument doc;
  doc.TempFolder = GetTempDir();
  doc.LoadFromStreamDeferred(std::make_unique<TFileStream>(file, fmOpenRead));
  TvdxXMLItem& root = doc.RootItem();
  ASSERT_EQ(root.Count(), 5);
  EXPECT_TRUE(root.Items(0).IsLoaded());
  for (int i = 1; i < 5; ++i) {
    EXPECT_FALSE(root.Items(i).IsLoaded()) << i;
    EXPECT_EQ(root.Items(i).Count(), 0) << i;
  }
  // A page swapped out to the swap file lives beside pages still in the source stream.
  doc.SwapInItem(root.Items(2));
  doc.SwapOutItem(root.Items(2));
  const std::string swapFile = doc.TempFileName();
  ASSERT_TRUE(FileExists(swapFile));
  EXPECT_EQ(ExtractFileName(swapFile).substr(0, 2), "vd");
  // Saving reads every page back and leaves them as they were.
  TvdxXMLDocument resaved;
  Load(resaved, Saved(doc));
  EXPECT_EQ(Dump(resaved.RootItem()), tree);
  EXPECT_FALSE(root.Items(4).IsLoaded());

  for (int i = 1; i < 5; ++i) doc.SwapInItem(root.Items(i));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(root.Items(i).IsLoaded());
  EXPECT_EQ(Dump(root), tree);

  doc.ClearDocument();
  EXPECT_FALSE(FileExists(swapFile));
  EXPECT_EQ(root.Count(), 0);
  DeleteFile(file);
}

// What asking for the pages in turn gives: each page's tree or the error it raised, after which
// the page is let go again.
std::string AskInTurn(TvdxXMLDocument& doc, const std::vector<int>& pages) {
  std::string text;
  for (int page : pages) {
    TvdxXMLItem& item = doc.RootItem().Items(page);
    try {
      doc.SwapInItem(item);
      text += Dump(item);
    } catch (const Exception& e) {
      text += std::to_string(page) + ": " + e.Message() + "\n";
    }
    doc.UnloadItem(item);
    if (item.IsLoaded() || item.Count() != 0) text += std::to_string(page) + " kept\n";
  }
  return text;
}

// The read-ahead parses pages on a worker in the order planned, a few ahead; pages asked for in
// that order, out of it, again, or unplanned, and damaged ones, come back or fail as reading each
// at once does. The pages go to the file backwards, as the engine lets them go.
TEST(XMLDocument, ReadAheadGivesAndRaisesWhatReadingAtOnceDoes) {
  struct TCase {
    std::string Name;
    std::vector<int> Planned;
    std::vector<int> Asked;
    // A page whose first tag is broken in the file, or 0.
    int Damaged;
  };
  const std::vector<TCase> cases = {
      {"in order", {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
      {"ahead, back and again", {1, 2, 3, 4}, {3, 1, 4, 4, 2}, 0},
      {"partly planned", {4, 2}, {1, 2, 3, 4}, 0},
      {"damaged", {1, 2, 3, 4}, {1, 2, 3, 4}, 2},
      {"damaged, asked again", {1, 2, 3, 4}, {1, 2, 2, 3}, 3},
      {"damaged and skipped", {1, 2, 3, 4}, {1, 3, 4, 2}, 2},
  };
  TvdxXMLDocument original;
  BuildDocument(original);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string asked[2];
    for (bool readAhead : {false, true}) {
      TvdxXMLDocument doc;
      BuildDocument(doc);
      TvdxXMLItem& root = doc.RootItem();
      for (int page = 4; page >= 1; --page) doc.SwapOutItem(root.Items(page));
      if (c.Damaged > 0) {
        std::fstream file(doc.TempFileName(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(root.Items(c.Damaged).StreamOffset() + 1);
        file.put('<');
      }
      if (readAhead) {
        std::vector<TvdxXMLItem*> planned;
        for (int page : c.Planned) planned.push_back(&root.Items(page));
        doc.StartReadAhead(planned);
      }
      asked[readAhead] = AskInTurn(doc, c.Asked);
      doc.StopReadAhead();
    }
    EXPECT_EQ(asked[true], asked[false]);
    for (int page : c.Asked) {
      const std::string expected = page == c.Damaged
                                       ? std::to_string(page) + ": Invalid file format\n"
                                       : Dump(original.RootItem().Items(page));
      EXPECT_NE(asked[true].find(expected), std::string::npos) << page;
    }
    EXPECT_EQ(asked[true].find("kept"), std::string::npos);
  }
}

TEST(XMLDocument, DeepNestingIsRefused) {
  const auto nested = [](int depth) {
    std::string text = "<?xml version=\"1.0\"?>";
    for (int i = 0; i < depth; ++i) text += "<a>";
    return text;
  };
  EXPECT_EQ(LoadError(nested(MaxXMLDepth + 1)), "");
  EXPECT_EQ(LoadError(nested(MaxXMLDepth + 2)), "Invalid file format");
  EXPECT_EQ(LoadError(nested(100000)), "Invalid file format");
}

}  // namespace
