// The template serializer: how each property kind becomes an attribute and back, whole trees
// read and written again, PropData against an encoder of its own, and hostile templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "TemplateFixtures.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"
#include "support/TestTools.h"

using namespace report;

namespace {

class XMLSerializerTest : public testing::Test {
protected:
  static void SetUpTestSuite() { RegisterTemplateFixtures(); }
  TTplReport report{nullptr};

  TTplView* NewView(const std::string& name, TvdxComponent* parent = nullptr) {
    auto* view = new TTplView(parent ? parent : &report);
    view->SetName(name);
    return view;
  }

  std::string Save(TvdxComponent& root) {
    TStringStream stream("");
    TvdxXMLSerializer serializer(&stream);
    serializer.WriteComponentTree(&root, true, nullptr, false);
    return stream.DataString();
  }

  // Loads text into a fresh report and answers the load errors.
  std::string Load(TTplReport& into, const std::string& text) {
    TStringStream stream(text);
    TvdxXMLSerializer serializer(&stream);
    serializer.LookupRoot = &into;
    into.CurrentSerializer = &serializer;
    serializer.ReadComponentTree(&into, nullptr);
    into.CurrentSerializer = nullptr;
    return serializer.LoadErrors.Text();
  }
};

// Restores the decimal separator a test changed.
class DecimalSeparator {
public:
  explicit DecimalSeparator(char c) : FSaved(FormatSettings.DecimalSeparator) {
    FormatSettings.DecimalSeparator = c;
  }
  ~DecimalSeparator() { FormatSettings.DecimalSeparator = FSaved; }

private:
  char FSaved;
};

TEST_F(XMLSerializerTest, WritesEachKindByItsOmissionRule) {
  struct Case {
    const char* Name;
    std::function<void(TTplView&)> Set;
    bool SaveDefaults;
    std::function<void(TTplView&)> Ancestor;  // null: written without an ancestor
    std::string Expected;
  };
  const std::string base = R"( Left="0" Top="0" Data="" Font.Name="Arial" Lines.Text="" Text="")";
  const Case cases[] = {
      {"defaults: Tag 0, empty strings left out; float 0 and the list written", nullptr, false,
       nullptr, base},
      {"every ordinal and string value written with SaveDefaultValues", nullptr, true, nullptr,
       R"( Tag="0" Left="0" Top="0" Count="0" Letter="0" WideLetter="0" Style="0")"
       R"( Align="taTplLeft" Visible="True" Caption="" WideCaption="" Data="" Font.Name="Arial")"
       R"( Font.Size="10" Lines.Text="" Text="")"},
      {"values of every kind",
       [](TTplView& v) {
         v.SetTag(7);
         v.Count = -3;
         v.Letter = 'A';
         v.WideLetter = u'\u00e7';
         v.Style = TTplStyles{tsBold, tsUnderline};
         v.Align = taTplCenter;
         v.Visible = false;
         v.Caption = "a\"<b>\r\n\xe7";
         v.WideCaption = u"w";
         v.Data = 12;
         v.Font()->Size = 12;
         v.SetMemoText(u"x\r\ny\u00e7\r\n");
       },
       false, nullptr,
       R"( Tag="7" Left="0" Top="0" Count="-3" Letter="65" WideLetter="231" Style="5")"
       R"( Align="taTplCenter" Visible="False" Caption="a&#34;&#60;b&#62;&#13;&#10;&#231;")"
       R"( WideCaption="w" Data="12" Font.Name="Arial" Font.Size="12" Lines.Text="")"
       " Text=\"x&#13;&#10;y\xc3\xa7\""},
      {"a float within 0.000001 of the ancestor's is left out",
       [](TTplView& v) { v.SetLeft(5.0000005); }, false, [](TTplView& a) { a.SetLeft(5); }, ""},
      {"a float further off is written", [](TTplView& v) { v.SetLeft(5.00001); }, false,
       [](TTplView& a) { a.SetLeft(5); }, R"( Left="5,00001")"},
      {"equal to the ancestor: nothing; a lost reference: nil",
       [](TTplView& v) { v.Caption = "same"; }, false,
       [this](TTplView& a) {
         a.Caption = "same";
         a.SetLink(&a);
       },
       R"( Link="nil")"},
  };
  for (const Case& c : cases) {
    TTplView view(nullptr);
    if (c.Set) c.Set(view);
    TvdxXMLSerializer serializer(nullptr);
    serializer.LookupRoot = &report;
    serializer.SaveDefaultValues = c.SaveDefaults;
    std::unique_ptr<TTplView> ancestor;
    if (c.Ancestor) {
      ancestor = std::make_unique<TTplView>(nullptr);
      c.Ancestor(*ancestor);
    }
    EXPECT_EQ(serializer.ObjectToAttributes(&view, "", ancestor.get()), c.Expected) << c.Name;
  }
}

TEST_F(XMLSerializerTest, ReadsEachKindAndDecimalsUnderEitherSeparator) {
  for (char separator : {',', '.'}) {
    DecimalSeparator locale(separator);
    for (const char* left : {"12,5", "12.5"}) {
      TTplView view(nullptr);
      TvdxXMLSerializer serializer(nullptr);
      serializer.AttributesToObject(std::string(" Left=\"") + left +
                                        R"(" Count="4" Align="2" Visible="False" Style="3")"
                                        R"( Caption="&#231;&#13;&#10;x" Font.Size="9")"
                                        R"( Lines.Text="a&#13;&#10;b" Text="m&#13;&#10;)"
                                        "\xc3\xa7\" Data=\"v\" Name=\"Ignored\"",
                                    &view);
      EXPECT_DOUBLE_EQ(view.Left(), 12.5) << left << " under " << separator;
      EXPECT_EQ(view.Count, 4);
      EXPECT_EQ(view.Align, taTplCenter);
      EXPECT_FALSE(view.Visible);
      EXPECT_EQ(view.Style, (TTplStyles{tsBold, tsItalic}));
      EXPECT_EQ(view.Caption, "\xe7\r\nx");
      EXPECT_EQ(view.Font()->Size, 9);
      EXPECT_EQ(view.Lines()->Count(), 2);
      EXPECT_EQ(view.Lines()->Get(1), "b");
      EXPECT_EQ(view.Memo, u"m\r\n\u00e7");
      EXPECT_EQ(VarToStr(view.Data), "v");
      EXPECT_EQ(view.Name(), "");
      EXPECT_EQ(serializer.LoadErrors.Count(), 0);
    }
  }
}

