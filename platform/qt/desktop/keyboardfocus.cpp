// The X input focus moved by the program itself.
#include "platform/qt/desktop/keyboardfocus.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef VLM_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QElapsedTimer>

#include <vector>

#include <xcb/xcb.h>
#endif

namespace {

#ifdef VLM_HAVE_XCB
xcb_connection_t *xConnection()
{
  auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Key events are addressed to the window that had the X focus when the key was pressed. A dialog
// closed by one key and destroyed right after (as a dialog run on the stack is) leaves the keys
// typed just after it in the queue, addressed to a window the program no longer knows: Qt drops
// them. Readdressed before Qt reads them, they reach the window the keyboard went back to.
class ClosingWindowKeys : public QAbstractNativeEventFilter {
public:
  void add(xcb_window_t from, xcb_window_t to, int ms)
  {
    forget();
    Redirect r{from, to, ms, {}};
    r.since.start();
    redirects_.push_back(r);
  }

  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
  {
    if (redirects_.empty() || type != "xcb_generic_event_t")
      return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
      return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    forget();
    for (const Redirect &r : redirects_)
      if (key->event == r.from) {
        key->event = r.to;
        key->child = XCB_NONE;
        break;
      }
    return false;
  }

private:
  struct Redirect {
    xcb_window_t from;
    xcb_window_t to;
    int ms;
    QElapsedTimer since;
  };
  void forget()
  {
    std::erase_if(redirects_, [](const Redirect &r) { return r.since.elapsed() > r.ms; });
  }
  std::vector<Redirect> redirects_;
};
#endif

} // namespace

bool moveKeyboardNow(QWidget *window)
{
#ifdef VLM_HAVE_XCB
  xcb_connection_t *connection = xConnection();
  if (!connection || !window || !window->isWindow() || !window->isVisible() || window->isMinimized())
    return false;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()),
                      XCB_CURRENT_TIME);
  xcb_flush(connection);
  return true;
#else
  (void)window;
  return false;
#endif
}

void redirectKeysOfClosingWindow(QWidget *closing, QWidget *to, int ms)
{
#ifdef VLM_HAVE_XCB
  if (!xConnection() || !closing || !to || !closing->isWindow() || !to->isWindow() || !closing->internalWinId() ||
      !to->isVisible())
    return;
  static ClosingWindowKeys *filter = nullptr;
  if (!filter) {
    filter = new ClosingWindowKeys;
    qApp->installNativeEventFilter(filter);
  }
  filter->add(static_cast<xcb_window_t>(closing->internalWinId()), static_cast<xcb_window_t>(to->winId()), ms);
#else
  (void)closing;
  (void)to;
  (void)ms;
#endif
}
