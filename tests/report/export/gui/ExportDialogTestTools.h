// What the export dialogs' tests share: captions as text and the string tables put back after a
// test loaded a translation.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <string>

#include "platform/gui/QtBridge.h"
#include "report/export/vdxrcExports.h"
#include "report/model/vdxRes.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/model/vdxResData.h"

inline std::string Ansi(const QString& text) { return QStringToAnsi(text); }

// A group's title, a label's or button's text, or a tab page's tab text.
inline std::string Caption(QWidget* widget) {
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return Ansi(box->title());
  if (auto* label = qobject_cast<QLabel*>(widget)) return Ansi(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return Ansi(button->text());
  auto* tabs = qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget());
  return tabs ? Ansi(tabs->tabText(tabs->indexOf(widget))) : "<no caption>";
}

inline void RestoreTables() {
  report::FreeGlobalResources();
  report::GlobalResources().AddXML(report::ClassStringTable());
  report::GlobalResources().AddXML(report::DesignerStringTable());
  report::GlobalResources().AddXML(report::ExportsStringTable());
}
