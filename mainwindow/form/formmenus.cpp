// Menus, popups and toolbars built from the menu table; commands attached by their names.
#include "mainwindow/form/menutable.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/view/toolbaricons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// A null caption in the table becomes an empty QString rather than being read.
QString qstr(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

} // namespace

// The popup menus are created first and filed in menus_ by name, so table rows can name them as
// parents. Rows are processed in table order, and menu() finds a parent only if its row came
// earlier. Menus and submenus count as attached at once. Items start disabled until AttachCommand
// gives them a handler.
void TVLMQEForm::buildMenus()
{
  EditorMainMenuSPX = new QMenuBar(this);
  EditorMainMenuSPX->setObjectName("EditorMainMenuSPX");
  setMenuBar(EditorMainMenuSPX);
  // Each popup is owned by the form and registered under its object name.
  for (const char* popupName : kPopupMenus) {
    auto* popup = new QMenu(this);
    popup->setObjectName(popupName);
    menus_[popupName] = popup;
  }
  EditorPopupMenu = menus_["EditorPopupMenu"];
  ResultsPopupMenu = menus_["ResultsPopupMenu"];
  GenericEditViewPopup = menus_["GenericEditViewPopup"];

  for (const MenuRow& row : mainMenuRows()) {
    // The parent is looked up by name; a row without a parent gets nullptr.
    QMenu* parent = row.parent ? menu(row.parent) : nullptr;
    switch (row.kind) {
    case MenuRowKind::Menu: {
      QMenu* m = EditorMainMenuSPX->addMenu(qstr(row.caption));
      m->setObjectName(row.name);
      m->menuAction()->setObjectName(row.name);
      menus_[row.name] = m;
      actions_[row.name] = m->menuAction();
      attached_.insert(row.name);
      break;
    }
    case MenuRowKind::Submenu: {
      QMenu* m = parent->addMenu(qstr(row.caption));
      m->setObjectName(row.name);
      m->menuAction()->setObjectName(row.name);
      menus_[row.name] = m;
      actions_[row.name] = m->menuAction();
      attached_.insert(row.name);  // a menu is no command: the idle rules may enable it
      break;
    }
    case MenuRowKind::Separator:
      parent->addSeparator();
      break;
    case MenuRowKind::Item:
    case MenuRowKind::Check:
    case MenuRowKind::Hidden: {
      auto* a = new QAction(qstr(row.caption), this);
      a->setObjectName(row.name);
      if (row.shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
      a->setCheckable(row.kind == MenuRowKind::Check);
      // Stays disabled until AttachCommand or SetCommandEnabled turns it on.
      a->setEnabled(false);
      if (row.kind == MenuRowKind::Hidden) {
        // Reached by its shortcut only: it lives on the window, not in the menu.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
      } else {
        parent->addAction(a);
      }
      // The lambda keeps its own copy of the name and looks up the handler when triggered. A
      // handler attached or replaced later is therefore used without reconnecting.
      connect(a, &QAction::triggered, this, [this, name = std::string(row.name)] { runHandler(name); });
      actions_[row.name] = a;
      break;
    }
    }
  }
}

// Each toolbar row gets its own QAction, separate from the menu item it mirrors. The caption comes
// from the row or else from the item, with '&' removed, so "&Find" becomes "Find". bars.at throws
// std::out_of_range for a toolbar name outside the three listed.
void TVLMQEForm::buildToolbars()
{
  FileToolbarSPX = new QToolBar(QStringLiteral("File Toolbar"), this);
  FileToolbarSPX->setObjectName("FileToolbarSPX");
  MainToolbarSPX = new QToolBar(QStringLiteral("Main Toolbar"), this);
  MainToolbarSPX->setObjectName("MainToolbarSPX");
  addToolBar(Qt::TopToolBarArea, FileToolbarSPX);
  addToolBar(Qt::TopToolBarArea, MainToolbarSPX);
  const std::map<std::string, QToolBar*> bars = {
    {"FileToolbarSPX", FileToolbarSPX}, {"MainToolbarSPX", MainToolbarSPX}, {"EditorToolbarSPX", EditorToolbarSPX}};
  for (const ToolbarRow& row : toolbarRows()) {
    QToolBar* bar = bars.at(row.toolbar);
    QAction* item = row.menuItem ? action(row.menuItem) : nullptr;
    QString caption = row.caption ? qstr(row.caption) : item ? item->text() : QString();
    caption.remove(QLatin1Char('&'));
    auto* button = new QAction(caption, bar);
    button->setObjectName(row.name);
    button->setEnabled(false);
    if (item)
      button->setCheckable(item->isCheckable());
    bar->addAction(button);
    connect(button, &QAction::triggered, this, [this, name = std::string(row.name)] { runHandler(name); });
    actions_[row.name] = button;
    // A button runs its menu item: attaching the item attaches the button.
    if (row.menuItem)
      handlers_[row.name] = [this, menuItem = std::string(row.menuItem)] { runHandler(menuItem); };
  }
  // Icons are applied once every button exists.
  ApplyToolbarIcons(*this);
}

// Makes ten pairs of items, one pair for each digit 0 to 9. For i = 3 they are "Bookmark &3" with
// Ctrl+Shift+3 (SetBookmark3) and Ctrl+3 (GoToBookmark3), each carrying 3 as data. They are not
// entered in actions_, so action() does not find them.
void TVLMQEForm::buildBookmarkItems()
{
  QMenu* toggle = menu("EditorPopupToggleBookmark");
  QMenu* go = menu("EditorPopupGotoBookmark");
  for (int i = 0; i <= 9; ++i) {
    const QString caption = QStringLiteral("Bookmark &%1").arg(i);
    auto* set = new QAction(caption, EditorPopupMenu);
    set->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(Qt::Key_0 + i)));
    set->setData(i);
    set->setObjectName(QStringLiteral("SetBookmark%1").arg(i));
    set->setEnabled(false);
    toggle->addAction(set);
    auto* jump = new QAction(caption, EditorPopupMenu);
    jump->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)));
    jump->setData(i);
    jump->setObjectName(QStringLiteral("GoToBookmark%1").arg(i));
    jump->setEnabled(false);
    go->addAction(jump);
  }
}

