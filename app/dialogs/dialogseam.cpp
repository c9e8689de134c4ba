// The seam's registry and the Qt seam that shows dialogs for real.
#include "app/dialogs/dialogseam.h"

#include "app/dialogs/taskdialogwidget.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class QtDialogSeam : public DialogSeam {
public:
  TaskDialogAnswer showTaskDialog(const TaskDialogSpec &desc, QWidget *parent,
                                  const std::function<void(bool)> &verifyClicked) override
  {
    TaskDialogWidget dialog(desc, parent, verifyClicked);
    ModalDialogScope counted;
    dialog.exec();
    return dialog.answer();
  }
  int runModal(QDialog &dialog) override
  {
    ModalDialogScope counted;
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
