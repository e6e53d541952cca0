// Automation calls through TqsDispatch. The argument block has a fixed size, as the call
// record servers expect; a longer argument list is refused before the call instead of
// overrunning it.
#include "script/qs_ole.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace {

struct StatusText {
  uint32_t Status;
  const char* Text;
};

// The system's texts for the statuses automation servers give.
constexpr StatusText kStatusTexts[] = {
    {0x80004001, "Not implemented."},
    {0x80004005, "Unspecified error."},
    {0x80020003, "Member not found."},
    {0x80020005, "Type mismatch."},
    {0x80020006, "Unknown name."},
    {0x80020009, "Exception occurred."},
    {0x8002000E, "Invalid number of parameters."},
};

[[noreturn]] void RaiseOleError(int32_t status, const std::string& member,
                                const TqsExcepInfo& info) {
  std::string text;
  for (const StatusText& known : kStatusTexts)
    if (known.Status == uint32_t(status)) text = known.Text;
  std::string message =
      "OLE error " + IntToHex(int64_t(uint32_t(status)), 8) + ": " + member + ": " + text;
  if (!info.Source.empty()) message += "\r\nSource        ::  " + info.Source;
  if (!info.Description.empty()) message += "\r\nDescription ::  " + info.Description;
  if (!info.HelpFile.empty()) message += "\r\nHelp File     ::  " + info.HelpFile;
  throw EOleSysError(message, status);
}

}  // namespace

TqsOLEHelper::TqsOLEHelper(std::string name, int argumentCount)
    : TqsCustomHelper(std::move(name), "", fvtVariant) {
  for (int i = 0; i < argumentCount; ++i)
    Add(std::make_unique<TqsParamItem>("p" + std::to_string(i), "Variant", fvtVariant, false,
                                       false));
}

Variant TqsOLEHelper::GetValue() {
  std::vector<Variant> arguments;
  for (int i = 0; i < Count(); ++i) arguments.push_back(Param(i)->GetValue());
  return Invoke(arguments, qsDispatchMethod);
}

void TqsOLEHelper::SetValue(const Variant& value) {
  std::vector<Variant> arguments;
  for (int i = 0; i < Count(); ++i) arguments.push_back(Param(i)->GetValue());
  arguments.push_back(value);
  Invoke(arguments, qsDispatchPropertyPut);
}

Variant TqsOLEHelper::Invoke(std::span<const Variant> arguments, uint16_t flags) {
  TObject* object = InstanceOfValue(InstanceValue);
  auto* dispatch = dynamic_cast<TqsDispatch*>(object);
  if (!dispatch)
    throw EVariantTypeCastError(
        Format(rtltext::VarTypeCouldNotConvert, {VarTypeAsText(InstanceValue.Type()), "Dispatch"}));
  if (arguments.size() > size_t(qsMaxAutomationArguments))
    RaiseOleError(qsStatusBadParamCount, EntryName, {});
  int32_t dispId = 0;
  dispatch->GetIDsOfNames(AnsiToWide(EntryName), dispId);
  std::array<Variant, qsMaxAutomationArguments> block;
  std::copy(arguments.rbegin(), arguments.rend(), block.begin());
  static constexpr int32_t kPutId[] = {qsDispIdPropertyPut};
  bool put = flags == qsDispatchPropertyPut;
  TqsDispatchParams params{std::span<const Variant>(block.data(), arguments.size()),
                           put ? std::span<const int32_t>(kPutId) : std::span<const int32_t>()};
  bool wantsResult = WantsResult && !put;
  if (wantsResult && flags == qsDispatchMethod) flags |= qsDispatchPropertyGet;
  Variant result;
  TqsExcepInfo info;
  int32_t status = dispatch->Invoke(dispId, flags, params, wantsResult ? &result : nullptr, info);
  if (status < 0) RaiseOleError(status, EntryName, info);
  return result;
}
