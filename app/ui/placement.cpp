// Desktop clamping and placement texts.
#include "app/ui/placement.h"

#include "foundation/intstorew.h"
#include "foundation/text/strstoreexw.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

// virtualGeometry spans every screen of the virtual desktop together. Without a primary screen, a
// fixed 1024 by 768 rectangle at the origin is used instead, so callers always get a non-empty
// rectangle.
QRect virtualDesktop()
{
  QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

bool clampToDesktop(int &left, int &top, int width, int height, const QRect &desktop)
{
  const int oldLeft = left, oldTop = top;
  // Desktop edges as exclusive right and bottom coordinates.
  const int right = desktop.x() + desktop.width(), bottom = desktop.y() + desktop.height();
  // A top within 50 pixels of the bottom edge, or past it, becomes bottom minus height, which puts
  // the window's bottom on the desktop's bottom. Example: on a 0,0,1920,1080 desktop a 300-high
  // window at top 1050 meets 1050 >= 1030, so top becomes 780.
  if (top < desktop.y())
    top = desktop.y();
  else if (top >= bottom - 50)
    top = bottom - height;
  // The same rule applies horizontally. On a 1920-wide desktop a 400-wide window at left 1900
  // meets 1900 >= 1870 and moves to 1520.
  if (left < desktop.x())
    left = desktop.x();
  else if (left >= right - 50)
    left = right - width;
  // Taller or wider than the desktop: the title bar and the left edge stay reachable.
  top = std::max(top, int(desktop.y()));
  left = std::max(left, int(desktop.x()));
  // Only the position is compared; width and height are inputs and are never written.
  return left != oldLeft || top != oldTop;
}

bool clampToDesktop(int &left, int &top, int width, int height)
{
  return clampToDesktop(left, top, width, height, virtualDesktop());
}

void clampFormToDesktop(QWidget *form)
{
  // A null form is ignored.
  if (!form)
    return;
  int left = form->x(), top = form->y();
  // The form is moved only when clamping changed its position.
  if (clampToDesktop(left, top, form->width(), form->height()))
    form->move(left, top);
}

void setFormBoundsClamped(QWidget *form, std::optional<int> left, std::optional<int> top,
                          std::optional<int> width, std::optional<int> height)
{
  if (!form)
    return;
  // Each missing value falls back to the form's current geometry, so a caller can pass only a new
  // size and keep the position.
  int l = left.value_or(form->x()), t = top.value_or(form->y());
  int w = width.value_or(form->width()), h = height.value_or(form->height());
  // Clamping uses the new size, so the window is pulled in by its new extent. The result is
  // ignored because the rectangle is set either way.
  clampToDesktop(l, t, w, h);
  form->move(l, t);
  form->resize(w, h);
}

void defaultOptionsDialogSize(int &width, int &height, const QRect &desktop)
{
  // Either dimension below its threshold picks the small size. A 1920 by 1080 desktop passes both
  // tests and gets 850 by 650; 1280 by 1024 fails on height and gets 750 by 442.
  if (desktop.width() < 1280 || desktop.height() < 1050) {
    width = 750;
    height = 442;
  } else {
    width = 850;
    height = 650;
  }
}

void defaultOptionsDialogSize(int &width, int &height) { defaultOptionsDialogSize(width, height, virtualDesktop()); }

namespace {

// The values of a placement text; empty for a text that cannot be read (the reader leaves the
// numbers it read before the fault, which must not be applied).
IntStoreW placementValues(const StrStoreW &placement)
{
  StrStoreExW text;
  text.setString(placement);
  IntStoreW values;
  // parseIntList reports a read fault with a negative result. Returning an empty store makes
  // callers see fewer than four values and treat the text as absent.
  if (text.parseIntList(values) < 0)
    return IntStoreW();
  return values;
}

} // namespace

bool restoreFormPlacement(const StrStoreW &placement, QWidget *form)
{
  if (!form)
    return false;
  const IntStoreW v = placementValues(placement);
  // An unreadable or short text leaves the form untouched.
  if (v.getCount() < 4)
    return false;
  // The -1 placeholders that saveFormPlacement leaves for a size it never learned fail this test,
  // so the size is then left alone.
  if (v[2] > 0 && v[3] > 0)
    setFormBoundsClamped(form, v[0], v[1], v[2], v[3]);
  if (v.getCount() > 4 && (v[4] & 1)) {
    // The stored rectangle is set before maximizing so that it is the size the window returns to
    // when restored.
    form->setGeometry(v[0], v[1], v[2], v[3]);
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
  }
  return true;
}

bool saveFormPlacement(StrStoreW &placement, QWidget *form, unsigned flags)
{
  if (!form)
    return false;
  const IntStoreW stored = placementValues(placement);
  // Starts from five -1 values overlaid with what the stored text held, so a value this call does
  // not refresh keeps its stored number, or -1 when there was none.
  IntStoreW v(5, -1);
  for (unsigned i = 0; i < 5 && i < stored.getCount(); ++i)
    v[int(i)] = stored[int(i)];
  const Qt::WindowStates state = form->windowState();
  // A minimized window keeps its previous four numbers.
  if (state & Qt::WindowMinimized) {
    // the old four numbers stay
  } else if (state & Qt::WindowMaximized) {
    // normalGeometry is the rectangle the maximized window restores to, which is what
    // restoreFormPlacement expects in the first four values.
    const QRect normal = form->normalGeometry();
    v[0] = normal.x();
    v[1] = normal.y();
    v[2] = normal.width();
    v[3] = normal.height();
  } else {
    // With flags value 1 the stored left and top are kept and only the size is refreshed.
    if (!(flags & 1)) {
      v[0] = form->x();
      v[1] = form->y();
    }
    v[2] = form->width();
    v[3] = form->height();
  }
  // A window that is both maximized and minimized records 0.
  v[4] = (state & Qt::WindowMaximized) && !(state & Qt::WindowMinimized) ? 1 : 0;
  StrStoreExW text;
  // The text is replaced even when setIntList reports failure; only the return value carries that
  // result.
  const bool written = text.setIntList(v);
  placement.setString(text);
  return written;
}
