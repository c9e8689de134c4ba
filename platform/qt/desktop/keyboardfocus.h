// Hands the keyboard to a window at once. Asking the window manager to activate a window is
// answered at its own pace; keys typed meanwhile, after the window that had them went away, reach
// nobody. Where the program talks to an X server itself, it also moves the input focus there in
// the same breath.
#pragma once

class QWidget;

// window: a visible top-level window of the program. False where nothing more than the window
// manager's activation can be done (the caller asks for that as well in any case).
bool moveKeyboardNow(QWidget *window);
