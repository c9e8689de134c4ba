// The menus of the kept paths: Open Recent File and the Open button's drop-down, Open from Recent
// Folder and Save As to Recent Folder, and what their items do.
#pragma once

#include <Qt>

#include <functional>
#include <string>

class QMenu;
class TVLMQEForm;

// The keys held at a click; tests replace it (the Shift+click of a recent file).
std::function<Qt::KeyboardModifiers()>& recentClickModifiers();

// Makes the Open button a drop-down (a link to Open from Recent Folder and a separator first).
void SetUpRecentMenus(TVLMQEForm& form);
// Rebuilds the recent-file items of File > Open Recent File and of the Open button: 1, or 0 when
// an item could not be made (the items made so far stay).
int BuildRecentFilesMenu(TVLMQEForm& form);
// Rebuild the folder submenus from a sorted copy of the recent folders; each item keeps its folder.
void BuildOpenFromRecentFolderMenu(TVLMQEForm& form);
void BuildSaveToRecentFolderMenu(TVLMQEForm& form);
// Deletes every item of a submenu, last first, with what the items own.
void ClearMenuItems(QMenu* submenu);

// The item commands.
void OpenRecentFileClick(TVLMQEForm& form, int tag);
void OpenFromRecentFolderClick(TVLMQEForm& form, const std::u16string& folder);
void SaveToRecentFolderClick(TVLMQEForm& form, const std::u16string& folder);
void ClearRecentFilesClick(TVLMQEForm& form);
void ClearRecentFoldersClick(TVLMQEForm& form);
