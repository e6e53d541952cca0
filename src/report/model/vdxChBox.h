// The check-box view: a Boolean from its Checked property, a data field or an expression,
// printed as one of four checked and four unchecked marks.
#pragma once

#include "report/model/vdxClass_Views.h"

namespace report {

PUBLISHED_ENUM(TvdxCheckStyle, csCross, csCheck, csLineCross, csPlus);
PUBLISHED_ENUM(TvdxUncheckStyle, usEmpty, usCross, usLineCross, usMinus);

class TvdxCheckBoxView : public TvdxView {
public:
  // 5 mm square, a black cross when checked, nothing when not.
  explicit TvdxCheckBoxView(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The designer's name of the kind, from the resources ("obChBox").
  std::string GetObjectCaption() const override;
  // Background, the mark of the current state inside the box, frame.
  void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
            double offsetY) override;
  // A data field (Null counting as False) or else a non-empty Expression sets Checked.
  void EvaluateData() override;

  TColor CheckColor = clBlack;
  bool Checked = true;
  TvdxCheckStyle CheckStyle = csCross;
  std::string Expression;
  TvdxUncheckStyle UncheckStyle = usEmpty;

private:
  void DrawGlyph(char16_t code);
  void DrawLine(int xa, int ya, int xb, int yb);
};

}  // namespace report
