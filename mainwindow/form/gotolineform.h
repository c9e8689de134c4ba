// TGoToLineForm: the Go To Line dialog, a line field and a character field (numbers only).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class TGoToLineForm : public QDialog {
  Q_OBJECT
public:
  explicit TGoToLineForm(QWidget* owner);

  QLabel* GoToLineLabel = nullptr;   // its caption names the line range, set by the caller
  QLineEdit* GoToLineEdit = nullptr;
  QLabel* GoToCharLabel = nullptr;
  QLineEdit* GoToCharEdit = nullptr;
};
