// The script binding modules as the service starts them: their order in the module list, and
// the catalogue the designer shows of the class-library and graphics classes, declarations as
// registered. This program links every library, so every module the program has is listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/model/vdxBarcodeRTTI.h"
#include "report/model/vdxChBoxRTTI.h"
#include "report/model/vdxClassRTTI.h"
#include "script/gui/qs_idialogsrtti.h"
#include "script/gui/qs_iformsrtti.h"
#include "script/qs_catalogue.h"
#include "script/qs_classes.h"
#include "script/qs_iclassesrtti.h"
#include "script/qs_igraphicsrtti.h"
#include "script/qs_iinirtti.h"
#include "script/qs_script.h"
#include "script/qs_sysfunctions.h"
#include "script/qs_xml.h"
#include "service/VendarolixMyFunctions.h"

using namespace report;

namespace {

// The built-in functions and the service's own first, then ini files, the class library,
// dialogs, graphics and forms before the report model and its check-box and barcode views,
// whatever order the libraries start in.
TEST(ScriptModules, StartUpListsThemInBindingOrder) {
  const std::vector<TqsRTTIModuleClass> expected = {&TqsSysFunctions::Create,
                                                    &TVendarolixMyFunctions::Create,
                                                    &qs_iinirtti::TFunctions::Create,
                                                    &qs_iclassesrtti::TFunctions::Create,
                                                    &qs_idialogsrtti::TFunctions::Create,
                                                    &qs_igraphicsrtti::TFunctions::Create,
                                                    &qs_iformsrtti::TFunctions::Create,
                                                    &vdxClassRTTI::TFunctions::Create,
                                                    &vdxChBoxRTTI::TFunctions::Create,
                                                    &vdxBarcodeRTTI::TFunctions::Create};
  EXPECT_EQ(RTTIModuleList(), expected);
}

// The texts of parent's items that describe methods and constructors: what the module declared,
// without the published and host properties around them.
std::vector<std::string> DeclaredMembers(const TqsXMLItem& parent) {
  std::vector<std::string> texts;
  for (int i = 0; i < parent.Count(); ++i) {
    const std::string text = parent.Items(i).Prop("text");
    if (!text.starts_with("property ") && !text.starts_with("event ")) texts.push_back(text);
  }
  return texts;
}

TEST(ScriptModules, CatalogueListsTheClassesWithTheirDeclarations) {
  TqsScript script;
  script.AddRTTI();
  TqsXMLDocument document;
  DescribeScriptItemsAsXML(script, document.Root(), false);

  const struct {
    const char* Header;
    std::vector<std::string> Members;
  } classes[] = {
      {"TObject = class()", {"constructor Create", "procedure Free", "function ClassName: String"}},
      {"TPersistent = class(TObject)", {"procedure Assign(Source: TPersistent)"}},
      {"TCollectionItem = class(TPersistent)", {}},
      {"TCollection = class(TPersistent)",
       {"procedure Clear", "index property Items(p0: Integer): TCollectionItem"}},
      {"TList = class(TObject)",
       {"function Add(Item: TObject): Integer", "procedure Clear",
        "procedure Delete(Index: Integer)", "function IndexOf(Item: TObject): Integer",
        "procedure Insert(Index: Integer; Item: TObject)",
        "function Remove(Item: TObject): Integer", "index property Items(p0: Integer): TObject"}},
      {"TStrings = class(TPersistent)",
       {"constructor Create", "function Add(const S: string): Integer",
        "function AddObject(const S: string; AObject: TObject): Integer", "procedure Clear",
        "procedure Delete(Index: Integer)", "function IndexOf(const S: string): Integer",
        "function IndexOfName(const Name: string): Integer",
        "function IndexOfObject(AObject: TObject): Integer",
        "procedure Insert(Index: Integer; const S: string)",
        "procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
        "procedure LoadFromFile(const FileName: string)",
        "procedure LoadFromStream(Stream: TStream)", "procedure SaveToFile(const FileName: string)",
        "procedure Move(CurIndex, NewIndex: Integer)", "procedure SaveToStream(Stream: TStream)",
        "index property Names(p0: Integer): string", "index property Objects(p0: Integer): TObject",
        "index property Values(p0: String): string",
        "index property Strings(p0: Integer): string"}},
      {"TStringList = class(TStrings)",
       {"function Find(s: String; var Index: Integer): Boolean", "procedure Sort"}},
      {"TStream = class(TObject)",
       {"function Read(var Buffer: string; Count: Longint): Longint",
        "function Write(Buffer: string; Count: Longint): Longint",
        "function Seek(Offset: Longint; Origin: Word): Longint",
        "function CopyFrom(Source: TStream; Count: Longint): Longint"}},
      {"TFileStream = class(TStream)", {"constructor Create(Filename: String; Mode: Word)"}},
      {"TMemoryStream = class(TStream)",
       {"procedure Clear", "procedure LoadFromStream(Stream: TStream)",
        "procedure LoadFromFile(Filename: String)", "procedure SaveToStream(Stream: TStream)",
        "procedure SaveToFile(Filename: String)"}},
      {"TComponent = class(TPersistent)", {"constructor Create(AOwner: TComponent)"}},
      {"TqsXMLItem = class(TObject)",
       {"constructor Create", "procedure AddItem(Item: TqsXMLItem)", "procedure Clear",
        "procedure InsertItem(Index: Integer; Item: TqsXMLItem)", "function Add: TqsXMLItem",
        "function Find(const Name: String): Integer",
        "function FindItem(const Name: String): TqsXMLItem", "function Root: TqsXMLItem",
        "index property Items(p0: Integer): TqsXMLItem",
        "index property Prop(p0: String): String"}},
      {"TqsXMLDocument = class(TObject)",
       {"constructor Create", "procedure SaveToStream(Stream: TStream)",
        "procedure LoadFromStream(Stream: TStream)", "procedure SaveToFile(const FileName: String)",
        "procedure LoadFromFile(const FileName: String)"}},
      {"TFont = class(TPersistent)", {"constructor Create"}},
      {"TPen = class(TPersistent)", {"constructor Create"}},
      {"TBrush = class(TPersistent)", {"constructor Create"}},
      {"TCanvas = class(TPersistent)",
       {"constructor Create", "procedure Draw(X, Y: Integer; Graphic: TGraphic)",
        "procedure Ellipse(X1, Y1, X2, Y2: Integer)", "procedure LineTo(X, Y: Integer)",
        "procedure MoveTo(X, Y: Integer)", "procedure Rectangle(X1, Y1, X2, Y2: Integer)",
        "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)",
        "procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)",
        "function TextHeight(const Text: string): Integer",
        "procedure TextOut(X, Y: Integer; const Text: string)",
        "function TextWidth(const Text: string): Integer",
        "index property Pixels(p0: Integer; p1: Integer): TColor"}},
      {"TGraphic = class(TPersistent)",
       {"constructor Create", "procedure LoadFromFile(const Filename: string)",
        "procedure SaveToFile(const Filename: string)"}},
      {"TPicture = class(TPersistent)",
       {"procedure LoadFromFile(const Filename: string)",
        "procedure SaveToFile(const Filename: string)"}},
      {"TMetafile = class(TGraphic)", {}},
      {"TMetafileCanvas = class(TCanvas)",
       {"constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)"}},
      {"TBitmap = class(TGraphic)", {}},
  };
  const TqsXMLItem& listed = document.Root().FindItem("Classes");
  for (const auto& c : classes) {
    const TqsXMLItem* found = nullptr;
    for (int i = 0; i < listed.Count() && !found; ++i)
      if (listed.Items(i).Prop("text") == c.Header) found = &listed.Items(i);
    ASSERT_NE(found, nullptr) << c.Header;
    EXPECT_EQ(DeclaredMembers(*found), c.Members) << c.Header;
  }

  std::string types = "|";
  const TqsXMLItem& listedTypes = document.Root().FindItem("Types");
  for (int i = 0; i < listedTypes.Count(); ++i) types += listedTypes.Items(i).Prop("text") + "|";
  EXPECT_NE(types.find("|TPenStyle: (psSolid,psDash,psDot,psDashDot,psDashDotDot,psClear,"
                       "psInsideFrame)|"),
            std::string::npos)
      << types;
}

}  // namespace
