// The main form's remaining commands and events: the Edit and Tools menus as they open, the
// bookmark submenus, folding, the status bar's clicks, the views' command mapping, Shift+Enter,
// mouse clicks on document tabs and the mouse side buttons.
#pragma once

#include <QPoint>
#include <Qt>

#include <functional>

class QTabBar;
class TVLMQEForm;
namespace vlm {
class EditDocument;
}

// The main toolbar's Pretty Print and Fix button gets its drop-down: the two pretty-print
// commands (inert here, so disabled) and "Help" ("TidyHelp"), which the help code attaches.
void BuildTidyDropDown(TVLMQEForm& form);
// Attaches the commands and connects the events.
void AttachFormCommands(TVLMQEForm& form);

void Edit1Popup(TVLMQEForm& form);
void Tools1Popup(TVLMQEForm& form);
// toggle: the Toggle Bookmark submenu (check marks), else Goto Bookmark (enabling).
void EditorPopupBookmarkPopup(TVLMQEForm& form, bool toggle);
// The status bar's first item (location) runs Go to Line; its third (INS/OVR) toggles overwrite.
void EditorStatusBarLabelClick(TVLMQEForm& form, int item);
// A mouse button pressed on a document tab control at a position.
void RzTabControl1MouseDown(TVLMQEForm& form, QTabBar* tabs, Qt::MouseButton button, const QPoint& position);
// A mouse side button (Qt::BackButton or Qt::ForwardButton); true when it was taken.
bool AppMessageEvent(TVLMQEForm& form, Qt::MouseButton button, bool control);
// The tab control of the current view; the internal-error box "retval is NULL" when there is none.
QTabBar* GetCurrentTabControl(TVLMQEForm& form);
// Repaints the pane views showing the document (null: both) while message lines are coloured.
void RepaintDocumentViews(TVLMQEForm& form, vlm::EditDocument* document);

// The beep of a folding command that finds no fold; tests count it.
std::function<void()>& foldBeep();
