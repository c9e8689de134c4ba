// The inserter toolbar's dock widget and the signals of its menus.
#include "platform/qt/toolbars/insertertoolbar.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The caption a top menu was given, "&" marks included; its action's text goes without them.
const char* const kCaptionProperty = "inserterCaption";

// A caption without its mnemonic marks ("&&" stays a literal "&").
QString withoutMnemonic(const QString& caption)
{
  QString plain;
  plain.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) {
      plain += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
      plain += QStringLiteral("&&");
      ++i;
    }
  }
  return plain;
}

// The inserter's menu bar sits inside the main window, whose own menu bar owns the Alt keys. A
// menu bar claims Alt+letter for each "&" of its captions and takes the keyboard on a lone Alt
// or after Escape closed one of its menus; this one does neither: its menus open by mouse only,
// and an Escape leaves the keyboard where it was (the editor). The captions still show their
// underlined letters, drawn from the caption each menu was given.
class MouseOnlyMenuStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override
  {
    if (hint == SH_MenuBar_AltKeyNavigation)
      return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override
  {
    const auto* bar = qobject_cast<const QMenuBar*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && bar && item) {
      for (QAction* a : bar->actions()) {
        const QVariant caption = a->property(kCaptionProperty);
        if (caption.isValid() && bar->actionGeometry(a) == item->rect) {
          QStyleOptionMenuItem shown(*item);
          shown.text = caption.toString();
          QProxyStyle::drawControl(element, &shown, painter, widget);
          return;
        }
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

} // namespace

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
  // Made after the menu bar, so it is deleted after it.
  auto* style = new MouseOnlyMenuStyle;
  style->setParent(this);
  menuBar_->setStyle(style);
  connect(menuBar_, &QMenuBar::triggered, this, &InserterToolbar::itemTriggered);
  connect(menuBar_, &QMenuBar::hovered, this, &InserterToolbar::itemHovered);
}

QMenu* InserterToolbar::addTopMenu(const QString& caption)
{
  auto* menu = new QMenu(withoutMnemonic(caption), menuBar_);
  menu->menuAction()->setProperty(kCaptionProperty, caption);
  menuBar_->addMenu(menu);
  connect(menu, &QMenu::aboutToHide, this, &InserterToolbar::menuClosed);
  if (!topMenus_.contains(caption))
    topMenus_.insert(caption, menu);
  return menu;
}

void InserterToolbar::clearItems()
{
  topMenus_.clear();
  for (QAction* a : menuBar_->actions()) {
    menuBar_->removeAction(a);
    if (QMenu* m = a->menu())
      delete m;  // its actions and submenus are its children
    else if (a->parent() == menuBar_)
      delete a;
  }
}

QString InserterToolbar::caption(const QMenu* menu)
{
  if (!menu)
    return {};
  const QVariant caption = menu->menuAction()->property(kCaptionProperty);
  return caption.isValid() ? caption.toString() : menu->title();
}

QMenu* InserterToolbar::topMenu(const QString& caption) const
{
  const auto found = topMenus_.constFind(caption);
  return found == topMenus_.cend() ? nullptr : found->data();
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
