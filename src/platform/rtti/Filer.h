// The platform's binary property streams: typed values behind one-byte value codes, property
// lists of name + value, collections and the properties objects define for themselves. Report
// templates carry them as PropData and the system's stored files contain them, so the bytes
// are the platform's. Whole form resources (the "TPF0" component tree) are not read or written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/ClassInfo.h"

enum TValueType : uint8_t {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble
};

namespace rttitext {
inline constexpr const char* InvalidStreamFormat = "Invalid stream format";
}

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

// What readers and writers share: the stream and the root in which component names are
// looked up.
class TFiler : public TObject {
public:
  explicit TFiler(TStream& stream) : FStream(stream) {}

  TStream& Stream() const { return FStream; }
  // The component whose owned components references name (the form or report).
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* root) { FRoot = root; }

  // Called from DefineProperties: a property named name that the object reads with readData
  // and writes with writeData, written only when hasData.
  virtual void DefineProperty(std::string_view name, const TReaderProc& readData,
                              const TWriterProc& writeData, bool hasData) = 0;
  // The same for a block of bytes, handed over as a memory stream.
  virtual void DefineBinaryProperty(std::string_view name, const TStreamProc& readData,
                                    const TStreamProc& writeData, bool hasData) = 0;

private:
  TStream& FStream;
  TComponent* FRoot = nullptr;
};

// Writes values at the stream's position. Write errors of the stream propagate.
class TWriter : public TFiler {
public:
  using TFiler::TFiler;

  void DefineProperty(std::string_view name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(std::string_view name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  void WriteValue(TValueType value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // In the smallest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
  void WriteInteger(int64_t value);
  void WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }
  // A one-character string.
  void WriteChar(char value);
  void WriteWideChar(char16_t value);
  // vaExtended: the value as an 80-bit float.
  void WriteFloat(double value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  void WriteCurrency(Currency value);
  void WriteDate(TDateTime value);
  // ANSI text: vaString up to 255 bytes, vaLString beyond.
  void WriteString(std::string_view value);
  // Wide text: vaUTF8String when the UTF-8 form is shorter than the UTF-16 form, else
  // vaWString.
  void WriteWideString(std::u16string_view value);
  // "False", "True", "Null" and "nil" (any case) as their own codes, other names as vaIdent.
  void WriteIdent(std::string_view ident);
  // A length byte and the bytes, without a value code: property names and set elements. Raises
  // EWriteError "Stream write error" beyond 255 bytes.
  void WriteStr(std::string_view value);
  // vaSet: the names of the elements in mask, then an empty name.
  void WriteSet(const TEnumInfo& elementType, uint32_t mask);
  // vaCollection: each item's properties as a list, then the end of the list.
  void WriteCollection(const TCollection* collection);
  // Empty as vaNil, Null as vaNull, numbers, strings, booleans, currency and dates by their
  // own writers. Arrays raise EWriteError "Stream write error".
  void WriteVariant(const Variant& value);

  // The published properties that are stored and differ from their defaults, then the ones
  // the object defines (DefineProperties). Sub-objects are written as dotted names
  // ("Font.Name"), component references as the component's name, string lists as
  // "<name>.Strings".
  void WriteProperties(const TPersistent* instance);
  void WriteProperty(const TPersistent* instance, const TPropInfo* prop);
  // The property name with the current sub-object path in front.
  void WritePropName(std::string_view name);

private:
  void WriteOrdinalProp(const TPersistent* instance, const TPropInfo* prop);
  void WriteFloatProp(const TPersistent* instance, const TPropInfo* prop);
  void WriteObjectProp(const TPersistent* instance, const TPropInfo* prop);
  void WriteStrings(const TStrings& strings);
  std::string ComponentReference(const TComponent* component) const;
  void WriteBytes(const void* data, size_t count);

  std::string FPropPath;
  int FDepth = 0;
};

// Reads values from the stream's position. A value of another type than asked for raises
// EReadError "Invalid property value"; an unknown property raises EReadError
// "Property %s does not exist" after skipping its value, so reading can go on.
class TReader : public TFiler {
public:
  using TFiler::TFiler;

  void DefineProperty(std::string_view name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(std::string_view name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  // The next value code, consumed; NextValue leaves it in the stream.
  TValueType ReadValue();
  TValueType NextValue();
  // True when the next value code is vaNull (the end of a list), which stays in the stream.
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  // Skips one value of any type, lists and collections included.
  void SkipValue();

  // Integers in any integer code; ReadInteger raises for values beyond 32 bits.
  int32_t ReadInteger();
  int64_t ReadInt64();
  bool ReadBoolean();
  char ReadChar();
  char16_t ReadWideChar();
  // Any float or integer code.
  double ReadFloat();
  float ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  // ANSI strings; wide and UTF-8 strings are converted to ANSI.
  std::string ReadString();
  // Wide, UTF-8 and ANSI strings as wide text.
  std::u16string ReadWideString();
  // vaIdent, and vaFalse/vaTrue/vaNil/vaNull as "False"/"True"/"nil"/"Null".
  std::string ReadIdent();
  // A length byte and the bytes, without a value code.
  std::string ReadStr();
  // vaSet of elementType's names as a bit mask.
  uint32_t ReadSet(const TEnumInfo& elementType);
  // Clears collection and adds one item per streamed item (vaCollection read by the caller).
  void ReadCollection(TCollection* collection);
  Variant ReadVariant();

  // Reads one property (name + value) into instance. Component references are queued and set
  // by FixupReferences.
  void ReadProperty(TPersistent* instance);
  // Sets every queued reference whose component is found from Root by its name or
  // "Owner.Name" path; references that are not found leave their property unchanged.
  void FixupReferences();

private:
  struct TFixup {
    TObjectRef Instance;
    const TPropInfo* Prop;
    std::string Name;
  };

  void ReadPropValue(TObject* instance, const TPropInfo* prop);
  void ReadObjectProp(TObject* instance, const TPropInfo* prop);
  void ReadStrings(TStrings& strings);
  void ReadBytes(void* data, size_t count);
  uint32_t ReadLength(size_t unit);
  void SkipBytes(int64_t count);
  void SkipList();
  void SkipCollection();
  [[noreturn]] void PropValueError();
  [[noreturn]] void PropertyError(const std::string& name);

  std::string FPropName;
  std::vector<TFixup> FFixups;
  int FDepth = 0;
};
