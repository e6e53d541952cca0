#include "script/qs_events.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
namespace qsevents_detail {

using enum TqsEventArgKind;

constexpr TqsEventArg NotifyShape[] = {{Object}};
constexpr TqsEventArg MouseShape[] = {{Object}, {Integer}, {Integer}, {Integer}, {Integer}};
constexpr TqsEventArg MouseMoveShape[] = {{Object}, {Integer}, {Integer}, {Integer}};
constexpr TqsEventArg KeyShape[] = {{Object}, {Integer, true}, {Integer}};
constexpr TqsEventArg KeyPressShape[] = {{Object}, {Char, true}};
constexpr TqsEventArg CloseShape[] = {{Object}, {Integer, true}};
constexpr TqsEventArg CloseQueryShape[] = {{Object}, {Boolean, true}};
constexpr TqsEventArg CanResizeShape[] = {
    {Object}, {Integer, true}, {Integer, true}, {Boolean, true}};

Variant Converted(TqsEventArgKind kind, const Variant& value) {
  switch (kind) {
    case Integer:
      return Variant(value.AsInteger());
    case Boolean:
      return Variant(value.AsBoolean());
    case Char:
      // An ordinal stays one: the platform takes a character from either form.
      return VarIsStr(value) ? Variant(VarToStr(value).substr(0, 1)) : value;
    case Object:
      break;
  }
  return value;
}

}  // namespace qsevents_detail
}  // namespace

TqsShapedEvent::TqsShapedEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc,
                               std::span<const TqsEventArg> shape)
    : TqsCustomEvent(instance, event, proc), FShape(shape) {}

void TqsShapedEvent::HandleEvent(std::span<Variant> args) {
  size_t count = std::min(args.size(), FShape.size());
  std::vector<Variant> values;
  values.reserve(count);
  for (size_t k = 0; k < count; ++k)
    values.push_back(qsevents_detail::Converted(FShape[k].Kind, args[k]));
  CallHandler(values);
  for (size_t k = 0; k < count; ++k)
    if (FShape[k].IsVar) args[k] = qsevents_detail::Converted(FShape[k].Kind, values[k]);
}

TqsNotifyEvent::TqsNotifyEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::NotifyShape) {}

TqsMouseEvent::TqsMouseEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::MouseShape) {}

TqsMouseMoveEvent::TqsMouseMoveEvent(TObject& instance, const TPropInfo& event,
                                     TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::MouseMoveShape) {}

TqsKeyEvent::TqsKeyEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::KeyShape) {}

TqsKeyPressEvent::TqsKeyPressEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::KeyPressShape) {}

TqsCloseEvent::TqsCloseEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::CloseShape) {}

TqsCloseQueryEvent::TqsCloseQueryEvent(TObject& instance, const TPropInfo& event,
                                       TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::CloseQueryShape) {}

TqsCanResizeEvent::TqsCanResizeEvent(TObject& instance, const TPropInfo& event,
                                     TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::CanResizeShape) {}
