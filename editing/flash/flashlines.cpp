// Flash entries, their one-shot timers and the list operations on them.
#include "editing/flash/flashlines.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QTimer>

FlashLineClass::FlashLineClass() = default;

// The timeout connection uses the timer itself as its context object, so deleting the timer here
// also ends that connection and no later tick can reach a destroyed entry.
FlashLineClass::~FlashLineClass()
{
  delete timer;
}

void FlashLineClass::StartTimer(int intervalMs)
{
  // A second paint of the same entry leaves the running timer alone, so the flash lasts intervalMs
  // from its first paint, not from the latest one.
  if (timer)
    return;
  timer = new QTimer();
  timer->setSingleShot(true);
  timer->setInterval(intervalMs);
  QObject::connect(timer, &QTimer::timeout, timer, [this] { FlashLineTimerTick(); });
  timer->start();
}

void FlashLineClass::FlashLineTimerTick()
{
  // The flag is set before the checks below, so FindFlashLineAtScrollLine stops returning this
  // entry even when no repaint happens; the entry itself waits for the next list operation to be
  // deleted.
  finished = 1;
  if (timer)
    timer->stop();
  if (!enabled || !view)
    return;
  // A null document skips this check; otherwise a view that now shows another document gets no
  // repaint, because offset refers to the old one.
  if (document && view->document() != document)
    return;
  // Repaint the line later through the event loop; this entry is not deleted here.
  view->invalidateDisplayLine(view->displayLineFromOffset(offset));
}

namespace {

// Deletes the entries for which drop(entry) holds; returns how many.
template <typename Drop>
int removeWhere(FlashLineList *list, Drop drop)
{
  int removed = 0;
  // The walk runs from the last index down, so detaching entry i leaves the indices still to visit
  // unchanged; an empty list runs no pass.
  for (unsigned i = list->getCount(); i-- > 0;) {
    FlashLineClass *e = list->getPointer(i);
    if (e && drop(*e)) {
      // Deleted here whether or not the list owns its items.
      list->detachPointerAt(i);
      delete e;
      ++removed;
    }
  }
  return removed;
}

} // namespace

void RemoveFinishedFlashLines(FlashLineList *list)
{
  if (list)
    removeWhere(list, [](const FlashLineClass &e) { return e.finished != 0; });
}

bool AddFlashLine(FlashLineList *list, FlashLineClass *entry)
{
  if (!list || !entry)
    return false;
  // For example, adding an entry for view V at offset 40 first deletes any earlier V/40 entry, so
  // each view and offset keeps one flash, and it also sweeps out every finished entry.
  removeWhere(list, [entry](const FlashLineClass &e) {
    return e.finished || (e.view == entry->view && e.offset == entry->offset);
  });
  list->addPointer(entry);
  return true;
}

FlashLineClass *FindFlashLine(FlashLineList *list, const vlm::EditView *view, int offset)
{
  if (!list)
    return nullptr;
  // Finished entries are deleted first, so a spent entry of the same view and offset is never
  // returned.
  RemoveFinishedFlashLines(list);
  for (unsigned i = 0; i < list->getCount(); ++i) {
    FlashLineClass *e = list->getPointer(i);
    if (e && e->view == view && e->offset == offset)
      return e;
  }
  return nullptr;
}

FlashLineClass *FindFlashLineAtScrollLine(FlashLineList *list, const vlm::EditView *view, int scrollLine)
{
  if (!list || !view)
    return nullptr;
  for (unsigned i = 0; i < list->getCount(); ++i) {
    FlashLineClass *e = list->getPointer(i);
    if (!e || e->finished || e->view != view)
      continue;
    if (e->document && view->document() != e->document)
      continue;
    // The offset is mapped to a display line on every call, so an entry follows its line when the
    // view scrolls or rewraps.
    if (view->displayLineFromOffset(e->offset) == scrollLine)
      return e;
  }
  return nullptr;
}

bool RemoveFlashLinesOfDocument(FlashLineList *list, const vlm::EditDocument *document)
{
  // A null list gives false; otherwise true only when at least one entry matched and was deleted.
  return list && removeWhere(list, [document](const FlashLineClass &e) { return e.document == document; }) > 0;
}

bool RemoveFlashLinesOfView(FlashLineList *list, const vlm::EditView *view)
{
  return list && removeWhere(list, [view](const FlashLineClass &e) { return e.view == view; }) > 0;
}

std::shared_ptr<FlashLineList> MakeFlashLineList()
{
  auto list = std::make_shared<FlashLineList>();
  list->setOwnsItems(true);
  return list;
}
