// How a form's window comes up, where and above what, and which icons its frame shows: settings
// headless code stores and passes on (a report's preview options) without the GUI toolkit.
#pragma once

#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

PUBLISHED_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);
PUBLISHED_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);
PUBLISHED_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly,
               poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter);
PUBLISHED_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
using TBorderIcons = TSet<TBorderIcon>;
