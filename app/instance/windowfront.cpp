// Window state requests.
#include "app/instance/windowfront.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"

#include <QWidget>

int BringMainFormToFront(QWidget* form, unsigned flags)
{
  if (!form)
    return -1;
  // Without 0x80, 0x1 becomes 0x6F, which adds restore, show, foreground and focus. With 0x80,
  // 0x81 becomes (0x81 & 0x91) | 0x2E = 0xAF, which drops 0x40 and keeps 0x10 only when it was
  // given.
  if (flags & 0x1)
    flags = (flags & 0x80) ? (flags & 0x91) | 0x2E : flags | 0x6E;
  if ((flags & 0x40) && (form->windowState() & Qt::WindowMinimized))
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
  // After 0x40 has cleared the minimized bit this test fails, so 0x20 acts only when 0x40 is not
  // given.
  if ((flags & 0x20) && (form->windowState() & Qt::WindowMinimized))
    SetMainWindowState(form, 0);
  if (flags & 0x2)
    form->show();
  // The window is raised before it is activated, so it comes up in the stacking order as well as
  // taking input.
  if (flags & 0x8) {
    form->raise();
    form->activateWindow();
  }
  if (flags & 0x4)
    form->setFocus();
  if (flags & 0x10)
    form->activateWindow();
  return 0;
}

int SetMainWindowState(QWidget* form, int state)
{
  // With no root object, or once shut-down has begun, the request is dropped and 0 is returned,
  // the same as success.
  if (!prg || (prg->runState && prg->runState->shuttingDown))
    return 0;
  if (!form)
    return -1;
  switch (state) {
  case 2:
    form->showMaximized();
    break;
  case 1:
    form->showMinimized();
    break;
  case 0:
    // A window that is already normal, or full screen, is left as it is.
    if (form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
      form->showNormal();
    break;
  default:
    // The window-state bits as they stand (4 full screen, 8 active); 0, 1 and 2 are the same
    // states as above.
    form->setWindowState(Qt::WindowStates(state & (Qt::WindowMinimized | Qt::WindowMaximized |
                                                   Qt::WindowFullScreen | Qt::WindowActive)));
    break;
  }
  return 0;
}

bool SetWindowTopmost(QWidget* window, bool topmost, bool show)
{
  // With no window there is nothing to do, and the result is still true.
  if (!window)
    return true;
  const bool wasVisible = window->isVisible();
  // Changing window flags hides the window; it is shown again as it was.
  window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  window->setAttribute(Qt::WA_ShowWithoutActivating, topmost);
  // Shows the window when it was visible before the flag change, or when the caller asks for it.
  if (wasVisible || show)
    window->show();
  return true;
}
