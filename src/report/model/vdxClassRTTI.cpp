// Each member is registered with its own small handler, which casts the instance to the class
// the member belongs to and calls the model. An instance that is gone (or of no such class)
// runs nothing: the member answers 0, as the script engine's published properties answer Null
// for it, so a script never reaches a freed object. Objects cross as weak object Variants.
#include "report/model/vdxClassRTTI.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxAggregateNames.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxVariables.h"
#include "script/qs_binding.h"
#include "script/qs_iconst.h"
#include "script/qs_script.h"

namespace report {

namespace vdxClassRTTI {
namespace {

using namespace qs_binding;

// "constructor Create" of a class whose new instance, made by the class record, needs nothing
// more.
void AddCreate(TqsClassVariable& entry) {
  entry.AddConstructor("constructor Create", [](TObject* instance, TClass, const std::string&,
                                                Args&) { return Variant(instance); });
}

// The file and stream members that wide-string lists and style sets share; stringType is the
// spelling their declarations use.
template <typename T>
void AddFileMembers(TqsClassVariable& entry, const std::string& stringType) {
  entry.AddMethod("procedure LoadFromFile(const FileName: " + stringType + ")",
                  Method<T>([](T& t, Args& a) { t.LoadFromFile(Text(a, 0)); }));
  entry.AddMethod("procedure LoadFromStream(Stream: TStream)", Method<T>([](T& t, Args& a) {
                    if (auto* stream = ArgAs<TStream>(a, 0)) t.LoadFromStream(*stream);
                  }));
  entry.AddMethod("procedure SaveToFile(const FileName: " + stringType + ")",
                  Method<T>([](T& t, Args& a) { t.SaveToFile(Text(a, 0)); }));
  entry.AddMethod("procedure SaveToStream(Stream: TStream)", Method<T>([](T& t, Args& a) {
                    if (auto* stream = ArgAs<TStream>(a, 0)) t.SaveToStream(*stream);
                  }));
}

// The script's preview-button names take the bits of the PreviewOptions.Buttons buttons of the
// same names, so that a script asking for a button gets that button.
struct TScriptPreviewButton {
  const char* Name;
  long long Bits;
};
constexpr long long ButtonBit(TvdxPreviewButton button) { return 1LL << int(button); }
constexpr TScriptPreviewButton ScriptPreviewButtons[] = {
    {"pbPrint", ButtonBit(pbPrint)},
    {"pbLoad", ButtonBit(pbLoad)},
    {"pbSave", ButtonBit(pbSave)},
    {"pbExport", ButtonBit(pbExport)},
    {"pbZoom", ButtonBit(pbZoom)},
    {"pbFind", ButtonBit(pbFind)},
    {"pbTree", ButtonBit(pbOutline)},
    {"pbPageSetup", ButtonBit(pbPageSetup)},
    {"pbRefresh", 0},
    {"pbTools", ButtonBit(pbTools)},
    {"pbEdit", ButtonBit(pbEdit)},
    {"pbNavigator", ButtonBit(pbNavigator)},
    {"pbExportQuick", ButtonBit(pbExportQuick)}};

int DatePart(Args& a, const char* format) {
  return StrToInt(FormatDateTime(format, a.GetParam(0).AsDate()));
}

// A memo's Text from a script: single-byte text in the code page of the font's character set
// when that is not the default one, any other value by the platform's conversion.
void SetMemoText(TvdxCustomMemoView& memo, const Variant& value) {
  const TFontCharset charset = memo.Font()->Charset();
  if (VarType(value) == varString && charset != DEFAULT_CHARSET)
    memo.SetText(AnsiToWideByCharset(value.AsString(), charset, 0));
  else
    memo.SetText(value.AsWideString());
}

void AddDataSet(TqsClassVariable& dataSet) {
  using DS = TvdxDataSet;
  dataSet.AddMethod("procedure Open", Method<DS>([](DS& d, Args&) { d.Open(); }));
  dataSet.AddMethod("procedure Close", Method<DS>([](DS& d, Args&) { d.Close(); }));
  dataSet.AddMethod("procedure First", Method<DS>([](DS& d, Args&) { d.First(); }));
  dataSet.AddMethod("procedure Next", Method<DS>([](DS& d, Args&) { d.Next(); }));
  dataSet.AddMethod("procedure Prior", Method<DS>([](DS& d, Args&) { d.Prior(); }));
  dataSet.AddMethod("function Eof: Boolean", Method<DS>([](DS& d, Args&) { return d.Eof(); }));
  dataSet.AddMethod("function FieldsCount: Integer",
                    Method<DS>([](DS& d, Args&) { return d.FieldsCount(); }));
  dataSet.AddMethod("function HasField(const fName: String): Boolean",
                    Method<DS>([](DS& d, Args& a) { return d.HasField(Text(a, 0)); }));
  dataSet.AddMethod("function IsBlobField(const fName: String): Boolean",
                    Method<DS>([](DS& d, Args& a) { return d.IsBlobField(Text(a, 0)); }));
  dataSet.AddMethod("function RecordCount: Integer",
                    Method<DS>([](DS& d, Args&) { return d.RecordCount(); }));
  dataSet.AddMethod("procedure GetFieldList(List: TStrings)", Method<DS>([](DS& d, Args& a) {
                      if (auto* list = ArgAs<TStrings>(a, 0)) d.GetFieldList(*list);
                    }));
  dataSet.AddProperty("RecNo", "Integer", Getter<DS>([](DS& d) { return d.RecNo; }));
  dataSet.AddIndexProperty(
      "DisplayText", "String", "String",
      Indexed<DS>([](DS& d, const Variant& f) { return d.DisplayText(f.AsString()); }, NoSet),
      true);
  dataSet.AddIndexProperty(
      "DisplayWidth", "String", "Integer",
      Indexed<DS>([](DS& d, const Variant& f) { return d.DisplayWidth(f.AsString()); }, NoSet),
      true);
  dataSet.AddIndexProperty(
      "FieldType", "String", "TvdxFieldType",
      Indexed<DS>([](DS& d, const Variant& f) { return int(d.FieldType(f.AsString())); }, NoSet),
      true);
  dataSet.AddIndexProperty(
      "Value", "String", "Variant",
      Indexed<DS>([](DS& d, const Variant& f) { return d.Value(f.AsString()); }, NoSet), true);
}

void AddComponent(TqsClassVariable& component) {
  using C = TvdxComponent;
  component.AddMethod("procedure Clear", Method<C>([](C& c, Args&) { c.Clear(); }));
  component.AddMethod("function FindObject(s: String): TvdxComponent", Method<C>([](C& c, Args& a) {
                        return ObjectValue(c.FindObject(Text(a, 0)));
                      }));
  component.AddMethod("procedure LoadFromStream(Stream: TStream)", Method<C>([](C& c, Args& a) {
                        if (auto* stream = ArgAs<TStream>(a, 0)) c.LoadFromStream(*stream);
                      }));
  component.AddMethod("procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)",
                      Method<C>([](C& c, Args& a) {
                        if (auto* stream = ArgAs<TStream>(a, 0))
                          c.SaveToStream(*stream, a.GetParam(1).AsBoolean(), false, false);
                      }));
  component.AddMethod("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)",
                      Method<C>([](C& c, Args& a) {
                        c.SetBounds(a.GetParam(0).AsDouble(), a.GetParam(1).AsDouble(),
                                    a.GetParam(2).AsDouble(), a.GetParam(3).AsDouble());
                      }));
  component.AddProperty(
      "Parent", "TvdxComponent", Getter<C>([](C& c) { return ObjectValue(c.Parent()); }),
      Setter<C>([](C& c, const Variant& v) { c.SetParent(dynamic_cast<C*>(ObjectArgument(v))); }));
  component.AddProperty("Page", "TvdxPage", Getter<C>([](C& c) { return ObjectValue(c.Page()); }));
  component.AddProperty("AbsLeft", "Extended", Getter<C>([](C& c) { return c.AbsLeft(); }));
  component.AddProperty("AbsTop", "Extended", Getter<C>([](C& c) { return c.AbsTop(); }));
}

void AddView(TqsClassVariable& view) {
  using V = TvdxView;
  view.AddProperty("TagStr", "String", Getter<V>([](V& v) { return v.TagStr; }),
                   Setter<V>([](V& v, const Variant& value) { v.TagStr = value.AsString(); }));
}

void AddStretcheable(TqsClassVariable& stretcheable) {
  using S = TvdxStretcheable;
  stretcheable.AddMethod("function CalcHeight: Extended",
                         Method<S>([](S& s, Args&) { return s.CalcHeight(); }));
}

void AddMemo(TqsClassVariable& memo) {
  using M = TvdxCustomMemoView;
  memo.AddMethod("function CalcWidth: Extended",
                 Method<M>([](M& m, Args&) { return m.CalcWidth(); }));
  memo.AddProperty("Text", "String", Getter<M>([](M& m) { return m.GetText(); }),
                   Setter<M>(SetMemoText));
  memo.AddProperty("AnsiText", "String", Getter<M>([](M& m) {
                     return WideToAnsiByCharset(m.GetText(), m.Font()->Charset(), 0);
                   }),
                   Setter<M>([](M& m, const Variant& v) {
                     m.SetText(AnsiToWideByCharset(v.AsString(), m.Font()->Charset(), 0));
                   }));
  memo.AddProperty("Lines", "TWideStrings", Getter<M>([](M& m) { return ObjectValue(m.Memo()); }),
                   Setter<M>([](M& m, const Variant& v) {
                     if (auto* lines = dynamic_cast<TWideStrings*>(ObjectArgument(v)))
                       m.SetMemo(lines);
                   }));
  memo.AddProperty("Value", "Variant", Getter<M>([](M& m) { return m.Value; }));
}

void AddPicture(TqsClassVariable& picture) {
  using P = TvdxPictureView;
  picture.AddMethod("procedure LoadFromFile(filename: String)", Method<P>([](P& p, Args& a) {
                      TFileStream stream(FindFileIgnoringCase(Text(a, 0)),
                                         fmOpenRead | fmShareDenyWrite);
                      p.LoadPictureFromStream(stream, true);
                    }));
}

void AddBand(TqsClassVariable& band) {
  using B = TvdxBand;
  band.AddProperty("Overflow", "Boolean", Getter<B>([](B& b) { return b.Overflow; }));
}

void AddEngineOptions(TqsClassVariable& options) {
  using EO = TvdxEngineOptions;
  options.AddProperty("DestroyForms", "Boolean", Getter<EO>([](EO& o) { return o.DestroyForms; }),
                      Setter<EO>([](EO& o, const Variant& v) { o.DestroyForms = v.AsBoolean(); }));
}

void AddVariables(TqsClassVariable& variables) {
  using VS = TvdxVariables;
  AddCreate(variables);
  variables.AddDefaultProperty(
      "Variables", "String", "Variant",
      Indexed<VS>([](VS& v, const Variant& name) { return v.GetVariables(name.AsString()); },
                  [](VS& v, const Variant& name, const Variant& value) {
                    v.SetVariables(name.AsString(), value);
                  }),
      false);
}

void AddStyles(TqsClassVariable& styles) {
  using ST = TvdxStyles;
  styles.AddDefaultProperty(
      "Items", "Integer", "TvdxStyleItem",
      Indexed<ST>([](ST& s, const Variant& i) { return ObjectValue(s.Items(i.AsInteger())); },
                  NoSet),
      true);
  styles.AddMethod("function Add: TvdxStyleItem",
                   Method<ST>([](ST& s, Args&) { return ObjectValue(s.Add()); }));
  styles.AddMethod("function Find(const Name: String): TvdxStyleItem",
                   Method<ST>([](ST& s, Args& a) { return ObjectValue(s.Find(Text(a, 0))); }));
  styles.AddMethod("procedure Apply", Method<ST>([](ST& s, Args&) { s.Apply(); }));
  styles.AddMethod("procedure GetList(List: TStrings)", Method<ST>([](ST& s, Args& a) {
                     if (auto* list = ArgAs<TStrings>(a, 0)) s.GetList(*list);
                   }));
  AddFileMembers<ST>(styles, "String");
}

void AddArray(TqsClassVariable& array) {
  using AR = TvdxArray;
  AddCreate(array);
  array.AddDefaultProperty(
      "Variables", "Variant", "Variant",
      Indexed<AR>(
          [](AR& v, const Variant& key) { return v.GetVariables(key); },
          [](AR& v, const Variant& key, const Variant& value) { v.SetVariables(key, value); }),
      false);
}

void AddReport(TqsClassVariable& report) {
  using R = TvdxReport;
  report.AddMethod("function Calc(const Expr: String): Variant",
                   Method<R>([](R& r, Args& a) { return r.Calc(Text(a, 0), nullptr, true); }));
  report.AddMethod("function GetDataset(const Name: String): TvdxDataSet",
                   Method<R>([](R& r, Args& a) { return ObjectValue(r.GetDataset(Text(a, 0))); }));
  report.AddMethod("function LoadFromFile(const FileName: String): Boolean",
                   Method<R>([](R& r, Args& a) { return r.LoadFromFile(Text(a, 0)); }));
  report.AddMethod("procedure SaveToFile(const FileName: String)",
                   Method<R>([](R& r, Args& a) { r.SaveToFile(Text(a, 0)); }));
  report.AddMethod("procedure ShowReport", Method<R>([](R& r, Args&) { r.ShowReport(); }));
  report.AddProperty("Terminated", "Boolean", Getter<R>([](R& r) { return r.Terminated(); }),
                     Setter<R>([](R& r, const Variant& v) { r.SetTerminated(v.AsBoolean()); }));
  report.AddProperty("Variables", "TvdxVariables",
                     Getter<R>([](R& r) { return ObjectValue(r.Variables()); }));
  report.AddProperty("Styles", "TvdxStyles",
                     Getter<R>([](R& r) { return ObjectValue(r.Styles()); }));
}

void AddEngine(TqsClassVariable& engine) {
  using E = TvdxCustomEngine;
  engine.AddMethod("procedure AddAnchor(const Text: String)", Method<E>([](E& e, Args& a) {
                     if (e.PreviewPages) e.PreviewPages->AddAnchor(Text(a, 0));
                   }));
  engine.AddMethod("procedure StopReport", Method<E>([](E& e, Args&) { e.StopReport(); }));
  engine.AddMethod("procedure NewPage", Method<E>([](E& e, Args&) { e.NewPage(); }));
  engine.AddMethod("procedure NewColumn", Method<E>([](E& e, Args&) { e.NewColumn(); }));
  engine.AddMethod("procedure ShowBand(Band: TvdxBand)", Method<E>([](E& e, Args& a) {
                     if (auto* band = ArgAs<TvdxBand>(a, 0)) e.ShowBand(band);
                   }));
  engine.AddMethod("function FreeSpace: Extended",
                   Method<E>([](E& e, Args&) { return e.FreeSpace(); }));
  engine.AddMethod("function GetAnchorPage(const Text: String): Integer",
                   Method<E>([](E& e, Args& a) {
                     return e.PreviewPages ? e.PreviewPages->GetAnchorPage(Text(a, 0)) : 0;
                   }));
}

void AddOutline(TqsClassVariable& outline) {
  using O = TvdxCustomOutline;
  outline.AddMethod("procedure AddItem(const Text: String)", Method<O>([](O& o, Args& a) {
                      TvdxCustomEngine* running = o.PreviewPages ? o.GetEngine() : nullptr;
                      o.AddItem(Text(a, 0), running ? int(Round(running->CurY)) : 0);
                    }));
  outline.AddMethod("procedure LevelRoot", Method<O>([](O& o, Args&) { o.LevelRoot(); }));
  outline.AddMethod("procedure LevelUp", Method<O>([](O& o, Args&) { o.LevelUp(); }));
}

// The data sets a report reads, as scripts walk them.
void AddDataSetClasses(TqsScript& script) {
  AddDataSet(*script.AddClass(TvdxDataSet::StaticClass(), "TComponent"));
  script.AddClass(TvdxUserDataSet::StaticClass(), "TvdxDataSet");
  script.AddClass(TvdxCustomDBDataSet::StaticClass(), "TvdxDataSet");
}

// The report's objects: the component tree, the views and the bands.
void AddObjectClasses(TqsScript& script) {
  AddComponent(*script.AddClass(TvdxComponent::StaticClass(), "TComponent"));
  script.AddClass(TvdxReportComponent::StaticClass(), "TvdxComponent");
  script.AddClass(TvdxDialogComponent::StaticClass(), "TvdxReportComponent");
  AddView(*script.AddClass(TvdxView::StaticClass(), "TvdxReportComponent"));
  AddStretcheable(*script.AddClass(TvdxStretcheable::StaticClass(), "TvdxView"));
  AddMemo(*script.AddClass(TvdxCustomMemoView::StaticClass(), "TvdxStretcheable"));
  AddPicture(*script.AddClass(TvdxPictureView::StaticClass(), "TvdxView"));
  AddBand(*script.AddClass(TvdxBand::StaticClass(), "TvdxReportComponent"));
}

// The collections a script fills: variables, styles and arrays.
void AddCollectionClasses(TqsScript& script) {
  AddVariables(*script.AddClass(TvdxVariables::StaticClass(), "TCollection"));
  AddStyles(*script.AddClass(TvdxStyles::StaticClass(), "TCollection"));
  AddArray(*script.AddClass(TvdxArray::StaticClass(), "TCollection"));
}

// The report and what runs it: the engine and the preview's outline.
void AddRunClasses(TqsScript& script) {
  AddReport(*script.AddClass(TvdxReport::StaticClass(), "TvdxComponent"));
  script.AddObject("vdxGlobalVariables", &GlobalVariables());
  AddEngine(*script.AddClass(TvdxCustomEngine::StaticClass(), "TPersistent"));
  AddOutline(*script.AddClass(TvdxCustomOutline::StaticClass(), "TPersistent"));
}

// The classes scripts reach by name and through properties, without members of their own.
void AddPlainClasses(TqsScript& script) {
  for (TClass persistent :
       {TvdxFrameLine::StaticClass(), TvdxFrame::StaticClass(), TvdxHighlight::StaticClass(),
        TvdxFormat::StaticClass(), TvdxPrintOptions::StaticClass(),
        TvdxPreviewOptions::StaticClass(), TvdxReportOptions::StaticClass()})
    script.AddClass(persistent, "TPersistent");
  script.AddClass(TvdxShapeView::StaticClass(), "TvdxView");
  script.AddClass(TvdxSubreport::StaticClass(), "TvdxView");
  script.AddClass(TvdxMemoView::StaticClass(), "TvdxCustomMemoView");
  script.AddClass(TvdxSysMemoView::StaticClass(), "TvdxCustomMemoView");
  script.AddClass(TvdxCustomLineView::StaticClass(), "TvdxStretcheable");
  script.AddClass(TvdxLineView::StaticClass(), "TvdxCustomLineView");
  script.AddClass(TvdxDMPCommand::StaticClass(), "TvdxView");
  script.AddClass(TvdxDMPMemoView::StaticClass(), "TvdxCustomMemoView");
  script.AddClass(TvdxDMPLineView::StaticClass(), "TvdxCustomLineView");
  // The band kinds: the data bands of every level descend from the data band.
  script.AddClass(TvdxDataBand::StaticClass(), "TvdxBand");
  for (TClass band : BandKindClasses())
    script.AddClass(
        band, band->ClassParent() == TvdxDataBand::StaticClass() ? "TvdxDataBand" : "TvdxBand");
  script.AddClass(TvdxPage::StaticClass(), "TvdxComponent");
  script.AddClass(TvdxReportPage::StaticClass(), "TvdxPage");
  script.AddClass(TvdxDMPPage::StaticClass(), "TvdxReportPage");
  script.AddClass(TvdxDataPage::StaticClass(), "TvdxPage");
  script.AddClass(TvdxVariable::StaticClass(), "TCollectionItem");
  script.AddClass(TvdxStyleItem::StaticClass(), "TCollectionItem");
}

}  // namespace

std::string JoinNames(const TEnumInfo& info) {
  std::string names;
  for (const std::string& name : info.Names()) names += (names.empty() ? "" : ",") + name;
  return names;
}

TFunctions::TFunctions(TqsScript& script) : TqsRTTIModule(script) {
  AddConstants();
  AddClasses();
  AddFunctions();
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

void TFunctions::AddConstants() {
  const std::pair<const char*, double> measures[] = {{"vd01cm", 3.77953}, {"vd1cm", 37.7953},
                                                     {"vd01in", 9.6},     {"vd1in", 96},
                                                     {"vd1CharX", 9.6},   {"vd1CharY", 17}};
  for (const auto& [name, value] : measures) Script.AddConst(name, "Extended", Variant(value));
  const std::pair<const char*, int> integers[] = {
      {"clTransparent", 0x1FFFFFFF}, {"crHand", 150}, {"crZoom", 151}, {"crFormat", 152}};
  for (const auto& [name, value] : integers) Script.AddConst(name, "Integer", Variant(value));

  // The lists of the model's own types, so that script values are the properties' values.
  Script.AddEnum("TvdxStretchMode", JoinNames(EnumTypeInfo(TvdxStretchMode{})));
  Script.AddEnum("TvdxShiftMode", JoinNames(EnumTypeInfo(TvdxShiftMode{})));
  Script.AddEnum("TvdxDuplexMode", JoinNames(EnumTypeInfo(TvdxDuplexMode{})));
  Script.AddEnum("TvdxAlign", JoinNames(EnumTypeInfo(TvdxAlign{})));
  Script.AddEnum("TvdxFrameStyle", JoinNames(EnumTypeInfo(TvdxFrameStyle{})));
  Script.AddEnumSet("TvdxFrameTypes", JoinNames(EnumTypeInfo(TvdxFrameType{})));
  Script.AddEnum("TvdxHAlign", JoinNames(EnumTypeInfo(TvdxHAlign{})));
  Script.AddEnum("TvdxVAlign", JoinNames(EnumTypeInfo(TvdxVAlign{})));
  Script.AddEnumSet("TvdxRestrictions", JoinNames(EnumTypeInfo(TvdxRestriction{})));
  Script.AddEnum("TvdxShapeKind", JoinNames(EnumTypeInfo(TvdxShapeKind{})));
  Script.AddType("TvdxPreviewButtons", fvtEnum);
  for (const TScriptPreviewButton& button : ScriptPreviewButtons)
    Script.AddConst(button.Name, "TvdxPreviewButtons", Variant(button.Bits));
  Script.AddEnum("TvdxZoomMode", JoinNames(EnumTypeInfo(TvdxZoomMode{})));
  Script.AddEnum("TvdxPrintPages", JoinNames(EnumTypeInfo(TvdxPrintPages{})));
  Script.AddEnumSet("TvdxDMPFontStyles", JoinNames(EnumTypeInfo(TvdxDMPFontStyle{})));
  Script.AddEnum("TvdxRangeBegin", JoinNames(EnumTypeInfo(TvdxRangeBegin{})));
  Script.AddEnum("TvdxRangeEnd", JoinNames(EnumTypeInfo(TvdxRangeEnd{})));
  Script.AddEnum("TvdxFieldType", "fftNumeric,fftString,fftBoolean");
  Script.AddEnum("TvdxFormatKind", JoinNames(EnumTypeInfo(TvdxFormatKind{})));
}

void TFunctions::AddWideStrings() {
  using W = TWideStrings;
  TqsClassVariable* wide = Script.AddClass(W::StaticClass(), "TPersistent");
  AddCreate(*wide);
  wide->AddMethod("function Add(const S: string): Integer",
                  Method<W>([](W& w, Args& a) { return w.Add(a.GetParam(0).AsWideString()); }));
  wide->AddMethod("function AddObject(const S: string; AObject: TObject): Integer",
                  Method<W>([this](W& w, Args& a) {
                    int index = w.Add(a.GetParam(0).AsWideString());
                    TObject* object = ObjectArgument(a.GetParam(1));
                    auto key = reinterpret_cast<intptr_t>(object);
                    if (object) FListObjects[key] = TObjectRef(object);
                    w.SetObjects(index, key);
                    return index;
                  }));
  wide->AddMethod("procedure Clear", Method<W>([](W& w, Args&) { w.Clear(); }));
  wide->AddMethod("procedure Delete(Index: Integer)",
                  Method<W>([](W& w, Args& a) { w.Delete(a.GetParam(0).AsInteger()); }));
  wide->AddMethod("function IndexOf(const S: string): Integer",
                  Method<W>([](W& w, Args& a) { return w.IndexOf(a.GetParam(0).AsWideString()); }));
  wide->AddMethod("procedure Insert(Index: Integer; const S: string)", Method<W>([](W& w, Args& a) {
                    w.Insert(a.GetParam(0).AsInteger(), a.GetParam(1).AsWideString());
                  }));
  AddFileMembers<W>(*wide, "string");
  wide->AddProperty("Count", "Integer", Getter<W>([](W& w) { return w.Count(); }));
  wide->AddIndexProperty(
      "Objects", "Integer", "TObject",
      Indexed<W>(
          [this](W& w, const Variant& index) -> Variant {
            intptr_t key = w.Objects(index.AsInteger());
            auto known = FListObjects.find(key);
            if (known == FListObjects.end()) return Variant(static_cast<long long>(key));
            TObject* object = known->second.Get();
            return object ? Variant(object) : Null();
          },
          [this](W& w, const Variant& index, const Variant& value) {
            intptr_t key = 0;
            if (VarType(value) == varObject || VarIsNull(value) || VarIsEmpty(value)) {
              TObject* object = InstanceOfValue(value);
              key = reinterpret_cast<intptr_t>(object);
              if (object) FListObjects[key] = TObjectRef(object);
            } else {
              key = intptr_t(value.AsInt64());
            }
            w.SetObjects(index.AsInteger(), key);
          }),
      false);
  wide->AddDefaultProperty(
      "Strings", "Integer", "string",
      Indexed<W>([](W& w, const Variant& index) { return w.Strings(index.AsInteger()); },
                 [](W& w, const Variant& index, const Variant& value) {
                   w.SetStrings(index.AsInteger(), value.AsWideString());
                 }),
      false);
  wide->AddProperty("Text", "string", Getter<W>([](W& w) { return w.Text(); }),
                    Setter<W>([](W& w, const Variant& v) { w.SetText(v.AsWideString()); }));
}

void TFunctions::AddClasses() {
  // Only a script that knows the class library's persistent objects gets the wide-string list.
  if (Script.FindClass("TPersistent")) AddWideStrings();
  AddDataSetClasses(Script);
  AddObjectClasses(Script);
  AddEngineOptions(*Script.AddClass(TvdxEngineOptions::StaticClass(), "TPersistent"));
  AddCollectionClasses(Script);
  AddRunClasses(Script);
  AddPlainClasses(Script);
}

void TFunctions::AddFunctions() {
  auto date = [](const char* format) {
    return [format](TObject*, TClass, const std::string&, Args& a) {
      return Variant(DatePart(a, format));
    };
  };
  Script.AddMethod("function DayOf(Date: TDateTime): Integer", date("d"), "ctDate");
  Script.AddMethod("function MonthOf(Date: TDateTime): Integer", date("m"), "ctDate");
  Script.AddMethod("function YearOf(Date: TDateTime): Integer", date("yyyy"), "ctDate");
  // Declared for the tools that list functions; the report's own macro functions, added when
  // it prepares its script, are the ones that work.
  Script.AddMethod("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", {},
                   "ctOther");
  for (std::string_view aggregate : AggregateNames)
    Script.AddMethod(AggregateDeclaration("function", aggregate), {}, "ctAggregate");
}

}  // namespace vdxClassRTTI

namespace {

static_assert(std::size(ScriptMessageNames) == qsMessageCount,
              "the resources name the script engine's messages in its order");

int ScriptMessagesListener = 0;

void CopyScriptMessages(const TvdxResources& resources) {
  for (int i = 0; i < qsMessageCount; ++i)
    SetScriptMessage(TqsMessage(i), resources.Get(ScriptMessageNames[i]));
}

}  // namespace

void RegisterReportScripting() {
  RegisterRTTIModule(&vdxClassRTTI::TFunctions::Create, qsReportRank);
  TvdxResources& resources = GlobalResources();
  ScriptMessagesListener = resources.AddScriptMessagesListener(CopyScriptMessages);
  CopyScriptMessages(resources);
}

void UnregisterReportScripting() {
  GlobalResources().RemoveScriptMessagesListener(ScriptMessagesListener);
  ScriptMessagesListener = 0;
  ResetScriptMessages();
  UnregisterRTTIModule(&vdxClassRTTI::TFunctions::Create);
}

}  // namespace report
