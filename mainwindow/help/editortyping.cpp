// The key presses of the edit views, timed.
#include "mainwindow/help/editortyping.h"

#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/edit/editview.h"

#include <QEvent>

#include <chrono>

namespace {

// The object name by which of() finds the watch among the form's direct children.
constexpr char kWatchName[] = "EditorTypingWatch";

int64_t steadyMs()
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

EditorTypingWatch::EditorTypingWatch(TVLMQEForm& form, Clock clock)
    : QObject(&form), clock_(clock ? std::move(clock) : Clock(steadyMs))
{
  // Only views that exist now are filtered; a null pane view is skipped, and views made later are
  // not watched.
  setObjectName(kWatchName);
  for (EditViewWidget* view : {form.LMDEdit1, form.LMDEdit2})
    if (view)
      view->installEventFilter(this);
}

bool EditorTypingWatch::typedWithin(int64_t ms) const
{
  // False until the first key. For example, with the last key at 1000 ms and the clock at 5999,
  // 4999 < 5000 counts as recent; at 6000 it no longer does.
  return typed_ && clock_() - last_ < ms;
}

EditorTypingWatch* EditorTypingWatch::of(TVLMQEForm& form)
{
  return form.findChild<EditorTypingWatch*>(kWatchName, Qt::FindDirectChildrenOnly);
}

bool EditorTypingWatch::eventFilter(QObject* watched, QEvent* event)
{
  // Key presses and input-method text both count. The base filter's answer is returned, so the
  // view still gets the event.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod) {
    typed_ = true;
    last_ = clock_();
  }
  return QObject::eventFilter(watched, event);
}
