// The window parts of the workspace that knows the report which need no workspace widget of
// their own: the drop-down list of a data-band memo's fields. The rules they follow are in
// report/designer/vdxDesgnWorkspace1.h.
#pragma once

#include <functional>

class QWidget;
class TvdxMemoView;
class TvdxPopupForm;

// Opens the list of the fields of memo's band dataset under memo's drop-down button: a popup
// owned by workspace, 140 x 162 pixels, its top-left at (Round((Left + Width) x scale) - 140,
// but not left of 0, and Round(absolute top x scale) + 18) in the workspace, the memo's
// DataField current. Clicking a field binds memo to it, calls onPicked and closes the popup,
// which frees itself however it closes (its destroyed signal tells the workspace).
TvdxPopupForm* OpenFieldsList(QWidget* workspace, TvdxMemoView& memo, double scale,
                              std::function<void()> onPicked);