TEST_F(XMLSerializerTest, ParsesShortKeysBadValuesAndATrailingWord) {
  TTplView view(nullptr);
  TvdxXMLSerializer serializer(nullptr);
  serializer.AttributesToObject(
      R"(l="1,5" t="2" w="3" h="4" Count="x" Align="taTplRight" Unknown="1" Font.Bad.Size="1")"
      R"( Caption="ok" Visible)",
      &view);
  EXPECT_EQ(view.Left(), 1.5);
  EXPECT_EQ(view.Height(), 4);
  EXPECT_EQ(view.Align, taTplRight);
  EXPECT_EQ(view.Caption, "ok");
  EXPECT_TRUE(view.Visible);
  EXPECT_EQ(serializer.LoadErrors.Text(), "TTplView.Count: 'x' is not a valid integer value\r\n");
  serializer.AttributesToObject(R"(u="&#13;)"
                                "\xc3\xa7\"",
                                &view);
  EXPECT_EQ(view.Memo, u"\r\u00e7");
  serializer.AttributesToObject("x=\"\xe7\"", &view);
  EXPECT_EQ(view.Memo, u"\u00e7");
}

TEST_F(XMLSerializerTest, ReadsComponentText) {
  TvdxXMLSerializer serializer(nullptr);
  EXPECT_EQ(serializer.ReadComponentText(&report, "", false), nullptr);
  EXPECT_EQ(serializer.ReadComponentText(&report, "   ", false), nullptr);
  auto* view = dynamic_cast<TTplView*>(
      serializer.ReadComponentText(&report, R"(TTplView Left="10")", false));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Left(), 10);
  EXPECT_TRUE(view->WasLoaded);
  EXPECT_FALSE(view->IsLoading());
  EXPECT_EQ(view->Parent(), &report);
  EXPECT_EQ(serializer.WriteComponentText(view),
            R"(TTplView Left="10" Top="0" Data="" Font.Name="Arial" Lines.Text="" Text="")");
}

