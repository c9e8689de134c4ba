// Preparing file dialogs and the save-error message.
#include "app/ui/dialogprep.h"

#include "app/dialogs/errorreports.h"

#include <QFileDialog>

void setDialogInitialDir(QFileDialog *dialog, const std::u16string &path)
{
  if (!dialog)
    return;
  if (path.empty()) {
    dialog->selectFile(QString());
    dialog->setDirectory(QString());
    return;
  }
  const QString full = QString::fromStdU16String(path);
  const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
  dialog->setDirectory(slash < 0 ? full : full.left(slash > 0 ? slash : 1));
  dialog->selectFile(full.mid(slash + 1));
}

void buildSaveErrorMessage(std::u16string &text, const std::u16string &fileName, ZRTDInfo *extras,
                           const std::exception *error)
{
  text = u"Error saving " + fileName + u".";
  if (error) {
    std::u16string message = exceptionMessage(*error);
    if (!message.empty())
      text += u"\n\nMore info: " + message;
  }
  if (extras)
    extras->setFooterInfo(u"Check the path, filename, and disk access rights (is the file read-only?, is it in "
                          u"use by another process?).",
                          0);
}
