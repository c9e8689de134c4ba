// The application's hint handler: the hint (status tip) of the menu item or button under the
// mouse goes to the main window's status line as a plain message.
#pragma once

#include <string>

class TVLMQEForm;

// Keeps the hint in the form's HintText and shows it (kind 0); nothing while closing.
void AppHintEvent(TVLMQEForm& form, const std::u16string& hint);
// Routes the status tips that reach the form (its menus, toolbars and buttons) to AppHintEvent.
void InstallAppHintHandler(TVLMQEForm& form);
