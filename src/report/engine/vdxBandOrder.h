// Orderings the engine lays a page out by: the bands of a page from top to bottom (left to right
// for vertical bands), and within a band the objects that move down when an object above them
// grows or is cut at a page's end.
#pragma once

#include <cstddef>
#include <vector>

namespace report {

class TvdxBand;
class TvdxComponent;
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

// The objects of a band output in parts that stand below a given object and overlap it
// horizontally, found in time of those found and a logarithm instead of by a look at each
// object. Holds the objects of the list given, each named by its position in it, until it
// leaves; their Left and Width must not change meanwhile, and a Top changed otherwise than by
// MoveBelow is told through Update.
class TvdxObjectsBelow {
public:
  explicit TvdxObjectsBelow(const std::vector<TvdxComponent*>& objects);

  // The object at position i leaves; once gone, Remove and Update do nothing with it.
  void Remove(size_t i);
  // The object at position i stands at a new Top.
  void Update(size_t i);
  // Moves down by amount each object held, object itself aside, whose Top lies at or below
  // object's bottom and whose side passes object's side by more than a ten-thousandth on each
  // side; those moved leave.
  void MoveBelow(const TvdxComponent* object, double amount);

private:
  struct TBounds {
    double MinLeft, MaxRight, MaxTop;
  };
  static TBounds Merge(const TBounds& a, const TBounds& b);
  void SetLeaf(size_t leaf, const TBounds& bounds);
  void Collect(size_t node, const TvdxComponent* object, double bottom, double left, double right);

  const std::vector<TvdxComponent*> FObjects;
  // A tree over the objects by Left: each node bounds the Lefts, right sides and Tops of the
  // objects held under it, leaves from FLeaves on.
  size_t FLeaves = 1;
  std::vector<TBounds> FNodes;
  // Which position each leaf holds (none once it left), and each position's leaf.
  std::vector<size_t> FPositionAt;
  std::vector<size_t> FLeafOf;
  std::vector<size_t> FFound;
};

}  // namespace report