// A line taken apart once and read with more attributes makes the object, and the errors, that
// the joined text makes: plain properties, dotted ones, memo text, a bad value, a later value.
TEST_F(XMLSerializerTest, AComponentLineReadsAsItsJoinedText) {
  const std::string line = R"(TTplView Left="10" Top="y" Font.Name="Courier" Text="a" Count="x")";
  const std::string more = R"(u="b&#13;c" Left="12" Data="d")";
  TvdxXMLSerializer joined(nullptr);
  TComponent* expected = joined.ReadComponentText(&report, line + " " + more, true);
  TvdxXMLSerializer parted(nullptr);
  const TvdxComponentLine parsed = TvdxXMLSerializer::ParseComponentText(line);
  EXPECT_EQ(parsed.Class, TTplView::StaticClass());
  ASSERT_EQ(parsed.Attributes.size(), 5u);
  EXPECT_NE(parsed.Attributes[0].Property, nullptr);
  EXPECT_EQ(parsed.Attributes[0].Number, 10.0);
  // A number that does not read is kept as text, to raise when applied.
  EXPECT_NE(parsed.Attributes[1].Property, nullptr);
  EXPECT_FALSE(parsed.Attributes[1].Number.has_value());
  EXPECT_EQ(parsed.Attributes[2].Property, nullptr);
  EXPECT_EQ(parsed.Attributes[3].Property, nullptr);
  TComponent* made = parted.ReadComponentLine(&report, parsed, more, true);
  ASSERT_NE(made, nullptr);
  auto* view = dynamic_cast<TTplView*>(made);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Left(), 12);
  EXPECT_EQ(view->Memo, u"b\rc");
  EXPECT_EQ(parted.WriteComponentText(made), joined.WriteComponentText(expected));
  EXPECT_EQ(parted.LoadErrors.Text(), joined.LoadErrors.Text());
  EXPECT_NE(parted.LoadErrors.Text(), "");
  EXPECT_EQ(
      parted.ReadComponentLine(&report, TvdxXMLSerializer::ParseComponentText("  "), more, true),
      nullptr);
}

// A line that leaves its memo text to the object it was written from holds no copy of it: read,
// it gives the text that object holds then, as the attribute would read back, unless the later
// attributes give a text of their own.
TEST_F(XMLSerializerTest, AComponentLineLeavesItsMemoTextToItsObject) {
  TTplView* source = NewView("Source");
  source->Caption = "kept";
  source->SetMemoText(u"first");
  const TvdxComponentLine line = TvdxXMLSerializer::ComponentLineOf(source);
  EXPECT_EQ(line.TextFrom, source);
  const auto text = std::find_if(line.Attributes.begin(), line.Attributes.end(),
                                 [](const TvdxComponentAttribute& a) { return a.Name == "Text"; });
  ASSERT_NE(text, line.Attributes.end());
  EXPECT_EQ(text->Value, "");

  source->SetMemoText(u"Tom &quot;T&quot; & Co\r\nline 2");
  TvdxXMLSerializer serializer(nullptr);
  auto* made = dynamic_cast<TTplView*>(serializer.ReadComponentLine(&report, line, "", true));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Caption, "kept");
  EXPECT_EQ(made->Memo, u"Tom \"T\" & Co\r\nline 2");
  made = dynamic_cast<TTplView*>(serializer.ReadComponentLine(&report, line, R"(u="own")", true));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Memo, u"own");
}

