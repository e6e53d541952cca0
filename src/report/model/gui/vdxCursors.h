// The report's own screen cursors, drawn here rather than loaded from files: crHand (150) over
// hyperlinks and drill-downs of the preview, crZoom (151) for the preview's zoom tool and
// crFormat (152) for the designer's format painter.
#pragma once

#include <QCursor>

namespace report {

// The cursor of a screen cursor number: one of the report's three, a standard one of the platform
// (crHandPoint -21 the pointing hand, crIBeam -4 ...), else the arrow. The three are drawn on
// first use, which needs the graphical application object.
QCursor ReportCursor(int id);

}  // namespace report
