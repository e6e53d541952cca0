// The class-library binding run through PascalScript: string lists, lists, streams, components
// and the XML tree as a template's script uses them, the errors a bad script meets, and the files
// it writes read back by outside programs.
#include <gtest/gtest.h>

#include <string>

#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "script/qs_classes.h"
#include "script/qs_script.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

namespace {

class ScriptClassesBinding : public ScriptFunctionTest {
protected:
  TScratchFolder Folder;
};

struct TScriptCase {
  const char* Name;
  const char* Declarations;
  const char* Body;
  const char* Expected;
};

TEST_F(ScriptClassesBinding, MembersDoWhatTheClassLibraryDoes) {
  const TScriptCase cases[] = {
      {"string list lines", "var l: TStringList;",
       "l := TStringList.Create; l.Add('a'); l.Add('b'); l.Strings[0] := 'z';\n"
       "Result := IntToStr(l.Count) + l.Strings[1] + l[0];",
       "2bz"},
      {"a line that is no text is added as its text", "var l: TStringList; v: Variant;",
       "l := TStringList.Create; v := 12; l.Add(v); v := True; l.Add(v);\n"
       "Result := l[0] + '|' + l[1];",
       "12|True"},
      {"values then names", "var l: TStringList;",
       "l := TStringList.Create; l.Values['k'] := 'v'; Result := l[0] + '|' + l.Names[0];",
       "k=v|k"},
      {"list add answers the index", "var t: TList; o: TObject;",
       "t := TList.Create; o := TObject.Create; Result := IntToStr(t.Add(o)) + IntToStr(t.Add(o));",
       "01"},
      {"sorted turns on sorting, find sets its var", "var l: TStringList; i: Integer;",
       "l := TStringList.Create; l.Add('c'); l.Add('a'); l.Add('b'); l.Sorted := True; i := -1;\n"
       "if l.Find('b', i) then Result := IntToStr(i) + ':' + l.CommaText;",
       "1:a,b,c"},
      {"short read", "var m: TMemoryStream; s: String; n: Integer;",
       "m := TMemoryStream.Create; m.Write('0123456789', 10); m.Position := 6;\n"
       "n := m.Read(s, 2000000000); Result := IntToStr(n) + ':' + s;",
       "4:6789"},
      {"negative read count reads nothing", "var m: TMemoryStream; s: String; n: Integer;",
       "m := TMemoryStream.Create; m.Write('abc', 3); m.Position := 0; s := 'old';\n"
       "n := m.Read(s, -5); Result := IntToStr(n) + ':' + s + ':' + IntToStr(m.Position);",
       "0::0"},
      {"write takes the buffer's bytes only", "var m: TMemoryStream;",
       "m := TMemoryStream.Create; Result := IntToStr(m.Write('abc', 1000)) + IntToStr(m.Size);",
       "33"},
      {"seek and copy", "var a, b: TMemoryStream; s: String;",
       "a := TMemoryStream.Create; a.Write('hello', 5); a.Seek(1, soFromBeginning);\n"
       "b := TMemoryStream.Create; b.CopyFrom(a, 3); b.Seek(-2, soFromEnd); b.Read(s, 9);\n"
       "Result := s;",
       "ll"},
      {"fmCreate", "", "Result := fmCreate;", "65535"},
      {"duplicates", "var l: TStringList; r: String;",
       "l := TStringList.Create; l.Sorted := True; l.Add('a'); l.Add('a'); r := "
       "IntToStr(l.Count);\n"
       "l.Duplicates := dupAccept; l.Add('a'); Result := r + IntToStr(l.Count) + "
       "IntToStr(l.Duplicates);\n"
       "l.Duplicates := dupError; Result := Result + IntToStr(l.Duplicates);",
       "1212"},
      {"objects", "var l, o: TStringList;",
       "l := TStringList.Create; o := TStringList.Create; l.AddObject('x', o);\n"
       "Result := l.Objects[0].ClassName + IntToStr(l.IndexOfObject(o));",
       "TStringList0"},
      {"objects freed while a string list holds them read nil", "var l, o: TStringList;",
       "l := TStringList.Create; o := TStringList.Create; l.AddObject('x', o); o.Free;\n"
       "if l.Objects[0] = nil then Result := 'nil';",
       "nil"},
      {"string list made through the strings' constructor", "",
       "Result := TStringList.Create.ClassName;", "TStringList"},
      {"component owner", "var a, b: TComponent;",
       "a := TComponent.Create(nil); a.Name := 'Dono'; b := TComponent.Create(a);\n"
       "Result := b.Owner.Name;",
       "Dono"},
      {"one member read on two lists in turn, then on one freed",
       "var a, b: TStringList; i: Integer;",
       "a := TStringList.Create; b := TStringList.Create; a.Add('a'); b.Add('b'); Result := '';\n"
       "for i := 1 to 2 do Result := Result + a[0] + b[0] + a[0];\n"
       "a.Free; try Result := Result + a[0] except Result := Result + '!' end;",
       "abaaba!"},
      {"free twice does nothing", "var o: TStringList;",
       "o := TStringList.Create; o.Free; o.Free; Result := 'ok';", "ok"},
      {"freed objects leave nil items", "var t: TList; o: TStringList;",
       "t := TList.Create; o := TStringList.Create; t.Add(o); t.Add(t); o.Free;\n"
       "Result := IntToStr(t.Count) + IntToStr(t.IndexOf(nil)) + IntToStr(t.Remove(t));",
       "201"},
      {"assign copies lines", "var a, b: TStringList;",
       "a := TStringList.Create; a.Text := 'x' + #13#10 + 'y'; b := TStringList.Create;\n"
       "b.Assign(a); Result := b.CommaText;",
       "x,y"},
      {"xml items", "var i: TqsXMLItem;",
       "i := TqsXMLItem.Create; i.Name := 'top'; i.Add.Name := 'a'; i.FindItem('b').Data := 7;\n"
       "Result := IntToStr(i.Count) + IntToStr(i.Find('b')) + IntToStr(i[1].Data) + "
       "i[1].Parent.Name + i[0].Root.Name;",
       "217toptop"},
  };
  for (const TScriptCase& c : cases) {
    try {
      EXPECT_EQ(Run(c.Declarations, c.Body).AsString(), c.Expected) << c.Name;
    } catch (const Exception& e) {
      ADD_FAILURE() << c.Name << ": " << e.Message();
    }
  }
}

// The members the cases above leave out, each reached once: edits of string lists and lists,
// lines and XML trees through memory streams, a memory stream through a file.
TEST_F(ScriptClassesBinding, EditsAndStreamsThroughTheRemainingMembers) {
  const TScriptCase cases[] = {
      {"string list edits", "var l: TStringList;",
       "l := TStringList.Create; l.Add('b'); l.Insert(0, 'a'); l.Add('k=v'); l.Move(2, 0);\n"
       "l.Delete(1); Result := l.CommaText + ':' + IntToStr(l.IndexOfName('k')); l.Clear;\n"
       "Result := Result + IntToStr(l.Count);",
       "k=v,b:00"},
      {"objects inserted and replaced", "var l: TStringList; t: TList;",
       "l := TStringList.Create; t := TList.Create; l.Add('a'); l.InsertObject(0, 'x', t);\n"
       "l.Objects[1] := l; Result := l[0] + l.Objects[0].ClassName + l.Objects[1].ClassName;",
       "xTListTStringList"},
      {"list edits", "var t: TList; o: TObject; r: String;",
       "t := TList.Create; o := TObject.Create; t.Add(o); t.Insert(0, t); t.Items[1] := t;\n"
       "r := IntToStr(t.IndexOf(o)); t.Delete(0); r := r + IntToStr(t.Count) + t[0].ClassName;\n"
       "t.Clear; Result := r + IntToStr(t.Count);",
       "-11TList0"},
      {"lines through a memory stream", "var a, b: TStringList; m: TMemoryStream;",
       "a := TStringList.Create; a.Text := 'p' + #13#10 + 'q'; m := TMemoryStream.Create;\n"
       "a.SaveToStream(m); m.Position := 0; b := TStringList.Create; b.LoadFromStream(m);\n"
       "Result := b.CommaText + IntToStr(m.Size); m.Clear; Result := Result + IntToStr(m.Size);",
       "p,q60"},
      {"an XML tree through a memory stream", "var d, e: TqsXMLDocument; m: TMemoryStream;",
       "d := TqsXMLDocument.Create; d.Root.Name := 'r'; d.Root.Add.Name := 'c';\n"
       "m := TMemoryStream.Create; d.SaveToStream(m); m.Position := 0;\n"
       "e := TqsXMLDocument.Create; e.LoadFromStream(m); Result := e.Root.Name +\n"
       "IntToStr(e.Root.Count); e.Root.Clear; e.Root.Text := 't';\n"
       "Result := Result + IntToStr(e.Root.Count) + e.Root.Text;",
       "r10t"},
  };
  for (const TScriptCase& c : cases) {
    try {
      EXPECT_EQ(Run(c.Declarations, c.Body).AsString(), c.Expected) << c.Name;
    } catch (const Exception& e) {
      ADD_FAILURE() << c.Name << ": " << e.Message();
    }
  }

  const std::string name = Folder.Path + "bytes.bin";
  EXPECT_EQ(Run("var m, n: TMemoryStream;",
                "m := TMemoryStream.Create; m.Write('abc', 3); m.SaveToFile('" + name +
                    "');\n"
                    "n := TMemoryStream.Create; n.LoadFromFile('" +
                    name + "'); Result := n.Size;")
                .AsInteger(),
            3);
}

TEST_F(ScriptClassesBinding, BadInputRaisesThePlatformsErrors) {
  const std::string missing = Folder.Path + "missing.txt";
  const TScriptCase cases[] = {
      {"string list index", "var l: TStringList;", "l := TStringList.Create; Result := l[5];",
       "EStringListError: List index out of bounds (5)"},
      {"list index", "var t: TList;", "t := TList.Create; t.Items[3] := t;",
       "EListError: List index out of bounds (3)"},
      {"xml item index", "var i: TqsXMLItem;", "i := TqsXMLItem.Create; Result := i[0].Name;",
       "EListError: List index out of bounds (0)"},
      {"xml item into itself", "var i: TqsXMLItem;", "i := TqsXMLItem.Create; i.Add.AddItem(i);",
       "EInvalidOperation: An XML item cannot hold itself or an item above it"},
      {"a document's root moved", "var d: TqsXMLDocument; i: TqsXMLItem;",
       "d := TqsXMLDocument.Create; i := TqsXMLItem.Create; i.AddItem(d.Root);",
       "EInvalidOperation: Only an item the script made or an item of a tree can be added to an "
       "XML item"},
      {"seek origin", "var m: TMemoryStream;", "m := TMemoryStream.Create; m.Seek(0, 7);",
       "EStreamError: Stream seek error"},
  };
  for (const TScriptCase& c : cases)
    EXPECT_EQ(Caught(c.Declarations, c.Body), c.Expected) << c.Name;

  const std::string opened =
      Caught("var f: TFileStream;", "f := TFileStream.Create('" + missing + "', fmOpenRead);");
  EXPECT_EQ(opened.rfind("EFOpenError: Cannot open file \"" + missing + "\".", 0), 0u) << opened;
}

// A member's handler given an object of a class it does not serve does nothing and answers 0.
TEST_F(ScriptClassesBinding, HandlerGivenAnotherClassAnswersZero) {
  auto* strings = dynamic_cast<TqsClassVariable*>(Script.Find("TStringList"));
  auto* list = dynamic_cast<TqsClassVariable*>(Script.Find("TList"));
  ASSERT_NE(strings, nullptr);
  ASSERT_NE(list, nullptr);
  auto* sort = dynamic_cast<TqsMethodHelper*>(strings->FindMember("Sort"));
  ASSERT_NE(sort, nullptr);
  list->AddMethod("function Shuffle: Integer", sort->OnCallHelper);
  EXPECT_EQ(Run("var t: TList;",
                "t := TList.Create; t.Add(t); Result := t.Shuffle + t.Count;\n"
                "Result := IntToStr(Result) + t[0].ClassName;")
                .AsString(),
            "1TList");
}

// A method or property of the object a variable holds works on the object the variable held
// before the arguments ran, as any member chain does, and on the object a host's read hook
// gives in its place.
TEST_F(ScriptClassesBinding, MembersOfAVariablesObjectTakeItBeforeTheArgumentsAndThroughHooks) {
  // The call that assigns the variable is the argument, or lies inside it.
  for (const char* argument : {"Swap", "'y' + Swap", "'y' + Copy(Swap, 1, 1)"})
    EXPECT_EQ(
        Run("var a, b, kept: TStringList;\n"
            "function Swap: String; begin kept := a; a := b; Result := 'x' end;",
            std::string("a := TStringList.Create; b := TStringList.Create; a.Add(") + argument +
                ");\n"
                "Result := IntToStr(kept.Count) + IntToStr(b.Count) + IntToStr(a.Count);")
            .AsString(),
        "100")
        << argument;

  TStringList stored, shown;
  shown.SetText("one\ntwo");
  Variant hooked = Null();
  Script.OnGetVarValue = [&](const std::string&, TqsVarType, const Variant&) { return hooked; };
  Script.AddVariable("Listed", "TStringList", Variant(static_cast<const TObject*>(&stored)));
  EXPECT_EQ(Script.Evaluate("Listed.Count").AsInteger(), 0);
  hooked = Variant(static_cast<const TObject*>(&shown));
  EXPECT_EQ(Script.Evaluate("Listed.Count").AsInteger(), 2);
  EXPECT_EQ(Script.Evaluate("Listed.IndexOf('TWO')").AsInteger(), 1);
}

// Positions and sizes are 64-bit: a sparse file past 4 GiB.
TEST_F(ScriptClassesBinding, FileStreamsReachPast4GiB) {
  const std::string name = Folder.Path + "sparse.bin";
  EXPECT_EQ(Run("var f: TFileStream;", "f := TFileStream.Create('" + name +
                                           "', fmCreate); f.Position := 5000000000;\n"
                                           "f.Write('x', 1); Result := f.Size; f.Free;")
                .AsInt64(),
            5000000001);
  EXPECT_EQ(
      Run("var f: TFileStream; s: String;",
          "f := TFileStream.Create('" + name +
              "', fmOpenRead); f.Seek(-1, soFromEnd);\n"
              "f.Read(s, 10); Result := s; if f.Position = 5000000001 then Result := s + '!';\n"
              "f.Free;")
          .AsString(),
      "x!");
}

TEST_F(ScriptClassesBinding, StringListFilesAreWindows1252WithCRLF) {
  const std::string name = Folder.Path + "lines.txt";
  Run("var l: TStringList;",
      "l := TStringList.Create; l.Add('a\xE7\xE3o'); l.Add('fim'); l.SaveToFile('" + name + "');");
  int status = 0;
  const std::string read = RunTool(
      "/usr/bin/python3 -c \"import sys; print(repr(open(sys.argv[1], "
      "'rb').read().decode('cp1252')))\" '" +
          name + "'",
      status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read, "'a\xC3\xA7\xC3\xA3o\\r\\nfim\\r\\n'\n");
}

TEST_F(ScriptClassesBinding, XMLDocumentsSaveValidXMLAndLoadBack) {
  const std::string name = Folder.Path + "tree.xml";
  Run("var d: TqsXMLDocument; i: TqsXMLItem;",
      "d := TqsXMLDocument.Create; d.Root.Name := 'report';\n"
      "i := d.Root.Add; i.Name := 'page'; i.Prop['title'] := 'A < B & \"C\"';\n"
      "i := TqsXMLItem.Create; i.Name := 'band'; i.Prop['height'] := '12';\n"
      "d.Root.InsertItem(0, i); d.SaveToFile('" +
          name + "');");
  int status = 0;
  EXPECT_EQ(RunTool("xmllint --noout '" + name + "' 2>&1", status), "");
  EXPECT_EQ(status, 0);

  EXPECT_EQ(Run("var d: TqsXMLDocument;",
                "d := TqsXMLDocument.Create; d.LoadFromFile('" + name +
                    "');\n"
                    "Result := d.Root.Name + IntToStr(d.Root.Count) + d.Root[0].Name +\n"
                    "  d.Root[0].Prop['height'] + d.Root[1].Name + d.Root[1].Prop['title'];")
                .AsString(),
            "report2band12pageA < B & \"C\"");
}

}  // namespace
