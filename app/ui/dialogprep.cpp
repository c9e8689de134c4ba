// Preparing file dialogs and the save-error message.
#include "app/ui/dialogprep.h"

#include "app/dialogs/errorreports.h"

#include <QFileDialog>

void setDialogInitialDir(QFileDialog *dialog, const char16_t *path)
{
  if (!dialog)
    return;
  // A null or empty path clears the file and folder set by any earlier call.
  if (!path || !*path) {
    dialog->selectFile(QString());
    dialog->setDirectory(QString());
    return;
  }
  const QString full = QString::fromUtf16(path);
  StrStoreW folder(path);
  folder.removeLastPathComponent(2);  // '/' separated
  dialog->setDirectory(QString::fromStdU16String(folder.toU16String()));
  // With no '/', lastIndexOf gives -1, so the whole path becomes the file name. For example,
  // "/home/a/page.html" selects "page.html".
  dialog->selectFile(full.mid(full.lastIndexOf(QLatin1Char('/')) + 1));
}

void buildSaveErrorMessage(StrStoreW &text, const char16_t *fileName, ZRTDInfo *extras,
                           const std::exception *error)
{
  text.setString(u"Error saving ");
  text.append(fileName);
  text.append(u".");
  // A null error, or one with an empty message, adds nothing, leaving just "Error saving <name>.".
  if (error) {
    std::u16string message = exceptionMessage(*error);
    if (!message.empty()) {
      text.append(u"\n\nMore info: ");
      text.append(std::u16string_view(message));
    }
  }
  // The footer is added only when the caller passes an extras object; the message text is built
  // either way.
  if (extras)
    extras->setFooterInfo(u"Check the path, filename, and disk access rights (is the file read-only?, is it in "
                          u"use by another process?).",
                          0);
}
