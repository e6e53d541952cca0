// The watch list window: the expressions of TvdxWatchList with their ticks and values, refilled
// each time the script stops; add, delete and edit through the evaluate dialog in watch mode.
#pragma once

#include <QWidget>

#include "report/designer/vdxWatchList.h"

class QListWidget;
class QToolBar;

namespace report {

class TvdxWatchForm : public QWidget {
public:
  explicit TvdxWatchForm(QWidget* parent);

  TvdxWatchList& Model() { return FModel; }
  // Refills WatchLB: one line per watch with its tick.
  void UpdateWatches();
  void AddWatch();
  void DeleteWatch();
  void EditWatch();

  QToolBar* ToolBar1 = nullptr;
  QListWidget* WatchLB = nullptr;

protected:
  // The designer shows and hides the window; the user does not close it.
  void closeEvent(QCloseEvent* event) override;

private:
  // The evaluate dialog in watch mode on expression; false when cancelled.
  bool AskExpression(std::string& expression);

  TvdxWatchList FModel;
  bool FFilling = false;
};

}  // namespace report