TEST_F(XMLSerializerTest, UnknownClassSkipsItsSubtreeAndUnknownReferencesStayUnset) {
  TTplReport loaded(nullptr);
  const std::string errors = Load(loaded, R"(<?xml version="1.0" encoding="utf-8"?>
<TTplReport>
  <TNoSuch Name="Ghost">
    <TTplView Name="Child"/>
  </TNoSuch>
  <TTplFont Name="NotAComponent"/>
  <TTplView Name="View1" Link="Nowhere" Left="3"/>
  <inherited Name="FromAncestor"/>
</TTplReport>
)");
  EXPECT_EQ(errors, "Cannot find class TNoSuch\r\nCannot find class TTplFont\r\n");
  ASSERT_EQ(loaded.Objects().size(), 1u);
  auto* view = dynamic_cast<TTplView*>(loaded.Objects()[0]);
  EXPECT_EQ(view->Name(), "View1");
  EXPECT_EQ(view->Link(), nullptr);
  EXPECT_EQ(view->Left(), 3);
  EXPECT_TRUE(view->WasLoaded);
}

// An element whose name the report has already (in any case), from before the read or from an
// element read before, reads into that object again; a reference finds the object of its name.
// The report's names are looked up in an index while the template is read, which must follow
// every name given during the read as the walk it stands in for did.
TEST_F(XMLSerializerTest, ANameReadAgainReadsIntoItsObjectAndReferencesFindIt) {
  TTplReport loaded(nullptr);
  auto* old = new TTplView(&loaded);
  old->SetName("Old");
  const std::string errors = Load(loaded, R"(<?xml version="1.0" encoding="utf-8"?>
<TTplReport>
  <TTplView Name="View1" Left="1">
    <TTplView Name="VIEW1" Top="2"/>
  </TTplView>
  <TTplView Name="OLD" Left="3"/>
  <TTplView Name="View2" Link="view1"/>
  <TTplView Name="View3" Link="Old"/>
</TTplReport>
)");
  EXPECT_EQ(errors, "");
  EXPECT_EQ(loaded.AllObjects().size(), 4u);
  auto* view1 = dynamic_cast<TTplView*>(loaded.FindObject("view1"));
  ASSERT_NE(view1, nullptr);
  EXPECT_EQ(view1->Left(), 1);
  EXPECT_EQ(view1->Top(), 2);
  EXPECT_EQ(old->Left(), 3);
  EXPECT_EQ(dynamic_cast<TTplView*>(loaded.FindObject("View2"))->Link(), view1);
  EXPECT_EQ(dynamic_cast<TTplView*>(loaded.FindObject("View3"))->Link(), old);
  // After the read the names are checked by the walk again.
  EXPECT_THROW(view1->SetName("VIEW2"), EDuplicateName);
}

