// Building the menus of recent files and folders, and their commands.
#include "mainwindow/recent/recentmenus.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/recent/recentlists.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/taskdialogdescription.h"
#include "app/settings/interfaceclass.h"
#include "foundation/settings/stringarraystorew.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// Object name of the Open button's drop-down; openButtonMenu finds the menu by it, and
// SetUpRecentMenus uses that lookup to build the menu only once.
constexpr const char* kOpenButtonMenu = "FileOpenBtnMenu";
// The Open button's first items (the link to the recent folders and a separator) stay.
constexpr int kOpenButtonFixedItems = 2;
// OpenFileDialogAndOpen: ask for an encoding, preset file, opened from the recent list.
constexpr unsigned kOpenDialogFromRecentFile = 7;
constexpr unsigned kQuestionType = 0x10024;  // Yes and No, question icon, to the foreground

// Null when prg is absent; each caller here treats null as nothing to do.
interfaceclass* interfaceSettings()
{
  return prg ? prg->interfaceSettings : nullptr;
}

// Searches only the form's direct children, so this is null until SetUpRecentMenus has parented
// the drop-down to the form.
QMenu* openButtonMenu(TVLMQEForm& form)
{
  return form.findChild<QMenu*>(kOpenButtonMenu, Qt::FindDirectChildrenOnly);
}

// Removes an item now and frees it once the event that may have triggered it is over.
void dropItem(QMenu* menu, QAction* item)
{
  menu->removeAction(item);
  item->deleteLater();
}

