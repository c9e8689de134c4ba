// Idle calls from the event dispatcher's about-to-block signal.
#include "mainwindow/idle/idledriver.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

IdleDriver::IdleDriver(std::function<void()> onIdle, QObject* parent) : QObject(parent), onIdle_(std::move(onIdle))
{
  QCoreApplication::instance()->installEventFilter(this);
  if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleDriver::aboutToBlock,
            Qt::DirectConnection);
}

IdleDriver::~IdleDriver()
{
  if (auto* app = QCoreApplication::instance())
    app->removeEventFilter(this);
}

namespace {

// Events that only follow from the program's own changes to its widgets (repaints, layouts,
// changed properties). They are no reason for another idle call; counting them would let an
// idle call that touches a widget wake the next one for ever.
bool isSelfCaused(QEvent::Type type)
{
  switch (type) {
  case QEvent::Paint:
  case QEvent::UpdateRequest:
  case QEvent::UpdateLater:
  case QEvent::LayoutRequest:
  case QEvent::Polish:
  case QEvent::PolishRequest:
  case QEvent::ChildAdded:
  case QEvent::ChildPolished:
  case QEvent::ChildRemoved:
  case QEvent::ActionAdded:
  case QEvent::ActionChanged:
  case QEvent::ActionRemoved:
  case QEvent::EnabledChange:
  case QEvent::FontChange:
  case QEvent::PaletteChange:
  case QEvent::StyleChange:
  case QEvent::WindowTitleChange:
  case QEvent::WindowIconChange:
  case QEvent::ToolTipChange:
  case QEvent::StatusTip:
  case QEvent::DynamicPropertyChange:
  case QEvent::ModifiedChange:
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::ShowToParent:
  case QEvent::HideToParent:
  case QEvent::ZOrderChange:
    return true;
  default:
    return false;
  }
}

} // namespace

bool IdleDriver::eventFilter(QObject*, QEvent* event)
{
  if (!isSelfCaused(event->type()))
    ++events_;
  return false;
}

void IdleDriver::aboutToBlock()
{
  // Some dispatchers announce every loop turn, whether it will really wait or not: only a turn
  // that followed delivered events gives an idle call; what the idle call itself delivers (a
  // modal loop inside it has its own idle calls) does not wake the next one.
  if (events_ == eventsAtLastIdle_)
    return;
  ++calls_;
  onIdle_();
  eventsAtLastIdle_ = events_;
}
