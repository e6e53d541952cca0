// Binary property streams: the bytes of each value type, whole property lists written and read
// back (sub-objects, string lists, collections, references fixed up afterwards, defined
// properties), defaults left out, and damaged streams ending in exceptions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Fixtures.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Filer.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string Written(const std::function<void(TWriter&)>& write) {
  TStringStream stream;
  TWriter writer(stream);
  write(writer);
  return stream.DataString();
}

std::string PropertiesOf(const TPersistent& instance, TComponent* root = nullptr) {
  return Written([&](TWriter& writer) {
    writer.SetRoot(root);
    writer.WriteProperties(&instance);
  });
}

// Reads every property in bytes into instance; references are fixed up against root.
void ReadAll(const std::string& bytes, TPersistent& instance, TComponent* root = nullptr) {
  TStringStream stream(bytes);
  TReader reader(stream);
  reader.SetRoot(root);
  while (stream.Position() < stream.Size()) reader.ReadProperty(&instance);
  reader.FixupReferences();
}

}  // namespace

TEST(Filer, ValueBytesOfEachType) {
  struct Case {
    const char* what;
    std::function<void(TWriter&)> write;
    const char* hex;
  };
  const Case cases[] = {
      {"null", [](TWriter& w) { w.WriteVariant(Null()); }, "00"},
      {"list",
       [](TWriter& w) {
         w.WriteListBegin();
         w.WriteListEnd();
       },
       "01 00"},
      {"int8", [](TWriter& w) { w.WriteInteger(-5); }, "02 FB"},
      {"int16", [](TWriter& w) { w.WriteInteger(300); }, "03 2C 01"},
      {"int32", [](TWriter& w) { w.WriteInteger(-70000); }, "04 90 EE FE FF"},
      {"extended", [](TWriter& w) { w.WriteFloat(1.5); }, "05 00 00 00 00 00 00 00 C0 FF 3F"},
      {"extended negative", [](TWriter& w) { w.WriteFloat(-0.1); },
       "05 00 D0 CC CC CC CC CC CC FB BF"},
      {"string", [](TWriter& w) { w.WriteString("ab"); }, "06 02 61 62"},
      {"ident", [](TWriter& w) { w.WriteIdent("poLandscape"); },
       "07 0B 70 6F 4C 61 6E 64 73 63 61 70 65"},
      {"false", [](TWriter& w) { w.WriteBoolean(false); }, "08"},
      {"true as ident", [](TWriter& w) { w.WriteIdent("TRUE"); }, "09"},
      {"set", [](TWriter& w) { w.WriteSet(EnumTypeInfo(fsBold), 0b101); },
       "0B 06 66 73 42 6F 6C 64 0B 66 73 55 6E 64 65 72 6C 69 6E 65 00"},
      {"nil", [](TWriter& w) { w.WriteVariant(Variant()); }, "0D"},
      {"single", [](TWriter& w) { w.WriteSingle(1.0f); }, "0F 00 00 80 3F"},
      {"currency", [](TWriter& w) { w.WriteCurrency(Currency::FromRaw(15000)); },
       "10 98 3A 00 00 00 00 00 00"},
      {"date", [](TWriter& w) { w.WriteDate(2.0); }, "11 00 00 00 00 00 00 00 40"},
      {"wide string", [](TWriter& w) { w.WriteWideString(u"\u65E5"); }, "12 01 00 00 00 E5 65"},
      {"int64", [](TWriter& w) { w.WriteInteger(int64_t(1) << 32); }, "13 00 00 00 00 01 00 00 00"},
      {"UTF-8 string", [](TWriter& w) { w.WriteWideString(u"\u00E7a"); },
       "14 03 00 00 00 C3 A7 61"},
      {"double", [](TWriter& w) { w.WriteDouble(-2.0); }, "15 00 00 00 00 00 00 00 C0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(Written(c.write)), c.hex);
  }
  std::string longString = Written([](TWriter& w) { w.WriteString(std::string(300, 'x')); });
  EXPECT_EQ(Hex(longString.substr(0, 5)), "0C 2C 01 00 00");
  EXPECT_EQ(longString.size(), 305u);
}

TEST(Filer, ValuesReadBackAsWritten) {
  TStringStream stream;
  TWriter writer(stream);
  const double doubles[] = {0.0,
                            1.5,
                            -0.1,
                            3.141592653589793,
                            1e-310,
                            1.7976931348623157e308,
                            std::numeric_limits<double>::infinity()};
  for (double d : doubles) writer.WriteFloat(d);
  for (int64_t i : {int64_t(0), int64_t(-128), int64_t(32767), int64_t(INT32_MIN), INT64_MAX})
    writer.WriteInteger(i);
  writer.WriteString(std::string(256, 'y'));
  writer.WriteWideString(u"\u65E5\u672C");
  writer.WriteWideString(u"caf\u00E9");
  writer.WriteChar('\xE7');
  writer.WriteWideChar(u'\u20AC');
  writer.WriteSingle(0.25f);
  writer.WriteCurrency(Currency::FromRaw(-1));
  writer.WriteDate(45000.25);
  writer.WriteDouble(1e-3);
  writer.WriteSet(EnumTypeInfo(fsBold), 0b1010);
  writer.WriteIdent("nil");
  writer.WriteVariant(Variant(u"w"));

  stream.SetPosition(0);
  TReader reader(stream);
  for (double d : doubles) EXPECT_EQ(reader.ReadFloat(), d);
  for (int64_t i : {int64_t(0), int64_t(-128), int64_t(32767), int64_t(INT32_MIN), INT64_MAX})
    EXPECT_EQ(reader.ReadInt64(), i);
  EXPECT_EQ(reader.ReadString(), std::string(256, 'y'));
  EXPECT_EQ(reader.NextValue(), vaWString);
  EXPECT_EQ(reader.ReadWideString(), u"\u65E5\u672C");
  EXPECT_EQ(reader.NextValue(), vaUTF8String);
  EXPECT_EQ(reader.ReadString(), "caf\xE9");
  EXPECT_EQ(reader.ReadChar(), '\xE7');
  EXPECT_EQ(reader.ReadWideChar(), u'\u20AC');
  EXPECT_EQ(reader.ReadSingle(), 0.25f);
  EXPECT_EQ(reader.ReadCurrency().Raw(), -1);
  EXPECT_EQ(reader.ReadDate(), 45000.25);
  EXPECT_EQ(reader.ReadFloat(), 1e-3);
  EXPECT_EQ(reader.ReadSet(EnumTypeInfo(fsBold)), 0b1010u);
  EXPECT_EQ(reader.ReadIdent(), "nil");
  Variant v = reader.ReadVariant();
  EXPECT_EQ(VarType(v), varOleStr);
  EXPECT_EQ(stream.Position(), stream.Size());

  TStringStream nan;
  TWriter(nan).WriteFloat(std::numeric_limits<double>::quiet_NaN());
  nan.SetPosition(0);
  EXPECT_TRUE(std::isnan(TReader(nan).ReadFloat()));
}

TEST(Filer, SinglePropertiesByteForByte) {
  TTestView view(nullptr);
  view.Count = 5;
  view.SetCaption("Hi");
  auto* item = static_cast<TTestItem*>(view.FItems->Add());
  item->Caption = "A";
  item->Value = 1;
  auto write = [&](const char* name) {
    return Hex(Written([&](TWriter& w) { w.WriteProperty(&view, GetPropInfo(&view, name)); }));
  };
  EXPECT_EQ(write("Count"), "05 43 6F 75 6E 74 02 05");
  EXPECT_EQ(write("Caption"), "07 43 61 70 74 69 6F 6E 06 02 48 69");
  EXPECT_EQ(write("Items"),
            "05 49 74 65 6D 73 0E 01 07 43 61 70 74 69 6F 6E 06 01 41 05 56 61 6C 75 65 02 01 00 "
            "00");
  EXPECT_EQ(write("Enabled"), "");  // the default
  view.Enabled = false;
  EXPECT_EQ(write("Enabled"), "07 45 6E 61 62 6C 65 64 08");
}

TEST(Filer, DefaultsAndUnstoredPropertiesAreLeftOut) {
  TTestView view(nullptr);
  view.SetName("View1");
  std::string bytes = PropertiesOf(view);
  // Only the sub-objects' values without defaults remain: Font.Name, Font.Size, Frame.Width.
  EXPECT_EQ(bytes.find("View1"), std::string::npos);
  for (const char* name : {"Tag", "Count", "Enabled", "Alignment", "Options", "Ratio", "Caption",
                           "Hint", "Lines", "Items", "Link", "Extra", "Blob", "Frame.Typ"})
    EXPECT_EQ(bytes.find(name), std::string::npos) << name;
  TTestView copy(nullptr);
  copy.Font()->Name = "";
  ReadAll(bytes, copy);
  EXPECT_EQ(copy.Font()->Name, "Arial");
  EXPECT_EQ(copy.FFrame->Width, 1.0);
}

TEST(Filer, WholePropertyListRoundTrip) {
  TComponent root(nullptr);
  auto* view = new TTestView(&root);
  auto* target = new TTestView(&root);
  target->SetName("Target");
  view->SetTag(-3);
  view->Count = 100000;
  view->Big = int64_t(1) << 40;
  view->Ratio = -2.5;
  view->Scale = 0.125f;
  view->Price = Currency::FromRaw(12345678);
  view->Stamp = 45000.75;
  view->SetCaption(std::string(400, 'c'));
  view->WideCaption = u"\u0391\u03B2";
  view->Letter = 'L';
  view->WideLetter = u'\u00D1';
  view->Enabled = false;
  view->Alignment = taCenter;
  view->Options = {fsItalic, fsStrikeOut};
  view->Data = Variant("data");
  view->FHint = "hint";
  view->Font()->Name = "Courier";
  view->Font()->Style = {fsBold};
  view->FFrame->Typ = 9;
  view->Lines()->Add("one");
  view->Lines()->Add("two");
  static_cast<TTestItem*>(view->FItems->Add())->Caption = "first";
  static_cast<TTestItem*>(view->FItems->Add())->Value = 2;
  view->SetLink(target);
  view->Extra = {1, -1000, 70000};
  view->Blob = std::string("\0\x01\xFF", 3);
  std::string bytes = PropertiesOf(*view, &root);

  TComponent root2(nullptr);
  auto* copy = new TTestView(&root2);
  ReadAll(bytes, *copy, &root2);
  EXPECT_EQ(copy->Link(), nullptr);  // no component of that name yet
  for (const TPropInfo* prop : GetPropList(view, tkAny, false)) {
    if (prop->Kind() == tkClass || prop->Kind() == tkMethod) continue;
    SCOPED_TRACE(prop->Name());
    EXPECT_TRUE(GetPropValue(copy, prop) == GetPropValue(view, prop));
  }
  EXPECT_EQ(copy->Font()->Name, "Courier");
  EXPECT_EQ(copy->Font()->Style, (TTestFontStyles{fsBold}));
  EXPECT_EQ(copy->FFrame->Typ, 9);
  EXPECT_EQ(copy->Lines()->Text(), "one\r\ntwo\r\n");
  ASSERT_EQ(copy->FItems->Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(copy->FItems->Items(0))->Caption, "first");
  EXPECT_EQ(static_cast<TTestItem*>(copy->FItems->Items(1))->Value, 2);
  EXPECT_EQ(copy->Extra, view->Extra);
  EXPECT_EQ(copy->Blob, view->Blob);
}

// The reference names a component that exists only once the whole tree has been created.
TEST(Filer, ComponentReferenceIsResolvedAfterTheTreeIsCreated) {
  TComponent source(nullptr);
  auto* a = new TTestView(&source);
  auto* b = new TTestView(&source);
  b->SetName("B");
  a->SetLink(b);
  std::string bytes = PropertiesOf(*a, &source);
  EXPECT_NE(Hex(bytes).find("07 01 42"), std::string::npos);  // vaIdent "B"

  TComponent root(nullptr);
  auto* readA = new TTestView(&root);
  TStringStream stream(bytes);
  TReader reader(stream);
  reader.SetRoot(&root);
  while (stream.Position() < stream.Size()) reader.ReadProperty(readA);
  EXPECT_EQ(readA->Link(), nullptr);
  auto* readB = new TTestView(&root);
  readB->SetName("b");
  reader.FixupReferences();
  EXPECT_EQ(readA->Link(), readB);
}

TEST(Filer, DefinedPropertiesAloneMakePropData) {
  TTestView view(nullptr);
  view.Extra = {7};
  view.Count = 3;
  std::string bytes = Written([&](TWriter& w) { view.DefineProperties(w); });
  EXPECT_EQ(Hex(bytes), "05 45 78 74 72 61 01 02 07 00");
  TTestView copy(nullptr);
  ReadAll(bytes, copy);
  EXPECT_EQ(copy.Extra, std::vector<int32_t>{7});
  EXPECT_EQ(copy.Count, 0);
}

TEST(Filer, UnknownPropertyIsSkippedAndReported) {
  std::string bytes = Written([](TWriter& w) {
    w.WritePropName("Nope");
    w.WriteListBegin();
    w.WriteString("x");
    w.WriteListEnd();
    w.WritePropName("Count");
    w.WriteInteger(4);
  });
  TTestView view(nullptr);
  TStringStream stream(bytes);
  TReader reader(stream);
  EXPECT_EQ(MessageOf([&] { reader.ReadProperty(&view); }), "Property Nope does not exist");
  reader.ReadProperty(&view);
  EXPECT_EQ(view.Count, 4);
}

TEST(Filer, DamagedStreamsRaiseErrors) {
  auto frame = [](const std::string& value) {
    return Written([](TWriter& w) { w.WritePropName("Count"); }) + value;
  };
  std::string deep(5000, '\x01');
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"truncated name",
       std::string("\x05"
                   "Cou",
                   4),
       "Stream read error"},
      {"truncated value", frame(std::string("\x04\x01\x02", 3)), "Stream read error"},
      {"unknown value code", frame("\x40"), "Invalid property value"},
      {"string for integer", frame(std::string("\x06\x01x", 3)), "Invalid property value"},
      {"integer beyond 32 bits", frame(std::string("\x13\0\0\0\0\1\0\0\0", 9)),
       "Invalid property value"},
      {"huge long string", Written([](TWriter& w) {
                             w.WritePropName("Caption");
                           }) + std::string("\x0C\xFF\xFF\xFF\x7F", 5),
       "Stream read error"},
      {"negative length", Written([](TWriter& w) {
                            w.WritePropName("Caption");
                          }) + std::string("\x0C\xFF\xFF\xFF\xFF", 5),
       "Invalid property value"},
      {"unknown enumeration", Written([](TWriter& w) {
         w.WritePropName("Alignment");
         w.WriteIdent("taNowhere");
       }),
       "Invalid property value"},
      {"unknown set element", Written([](TWriter& w) {
         w.WritePropName("Options");
         w.WriteValue(vaSet);
         w.WriteStr("fsHuge");
         w.WriteStr("");
       }),
       "Invalid property value"},
      {"extended beyond double", Written([](TWriter& w) {
                                   w.WritePropName("Ratio");
                                 }) + std::string("\x05\0\0\0\0\0\0\0\x80\xFE\x7F", 11),
       "Invalid property value"},
      {"nested lists", Written([](TWriter& w) { w.WritePropName("Nope"); }) + deep,
       "Invalid stream format"},
      {"path through a value", Written([](TWriter& w) {
         w.WritePropName("Count.Size");
         w.WriteInteger(1);
       }),
       "Invalid property path"},
      {"reference to a sub-object", Written([](TWriter& w) {
         w.WritePropName("Font");
         w.WriteIdent("Other");
       }),
       "Invalid property value"},
      {"binary expected", Written([](TWriter& w) {
         w.WritePropName("Blob");
         w.WriteInteger(1);
       }),
       "Invalid property value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestView view(nullptr);
    EXPECT_EQ(MessageOf([&] { ReadAll(c.bytes, view); }), c.message);
  }
}
