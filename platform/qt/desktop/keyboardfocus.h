// Hands the keyboard to a window at once. Asking the window manager to activate a window is
// answered at its own pace; keys typed meanwhile, after the window that had them went away, reach
// nobody. Where the program talks to an X server itself, it also moves the input focus there in
// the same breath.
#pragma once

class QWidget;

// window: a visible top-level window of the program. False where nothing more than the window
// manager's activation can be done (the caller asks for that as well in any case).
bool moveKeyboardNow(QWidget *window);

// Keys the X server already sent to a window that is closing (typed before the program got round
// to closing it) go to `to` instead for the next `ms` milliseconds: once the closed window is
// destroyed nobody would receive them. closing: a visible or just hidden top-level window; to: a
// visible top-level window. Nothing happens where the program does not talk to an X server.
void redirectKeysOfClosingWindow(QWidget *closing, QWidget *to, int ms);
