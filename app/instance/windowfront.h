// Bringing the main window forward and setting its window state. Best effort: the window manager
// decides; these functions only make the requests.
#pragma once

class QWidget;

// Flags: 0x40 restore the application, 0x20 restore a minimized form, 0x2 show it, 0x8 bring it
// to the foreground, 0x4 give it the focus, 0x10 make it the active window. 0x1 adds 0x6E, or
// with 0x80, keeps only 0x91 of the given flags and adds 0x2E. -1 without a form, else 0.
int BringMainFormToFront(QWidget* form, unsigned flags);

// 2 maximize, 1 minimize, 0 restore (only when minimized or maximized); any other value is set
// as the form's window state directly (Qt's state bits: 4 full screen). Does nothing (0)
// without a root object or once shut-down has begun; -1 without a form; else 0.
int SetMainWindowState(QWidget* form, int state);

// Keeps the window above others (without activating it) or lets it go back to normal stacking;
// show also shows it. Always true.
bool SetWindowTopmost(QWidget* window, bool topmost, bool show);
