// The designer's start-up registrations and the window-free rules of the object palette and the
// band menu: which buttons a page shows, which band a menu item makes, where a new band goes. The
// palette's widgets are in gui/vdxDesgn_Palette.cpp; these rules know no window.
#pragma once

#include <string>
#include <vector>

#include "platform/rtti/ClassInfo.h"
#include "report/designer/vdxDesgnSettings.h"

namespace report {

class TvdxBand;
class TvdxComponent;
class TvdxObjectCollection;

// Adds the palette's objects and categories (memo, picture, subreport, system memo, the "Draw"
// and "Other" categories, the line and shape variants) to the object registry; a second call
// adds nothing. The designer's start (vdxDesignerLibrary.h) calls the pair.
void RegisterDesignerEditors();
void UnregisterDesignerEditors();

// The palette kind of a page (the object registry's kind bits): 1 data, 2 report, 4 dialog,
// 8 dot-matrix; 0 for the code page.
// The kinds of a palette entry: an object's own, a category's those of its first object (0 when
// it has none).
int PaletteEntryKinds(const TvdxObjectCollection& registry, int index);
// Whether a palette button shows on a page of pageKind; tool is true for the tools and the band
// button, whose kinds are 0.
bool PaletteButtonShown(int pageKind, int entryKinds, bool tool);
// The registry indexes that get palette buttons, top to bottom: the objects without a category,
// then the categories that have at least one object, each in registry order.
std::vector<int> PaletteEntries(const TvdxObjectCollection& registry);
// The registry indexes of the objects of category, in registry order; on a dot-matrix page only
// the cross-tab views and the dialog components.
std::vector<int> CategoryEntries(const TvdxObjectCollection& registry, const std::string& category,
                                 bool dotMatrix);

// The band menu's tags: 0 ... 17 horizontal bands of the band kinds, 100 and above vertical ones.
TClass BandClassOfTag(int tag);
bool BandTagVertical(int tag);
// A band menu item is enabled unless it makes a band a page holds once (report title and
// summary, page and column header and footer) and page has one of that class already.
bool BandMenuItemEnabled(int tag, const TvdxComponent& page);
// The Top of a new horizontal band on page: with freePlacement, under the lowest horizontal band
// on the grid (gridY, page pixels) below its caption strip; otherwise 10000, which the
// workspace's stacking moves.
double NewBandTop(const TvdxComponent& page, bool freePlacement, double captionHeight,
                  double gridY);
// The data band a new group header groups, which the header goes just above: the selected object
// when it is a horizontal data band of page, else page's topmost one; null when it has none.
TvdxBand* GroupedDataBand(const TvdxComponent& page, const TvdxComponent* selected);
// The height of a new horizontal band, the width of a new vertical one, in page pixels.
double NewBandSize(TvdxRulerUnits units);

}  // namespace report
