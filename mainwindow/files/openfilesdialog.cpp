// The open dialog that lets a typed name of a missing file through.
#include "mainwindow/files/openfilesdialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

OpenFilesDialog::OpenFilesDialog(QWidget *parent) : QFileDialog(parent)
{
  setAcceptMode(QFileDialog::AcceptOpen);
  // A platform dialog would refuse a missing file itself.
  setOption(QFileDialog::DontUseNativeDialog);
  FitFileDialogColumns(*this);
}

void FitFileDialogColumns(QFileDialog &dialog)
{
  auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
  if (!details)
    return;  // a desktop dialog lays itself out
  QHeaderView *header = details->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  dialog.resize(std::max(dialog.width(), 820), std::max(dialog.height(), 520));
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
