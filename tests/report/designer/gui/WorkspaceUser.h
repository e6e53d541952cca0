// What the designer's end-to-end tests share: a template written to a scratch folder and loaded
// into a report whose settings stay there, and a user working the designer window's workspace
// with the mouse and the keys at points given by the objects' page positions.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "support/ScratchFolder.h"

// A template written by write into "pedido.vd3" of a scratch folder, loaded into Report.
struct TTemplateOnDisk {
  explicit TTemplateOnDisk(const std::function<void(const std::string&)>& write) {
    write(File);
    Report.IniFile = Scratch.Path + "designer.ini";
    Report.LoadFromFile(File);
  }
  TScratchFolder Scratch;
  const std::string File = Scratch.Path + "pedido.vd3";
  report::TvdxReport Report{nullptr};
};

class TWorkspaceUser {
public:
  explicit TWorkspaceUser(report::TvdxDesignerForm& form) : Form(form), W(*form.Workspace) {}

  report::TvdxDesignerForm& Form;
  report::TDesignerWorkspace& W;

  report::TvdxComponent* Object(const char* name) const { return Form.Report->FindObject(name); }
  // The workspace point of an object's absolute page point plus (dx, dy).
  QPoint At(const char* name, double dx, double dy) const {
    const report::TvdxComponent* object = Object(name);
    return {report::ScreenPixels(object->AbsLeft() + dx, W.Scale),
            report::ScreenPixels(object->AbsTop() + dy, W.Scale)};
  }
  void Hover(QPoint p, Qt::KeyboardModifiers shift = {}) {
    QMouseEvent move(QEvent::MouseMove, p, W.mapToGlobal(p), Qt::NoButton, Qt::NoButton, shift);
    QApplication::sendEvent(&W, &move);
  }
  void Click(QPoint p, Qt::KeyboardModifiers shift = {}, Qt::MouseButton button = Qt::LeftButton) {
    Hover(p, shift);
    QTest::mouseClick(&W, button, shift, p);
  }
  void Press(QPoint from, Qt::KeyboardModifiers shift = {}) {
    Hover(from, shift);
    QTest::mousePress(&W, Qt::LeftButton, shift, from);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers shift = {}) {
    Press(from, shift);
    QTest::mouseMove(&W, (from + to) / 2);
    QTest::mouseMove(&W, to);
    QTest::mouseRelease(&W, Qt::LeftButton, shift, to);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers shift = {}) {
    QTest::keyClick(Form.ScrollBox, key, shift);
  }
  std::vector<std::string> Selected() const {
    std::vector<std::string> names;
    for (const report::TvdxComponent* o : Form.SelectionList) names.push_back(o->Name());
    return names;
  }
};

// The palette button of the object registry's first entry of objectClass.
inline std::string PaletteButtonOf(TClass objectClass) {
  for (int i = 0; i < report::ObjectRegistry().Count(); ++i)
    if (report::ObjectRegistry().GetItems(i).ClassRef == objectClass)
      return "ObjectB" + std::to_string(i);
  return "";
}
