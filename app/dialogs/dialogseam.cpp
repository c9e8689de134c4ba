// The seam's registry and the Qt seam that shows dialogs for real.
#include "app/dialogs/dialogseam.h"

#include "app/dialogs/taskdialogwidget.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace {

// A dialog shown during a long operation gets the normal pointer: the operation's hourglass
// covers every window of the program, the dialog waits for the user.
class NormalCursorWhileOpen {
public:
  NormalCursorWhileOpen() : overridden_(QGuiApplication::overrideCursor() != nullptr)
  {
    if (overridden_)
      QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  }
  ~NormalCursorWhileOpen()
  {
    if (overridden_)
      QGuiApplication::restoreOverrideCursor();
  }
  NormalCursorWhileOpen(const NormalCursorWhileOpen &) = delete;
  NormalCursorWhileOpen &operator=(const NormalCursorWhileOpen &) = delete;

private:
  bool overridden_;
};

class QtDialogSeam : public DialogSeam {
public:
  TaskDialogAnswer showTaskDialog(const TaskDialogSpec &desc, QWidget *parent,
                                  const std::function<void(bool)> &verifyClicked) override
  {
    TaskDialogWidget dialog(desc, parent, verifyClicked);
    ModalDialogScope counted;
    NormalCursorWhileOpen pointer;
    dialog.exec();
    return dialog.answer();
  }
  int runModal(QDialog &dialog) override
  {
    ModalDialogScope counted;
    NormalCursorWhileOpen pointer;
    return dialog.exec();
  }
  bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

DialogSeam *installed = nullptr;
int modalDepth = 0;

} // namespace

DialogSeam &dialogSeam()
{
  static QtDialogSeam qtSeam;
  return installed ? *installed : qtSeam;
}

DialogSeam *installDialogSeam(DialogSeam *seam)
{
  DialogSeam *previous = installed;
  installed = seam;
  return previous;
}

int openModalDialogs() { return modalDepth; }

ModalDialogScope::ModalDialogScope() { ++modalDepth; }

ModalDialogScope::~ModalDialogScope() { --modalDepth; }
