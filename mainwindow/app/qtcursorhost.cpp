// Screen cursor codes mapped onto one override cursor.
#include "mainwindow/app/qtcursorhost.h"

#include <QCursor>
#include <QGuiApplication>

// Keeps at most one override on Qt's stack: the previous one is popped before a new one is pushed;
// crDefault pushes nothing, and every other code shows an arrow.
void QtScreenCursorHost::setScreenCursor(int16_t cursor)
{
  if (cursor == cursor_)
    return;
  if (cursor_ != vlm::crDefault)
    QGuiApplication::restoreOverrideCursor();
  cursor_ = cursor;
  if (cursor == vlm::crHourGlass)
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else if (cursor != vlm::crDefault)
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}
