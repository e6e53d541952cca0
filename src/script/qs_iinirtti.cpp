// The handler picks the member by its upper-case name and answers 0 for a member it does not
// know or an instance that is gone. Every read and write goes through the platform's ini
// classes, so files are parsed and written by the one reader and the one atomic writer.
#include "script/qs_iinirtti.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Published.h"
#include "script/qs_script.h"

template <>
TClass ClassRecord<TCustomIniFile>() {
  return DefineClass<TCustomIniFile, TObject>("TCustomIniFile",
                                              [](TClassBuilder<TCustomIniFile>&) {});
}

template <>
TClass ClassRecord<TIniFile>() {
  return DefineClass<TIniFile, TCustomIniFile>("TIniFile", [](TClassBuilder<TIniFile>&) {});
}

template <>
TClass ClassRecord<TMemIniFile>() {
  return DefineClass<TMemIniFile, TCustomIniFile>("TMemIniFile",
                                                  [](TClassBuilder<TMemIniFile>&) {});
}

TClass IniFileClassOf(const TObject* object) {
  if (dynamic_cast<const TIniFile*>(object)) return ClassRecord<TIniFile>();
  if (dynamic_cast<const TMemIniFile*>(object)) return ClassRecord<TMemIniFile>();
  if (dynamic_cast<const TCustomIniFile*>(object)) return ClassRecord<TCustomIniFile>();
  return nullptr;
}

void WriteIniStrings(TCustomIniFile& ini, std::string_view section, const TStrings& list,
                     bool isClear) {
  if (isClear) ini.EraseSection(section);
  for (int i = 0; i < list.Count(); ++i)
    ini.WriteString(section, "Items" + IntToStr(i), list.Get(i));
  ini.WriteInteger(section, "Count", list.Count());
}

void ReadIniStrings(const TCustomIniFile& ini, std::string_view section, TStrings& list,
                    bool isClear) {
  TStringList keys;
  ini.ReadSection(section, keys);
  const int count = std::clamp(ini.ReadInteger(section, "Count", 0), 0, keys.Count());
  if (isClear) list.Clear();
  for (int i = 0; i < count; ++i) list.Add(ini.ReadString(section, "Items" + IntToStr(i), ""));
}

