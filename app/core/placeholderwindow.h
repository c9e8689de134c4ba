// Stand-in for the main window while the program has none: says plainly that the editor window
// is not built yet, keeps the message window up so other starts can hand over, and lists every
// command line queued for this instance on standard output ("Queued: <line>"). It ends when its
// window is closed or a "-Quit" command is queued. Replaced by AppHooks::runMainWindow.
#pragma once

// Runs the event loop; true once the loop ran.
bool runPlaceholderWindow();
