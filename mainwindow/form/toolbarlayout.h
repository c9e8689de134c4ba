// Where the toolbars and dockable panels stand: the layout kept in the user's registry hive, and
// the size a dockable panel takes when it docks.
#pragma once

#include <QByteArray>

class QDockWidget;
class TVLMQEForm;

// The key of the layout; always in the registry's user hive, portable mode included.
inline constexpr const char16_t* kToolbarLayoutKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Interface";
inline constexpr const char16_t* kToolbarLayoutValue = u"ToolbarLayout";

// LoadToolbarLayout flags: 1 leaves the docks unlocked (the caller re-applies the lock later).
inline constexpr unsigned kLayoutKeepUnlocked = 0x1;

// Both unlock the docks for the time they work (UpdateInterface 0x8400000) and lock them again
// afterwards (0x400000) when the Lock Toolbars option is on. A damaged stored layout is ignored:
// the layout as built stays.
void LoadToolbarLayout(TVLMQEForm& form, unsigned flags);
void SaveToolbarLayout(TVLMQEForm& form, unsigned flags);
// A dock added while the program runs takes the place the layout read at start-up keeps for it
// (where it stood when the layout was saved); every other toolbar and dock stays as it is. The
// Lock Toolbars option is applied to it as LoadToolbarLayout does.
void PlaceNewDock(TVLMQEForm& form, QDockWidget& dock);

// The window's layout as one value: the form's toolbars and docks, those of the editor panel
// and of the results panel. Restore answers false (changing nothing) for data it cannot read.
QByteArray SaveWindowLayout(TVLMQEForm& form);
bool RestoreWindowLayout(TVLMQEForm& form, const QByteArray& data);

// The docks of the window.
enum class EditorDock { MenuBar, Top, Bottom, Left, Right, ResultLeft, ResultRight, EditorToolbar };

// The size a dockable panel takes when docked there (truncated to whole pixels); 0 for docks that
// give none. editorsClient*: EditorsAndWBPanel's client size; formClientHeight: the form's.
int DefaultDockedSize(EditorDock dock, bool messageWindow, int formClientHeight, int editorsClientWidth,
                      int editorsClientHeight, int resultsClientWidth);
// Gives a dockable panel that has just docked its default size there.
void ApplyDefaultDockedSize(TVLMQEForm& form, QDockWidget* panel);
