// Views without a parent for the export grid's tests: the grid and the conversions of grids
// into sheets are fed with them. Header only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"

// Views without a parent, so that their positions are page positions.
class TViews {
public:
  report::TvdxMemoView& Memo(double left, double top, double width, double height,
                             const std::u16string& text = u"") {
    auto& memo = Make<report::TvdxMemoView>(left, top, width, height);
    memo.SetText(text);
    return memo;
  }
  report::TvdxLineView& Line(double left, double top, double width, double height) {
    return Make<report::TvdxLineView>(left, top, width, height);
  }
  report::TvdxShapeView& Rectangle(double left, double top, double width, double height) {
    return Make<report::TvdxShapeView>(left, top, width, height);
  }
  report::TvdxPictureView& Picture(double left, double top, double width, double height) {
    return Make<report::TvdxPictureView>(left, top, width, height);
  }

private:
  template <class View>
  View& Make(double left, double top, double width, double height) {
    auto view = std::make_unique<View>(nullptr);
    view->SetBounds(left, top, width, height);
    View& result = *view;
    FViews.push_back(std::move(view));
    return result;
  }
  std::vector<std::unique_ptr<report::TvdxView>> FViews;
};
