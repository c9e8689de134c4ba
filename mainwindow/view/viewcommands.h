// The View and Options toggles that flip the layout's option bits, and the check marks their
// menus show when they open.
#pragma once

class TVLMQEForm;

// Attaches every toggle of the View, View > Editor, View > Toolbars, View > Menus, View > Windows
// and Options menus with its toolbar buttons, and connects the menus' check-mark refreshes.
void AttachViewCommands(TVLMQEForm& form);

// The check marks set when each menu opens.
void MainViewSubmenuPopup(TVLMQEForm& form);
void ViewEditorSubmenuPopup(TVLMQEForm& form);
void ViewWindowsPopup(TVLMQEForm& form);
void ViewMenusPopup(TVLMQEForm& form);
void ViewToolbarsPopup(TVLMQEForm& form);
void OptionsPopup(TVLMQEForm& form);
