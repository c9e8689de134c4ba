// The inserter toolbar's menus: the top-level drop-downs, submenu paths and the item entries.
#include "editing/inserters/insertermenus.h"

#include "editing/inserters/inserterfile.h"
#include "foundation/exception.h"
#include "platform/qt/toolbars/insertertoolbar.h"

#include <QAction>
#include <QHash>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>

namespace {

// Converts by the stored length, so the QString holds exactly getLength() UTF-16 units of the
// buffer.
QString qs(const StrStoreW& s)
{
  return QString::fromUtf16(s.getBuffer(), static_cast<qsizetype>(s.getLength()));
}

// The action stores only a raw pointer to the item and does not own it; InserterItemOf hands it
// back, so the item must stay alive as long as the action can be read.
void setItemData(QAction* action, ticlass* item)
{
  action->setData(QVariant::fromValue(static_cast<void*>(item)));
}

// True only when the item has a non-empty submenu path equal, ignoring case, to the previous
// item's path; an item without a path never counts as sharing, so ConstructMenu2 looks up its top
// menu again.
bool sameSubmenu(const ticlass& item, const StrStoreW* previous)
{
  return item.submenu && !item.submenu->isEmpty() && previous && StrStoreW::isEqualNoCase(*item.submenu, *previous);
}

} // namespace

// Reverses setItemData; a null action, or an action whose data holds no pointer, yields null.
ticlass* InserterItemOf(const QAction* action)
{
  return action ? static_cast<ticlass*>(action->data().value<void*>()) : nullptr;
}

