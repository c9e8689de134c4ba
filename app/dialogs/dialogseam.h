// The one road by which the program shows a task dialog or message box, runs one of its own
// modal forms, or hands an address to the desktop. The Qt seam does it for real; tests install
// ScriptedDialogs, which answers from a queue and records everything.
#pragma once

#include "app/dialogs/taskdialogdescription.h"

#include <functional>

class QDialog;
class QUrl;
class QWidget;

class DialogSeam {
public:
  virtual ~DialogSeam() = default;
  // Shows the dialog modally over parent (may be null) and returns how it was closed.
  // verifyClicked is called each time the verification box changes while the dialog is open.
  virtual TaskDialogAnswer showTaskDialog(const TaskDialogSpec &desc, QWidget *parent,
                                          const std::function<void(bool)> &verifyClicked) = 0;
  // Shows the dialog without taking the keyboard and without holding any window: a question the
  // program asks by itself, while the user may be typing. The user clicks it (or brings it
  // forward); answered gets how it was closed. Nothing is called when parent goes first. A seam
  // without its own way answers it as showTaskDialog does, before returning.
  virtual void showTaskDialogWithoutFocus(const TaskDialogSpec &desc, QWidget *parent,
                                          std::function<void(const TaskDialogAnswer &)> answered);
  // Runs one of the program's own modal forms (exec) and returns its result code.
  virtual int runModal(QDialog &dialog) = 0;
  // Hands an address (http, https, mailto, or a file: URL of a checked local file) to the
  // desktop; false when the desktop refused it.
  virtual bool openUrl(const QUrl &url) = 0;
};

// The seam in use: the installed one, else the Qt seam.
DialogSeam &dialogSeam();
// Installs a seam (not owned); null goes back to the Qt seam. Returns the one it replaces.
DialogSeam *installDialogSeam(DialogSeam *seam);

// Number of modal dialogs and forms open through the seam right now (the main window does not
// close while one is open). Seams count each dialog they run with ModalDialogScope.
int openModalDialogs();

// Whether a modal dialog run through the seam closed less than ms milliseconds ago. A window
// manager may leave the program without an active window for a moment after one closes.
bool modalDialogClosedWithin(int ms);

// Runs fn at once when no modal dialog is open, else from the event loop once the last one has
// closed (a window that would cover a question waits until it is answered).
void runWhenNoModalDialog(std::function<void()> fn);

class ModalDialogScope {
public:
  ModalDialogScope();
  ~ModalDialogScope();
  ModalDialogScope(const ModalDialogScope &) = delete;
  ModalDialogScope &operator=(const ModalDialogScope &) = delete;
};
