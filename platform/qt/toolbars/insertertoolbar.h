// The inserter toolbar: a dock widget whose title bar shows a caption (the hover hint goes there)
// and a close button, holding a menu bar of drop-down menus. Closing it asks its owner through
// closeClicked; the owner decides whether it hides.
#pragma once

#include <QDockWidget>
#include <QHash>
#include <QPointer>

class QMenuBar;
class QAction;
class QMenu;

class InserterToolbar : public QDockWidget {
  Q_OBJECT
public:
  // The main window is the one owner; the menus and their items are children of the menu bar.
  InserterToolbar(const QString& objectName, const QString& title, QWidget* parent);

  QMenuBar* menuBar() const { return menuBar_; }
  // Appends a top-level drop-down menu with that caption. Its "&" marks are shown as underlined
  // letters but claim no Alt key: the window's own menus keep theirs, and inserter menus open by
  // mouse only.
  QMenu* addTopMenu(const QString& caption);
  // The top menu given that caption (exactly), or null.
  QMenu* topMenu(const QString& caption) const;
  // The caption a top menu was given ("&" marks included); a menu's title otherwise.
  static QString caption(const QMenu* menu);
  // Removes every menu and item.
  void clearItems();
  // Whether action is one of the toolbar's menus or items, at any depth (object identity).
  bool containsAction(const QAction* action) const;
  // What the toolbar's caption shows when no item is hovered; the caption goes back to it when a
  // menu closes.
  void setTitle(const QString& title);
  const QString& title() const { return title_; }

signals:
  void closeClicked();
  // An item or a described submenu is highlighted (its menu action).
  void itemHovered(QAction* action);
  void itemTriggered(QAction* action);
  // A drop-down closed: nothing is hovered any more.
  void menuClosed();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QMenuBar* menuBar_ = nullptr;
  QString title_;
  // The first top menu of each caption: a wide inserter file finds its menus in constant time.
  QHash<QString, QPointer<QMenu>> topMenus_;
};
