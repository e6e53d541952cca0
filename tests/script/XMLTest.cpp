// The script XML tree: attribute access, the lax reader and its refusals, the writer, and the
// documents it saves as an outside reader sees them.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "script/qs_xml.h"
#include "support/RaisedMessage.h"

namespace {

TEST(ScriptXML, PropReadsOnlyExactAttributesIgnoringNameCase) {
  struct Case {
    const char* text;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"a = \"x\"", "a", ""},                   // blanks around "=": not an attribute
      {"Name=\"v\" b=\"w\"", "NAME", "v"},      // name case ignored
      {"xa=\"1\" a=\"2\"", "a", "2"},           // only a whole name matches
      {"a=\"&amp;&lt;\"", "a", "&amp;&lt;"},    // named entities stay as written
      {"a=\"&#65;&quot;&#;\"", "a", "A\"&#;"},  // references and &quot; decode
      {"a=\"open", "a", "open"},                // a missing closing quote ends the text
  };
  for (const Case& c : cases) {
    TqsXMLItem item;
    item.Text = c.text;
    EXPECT_EQ(item.Prop(c.name), c.value) << c.text;
  }
}

TEST(ScriptXML, WrittenValuesReadBackUnchangedAfterSaveAndLoad) {
  const std::string values[] = {"say \"hi\"", "&amp;", "&#65;", "&quot;", "a<b>c\r\nd", "plain"};
  TqsXMLDocument document;
  document.Root().Name = "root";
  for (const std::string& value : values) {
    TqsXMLItem& item = document.Root().Add();
    item.Name = "v";
    item.SetProp("text", "old");
    item.SetProp("TEXT", value);  // replaces in place, whatever the case
    item.SetProp("other", "x");
    EXPECT_EQ(item.Prop("text"), value);
  }
  std::string saved = document.SaveToString();
  EXPECT_EQ(XmlLintComplaints(saved), "");
  TqsXMLDocument loaded;
  loaded.LoadFromString(saved);
  ASSERT_EQ(loaded.Root().Count(), int(std::size(values)));
  for (int i = 0; i < loaded.Root().Count(); ++i) {
    EXPECT_EQ(loaded.Root().Items(i).Prop("text"), values[i]);
    EXPECT_EQ(loaded.Root().Items(i).Text.find("TEXT=\""), 0u);
  }
}

TEST(ScriptXML, ItemOperationsKeepOneParent) {
  TqsXMLItem root;
  EXPECT_EQ(root.Find("a"), -1);
  TqsXMLItem& a = root.FindItem("a");  // grows the tree by an empty child
  EXPECT_EQ(root.Count(), 1);
  EXPECT_EQ(&root.FindItem("A"), &a);
  EXPECT_EQ(root.Count(), 1);

  TqsXMLItem& b = a.Add();
  b.Name = "b";
  b.Add().Name = "c";
  EXPECT_EQ(&b.Items(0).Root(), &root);
  root.InsertItem(0, b);  // moves from a to the front of root
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(root.Items(0).Name, "b");
  EXPECT_EQ(b.Parent(), &root);

  TqsXMLItem copy;
  copy.Assign(root);
  root.Items(0).Assign(root);  // from its own ancestor
  EXPECT_EQ(root.Items(0).Items(0).Name, "b");
  delete &root.Items(1);  // a child freed leaves its parent's list
  EXPECT_EQ(root.Count(), 1);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(0).Items(0).Name, "c");
}

TEST(ScriptXML, ReaderDropsTextAndRefusesOnlyBrokenStructure) {
  struct Case {
    std::string input;
    std::string saved;  // the document saved again, or the error
  };
  const std::string header = "<?xml version=\"1.0\"?>";
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "<a>";
  const Case cases[] = {
      {header + "<a x=\"1\">text<b/> more <c y=\"2\" /></a>",
       header + "<a x=\"1\"><b/><c y=\"2\"/></a>"},
      {header + "<!-- <x> -- --><A><!-- c --><b></b></a>", header + "<A><b/></A>"},
      {header + "<a><b>", header + "<a><b/></a>"},  // still open at the end: no error
      {header + "<a x  ><b/></a>", header + "<a x><b/></a>"},
      // With attributes, only their text ends an empty element: the name keeps its "/".
      {header + "<a/// n>", header + "<a/// n/>"},
      {header + "<a/// n/>", header + "<a/// n/>"},
      {header + "no element", header},
      {header + "< x=\"1\"/>", header},
      {header + "<a><b></c></a>", "Invalid file format"},
      {header + "</a>", "Invalid file format"},
      {"<a/>", "Invalid file format"},
      {header + "<a <b/></a>", "Invalid file format"},
      {header + "<a x=\"1\"", "Invalid file format"},
      {header + "<!-- open", "Invalid file format"},
      {header + deep, "Invalid file format"},  // nested deeper than any script document
  };
  for (const Case& c : cases) {
    std::string result = MessageOf<Exception>([&] {
      TqsXMLDocument document;
      document.LoadFromString(c.input);
      throw Exception(document.SaveToString());
    });
    EXPECT_EQ(result, c.saved) << c.input;
  }
}

TEST(ScriptXML, ReaderLeavesTheStreamAfterTheDocument) {
  TStringStream stream("<?xml?><a><b/></a>tail" + std::string(5000, 'x'));
  TqsXMLDocument document;
  document.LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), 18);
}

TEST(ScriptXML, IndentedOutput) {
  TqsXMLDocument document;
  document.IndentOutput = true;
  document.Root().Name = "a";
  document.Root().Text = " x=\"1\"";
  document.Root().Add().Name = "b";
  EXPECT_EQ(document.SaveToString(),
            "<?xml version=\"1.0\"?>\r\n<a x=\"1\">\r\n  <b/>\r\n</a>\r\n");
}

}  // namespace