namespace qs_iinirtti {
namespace {

using Args = TqsMethodHelper;

// The common class has no file of its own to keep settings in.
inline constexpr const char* AbstractIniFile =
    "TCustomIniFile cannot be created: create a TIniFile or a TMemIniFile";

std::string Text(Args& a, int index) { return a.GetParam(index).AsString(); }
template <typename T>
T* ArgAs(Args& a, int index) {
  return dynamic_cast<T*>(ObjectArgument(a.GetParam(index)));
}

// The typed readers and writers every ini class has: section, name, then the default or value.
Variant TypedMember(TCustomIniFile& ini, const std::string& name, Args& a) {
  const std::string section = Text(a, 0);
  const std::string key = Text(a, 1);
  const Variant& third = a.GetParam(2);
  if (name == "READINTEGER") return Variant(ini.ReadInteger(section, key, third.AsInteger()));
  if (name == "WRITEINTEGER") ini.WriteInteger(section, key, third.AsInteger());
  if (name == "READBOOL") return Variant(ini.ReadBool(section, key, third.AsBoolean()));
  if (name == "WRITEBOOL") ini.WriteBool(section, key, third.AsBoolean());
  if (name == "READFLOAT") return Variant(ini.ReadFloat(section, key, third.AsDouble()));
  if (name == "WRITEFLOAT") ini.WriteFloat(section, key, third.AsDouble());
  if (name == "READDATE") return VarFromDateTime(ini.ReadDate(section, key, third.AsDate()));
  if (name == "WRITEDATE") ini.WriteDate(section, key, third.AsDate());
  if (name == "READDATETIME")
    return VarFromDateTime(ini.ReadDateTime(section, key, third.AsDate()));
  if (name == "WRITEDATETIME") ini.WriteDateTime(section, key, third.AsDate());
  if (name == "READTIME") return VarFromDateTime(ini.ReadTime(section, key, third.AsDate()));
  if (name == "WRITETIME") ini.WriteTime(section, key, third.AsDate());
  if (name == "READSTRING") return Variant(ini.ReadString(section, key, third.AsString()));
  if (name == "WRITESTRING") ini.WriteString(section, key, third.AsString());
  if (name == "READBINARYSTREAM")
    if (auto* stream = ArgAs<TStream>(a, 2))
      return Variant(ini.ReadBinaryStream(section, key, *stream));
  if (name == "WRITEBINARYSTREAM")
    if (auto* stream = ArgAs<TStream>(a, 2)) ini.WriteBinaryStream(section, key, *stream);
  return Variant(0);
}

// The whole file to a stream: a file-backed one as its bytes on disk, an in-memory one as its
// lines.
void SaveToStream(TCustomIniFile& ini, TStream& stream) {
  if (auto* file = dynamic_cast<TIniFile*>(&ini)) {
    const std::string text = file->ReadFileText();
    stream.WriteBuffer(text.data(), int64_t(text.size()));
  } else if (auto* memory = dynamic_cast<TMemIniFile*>(&ini)) {
    TStringList lines;
    memory->GetStrings(lines);
    lines.SaveToStream(stream);
  }
}

// The stream is read whole before anything changes, and a file is replaced atomically, so a
// stream or a disk failing midway leaves the old file.
void LoadFromStream(TCustomIniFile& ini, TStream& stream) {
  TStringList lines;
  lines.LoadFromStream(stream);
  if (auto* file = dynamic_cast<TIniFile*>(&ini)) file->WriteFileText(lines.Text());
  if (auto* memory = dynamic_cast<TMemIniFile*>(&ini)) memory->SetStrings(lines);
}

void ReadSectionValuesEx(const TCustomIniFile& ini, const std::string& section, TStrings& list) {
  TStringList pairs;
  ini.ReadSectionValues(section, pairs);
  list.BeginUpdate();
  try {
    list.Clear();
    for (int i = 0; i < pairs.Count(); ++i) list.Add(pairs.ValueFromIndex(i));
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

// The members other than the typed readers and writers; a missing list or stream does nothing.
// False for a member this does not serve.
bool ListMember(TCustomIniFile& ini, const std::string& name, Args& a) {
  auto* memory = dynamic_cast<TMemIniFile*>(&ini);
  if (name == "ERASESECTION") {
    ini.EraseSection(Text(a, 0));
  } else if (name == "DELETEKEY") {
    ini.DeleteKey(Text(a, 0), Text(a, 1));
  } else if (name == "CLEAR") {
    if (memory) memory->Clear();
  } else if (name == "READSECTIONS" || name == "GETSTRINGS" || name == "SETSTRINGS") {
    auto* list = ArgAs<TStrings>(a, 0);
    if (list && name == "READSECTIONS") ini.ReadSections(*list);
    if (list && memory && name == "GETSTRINGS") memory->GetStrings(*list);
    if (list && memory && name == "SETSTRINGS") memory->SetStrings(*list);
  } else if (name == "SAVEINIFILETOSTREAM" || name == "LOADINIFILEFROMSTREAM") {
    auto* stream = ArgAs<TStream>(a, 0);
    if (stream && name == "SAVEINIFILETOSTREAM") SaveToStream(ini, *stream);
    if (stream && name == "LOADINIFILEFROMSTREAM") LoadFromStream(ini, *stream);
  } else if (name == "READSECTION" || name == "READSECTIONVALUES" ||
             name == "READSECTIONVALUESEX" || name == "WRITETSTRINGS" || name == "READTSTRINGS") {
    auto* list = ArgAs<TStrings>(a, 1);
    const std::string section = Text(a, 0);
    if (!list) return true;
    if (name == "READSECTION") ini.ReadSection(section, *list);
    if (name == "READSECTIONVALUES") ini.ReadSectionValues(section, *list);
    if (name == "READSECTIONVALUESEX") ReadSectionValuesEx(ini, section, *list);
    if (name == "WRITETSTRINGS") WriteIniStrings(ini, section, *list, a.GetParam(2).AsBoolean());
    if (name == "READTSTRINGS") ReadIniStrings(ini, section, *list, a.GetParam(2).AsBoolean());
  } else {
    return false;
  }
  return true;
}

Variant IniMember(TCustomIniFile& ini, const std::string& name, Args& a) {
  if (name == "SECTIONEXISTS") return Variant(ini.SectionExists(Text(a, 0)));
  if (name == "VALUEEXISTS") return Variant(ini.ValueExists(Text(a, 0), Text(a, 1)));
  // Declared with a text result: "" rather than 0, so that a script joining it to text gets
  // nothing added.
  if (ListMember(ini, name, a)) return name == "READTSTRINGS" ? Variant("") : Variant(0);
  return TypedMember(ini, name, a);
}

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsDispatchModule(script) {
  const TqsCallMethodHelperEvent method = MethodHandler();
  const TqsGetPropertyEvent get = PropertyGetter();

  TqsClassVariable* custom = Script.AddClass(ClassRecord<TCustomIniFile>(), "TObject");
  custom->ConstructorMakesInstance = true;
  custom->AddConstructor("constructor Create(const FileName: String)", method);
  for (const char* declaration : {
           "function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt",
           "procedure WriteInteger(const Section, Ident: String; Value: LongInt)",
           "function ReadBool(const Section, Ident: String; Default: Boolean): Boolean",
           "procedure WriteBool(const Section, Ident: String; Value: Boolean)",
           "function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime",
           "procedure WriteDate(const Section, Name: String; Value: TDateTime)",
           "function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime",
           "procedure WriteDateTime(const Section, Name: String; Value: TDateTime)",
           "function ReadFloat(const Section, Name: String; Default: Double): Double",
           "procedure WriteFloat(const Section, Name: String; Value: Double)",
           "function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime",
           "procedure WriteTime(const Section, Name: String; Value: TDateTime);",
           "function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer",
           "procedure WriteBinaryStream(const Section, Name: String; Value: TStream)",
           "function SectionExists(const Section: String): Boolean",
           "function ValueExists(const Section, Ident: String): Boolean",
           "procedure WriteTStrings(const Section :String; Value :TStrings; IsClear :Boolean = "
           "True)",
           "function ReadTStrings(const Section :String; Value :TStrings; IsClear :Boolean = "
           "True): String;",
       })
    custom->AddMethod(declaration, method);
  custom->AddProperty("FileName", "String", get);

  // The members both concrete classes have, each on its own class.
  const char* const shared[] = {
      "procedure WriteString(const Section, Ident, Value: String)",
      "function ReadString(const Section, Ident, Default: String): String;",
      "procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)",
      "procedure DeleteKey(const Section, Ident: String)",
      "procedure ReadSection(const Section: String; Strings: TStrings)",
      "procedure ReadSections(Strings: TStrings)",
      "procedure ReadSectionValues(const Section: String; Strings: TStrings)",
      "procedure EraseSection(const Section: String)",
  };
  const char* const streams[] = {
      "procedure SaveIniFileToStream(oStream: TStream)",
      "procedure LoadIniFileFromStream(oStream: TStream)",
  };

  TqsClassVariable* memory = Script.AddClass(ClassRecord<TMemIniFile>(), "TCustomIniFile");
  memory->ConstructorMakesInstance = true;
  memory->AddConstructor("constructor Create(const FileName: String)", method);
  for (const char* declaration : shared) memory->AddMethod(declaration, method);
  memory->AddMethod("procedure Clear", method);
  memory->AddMethod("procedure GetStrings(List: TStrings)", method);
  memory->AddMethod("procedure SetStrings(List: TStrings)", method);
  for (const char* declaration : streams) memory->AddMethod(declaration, method);

  TqsClassVariable* file = Script.AddClass(ClassRecord<TIniFile>(), "TCustomIniFile");
  file->ConstructorMakesInstance = true;
  for (const char* declaration : shared) file->AddMethod(declaration, method);
  for (const char* declaration : streams) file->AddMethod(declaration, method);
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
}

Variant TFunctions::CallMethod(TObject* instance, TClass, const std::string& name, Args& a) {
  if (name == "CREATE") {
    // The class the script named is the entry before the constructor: TIniFile takes the
    // common constructor.
    auto* named = dynamic_cast<TqsClassVariable*>(a.ParentEntry);
    const TClass cls = named ? named->HostClass : nullptr;
    std::unique_ptr<TCustomIniFile> made;
    if (cls == ClassRecord<TIniFile>())
      made = std::make_unique<TIniFile>(Text(a, 0));
    else if (cls == ClassRecord<TMemIniFile>())
      made = std::make_unique<TMemIniFile>(Text(a, 0));
    else
      throw EInvalidOperation(AbstractIniFile);
    Variant value(made.get());
    Script.OwnObject(std::move(made));
    return value;
  }
  auto* ini = dynamic_cast<TCustomIniFile*>(instance);
  return ini ? IniMember(*ini, name, a) : Variant(0);
}

Variant TFunctions::GetProp(TObject* instance, TClass, const std::string& name) {
  auto* ini = dynamic_cast<TCustomIniFile*>(instance);
  if (ini && name == "FILENAME") return Variant(ini->FileName());
  return Variant(0);
}

}  // namespace qs_iinirtti

void RegisterIniFilesScripting() {
  RegisterClassResolver(&IniFileClassOf);
  RegisterRTTIModule(&qs_iinirtti::TFunctions::Create, qsIniFilesRank);
}

void UnregisterIniFilesScripting() {
  UnregisterRTTIModule(&qs_iinirtti::TFunctions::Create);
  UnregisterClassResolver(&IniFileClassOf);
}
