// The program's file dialogs show whole sizes, types and dates in their list.
#include "app/qttestapp.h"
#include "mainwindow/files/openfilesdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

TEST(FileDialogColumns, EveryColumnBesideTheNameFitsItsContents)
{
  ensureQtTestApp();
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("a page with a long name.html")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<p>x</p>\n");
  file.close();

  OpenFilesDialog dialog;
  // A desktop font larger than the test platform's own.
  QFont large = dialog.font();
  // A larger font widens every text, so a column sized for the platform's default font would cut
  // its contents short.
  large.setPointSize(16);
  dialog.setFont(large);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setDirectory(folder.path());
  dialog.resize(560, 400);  // narrower than it opens: the name column gives way
  dialog.show();
  auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
  ASSERT_NE(details, nullptr);
  QElapsedTimer waited;
  waited.start();
  // The model lists the folder in the background: up to 120000 ms (two minutes) are spent in 50 ms
  // event passes until the one file appears.
  while (details->model()->rowCount(details->rootIndex()) == 0 && waited.elapsed() < 120000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_GT(details->model()->rowCount(details->rootIndex()), 0);
  // One more pass lets any column resizing that follows the arrival of the rows finish.
  QApplication::processEvents();
  QHeaderView *header = details->header();
  const QAbstractItemModel &model = *details->model();
  const QFontMetrics metrics(details->font());
  // Column 0 holds the name and may be cut; every other cell's text, measured in the view's font,
  // must fit its column's width.
  for (int column = 1; column < header->count(); ++column)
    for (int row = 0; row < model.rowCount(details->rootIndex()); ++row) {
      const QString text = model.index(row, column, details->rootIndex()).data().toString();
      EXPECT_GE(header->sectionSize(column), metrics.horizontalAdvance(text)) << text.toStdString();
    }
  dialog.hide();
}

} // namespace
