// Shut-down of the main window: the close query, the questions for unsaved documents, and then
// saving every setting and releasing the documents and the engine's resources in a fixed order.
#pragma once

// 1: closing may go on; 0: refused (a document the user did not give up, a dialog still open,
// or a shut-down already running).
int ShutDown();

// The main form's close query: the dynamic-help timer and the delayed quick update check are
// paused for the shut-down and run again when closing is refused. ShutDown's result.
int CanCloseMainForm();
