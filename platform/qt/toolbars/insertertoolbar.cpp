// The inserter toolbar's dock widget and the signals of its menus.
#include "platform/qt/toolbars/insertertoolbar.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

InserterToolbar::InserterToolbar(const QString& objectName, const QString& title, QWidget* parent)
  : QDockWidget(title, parent), title_(title)
{
  setObjectName(objectName);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  setAllowedAreas(Qt::AllDockWidgetAreas);
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(objectName + QStringLiteral("Menus"));
  // A menu bar inside a dock is a widget of its own, never the desktop's global menu.
  menuBar_->setNativeMenuBar(false);
  setWidget(menuBar_);
  connect(menuBar_, &QMenuBar::triggered, this, &InserterToolbar::itemTriggered);
  connect(menuBar_, &QMenuBar::hovered, this, &InserterToolbar::itemHovered);
}

QMenu* InserterToolbar::addTopMenu(const QString& caption)
{
  auto* menu = new QMenu(caption, menuBar_);
  menuBar_->addMenu(menu);
  connect(menu, &QMenu::aboutToHide, this, &InserterToolbar::menuClosed);
  return menu;
}

void InserterToolbar::clearItems()
{
  for (QAction* a : menuBar_->actions()) {
    menuBar_->removeAction(a);
    if (QMenu* m = a->menu())
      delete m;  // its actions and submenus are its children
    else if (a->parent() == menuBar_)
      delete a;
  }
}

namespace {

bool menuContains(const QMenu* menu, const QAction* action, int depth)
{
  if (!menu || depth > 64)
    return false;
  for (const QAction* a : menu->actions()) {
    if (a == action)
      return true;
    if (menuContains(a->menu(), action, depth + 1))
      return true;
  }
  return false;
}

} // namespace

bool InserterToolbar::containsAction(const QAction* action) const
{
  if (!action)
    return false;
  for (const QAction* a : menuBar_->actions()) {
    if (a == action || menuContains(a->menu(), action, 0))
      return true;
  }
  return false;
}

void InserterToolbar::setTitle(const QString& title)
{
  title_ = title;
  setWindowTitle(title);
}

void InserterToolbar::closeEvent(QCloseEvent* event)
{
  event->ignore();
  emit closeClicked();
}
