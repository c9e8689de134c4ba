// Entry points that parts of the program built on top of the core plug in (the main form, the
// update check, file types, shell integration, the engine). Each hook may be empty; the core
// then does without it, as described at each hook.
#pragma once

#include <QRect>

#include <functional>
#include <string>

class prgclass;
class volatileclass;
class QWidget;

struct AppHooks {
  // Creates the main form and everything it owns, runs PostCreateInit and the message loop.
  // Returns true when the message loop ran. Empty: the program says the editor window is not
  // built yet and ends normally.
  std::function<bool()> runMainWindow;
  // The main form, when it exists (dialog owners, bringing the program forward).
  std::function<QWidget*()> mainForm;
  // Deletes the main form; its destructor deletes the run-time state.
  std::function<void()> deleteMainForm;

  // The run-time state's lists of documents, panes, file types, auto-close elements, flashing
  // lines and the network settings are created and deleted by the parts that define their items.
  std::function<void(volatileclass&)> createRunStateParts;
  std::function<void(volatileclass&)> deleteRunStateParts;

  // The update-check client (AccessControlW): created by the root object, shut down by WinMain
  // after the message loop, deleted with the root object.
  std::function<void(prgclass&)> createUpdateClient;
  std::function<void(prgclass&)> shutdownUpdateClient;
  std::function<void(prgclass&)> deleteUpdateClient;

  // Shell integration: removes the file associations ("-X" job). Empty: nothing to remove.
  std::function<void(QWidget* owner, unsigned flags)> removeFileAssociations;
  // Writes the file types under "FileTypesAndParsers" at the end of SaveSettings; result ANDed in.
  std::function<bool()> writeFileTypesToRegistry;
  // Builds or hides inserter toolbars (UpdateInserters flags other than 0x01).
  std::function<void(unsigned flags)> updateInserterToolbars;
  // The main form's status line (SetStatusText): text and kind.
  std::function<int(const char16_t* text, int kind)> setStatusText;
  // Opens an address through the validator engine's help display; false when the engine is not
  // loaded (the caller then opens it through the desktop).
  std::function<bool(const std::u16string& url)> displayHelpAddress;
  // Shows a topic of the program's help through the validator engine, owned by owner's window.
  // Empty or false: no engine, no help.
  std::function<bool(QWidget* owner, const std::u16string& topic)> displayHelpTopic;
  // The drag-and-drop window while it exists (owner of the tool dialog); null otherwise.
  std::function<QWidget*()> dragDropWindow;
  // The line the caret of the main window's editor stands on, on the screen; empty when none is
  // to be seen (boxes the program opens by itself keep off it).
  std::function<QRect()> caretLineOnScreen;
};

AppHooks& appHooks();
