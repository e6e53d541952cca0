// Orderings the engine lays a page out by: the bands of a page from top to bottom (left to right
// for vertical bands), and within a band the objects that move down when an object above them
// grows.
#pragma once

#include <vector>

class TvdxBand;
class TvdxReportPage;

// The headers, footers, data bands and group headers and footers of the page in the direction
// asked, by Top (Left when vertical) as numbers, bands at one position in the page's object
// order. Positions are told apart to the hundredth; of two bands at one position the first
// takes part and the other is named in a warning through the UI service.
std::vector<TvdxBand*> SortBandsByPosition(const TvdxReportPage& page, bool vertical);

// Fills the objects' and the band's MoveChildren: each object lists the objects directly below
// it that overlap it horizontally with nothing between them, and the band lists those with
// nothing above them. Objects of one Top keep the band's object order. Built once: nothing when
// the band's list is already filled.
void BuildShiftLists(TvdxBand& band);
