// Each member has its own typed handler, which answers 0 for an instance that is gone. Every
// read and write goes through the platform's ini classes, so files are parsed and written by
// the one reader and the one atomic writer.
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
#include "script/qs_binding.h"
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

using namespace qs_binding;
using Ini = TCustomIniFile;
using MemIni = TMemIniFile;

// The common class has no file of its own to keep settings in.
inline constexpr const char* AbstractIniFile =
    "TCustomIniFile cannot be created: create a TIniFile or a TMemIniFile";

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

// A member that works on a section and a list given after it; a missing list does nothing.
template <typename Body>
TqsCallMethodHelperEvent SectionList(Body body) {
  return Method<Ini>([body](Ini& ini, Args& a) {
    if (auto* list = ArgAs<TStrings>(a, 1)) body(ini, Text(a, 0), *list, a);
  });
}

// A member that works on the list or stream given first; a missing one does nothing.
template <typename T, typename Target, typename Body>
TqsCallMethodHelperEvent WithFirst(Body body) {
  return Method<T>([body](T& ini, Args& a) {
    if (auto* target = ArgAs<Target>(a, 0)) body(ini, *target);
  });
}

// The class the script named is the entry before the constructor: TIniFile takes the common
// constructor.
Variant MakeIniFile(TqsScript& script, Args& a) {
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
  script.OwnObject(std::move(made));
  return value;
}

// The typed readers and writers every ini class has: section, name, then the default or value.
void AddTypedMembers(TqsClassVariable& custom) {
  custom.AddMethod("function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt",
                   Method<Ini>([](Ini& i, Args& a) {
                     return i.ReadInteger(Text(a, 0), Text(a, 1), Int(a, 2));
                   }));
  custom.AddMethod(
      "procedure WriteInteger(const Section, Ident: String; Value: LongInt)",
      Method<Ini>([](Ini& i, Args& a) { i.WriteInteger(Text(a, 0), Text(a, 1), Int(a, 2)); }));
  custom.AddMethod("function ReadBool(const Section, Ident: String; Default: Boolean): Boolean",
                   Method<Ini>([](Ini& i, Args& a) {
                     return i.ReadBool(Text(a, 0), Text(a, 1), a.GetParam(2).AsBoolean());
                   }));
  custom.AddMethod("procedure WriteBool(const Section, Ident: String; Value: Boolean)",
                   Method<Ini>([](Ini& i, Args& a) {
                     i.WriteBool(Text(a, 0), Text(a, 1), a.GetParam(2).AsBoolean());
                   }));
  custom.AddMethod(
      "function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime",
      Method<Ini>([](Ini& i, Args& a) {
        return VarFromDateTime(i.ReadDate(Text(a, 0), Text(a, 1), a.GetParam(2).AsDate()));
      }));
  custom.AddMethod("procedure WriteDate(const Section, Name: String; Value: TDateTime)",
                   Method<Ini>([](Ini& i, Args& a) {
                     i.WriteDate(Text(a, 0), Text(a, 1), a.GetParam(2).AsDate());
                   }));
  custom.AddMethod(
      "function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime",
      Method<Ini>([](Ini& i, Args& a) {
        return VarFromDateTime(i.ReadDateTime(Text(a, 0), Text(a, 1), a.GetParam(2).AsDate()));
      }));
  custom.AddMethod("procedure WriteDateTime(const Section, Name: String; Value: TDateTime)",
                   Method<Ini>([](Ini& i, Args& a) {
                     i.WriteDateTime(Text(a, 0), Text(a, 1), a.GetParam(2).AsDate());
                   }));
  custom.AddMethod("function ReadFloat(const Section, Name: String; Default: Double): Double",
                   Method<Ini>([](Ini& i, Args& a) {
                     return i.ReadFloat(Text(a, 0), Text(a, 1), a.GetParam(2).AsDouble());
                   }));
  custom.AddMethod("procedure WriteFloat(const Section, Name: String; Value: Double)",
                   Method<Ini>([](Ini& i, Args& a) {
                     i.WriteFloat(Text(a, 0), Text(a, 1), a.GetParam(2).AsDouble());
                   }));
  custom.AddMethod(
      "function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime",
      Method<Ini>([](Ini& i, Args& a) {
        return VarFromDateTime(i.ReadTime(Text(a, 0), Text(a, 1), a.GetParam(2).AsDate()));
      }));
  custom.AddMethod("procedure WriteTime(const Section, Name: String; Value: TDateTime);",
                   Method<Ini>([](Ini& i, Args& a) {
                     i.WriteTime(Text(a, 0), Text(a, 1), a.GetParam(2).AsDate());
                   }));
  custom.AddMethod(
      "function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer",
      Method<Ini>([](Ini& i, Args& a) {
        auto* stream = ArgAs<TStream>(a, 2);
        return stream ? i.ReadBinaryStream(Text(a, 0), Text(a, 1), *stream) : 0;
      }));
  custom.AddMethod("procedure WriteBinaryStream(const Section, Name: String; Value: TStream)",
                   Method<Ini>([](Ini& i, Args& a) {
                     if (auto* stream = ArgAs<TStream>(a, 2))
                       i.WriteBinaryStream(Text(a, 0), Text(a, 1), *stream);
                   }));
}

