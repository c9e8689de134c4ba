// A filter on the edit views' viewports that takes dragged local files from QScintilla.
#include "mainwindow/wiring/viewportdrops.h"

#include "platform/qt/edit/editview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Null data or data without URLs gives an empty list. URLs that are not local files are skipped,
// so a drag that carries only web links also gives an empty list and is left to the view.
QStringList localFiles(const QMimeData *data)
{
  QStringList paths;
  if (!data || !data->hasUrls())
    return paths;
  for (const QUrl &url : data->urls())
    if (url.isLocalFile())
      paths << url.toLocalFile();
  return paths;
}

class ViewportDropFilter : public QObject {
public:
  ViewportDropFilter(std::function<void(const QStringList &)> open, QObject *parent)
      : QObject(parent), open_(std::move(open))
  {
  }

protected:
  // Returning true consumes the event before QScintilla's viewport sees it. A break falls through
  // to the base filter, so drags without local files reach the view unchanged.
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types.
      auto *drag = static_cast<QDragMoveEvent *>(event);
      if (localFiles(drag->mimeData()).isEmpty())
        break;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(event);
      const QStringList paths = localFiles(drop->mimeData());
      if (paths.isEmpty())
        break;
      drop->acceptProposedAction();
      // The window is brought forward before the files are opened.
      if (auto *widget = qobject_cast<QWidget *>(watched)) {
        widget->window()->raise();
        widget->window()->activateWindow();
      }
      if (open_)
        open_(paths);
      return true;
    }
    default:
      break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void(const QStringList &)> open_;
};

} // namespace

QObject *installViewportDrops(QWidget &owner, std::initializer_list<vlm::EditView *> views,
                              std::function<void(const QStringList &paths)> open)
{
  // One filter is shared by all the viewports and parented to owner, so owner deletes it. Null
  // views are skipped.
  auto *filter = new ViewportDropFilter(std::move(open), &owner);
  for (vlm::EditView *view : views)
    if (view)
      view->viewport()->installEventFilter(filter);
  return filter;
}
