// The mouse buttons and the shift state of a mouse event as headless code receives them: the
// report preview's page clicks and the service's controls take them without the GUI toolkit's
// own types.
#pragma once

#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

PUBLISHED_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);
// The keys and buttons held during the event; ssDouble marks a double click.
PUBLISHED_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = TSet<TShiftStateItem>;