// The members both concrete classes have, each on its own class.
void AddSharedMembers(TqsClassVariable& entry) {
  entry.AddMethod(
      "procedure WriteString(const Section, Ident, Value: String)",
      Method<Ini>([](Ini& i, Args& a) { i.WriteString(Text(a, 0), Text(a, 1), Text(a, 2)); }));
  entry.AddMethod("function ReadString(const Section, Ident, Default: String): String;",
                  Method<Ini>([](Ini& i, Args& a) {
                    return i.ReadString(Text(a, 0), Text(a, 1), Text(a, 2));
                  }));
  entry.AddMethod("procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)",
                  SectionList([](Ini& i, const std::string& section, TStrings& list, Args&) {
                    ReadSectionValuesEx(i, section, list);
                  }));
  entry.AddMethod("procedure DeleteKey(const Section, Ident: String)",
                  Method<Ini>([](Ini& i, Args& a) { i.DeleteKey(Text(a, 0), Text(a, 1)); }));
  entry.AddMethod("procedure ReadSection(const Section: String; Strings: TStrings)",
                  SectionList([](Ini& i, const std::string& section, TStrings& list, Args&) {
                    i.ReadSection(section, list);
                  }));
  entry.AddMethod("procedure ReadSections(Strings: TStrings)",
                  WithFirst<Ini, TStrings>([](Ini& i, TStrings& list) { i.ReadSections(list); }));
  entry.AddMethod("procedure ReadSectionValues(const Section: String; Strings: TStrings)",
                  SectionList([](Ini& i, const std::string& section, TStrings& list, Args&) {
                    i.ReadSectionValues(section, list);
                  }));
  entry.AddMethod("procedure EraseSection(const Section: String)",
                  Method<Ini>([](Ini& i, Args& a) { i.EraseSection(Text(a, 0)); }));
}

void AddStreamMembers(TqsClassVariable& entry) {
  entry.AddMethod("procedure SaveIniFileToStream(oStream: TStream)",
                  WithFirst<Ini, TStream>([](Ini& i, TStream& s) { SaveToStream(i, s); }));
  entry.AddMethod("procedure LoadIniFileFromStream(oStream: TStream)",
                  WithFirst<Ini, TStream>([](Ini& i, TStream& s) { LoadFromStream(i, s); }));
}

}  // namespace

TFunctions::TFunctions(TqsScript& script) : TqsRTTIModule(script) {
  const TqsCallMethodHelperEvent create = [this](TObject*, TClass, const std::string&, Args& a) {
    return MakeIniFile(Script, a);
  };

  TqsClassVariable* custom = Script.AddClass(ClassRecord<TCustomIniFile>(), "TObject");
  custom->ConstructorMakesInstance = true;
  custom->AddConstructor("constructor Create(const FileName: String)", create);
  AddTypedMembers(*custom);
  custom->AddMethod("function SectionExists(const Section: String): Boolean",
                    Method<Ini>([](Ini& i, Args& a) { return i.SectionExists(Text(a, 0)); }));
  custom->AddMethod(
      "function ValueExists(const Section, Ident: String): Boolean",
      Method<Ini>([](Ini& i, Args& a) { return i.ValueExists(Text(a, 0), Text(a, 1)); }));
  custom->AddMethod(
      "procedure WriteTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True)",
      SectionList([](Ini& i, const std::string& section, TStrings& list, Args& a) {
        WriteIniStrings(i, section, list, a.GetParam(2).AsBoolean());
      }));
  // Declared with a text result: "" rather than 0, so that a script joining it to text gets
  // nothing added.
  custom->AddMethod(
      "function ReadTStrings(const Section :String; Value :TStrings; IsClear "
      ":Boolean = True): String;",
      Method<Ini>([](Ini& i, Args& a) {
        if (auto* list = ArgAs<TStrings>(a, 1))
          ReadIniStrings(i, Text(a, 0), *list, a.GetParam(2).AsBoolean());
        return std::string();
      }));
  custom->AddProperty("FileName", "String", Getter<Ini>([](Ini& i) { return i.FileName(); }));

  TqsClassVariable* memory = Script.AddClass(ClassRecord<TMemIniFile>(), "TCustomIniFile");
  memory->ConstructorMakesInstance = true;
  memory->AddConstructor("constructor Create(const FileName: String)", create);
  AddSharedMembers(*memory);
  memory->AddMethod("procedure Clear", Method<MemIni>([](MemIni& m, Args&) { m.Clear(); }));
  memory->AddMethod("procedure GetStrings(List: TStrings)",
                    WithFirst<MemIni, TStrings>([](MemIni& m, TStrings& l) { m.GetStrings(l); }));
  memory->AddMethod("procedure SetStrings(List: TStrings)",
                    WithFirst<MemIni, TStrings>([](MemIni& m, TStrings& l) { m.SetStrings(l); }));
  AddStreamMembers(*memory);

  TqsClassVariable* file = Script.AddClass(ClassRecord<TIniFile>(), "TCustomIniFile");
  file->ConstructorMakesInstance = true;
  AddSharedMembers(*file);
  AddStreamMembers(*file);
}

std::unique_ptr<TqsRTTIModule> TFunctions::Create(TqsScript& script) {
  return std::make_unique<TFunctions>(script);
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
