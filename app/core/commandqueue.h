// The producer side of the command queue: the one way to add a command or a line of documents.
// Draining it (ProcessCommandQueue) belongs to the main window's idle loop.
#pragma once

class volatileclass;

// Flags of QueueCommand.
enum QueueCommandFlag : unsigned {
  kQueueAtFront = 0x1,      // otherwise at the end
  kQueueReplaceEqual = 0x2, // remove every other entry equal to the text (any case)
};

// Adds text to runState's queue. An empty or null text is not queued. "-Quit" (any case) while
// the main form exists also shows "Quit signal received." on the status line and returns that
// call's result; otherwise 0.
int QueueCommand(volatileclass* runState, const char16_t* text, unsigned flags);
