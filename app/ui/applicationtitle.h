// The application's title: the program's name at start, then the main window's caption. Kept as
// our own value: Qt's application display name would be appended by X11 to the title of every
// window, dialogs included, whose titles must read exactly as given.
#pragma once

#include <string>

void setApplicationTitle(const std::u16string& title);
// Empty until the program sets it.
const std::u16string& applicationTitle();
