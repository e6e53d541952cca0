// The item dialog of the connections dialog: one connection's name, string and kind. Its "..."
// hands the string to the report's connection-string editor when a host assigned one.
#pragma once

#include <memory>

class QDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace report {

class TvdxReport;

class TvdxConnectionItemEdit {
public:
  TvdxConnectionItemEdit(QWidget* owner, TvdxReport* report);
  ~TvdxConnectionItemEdit();
  TvdxConnectionItemEdit(const TvdxConnectionItemEdit&) = delete;
  TvdxConnectionItemEdit& operator=(const TvdxConnectionItemEdit&) = delete;

  // 1 on OK, else 2.
  int ShowModal();
  QDialog* Window() const { return FWindow.get(); }
  // ConnE's text through the report's OnConnectionStringEdit; nothing without one.
  void ConnBClick();

  QLineEdit* NameE = nullptr;
  QLineEdit* ConnE = nullptr;
  QPushButton* ConnB = nullptr;
  QRadioButton* SystemRB = nullptr;
  QRadioButton* UserRB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  std::unique_ptr<QDialog> FWindow;
  TvdxReport* FReport;
};

}  // namespace report
