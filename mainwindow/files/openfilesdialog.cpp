// The open dialog that lets a typed name of a missing file through.
#include "mainwindow/files/openfilesdialog.h"

#include <QFileInfo>

OpenFilesDialog::OpenFilesDialog(QWidget *parent) : QFileDialog(parent)
{
  setAcceptMode(QFileDialog::AcceptOpen);
  // A platform dialog would refuse a missing file itself.
  setOption(QFileDialog::DontUseNativeDialog);
}

void OpenFilesDialog::accept()
{
  if (fileMode() == QFileDialog::ExistingFiles) {
    const QStringList files = selectedFiles();
    bool missing = false;
    for (const QString &file : files) {
      const QFileInfo info(file);
      if (info.isDir()) {
        QFileDialog::accept();  // a folder typed: the dialog goes there
        return;
      }
      missing = missing || !info.exists();
    }
    if (missing) {
      QDialog::accept();
      return;
    }
  }
  QFileDialog::accept();
}
