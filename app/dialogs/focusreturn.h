// The keyboard goes back to where it was when a dialog or tip window of the program closes.
//
// A window manager activates some window after a dialog goes away, at its own pace, and keys
// typed meanwhile (Enter to close the tips, then F6 at once) reach the closed dialog or nobody.
// So the program hands the activation back itself: to the window and control that had the focus
// when the dialog opened. Keys the closed dialog still receives go on to that control; a key of
// one of that window's commands runs the command.
#pragma once

// Installs the watcher on the application (once; later calls do nothing). A dialog opened while
// no control of the program had the focus (the tips at start-up, shown before the main window was
// activated) gives the keys to the main form's focused control.
void installFocusReturn();
