// Automation calls: members of an automation object held in a Variant are called by name at
// run time, as the object maps names to identifiers and invokes them with flags and the
// arguments last first. Linux has no automation servers, so the object is any host object
// that implements TqsDispatch; the script holds it as a weak object reference.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "script/qs_classes.h"

// Invoke flags and the identifier of a property put's value.
inline constexpr uint16_t qsDispatchMethod = 1;
inline constexpr uint16_t qsDispatchPropertyGet = 2;
inline constexpr uint16_t qsDispatchPropertyPut = 4;
inline constexpr int32_t qsDispIdPropertyPut = -3;
// Status codes the engine itself reports.
inline constexpr int32_t qsStatusBadParamCount = int32_t(0x8002000E);
// The most arguments one call passes.
inline constexpr int qsMaxAutomationArguments = 64;

struct TqsDispatchParams {
  // The arguments, last first.
  std::span<const Variant> Arguments;
  // Identifiers of the named arguments (the first ones of Arguments).
  std::span<const int32_t> NamedArguments;
};

// What a server tells about a failed call; each text may be empty.
struct TqsExcepInfo {
  std::string Source;
  std::string Description;
  std::string HelpFile;
};

// An automation object. Status codes are negative on failure.
class TqsDispatch : public TObject {
public:
  virtual int32_t GetIDsOfNames(const std::u16string& name, int32_t& dispId) = 0;
  // result is null when the caller wants none.
  virtual int32_t Invoke(int32_t dispId, uint16_t flags, const TqsDispatchParams& params,
                         Variant* result, TqsExcepInfo& excepInfo) = 0;
};

// A failed automation call; ErrorCode is the status.
class EOleSysError : public Exception {
public:
  EOleSysError(std::string message, int32_t errorCode)
      : Exception(std::move(message)), ErrorCode(errorCode) {}
  int32_t ErrorCode;
};

// A member name after an automation value, with one Variant parameter per argument written.
class TqsOLEHelper : public TqsCustomHelper {
public:
  TqsOLEHelper(std::string name, int argumentCount);

  // A method call; with WantsResult also a property get, and the result is asked for.
  Variant GetValue() override;
  // A property put: the value follows the arguments as the one named argument.
  void SetValue(const Variant& value) override;

  // Asks InstanceValue's object for the member's identifier on every call (nothing is
  // cached) and invokes it. Raises EOleSysError "OLE error %.8X: name: text" with the
  // server's source, description and help file on their own lines, also for more than
  // qsMaxAutomationArguments arguments (before calling); EInvalidCast for a value that is
  // no object and EVariantTypeCastError for an object that is no automation object.
  Variant Invoke(std::span<const Variant> arguments, uint16_t flags);
};
