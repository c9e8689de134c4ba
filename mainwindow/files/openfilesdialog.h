// The open dialog of File > Open: several existing files, or a typed name of a file that does
// not exist yet, which the caller then offers to create. (Qt's own dialog refuses such a name
// with a message of its own, so the offer would never come.)
#pragma once

#include <QFileDialog>

// Qt's own file dialog (not a desktop one) sized so its list shows whole names, sizes, types and
// dates: the name column takes the room left, the others fit their contents.
void FitFileDialogColumns(QFileDialog &dialog);

class OpenFilesDialog : public QFileDialog {
public:
  explicit OpenFilesDialog(QWidget *parent = nullptr);

  void accept() override;
};