TEST_F(XMLSerializerTest, TreeSavedLoadedAndSavedAgainIsTheSame) {
  TTplView* a = NewView("Memo1");
  a->Caption = "ca\xe7\xe3o";
  a->SetLeft(12.5);
  a->SetMemoText(u"linha 1\r\na\u00e7\u00e3o");
  a->Lines()->SetText("one\r\ntwo\r\n");
  a->Wide.SetText(u"w\u00e71\r\nw2");
  TTplView* b = NewView("Inner", a);
  b->SetLink(a);
  b->Data = 3.5;
  auto* item = static_cast<TTplItem*>(report.Items.Add());
  item->Caption = "it\xe7";
  item->Value = 4;
  const std::string first = Save(report);

  TTplReport loaded(nullptr);
  EXPECT_EQ(Load(loaded, first), "");
  const std::string second = Save(loaded);
  EXPECT_EQ(first, second);

  auto* memo = dynamic_cast<TTplView*>(loaded.FindObject("memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Caption, "ca\xe7\xe3o");
  EXPECT_EQ(memo->Wide.Text(), u"w\u00e71\r\nw2\r\n");
  auto* inner = dynamic_cast<TTplView*>(loaded.FindObject("Inner"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Parent(), memo);
  EXPECT_EQ(inner->Link(), memo);
  ASSERT_EQ(loaded.Items.Count(), 1);
  EXPECT_EQ(static_cast<TTplItem*>(loaded.Items.Items(0))->Caption, "it\xe7");

  const std::string file = NewTempFileNameIn("");
  std::ofstream(file, std::ios::binary) << first;
  int status = -1;
  EXPECT_EQ(RunTool("xmllint --noout " + file, status), "");
  EXPECT_EQ(status, 0);
  std::remove(file.c_str());
}

// The platform's property stream, written here by hand: a name and a typed value.
std::string Str(const std::string& s) { return std::string(1, char(s.size())) + s; }
std::string Hex(const std::string& bytes) {
  TStringStream stream(bytes);
  return StreamToHex(stream);
}

TEST_F(XMLSerializerTest, PropDataDecodesListsAndBothCollectionForms) {
  const std::string wide =
      Str("UTF8") + "\x01" + "\x06" + Str("a\xc3\xa7") + "\x06" + Str("b") + std::string(1, '\0');
  const std::string platformForm = Str("Items") + "\x0e\x01" + Str("Caption") + "\x06" +
                                   Str("x\x01\x67") + Str("Value") + "\x02\x05" +
                                   std::string(2, '\0');
  const std::string listForm =
      Str("Items") + "\x01\x01\x06" + Str(R"( Caption="y" Value="6")") + std::string(2, '\0');
  TTplView view(nullptr);
  TvdxXMLSerializer serializer(nullptr);
  serializer.LookupRoot = &report;
  serializer.AttributesToObject("PropData=\"" + Hex(wide) + "\"", &view);
  EXPECT_EQ(view.Wide.Text(), u"a\u00e7\r\nb\r\n");
  serializer.AttributesToObject("PropData=\"" + Hex(platformForm) + "\"", &report);
  ASSERT_EQ(report.Items.Count(), 1);
  EXPECT_EQ(static_cast<TTplItem*>(report.Items.Items(0))->Caption, "x\xe7");
  EXPECT_EQ(static_cast<TTplItem*>(report.Items.Items(0))->Value, 5);
  serializer.AttributesToObject("PropData=\"" + Hex(listForm) + "\"", &report);
  ASSERT_EQ(report.Items.Count(), 1);
  EXPECT_EQ(static_cast<TTplItem*>(report.Items.Items(0))->Caption, "y");
  EXPECT_EQ(static_cast<TTplItem*>(report.Items.Items(0))->Value, 6);
  EXPECT_EQ(serializer.LoadErrors.Count(), 0);

  TvdxXMLSerializer writer(nullptr);
  writer.LookupRoot = &report;
  const std::string written = writer.ObjectToAttributes(&view, "", nullptr);
  EXPECT_EQ(written.substr(written.find(" PropData")), " PropData=\"" + Hex(wide) + "\"");
}

TEST_F(XMLSerializerTest, BadPropDataIsReportedWithTheObjectAndKeepsWhatWasRead) {
  struct Case {
    std::string PropData;
    std::string Error;
  };
  const std::string good = Str("UTF8") + "\x01\x06" + Str("kept") + std::string(1, '\0');
  const Case cases[] = {
      {"ABC", "V.PropData: Invalid stream format"},
      {"ZZ", "V.PropData: Invalid stream format"},
      {Hex(good + Str("Nope") + "\x02\x01"), "V.Nope: Property Nope does not exist"},
      {Hex(good + Str("UTF8") + "\x01\x06\xff" + "ab"), "V.UTF8: Stream read error"},
  };
  for (const Case& c : cases) {
    TTplView* view = NewView("V");
    TvdxXMLSerializer serializer(nullptr);
    serializer.LookupRoot = &report;
    serializer.AttributesToObject(R"(Caption="before" PropData=")" + c.PropData + R"(" Count="2")",
                                  view);
    EXPECT_EQ(serializer.LoadErrors.Text(), c.Error + "\r\n") << c.PropData;
    EXPECT_EQ(view->Caption, "before");
    EXPECT_EQ(view->Count, 2);
    delete view;
  }
}

}  // namespace
