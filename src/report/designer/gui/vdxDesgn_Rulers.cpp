// The rulers along the designer's scroll box. Their scale starts at the printable area's corner,
// where the workspace's page pixels begin, and follows it as the view scrolls and zooms; the
// scale ends where the printable area does.
#include <QAction>
#include <QGridLayout>
#include <QScrollBar>
#include <QStackedWidget>
#include <cmath>

#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/vdxClass_Pages.h"

namespace report {

namespace {

constexpr int TopRulerHeight = 22;
constexpr int LeftRulerWidth = 21;

}  // namespace

QWidget* TvdxDesignerForm::CreateRulers() {
  auto* panel = new QWidget(Panels);
  panel->setObjectName("RulerPanel");
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  auto* corner = new QWidget(panel);
  corner->setFixedSize(LeftRulerWidth, TopRulerHeight);
  TopRuler = new TvdxRuler(alTop, panel);
  TopRuler->setObjectName("TopRuler");
  TopRuler->setFixedHeight(TopRulerHeight);
  LeftRuler = new TvdxRuler(alLeft, panel);
  LeftRuler->setObjectName("LeftRuler");
  LeftRuler->setFixedWidth(LeftRulerWidth);
  TopRuler->DragGuides = LeftRuler->DragGuides = true;
  grid->addWidget(corner, 0, 0);
  grid->addWidget(TopRuler, 0, 1);
  grid->addWidget(LeftRuler, 1, 0);
  grid->addWidget(ScrollBox, 1, 1);
  for (QScrollBar* bar : {ScrollBox->horizontalScrollBar(), ScrollBox->verticalScrollBar()}) {
    connect(bar, &QScrollBar::valueChanged, this, [this] { UpdateRulers(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { UpdateRulers(); });
  }
  connect(FindAction("ShowGuidesCmd"), &QAction::toggled, this,
          [this](bool visible) { Workspace->SetShowGuides(visible); });
  QAction* show = FindAction("ShowRulersCmd");
  connect(show, &QAction::toggled, this, [corner, this](bool visible) {
    for (QWidget* part :
         {corner, static_cast<QWidget*>(TopRuler), static_cast<QWidget*>(LeftRuler)})
      part->setVisible(visible);
  });
  return panel;
}

void TvdxDesignerForm::UpdateRulers() {
  // A dialog page's form holds the workspace while it is attached: no scale to follow there.
  if (!ScrollBox->isAncestorOf(Workspace)) return;
  const bool reportPage = dynamic_cast<TvdxReportPage*>(Page) != nullptr;
  const double scale = reportPage ? FScale : 1;
  // The scale's 0 is where the workspace puts page pixel 0: its own top-left corner.
  const QPoint origin = Workspace->mapTo(ScrollBox, QPoint(0, 0));
  const QPoint view = ScrollBox->viewport()->mapTo(ScrollBox, QPoint(0, 0));
  const auto place = [scale](TvdxRuler& ruler, int originAt, int viewAt, int length) {
    const TvdxRulerPlace at = RulerPlace(originAt, viewAt);
    ruler.SetOffset(at.Offset);
    ruler.SetStart(at.Start);
    ruler.SetSize(int(std::lround(length * scale)));
    ruler.SetScale(scale);
  };
  const TvdxPageGeometry& g = FGeometry;
  place(*TopRuler, origin.x(), view.x(), g.Width - g.LeftMargin - g.RightMargin);
  place(*LeftRuler, origin.y(), view.y(), g.Height - g.TopMargin - g.BottomMargin);
  TopRuler->SetUnits(FUnits);
  LeftRuler->SetUnits(FUnits);
}

}  // namespace report