// The hint is doubled for menu display by GetInserterItemHint, and here every "&&" is folded back
// to "&". For example, the hint "A & B" becomes "A && B" and then "A & B" again as the tip.
QString InserterStatusTip(const ticlass& item)
{
  StrStoreW hint;
  GetInserterItemHint(item, hint);
  return qs(hint).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

namespace {

// The first submenu of each title in one menu, kept as the menu's child so that it goes with it:
// an inserter file with thousands of submenus finds each in constant time, not by a walk.
class SubmenuIndex : public QObject {
public:
  // Because the index is parented to the menu, Qt deletes it along with the menu; construction
  // indexes the submenus the menu already holds.
  explicit SubmenuIndex(QMenu* menu) : QObject(menu) { rebuild(menu); }
  void rebuild(const QMenu* menu)
  {
    // Entries are added in the order of menu->actions(), and add keeps the first one of each
    // title, so the earliest submenu of a title wins.
    byTitle_.clear();
    for (QAction* a : menu->actions())
      if (a->menu())
        add(a->menu());
  }
  void add(QMenu* submenu)
  {
    if (!byTitle_.contains(submenu->title()))
      byTitle_.insert(submenu->title(), submenu);
  }
  // The submenu of that title; rebuilt once when a submenu known before has gone.
  QMenu* find(const QMenu* menu, const QString& title)
  {
    // A QPointer turns null when its submenu is deleted. A null entry triggers one full rebuild
    // from the menu's current actions, after which the title may be gone (null is returned) or may
    // map to a later submenu of the same title.
    auto found = byTitle_.constFind(title);
    if (found != byTitle_.cend() && found->isNull()) {
      rebuild(menu);
      found = byTitle_.constFind(title);
    }
    return found == byTitle_.cend() ? nullptr : found->data();
  }

private:
  // Keys are exact titles compared case-sensitively, unlike the case-insensitive menu and submenu
  // comparisons in ConstructMenu2.
  QHash<QString, QPointer<QMenu>> byTitle_;
};

const char* const kSubmenuIndexProperty = "inserterSubmenuIndex";

// The index is made on the first lookup in a menu and kept as a dynamic property; later calls on
// the same menu reuse it.
SubmenuIndex* submenuIndex(QMenu* menu)
{
  auto* index = static_cast<SubmenuIndex*>(menu->property(kSubmenuIndexProperty).value<void*>());
  if (!index) {
    index = new SubmenuIndex(menu);
    menu->setProperty(kSubmenuIndexProperty, QVariant::fromValue(static_cast<void*>(index)));
  }
  return index;
}

} // namespace

QMenu* FindOrCreateSubmenuPath(QMenu* parent, StrStoreW path, const ticlass& item, unsigned)
{
  if (!parent)
    return nullptr;
  // The path is cut to kInserterMaxSubmenuDepth parts, and empty parts are skipped, so "A->->B"
  // gives A, then B. Each part is looked up in the current menu, created when missing, and becomes
  // the parent for the next part. Example: "Tags->Lists" goes from the top menu to Tags, then to
  // Lists. An empty path returns the parent unchanged.
  for (const std::u16string_view part :
       SplitInserterSubmenuPath(path.view(), item.flags, static_cast<size_t>(kInserterMaxSubmenuDepth))) {
    const QString title = QString::fromUtf16(part.data(), static_cast<qsizetype>(part.size()));
    SubmenuIndex* index = submenuIndex(parent);
    QMenu* next = index->find(parent, title);
    if (!next) {
      next = new QMenu(title, parent);
      parent->addMenu(next);
      index->add(next);
    }
    parent = next;
  }
  return parent;
}

// Items are placed in list order. A run of consecutive items with the same menu and the same
// submenu (ignoring case) reuses the previous target menu without any lookup.
void ConstructMenu2(InserterToolbar* toolbar, InserterItemList* items, unsigned flags, const InserterImageSource& images)
{
  if (!items)
    throw Exception(u"ticlass::ConstructMenu2(): array is NULL");
  if (!toolbar)
    throw Exception(u"ticlass::ConstructMenu2(): toolbar is NULL");
  toolbar->clearItems();
  const StrStoreW* previousMenu = nullptr;
  const StrStoreW* previousSubmenu = nullptr;
  QMenu* target = nullptr;
  for (unsigned i = 0; i < items->getCount(); ++i) {
    ticlass* item = items->getPointer(i);
    if (!item)
      continue;
    // The cheap length check comes before the case-insensitive comparison.
    const bool reuse = target && previousMenu && item->menu.getLength() == previousMenu->getLength() &&
                       StrStoreW::isEqualNoCase(item->menu, *previousMenu) && sameSubmenu(*item, previousSubmenu);
    if (!reuse) {
      const QString caption = qs(item->menu);
      QMenu* top = toolbar->topMenu(caption);
      if (!top)
        top = toolbar->addTopMenu(caption);
      target = FindOrCreateSubmenuPath(top, item->submenu ? *item->submenu : StrStoreW(), *item, flags);
      // A null target ends the whole build; the entries of earlier items stay in the toolbar.
      if (!target)
        return;
    }
    // These point into the current item, so they stay valid only while the item list is not
    // changed during the build.
    previousMenu = &item->menu;
    previousSubmenu = item->submenu.get();

    const QIcon icon = images && item->image ? images(item->image) : QIcon();
    // The separator flag takes precedence over a caption: such an item adds only a separator,
    // without even its icon.
    if (item->flags & kInserterSeparator) {
      target->addSeparator();
    } else if (!item->caption.isEmpty()) {
      StrStoreW caption;
      GetInserterItemCaption(*item, caption);
      QAction* action = target->addAction(qs(caption));
      const QString tip = InserterStatusTip(*item);
      action->setStatusTip(tip);
      action->setToolTip(tip);
      setItemData(action, item);
      if (!icon.isNull())
        action->setIcon(icon);
    } else {
      // The item describes its menu.
      if (!item->hint.isEmpty()) {
        // A caption-less item with a hint annotates the menu it was placed in. Its tip and item
        // pointer go on the menu's own action, and its icon goes on the menu. A later such item
        // for the same menu overwrites them.
        const QString tip = InserterStatusTip(*item);
        target->menuAction()->setStatusTip(tip);
        target->menuAction()->setToolTip(tip);
        setItemData(target->menuAction(), item);
      }
      if (!icon.isNull())
        target->setIcon(icon);
    }
  }
}
