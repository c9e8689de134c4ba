// The progress dialog's share of the keyboard: none at first, Escape's while a slow transfer
// runs, none again once it is over.
#include "mainwindow/web/progresskeyboard.h"

#include "mainwindow/web/updatecheckform.h"
#include "platform/qt/desktop/keyboardfocus.h"

#include <QApplication>
#include <QEvent>

ProgressKeyboard::ProgressKeyboard(TUpdateCheckForm &dialog, QWidget *control)
    : QObject(&dialog), dialog_(dialog), control_(control)
{
  dialog.setAttribute(Qt::WA_ShowWithoutActivating);
  dialog.installEventFilter(this);
  takeTimer_.setSingleShot(true);
  connect(&takeTimer_, &QTimer::timeout, this, &ProgressKeyboard::takeKeys);
  connect(&dialog, &TUpdateCheckForm::transferOver, this, &ProgressKeyboard::giveBack);
}

QWidget *ProgressKeyboard::controlWithKeys(QWidget *mainWindow)
{
  if (!mainWindow || !mainWindow->isVisible())
    return nullptr;
  if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == mainWindow)
    return focus;
  // Another window that is still there keeps its keys. One that has just gone (Open from the
  // Web's form) has them until the window system hands the activation back to the main window.
  QWidget *active = QApplication::activeWindow();
  if (active && active != mainWindow && active->isVisible())
    return nullptr;
  return mainWindow->focusWidget();
}

bool ProgressKeyboard::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == &dialog_) {
    if (event->type() == QEvent::Show && !dialog_.done && !tookKeys_)
      takeTimer_.start(kProgressTakesKeysAfterMs);
    else if (event->type() == QEvent::Hide)
      giveBack();
  }
  return false;
}

void ProgressKeyboard::takeKeys()
{
  // Only from the main window: a user gone to another window or program keeps the keys there.
  if (dialog_.done || !dialog_.isVisible() || !control_ || QApplication::activeWindow() != control_->window())
    return;
  tookKeys_ = true;
  dialog_.raise();
  dialog_.activateWindow();
}

void ProgressKeyboard::giveBack()
{
  takeTimer_.stop();
  if (!control_ || !control_->isVisible())
    return;
  QWidget *window = control_->window();
  QWidget *active = QApplication::activeWindow();
  // The keys are the dialog's, or nobody's; another window the user went to keeps them. Once the
  // dialog asked for the activation, the window manager may grant it after the transfer ended:
  // the main window asks after it, so its request comes last.
  if (active && active != window && active != &dialog_ && active->parentWidget() != &dialog_)
    return;
  if (active != window || tookKeys_) {
    window->activateWindow();
    moveKeyboardNow(window);
    // Activating the main window raises it: a dialog left open for reading stays in sight.
    if (dialog_.isVisible())
      dialog_.raise();
  }
  tookKeys_ = false;
  control_->setFocus(Qt::ActiveWindowFocusReason);
}
