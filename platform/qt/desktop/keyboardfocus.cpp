// The X input focus moved by the program itself.
#include "platform/qt/desktop/keyboardfocus.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef VLM_HAVE_XCB
#include <xcb/xcb.h>
#endif

bool moveKeyboardNow(QWidget *window)
{
#ifdef VLM_HAVE_XCB
  auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection() || !window || !window->isWindow() || !window->isVisible() ||
      window->isMinimized())
    return false;
  xcb_connection_t *connection = x11->connection();
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()),
                      XCB_CURRENT_TIME);
  xcb_flush(connection);
  return true;
#else
  (void)window;
  return false;
#endif
}
