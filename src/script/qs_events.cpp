#include "script/qs_events.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtti/Published.h"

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
constexpr TqsEventArg DrawItemShape[] = {{Object}, {Integer}, {Rect}, {Integer}};
constexpr TqsEventArg MeasureItemShape[] = {{Object}, {Integer}, {Integer, true}};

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
    case Rect:
      break;
  }
  return value;
}

}  // namespace qsevents_detail
}  // namespace

TqsShapedEvent::TqsShapedEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc,
                               std::span<const TqsEventArg> shape)
    : TqsCustomEvent(instance, event, proc), FShape(shape) {}

TClass TqsRect::StaticClass() {
  return DefineClass<TqsRect, TPersistent>("TRect", [](TClassBuilder<TqsRect>& c) {
    c.Prop("Left", &TqsRect::Left);
    c.Prop("Top", &TqsRect::Top);
    c.Prop("Right", &TqsRect::Right);
    c.Prop("Bottom", &TqsRect::Bottom);
  });
}

void TqsShapedEvent::HandleEvent(std::span<Variant> args) {
  size_t count = std::min(args.size(), FShape.size());
  std::vector<Variant> values;
  values.reserve(count);
  // The rectangles handed over; the script holds them only by weak reference.
  std::vector<std::unique_ptr<TqsRect>> rects;
  for (size_t k = 0; k < count; ++k) {
    if (FShape[k].Kind != TqsEventArgKind::Rect) {
      values.push_back(qsevents_detail::Converted(FShape[k].Kind, args[k]));
      continue;
    }
    const TRect given = TEventValue<TRect>::From(args[k]);
    auto& rect = *rects.emplace_back(std::make_unique<TqsRect>());
    rect.Left = given.Left;
    rect.Top = given.Top;
    rect.Right = given.Right;
    rect.Bottom = given.Bottom;
    values.push_back(Variant(static_cast<const TObject*>(&rect)));
  }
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

TqsDrawItemEvent::TqsDrawItemEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::DrawItemShape) {}

TqsMeasureItemEvent::TqsMeasureItemEvent(TObject& instance, const TPropInfo& event,
                                         TqsProcVariable& proc)
    : TqsShapedEvent(instance, event, proc, qsevents_detail::MeasureItemShape) {}
