// The main window's part of the program's run: creating the main form, the message loop with
// its idle calls, and deleting the form after the loop.
#pragma once

// Creates the main form, runs the post-create set-up and the message loop until the form has
// closed. True once the loop ran.
bool runMainForm();
// Deletes the main form (its destructor deletes the run-time state). Nothing when none exists.
void deleteMainForm();
// Plugs the main form into the application core's hooks (run, find, delete, status line).
void installMainWindowHooks();