// Does nothing when no handler is stored or the stored std::function is empty, so triggering an
// unattached command is harmless.
void TVLMQEForm::runHandler(const std::string& name)
{
  const auto h = handlers_.find(name);
  if (h != handlers_.end() && h->second)
    h->second();
}

QAction* TVLMQEForm::action(const char* name) const
{
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* TVLMQEForm::menu(const char* name) const
{
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

// Replaces any earlier handler for the name and bumps commandsVersion_. It enables the named
// action and every toolbar button whose row names this menu item, and marks those buttons as
// attached.
void TVLMQEForm::AttachCommand(const char* name, std::function<void()> handler)
{
  handlers_[name] = std::move(handler);
  attached_.insert(name);
  ++commandsVersion_;
  if (QAction* a = action(name))
    a->setEnabled(true);
  // The toolbar buttons that run this item come along.
  for (const ToolbarRow& row : toolbarRows())
    if (row.menuItem && std::string(row.menuItem) == name) {
      attached_.insert(row.name);
      if (QAction* b = action(row.name))
        b->setEnabled(true);
    }
}

// For actions made outside the menu table. It overwrites any earlier entry under the name and is
// enabled only if the command is already attached. Later, AttachCommand finds it through action()
// and enables it.
void TVLMQEForm::RegisterCommand(const char* name, QAction* action)
{
  actions_[name] = action;
  action->setEnabled(CommandAttached(name));
  connect(action, &QAction::triggered, this, [this, command = std::string(name)] { runHandler(command); });
}

bool TVLMQEForm::CommandAttached(const char* name) const
{
  return attached_.count(name) != 0;
}

// An unknown name is ignored. An unattached command is never enabled, whatever is asked.
// setEnabled is called only when the state actually changes.
void TVLMQEForm::SetCommandEnabled(const char* name, bool enabled)
{
  QAction* a = action(name);
  if (!a)
    return;
  const bool wanted = enabled && CommandAttached(name);
  if (a->isEnabled() != wanted)
    a->setEnabled(wanted);
}
