// Building an inserter toolbar's drop-down menus from its items. Every item sits in a drop-down;
// the toolbar never holds a plain button. Each menu entry carries its ticlass (the action's data).
#pragma once

#include "app/core/inserterclass.h"

#include <QIcon>

#include <functional>

class QAction;
class QMenu;
class StrStoreW;
class ticlass;

// The icon of a main-menu item by image number; a null icon when the number names none.
using InserterImageSource = std::function<QIcon(int image)>;

// Fills the toolbar (cleared first) with the items in order; stops at an item whose submenu
// path cannot be made. Throws Exception when toolbar or items is null.
void ConstructMenu2(InserterToolbar* toolbar, InserterItemList* items, unsigned flags,
                    const InserterImageSource& images = {});
// The submenu below parent that receives item, made along path ("->", "-->>" with the item's
// flag 0x80) where missing; the parent itself for an empty path or a null parent.
QMenu* FindOrCreateSubmenuPath(QMenu* parent, StrStoreW path, const ticlass& item, unsigned flags);
// The item a menu entry (or a menu it describes) carries, or null.
ticlass* InserterItemOf(const QAction* action);
// Qt shows status tips as they stand: the displayed hint with its doubled '&' undone.
QString InserterStatusTip(const ticlass& item);