// A path shown as a caption: an "&" is no mnemonic.
QString captionOf(const std::u16string& path)
{
  // For example, "/a&b/c.txt" becomes "/a&&b/c.txt", which the menu shows as "/a&b/c.txt" with no
  // underlined letter.
  return QString::fromStdU16String(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The hint is set as both status tip and tooltip; the menu becomes the item's parent, so the item
// is freed with it.
QAction* hintedItem(QMenu* menu, const QString& caption, const QString& hint)
{
  auto* item = new QAction(caption, menu);
  item->setStatusTip(hint);
  item->setToolTip(hint);
  menu->addAction(item);
  return item;
}

// The recent folders sorted without regard to case, at most 15.
std::vector<std::u16string> sortedFolders()
{
  std::vector<std::u16string> folders;
  if (interfaceclass* settings = interfaceSettings())
    settings->ReopenFolders.toStrings(folders, 0x1);
  // A stable sort keeps the list's own order among folders that differ only in case, such as
  // "/Data" and "/data".
  std::stable_sort(folders.begin(), folders.end(), [](const std::u16string& a, const std::u16string& b) {
    return QString::fromStdU16String(a).compare(QString::fromStdU16String(b), Qt::CaseInsensitive) < 0;
  });
  // The cut comes after sorting, so the 15 kept are the first alphabetically, not the most recent.
  if (folders.size() > static_cast<size_t>(kRecentListMax))
    folders.resize(kRecentListMax);
  return folders;
}

void buildFolderMenu(TVLMQEForm& form, const char* menuName, const char16_t* verb,
                     void (*click)(TVLMQEForm&, const std::u16string&))
{
  QMenu* submenu = form.menu(menuName);
  if (!submenu)
    return;
  // The folder list is read before the submenu is emptied, so an empty or missing list still
  // clears the old items.
  const std::vector<std::u16string> folders = sortedFolders();
  ClearMenuItems(submenu);
  for (const std::u16string& folder : folders) {
    QAction* item = hintedItem(submenu, captionOf(folder),
                               QString::fromUtf16(verb) + QStringLiteral(" \"%1\".").arg(QString::fromStdU16String(folder)));
    // The item keeps its own copy of the folder.
    item->setData(QString::fromStdU16String(folder));
    // The item pointer is captured, and its data is read at click time; that data is the folder
    // copy set just above.
    QObject::connect(item, &QAction::triggered, &form, [&form, item, click] {
      click(form, item->data().toString().toStdU16String());
    });
  }
  // With no folders, the submenu gets no separator and no Clear item.
  if (folders.empty())
    return;
  submenu->addSeparator();
  QAction* clear = hintedItem(submenu, QStringLiteral("Clear Recent Folders List"),
                              QStringLiteral("Clear all entries in the recent folders list."));
  QObject::connect(clear, &QAction::triggered, &form, [&form] { ClearRecentFoldersClick(form); });
}

} // namespace

// A function-local static that defaults to asking the platform for the modifiers at the moment of
// the call, not taken from the click event.
std::function<Qt::KeyboardModifiers()>& recentClickModifiers()
{
  static std::function<Qt::KeyboardModifiers()> modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
  return modifiers;
}

void SetUpRecentMenus(TVLMQEForm& form)
{
  // Returns early when the drop-down already exists, so repeated calls never stack a second menu
  // on the button.
  QAction* button = form.action("FileOpenBtn");
  if (!button || openButtonMenu(form))
    return;
  auto* dropDown = new QMenu(&form);
  dropDown->setObjectName(kOpenButtonMenu);
  // Only the submenu's own action is added, so the drop-down does not own it; ClearMenuItems
  // relies on this when it checks the parent.
  if (QMenu* folders = form.menu("FileOpenFromRecentFolder"))
    dropDown->addAction(folders->menuAction());
  dropDown->addSeparator();
  button->setMenu(dropDown);
  // In MenuButtonPopup mode, clicking the button runs Open and its arrow shows the drop-down.
  if (auto* tool = qobject_cast<QToolButton*>(form.FileToolbarSPX->widgetForAction(button)))
    tool->setPopupMode(QToolButton::MenuButtonPopup);
}

int BuildRecentFilesMenu(TVLMQEForm& form)
{
  QMenu* submenu = form.menu("FileRecentFiles");
  QMenu* dropDown = openButtonMenu(form);
  interfaceclass* settings = interfaceSettings();
  if (!submenu || !settings)
    return 0;
  // Drops every item, including the separator and Clear item of the last build, before adding
  // items again.
  for (QAction* item : submenu->actions())
    dropItem(submenu, item);
  if (dropDown) {
    const QList<QAction*> items = dropDown->actions();
    // Starting at index 2 keeps the folder link and its separator. For example, with 2 + 5 items,
    // indices 2 to 6 are dropped.
    for (qsizetype i = kOpenButtonFixedItems; i < items.size(); ++i)
      dropItem(dropDown, items[i]);
  }
  const StringArrayStoreW& recent = settings->Reopen;
  int added = 0;
  // At most 15 items are shown, even when the list holds more entries.
  for (unsigned i = 0; i < recent.getCount() && i < static_cast<unsigned>(kRecentListMax); ++i) {
    const StringArrayStoreObject* entry = recent.getPointer(i);
    if (!entry)
      continue;
    const std::u16string path = entry->text.toU16String();
    const QString hint = QStringLiteral("Open \"%1\".").arg(QString::fromStdU16String(path));
    // Each entry gets one item in each menu with the same caption and hint; a missing drop-down is
    // skipped.
    for (QMenu* menu : {submenu, dropDown}) {
      if (!menu)
        continue;
      QAction* item = hintedItem(menu, captionOf(path), hint);
      // The tag is the entry's index, not its path: OpenRecentFileClick looks the entry up again,
      // so the menu has to be rebuilt whenever the list's order changes.
      item->setData(static_cast<int>(i));
      QObject::connect(item, &QAction::triggered, &form, [&form, tag = static_cast<int>(i)] {
        OpenRecentFileClick(form, tag);
      });
    }
    ++added;
  }
  // The separator and Clear item appear only when at least one entry was added; the drop-down gets
  // its own copy.
  if (added > 0) {
    submenu->addSeparator();
    QAction* clear = submenu->addAction(QStringLiteral("Clear Recent Files List"));
    QObject::connect(clear, &QAction::triggered, &form, [&form] { ClearRecentFilesClick(form); });
    if (dropDown) {
      dropDown->addSeparator();
      QAction* clearToo = hintedItem(dropDown, QStringLiteral("Clear Recent Files List"),
                                     QStringLiteral("Clear all entries in the recent files list."));
      QObject::connect(clearToo, &QAction::triggered, &form, [&form] { ClearRecentFilesClick(form); });
    }
  }
  // Returns 1 once the submenu and the settings exist; 0 is returned only when either is missing.
  return 1;
}

void BuildOpenFromRecentFolderMenu(TVLMQEForm& form)
{
  buildFolderMenu(form, "FileOpenFromRecentFolder", u"Open from folder", &OpenFromRecentFolderClick);
}

void BuildSaveToRecentFolderMenu(TVLMQEForm& form)
{
  buildFolderMenu(form, "FileSaveAsToRecentFolder", u"Save to folder", &SaveToRecentFolderClick);
}

void ClearMenuItems(QMenu* submenu)
{
  if (!submenu)
    return;
  const QList<QAction*> items = submenu->actions();
  // Walks from the last index down to 0, so each index in the copied list stays valid while items
  // are removed.
  for (qsizetype i = items.size(); i-- > 0;) {
    submenu->removeAction(items[i]);
    // A submenu's own action (the link in the Open button's drop-down) belongs to its menu.
    if (items[i]->parent() == submenu)
      delete items[i];
  }
}

void OpenRecentFileClick(TVLMQEForm& form, int tag)
{
  interfaceclass* settings = interfaceSettings();
  FormPanes* panes = form.Panes();
  // A tag at or beyond the current count is ignored, for example one left from before the list was
  // cleared.
  if (!settings || !panes || tag < 0 || static_cast<size_t>(tag) >= settings->Reopen.getCount())
    return;
  const StringArrayStoreObject* entry = settings->Reopen.getPointer(static_cast<size_t>(tag));
  if (!entry)
    return;
  const std::u16string path = entry->text.toU16String();
  const int codePage = settings->Reopen.getNumber(static_cast<unsigned>(tag), 0);
  // With Shift held, the open dialog comes up preset to the path and code page instead of opening
  // the file directly.
  if (recentClickModifiers()() & Qt::ShiftModifier) {
    panes->files().OpenFileDialogAndOpen(false, nullptr, kOpenDialogFromRecentFile, codePage, path.c_str());
    return;
  }
  // Any negative stored number becomes -1, so the file is opened without a fixed code page.
  panes->addNewFileTab(nullptr, path, codePage < 0 ? -1 : codePage, kAddFromRecentList);
}

void OpenFromRecentFolderClick(TVLMQEForm& form, const std::u16string& folder)
{
  if (FormPanes* panes = form.Panes())
    panes->files().OpenFileDialogAndOpen(false, folder.c_str(), 0, -1, nullptr);
}

void SaveToRecentFolderClick(TVLMQEForm& form, const std::u16string& folder)
{
  if (FormPanes* panes = form.Panes())
    panes->files().SaveFileTabByIndex(nullptr, -1, kSaveAs, folder.c_str());
}

void ClearRecentFilesClick(TVLMQEForm& form)
{
  interfaceclass* settings = interfaceSettings();
  if (!settings)
    return;
  // Any answer other than IDYES, including closing the box, counts as cancel and leaves the list
  // unchanged.
  if (ShowTaskDialog(&form, u"Are you sure you want to clear the recent files list?", u"Velmora: Clear List?",
                     kQuestionType, u"Are you sure?", nullptr) != IDYES) {
    form.SetStatusText(u"Clear cancelled.", 4);
    return;
  }
  // The menu is rebuilt at once, so no item keeps the index of a deleted entry.
  settings->Reopen.deleteAll();
  BuildRecentFilesMenu(form);
  form.SetStatusText(u"Recent files list cleared.", 4);
}

void ClearRecentFoldersClick(TVLMQEForm& form)
{
  interfaceclass* settings = interfaceSettings();
  if (!settings)
    return;
  if (ShowTaskDialog(&form, u"Are you sure you want to clear the recent folder list?", u"Velmora: Clear List?",
                     kQuestionType, u"Are you sure?", nullptr) != IDYES) {
    form.SetStatusText(u"Clear cancelled.", 4);
    return;
  }
  // The folder submenus are built again when next opened.
  settings->ReopenFolders.deleteAll();
  form.SetStatusText(u"Recent folder list cleared.", 4);
}
