// The consumer of the command queue: takes entries first in first out and runs the command each
// one names, or opens the documents it lists. The queue and what the commands do are reached
// through two small interfaces, so the loop runs the same for the main window and for tests.
#pragma once

#include "mainwindow/commands/queuecommands.h"

#include <mutex>
#include <string>

class CommandQueueAccess {
public:
  virtual ~CommandQueueAccess() = default;
  virtual bool empty() const = 0;
  virtual std::u16string takeFirst() = 0;
  virtual void putFirst(const std::u16string& entry) = 0;
};

class QueueCommandTargets {
public:
  virtual ~QueueCommandTargets() = default;
  // Draining starts: remember the window that has the foreground, to give it back after the
  // commands that bring the main window forward for a dialog.
  virtual void beginDrain() {}
  // Runs one command of the table (never OpenDocuments, Quit, Pause or QuietStartWord).
  virtual void runCommand(QueueCommandKind kind) = 0;
  virtual void bringToFront() {}
  // Opens one document word: a path or a "file:" address.
  virtual void openDocument(const std::u16string& word) = 0;
  // Opens one document word and validates the document when it opened (F6 on it).
  virtual void openAndValidateDocument(const std::u16string& word) { openDocument(word); }
  // Sets the quit request (quit without questions, quiet).
  virtual void requestQuit() = 0;
  // While a modal dialog is open a quit waits in the queue, so nothing is closed under it.
  virtual bool modalDialogOpen() const { return false; }
};

// One drain: returns at once when the queue is empty or the lock is held by another thread (it
// is recursive, so a command's own modal loop may drain again from inside the command).
void drainCommandQueue(CommandQueueAccess& queue, QueueCommandTargets& targets, std::recursive_mutex& lock);
