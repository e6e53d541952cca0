// What every dialog built in code has alike: controls under the system's component names with
// captions from the string tables, the OK and Cancel buttons and their row at the bottom right,
// the F1 key opening the help topic of the
// form's class, and the mirrored layout of right-to-left languages.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "platform/gui/QtBridge.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxRes.h"

namespace report {

inline QCheckBox* NewCheckBox(QWidget* parent, const char* name, int caption,
                              bool checked = false) {
  auto* box = new QCheckBox(ResText(caption), parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

inline QRadioButton* NewRadio(QWidget* parent, const char* name, int caption) {
  auto* button = new QRadioButton(ResText(caption), parent);
  button->setObjectName(name);
  return button;
}

inline QGroupBox* NewGroup(QWidget* parent, const char* name, int caption) {
  auto* group = new QGroupBox(ResText(caption), parent);
  group->setObjectName(name);
  return group;
}

inline QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// "OkB" (the default button, accepting dialog) and "CancelB" (rejecting it), made on parent.
inline void NewOkCancel(QDialog* dialog, QWidget* parent, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton(ResText(1), parent);
  ok->setObjectName("OkB");
  ok->setDefault(true);
  cancel = new QPushButton(ResText(2), parent);
  cancel->setObjectName("CancelB");
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// A row holding ok and cancel at its right end.
inline QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

// F1 opens the help topic of formClass; a right-to-left language mirrors the dialog.
inline void AddHelpAndDirection(QDialog* dialog, const char* formClass) {
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
  QObject::connect(help, &QShortcut::activated, dialog, [formClass] {
    RunEventHandler([formClass] { GlobalResources().Help(formClass); });
  });
  if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
    dialog->setLayoutDirection(Qt::RightToLeft);
}

}  // namespace report
