// The seam's registry and the Qt seam that shows dialogs for real.
#include "app/dialogs/dialogseam.h"

#include "app/dialogs/besidecaret.h"
#include "app/dialogs/taskdialogwidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <vector>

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

// A modal dialog must not open beneath a window of ours that stays on top (the tips window):
// while one is shown, the dialog stays on top too, and as the newer window it lies above it.
class AboveStayOnTopWindows {
public:
  explicit AboveStayOnTopWindows(QDialog &dialog) : dialog_(dialog)
  {
    if (dialog.windowFlags() & Qt::WindowStaysOnTopHint)
      return;
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window != &dialog && window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint)) {
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        added_ = true;
        return;
      }
  }
  ~AboveStayOnTopWindows()
  {
    if (added_)
      dialog_.setWindowFlag(Qt::WindowStaysOnTopHint, false);
  }

private:
  QDialog &dialog_;
  bool added_ = false;
};

// A completion list left open by the dialog's name field would stay over the window beneath
// and take the next key: it goes with the dialog.
void closeCompletionLists(QDialog &dialog)
{
  for (QCompleter *completer : dialog.findChildren<QCompleter *>())
    if (completer->popup() && completer->popup()->isVisible())
      completer->popup()->hide();
}

class QtDialogSeam : public DialogSeam {
public:
  TaskDialogAnswer showTaskDialog(const TaskDialogSpec &desc, QWidget *parent,
                                  const std::function<void(bool)> &verifyClicked) override
  {
    TaskDialogWidget dialog(desc, parent, verifyClicked);
    ModalDialogScope counted;
    NormalCursorWhileOpen pointer;
    AboveStayOnTopWindows above(dialog);
    dialog.exec();
    return dialog.answer();
  }
  void showTaskDialogWithoutFocus(const TaskDialogSpec &desc, QWidget *parent,
                                  std::function<void(const TaskDialogAnswer &)> answered) override
  {
    // Neither modal nor activated: keys typed for the page stay in the page, and the window
    // manager is told not to give it the focus (a zero user time). It keeps off the caret's line.
    auto *dialog = new TaskDialogWidget(desc, parent);
    dialog->setWindowModality(Qt::NonModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answered = std::move(answered)] {
      const TaskDialogAnswer answer = dialog->answer();
      dialog->deleteLater();
      if (answered)
        answered(answer);
    });
    showBesideCaretLine(dialog);
  }
  int runModal(QDialog &dialog) override
  {
    ModalDialogScope counted;
    NormalCursorWhileOpen pointer;
    AboveStayOnTopWindows above(dialog);
    const int result = dialog.exec();
    closeCompletionLists(dialog);
    return result;
  }
  bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

DialogSeam *installed = nullptr;
int modalDepth = 0;
std::chrono::steady_clock::time_point lastModalClosed;
bool anyModalClosed = false;
std::vector<std::function<void()>> &waitingForNoModal()
{
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

} // namespace

void DialogSeam::showTaskDialogWithoutFocus(const TaskDialogSpec &desc, QWidget *parent,
                                            std::function<void(const TaskDialogAnswer &)> answered)
{
  const TaskDialogAnswer answer = showTaskDialog(desc, parent, {});
  if (answered)
    answered(answer);
}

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

void runWhenNoModalDialog(std::function<void()> fn)
{
  if (modalDepth == 0)
    fn();
  else
    waitingForNoModal().push_back(std::move(fn));
}

ModalDialogScope::ModalDialogScope() { ++modalDepth; }

bool modalDialogClosedWithin(int ms)
{
  return anyModalClosed && std::chrono::steady_clock::now() - lastModalClosed < std::chrono::milliseconds(ms);
}

ModalDialogScope::~ModalDialogScope()
{
  lastModalClosed = std::chrono::steady_clock::now();
  anyModalClosed = true;
  if (--modalDepth > 0 || waitingForNoModal().empty())
    return;
  // After the modal loop has unwound; a new modal dialog by then makes them wait again.
  QTimer::singleShot(0, [] {
    std::vector<std::function<void()>> due;
    due.swap(waitingForNoModal());
    for (auto &fn : due)
      runWhenNoModalDialog(std::move(fn));
  });
}
