// Desktop clamping and placement texts.
#include "app/ui/placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>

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
  if (top < desktop.y())
    top = desktop.y();
  else if (top >= bottom - 50)
    top = bottom - height;
  if (left < desktop.x())
    left = desktop.x();
  else if (left >= right - 50)
    left = right - width;
  // Taller or wider than the desktop: the title bar and the left edge stay reachable.
  top = std::max(top, int(desktop.y()));
  left = std::max(left, int(desktop.x()));
  return left != oldLeft || top != oldTop;
}

bool clampToDesktop(int &left, int &top, int width, int height)
{
  return clampToDesktop(left, top, width, height, virtualDesktop());
}

void clampFormToDesktop(QWidget *form)
{
  if (!form)
    return;
  int left = form->x(), top = form->y();
  if (clampToDesktop(left, top, form->width(), form->height()))
    form->move(left, top);
}

void setFormBoundsClamped(QWidget *form, std::optional<int> left, std::optional<int> top,
                          std::optional<int> width, std::optional<int> height)
{
  if (!form)
    return;
  int l = left.value_or(form->x()), t = top.value_or(form->y());
  int w = width.value_or(form->width()), h = height.value_or(form->height());
  clampToDesktop(l, t, w, h);
  form->move(l, t);
  form->resize(w, h);
}

void defaultOptionsDialogSize(int &width, int &height, const QRect &desktop)
{
  if (desktop.width() < 1280 || desktop.height() < 1050) {
    width = 750;
    height = 442;
  } else {
    width = 850;
    height = 650;
  }
}

void defaultOptionsDialogSize(int &width, int &height) { defaultOptionsDialogSize(width, height, virtualDesktop()); }

std::u16string placementText(const std::vector<int> &values)
{
  std::u16string text = u"1," + std::u16string(QString::number(values.size()).toStdU16String()) + u",";
  for (int v : values)
    text += QString::number(v).toStdU16String() + u",";
  return text;
}

std::optional<std::vector<int>> parsePlacementText(const std::u16string &text)
{
  // Every number is followed by a comma; leading blanks and a sign are accepted.
  std::vector<long long> numbers;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t comma = text.find(u',', pos);
    if (comma == std::u16string::npos)
      return std::nullopt;
    bool ok = false;
    QString piece = QString::fromStdU16String(text.substr(pos, comma - pos));
    while (!piece.isEmpty() && piece.front().isSpace())
      piece.remove(0, 1);
    long long n = piece.toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX)
      return std::nullopt;
    numbers.push_back(n);
    pos = comma + 1;
  }
  if (numbers.size() < 2 || numbers[0] != 1 || numbers[1] != (long long)(numbers.size() - 2))
    return std::nullopt;
  return std::vector<int>(numbers.begin() + 2, numbers.end());
}

bool restoreFormPlacement(const std::u16string &placement, QWidget *form)
{
  if (!form)
    return false;
  auto values = parsePlacementText(placement);
  if (!values || values->size() < 4)
    return false;
  const std::vector<int> &v = *values;
  if (v[2] > 0 && v[3] > 0)
    setFormBoundsClamped(form, v[0], v[1], v[2], v[3]);
  if (v.size() > 4 && (v[4] & 1)) {
    form->setGeometry(v[0], v[1], v[2], v[3]);
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
  }
  return true;
}

bool saveFormPlacement(std::u16string &placement, QWidget *form, unsigned flags)
{
  if (!form)
    return false;
  std::vector<int> v = parsePlacementText(placement).value_or(std::vector<int>{});
  v.resize(5, -1);
  const Qt::WindowStates state = form->windowState();
  if (state & Qt::WindowMinimized) {
    // the old four numbers stay
  } else if (state & Qt::WindowMaximized) {
    const QRect normal = form->normalGeometry();
    v[0] = normal.x();
    v[1] = normal.y();
    v[2] = normal.width();
    v[3] = normal.height();
  } else {
    if (!(flags & 1)) {
      v[0] = form->x();
      v[1] = form->y();
    }
    v[2] = form->width();
    v[3] = form->height();
  }
  v[4] = (state & Qt::WindowMaximized) && !(state & Qt::WindowMinimized) ? 1 : 0;
  placement = placementText(v);
  return true;
}
