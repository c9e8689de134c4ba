// The keyboard's way back after a dialog or tip window closes.
#include "app/dialogs/focusreturn.h"

#include "app/dialogs/dialoghost.h"
#include "platform/qt/desktop/keyboardfocus.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <iterator>
#include <map>

namespace {

// How long keys still reaching a closed dialog are passed on: what a person types ahead while
// the window system catches up.
constexpr qint64 kTypeAheadMs = 1500;

bool isDialogWindow(const QWidget *w)
{
  if (!w || !w->isWindow())
    return false;
  const Qt::WindowType type = w->windowType();
  return qobject_cast<const QDialog *>(w) || type == Qt::Dialog || type == Qt::Tool;
}

class FocusReturn : public QObject {
public:
  FocusReturn() : QObject(qApp) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    switch (event->type()) {
    case QEvent::Show:
      if (auto *w = qobject_cast<QWidget *>(watched); isDialogWindow(w) && !event->spontaneous())
        opened(w);
      break;
    case QEvent::Close:
      // A dialog that closes itself (done(), accept, reject) is told so before it is hidden.
      if (auto *w = qobject_cast<QWidget *>(watched); isDialogWindow(w) && !event->spontaneous())
        closing(w);
      break;
    case QEvent::Hide:
      if (auto *w = qobject_cast<QWidget *>(watched); isDialogWindow(w) && !event->spontaneous())
        closed(w);
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (auto *w = qobject_cast<QWidget *>(watched))
        return passOn(w, static_cast<QKeyEvent *>(event));
      break;
    default:
      break;
    }
    return false;
  }

private:
  struct Closed {
    QPointer<QWidget> target;
    QElapsedTimer since;
  };

  void opened(QWidget *dialog)
  {
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus->window() == dialog || focus->window()->windowType() == Qt::Popup))
      return;
    if (!focus) {
      if (QWidget *window = dialogLayerHost().mainForm(); window && window != dialog && window->isVisible())
        focus = window->focusWidget() ? window->focusWidget() : window;
    }
    if (focus)
      returnTo_[dialog] = focus;
    closed_.erase(dialog);
  }

  // The control that gets the keys back when this dialog goes, or null (none, or another window
  // of the program or of the desktop has the activation: no window is robbed of it).
  QWidget *returnTarget(QWidget *dialog) const
  {
    const auto it = returnTo_.find(dialog);
    if (it == returnTo_.end())
      return nullptr;
    QWidget *target = it->second;
    if (!target || !target->isVisible() || target->window()->isMinimized())
      return nullptr;
    // Only when the closing dialog had the program's activation (or its activation had not
    // reached the program yet).
    QWidget *active = QApplication::activeWindow();
    if (active && active != dialog && active != target->window())
      return nullptr;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != dialog && modal != target->window())
      return nullptr;
    return target;
  }

  // The dialog is about to be hidden: the keyboard moves before its window goes away, so no key
  // typed meanwhile falls to the desktop while the window manager picks the next window.
  void closing(QWidget *dialog)
  {
    if (QWidget *target = returnTarget(dialog)) {
      moveKeyboardNow(target->window());
      redirectKeysOfClosingWindow(dialog, target->window(), static_cast<int>(kTypeAheadMs));
    }
  }

  void closed(QWidget *dialog)
  {
    QPointer<QWidget> target = returnTarget(dialog);
    returnTo_.erase(dialog);
    if (!target)
      return;
    target->window()->activateWindow();
    // Keys typed before the window manager gets round to it would otherwise reach nobody; those
    // the window system already sent to the dialog go to the window as well.
    moveKeyboardNow(target->window());
    redirectKeysOfClosingWindow(dialog, target->window(), static_cast<int>(kTypeAheadMs));
    target->setFocus(Qt::ActiveWindowFocusReason);
    for (auto old = closed_.begin(); old != closed_.end();)
      old = old->second.since.elapsed() > kTypeAheadMs ? closed_.erase(old) : std::next(old);
    Closed gone{target, {}};
    gone.since.start();
    closed_[dialog] = gone;
  }

  // A key delivered to a dialog that has closed goes to the control that has the focus back.
  bool passOn(QWidget *receiver, QKeyEvent *key)
  {
    if (closed_.empty() || receiver->window()->isVisible())
      return false;
    const auto it = closed_.find(receiver->window());
    if (it == closed_.end())
      return false;
    if (!it->second.target || it->second.since.elapsed() > kTypeAheadMs) {
      closed_.erase(it);
      return false;
    }
    QWidget *target = it->second.target;
    if (key->type() == QEvent::KeyPress && runCommandKey(target->window(), key))
      return true;
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                   static_cast<ushort>(key->count()));
    QApplication::sendEvent(target, &copy);
    return true;
  }

  // Sending a key to a control runs no window-wide command key: that is the window system's
  // road, already taken by the closed dialog. So the window's enabled command of that key runs.
  static bool runCommandKey(QWidget *window, const QKeyEvent *key)
  {
    const QKeySequence pressed(key->keyCombination());
    // The window's own actions, then those of its menus and controls.
    for (QAction *action : window->actions() + window->findChildren<QAction *>()) {
      if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut)
        continue;
      for (const QKeySequence &shortcut : action->shortcuts()) {
        if (shortcut == pressed) {
          action->trigger();
          return true;
        }
      }
    }
    return false;
  }

  std::map<QWidget *, QPointer<QWidget>> returnTo_;
  std::map<QWidget *, Closed> closed_;
};

} // namespace

void installFocusReturn()
{
  static FocusReturn *installed = nullptr;
  if (installed || !qApp)
    return;
  installed = new FocusReturn;
  qApp->installEventFilter(installed);
}
