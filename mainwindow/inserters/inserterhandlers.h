// The main window's inserter handlers: View > Toolbars > Inserters, Options > Inserters, and the
// click, hover and close events of the inserter toolbars. The logic lives in editing/inserters/.
#pragma once

#include "editing/inserters/inserterupdate.h"

#include <QString>

#include <functional>

class QAction;
class TVLMQEForm;
class ticlass;

// What the inserters take from the main form's text insertion, Repeat Last and document type;
// tests replace single entries. An empty entry skips its step (no insertion, XHTML false).
struct InserterEditorBridge {
  // InsertTextPair: start text, end text, insertion flags, the item whose per-line texts apply.
  std::function<void(const StrStoreW& start, const StrStoreW& end, unsigned flags, ticlass* item)> insertTextPair;
  std::function<bool()> isCurrentDocumentXHTML;
  // Remembers the clicked item for Repeat Last (kind 0), with the F4 tip on a repeat.
  std::function<void(QAction* item)> rememberForRepeatLast;
  // Clears a remembered kind-0 entry: its item is about to be destroyed.
  std::function<void()> forgetInserterRepeatLast;
  // Shift is held now (asynchronous state); tests replace it.
  std::function<bool()> shiftHeld;
};
InserterEditorBridge& inserterEditorBridge();

// The form's inserter host (its window, settings word, layout hooks, dialogs).
InserterHost& formInserterHost();
PointerArrayManagerT<inserterclass>* formInserterList();

void InserterItemClick(QAction* action);
// selecting: the item is highlighted (the caption shows its hint), else the title comes back.
void InserterItemHover(QAction* action, bool selecting);
void InserterCloseClick(inserterclass& inserter);
int FormInserterCommand(int32_t kind, unsigned flags);

// View > Toolbars > Inserters: toggles, All, None, each followed by the refresh.
void ViewInserterToggle(uint32_t bits, int mode);  // mode 0 toggle, 1 set, 2 clear
void ViewInsertersPopup(TVLMQEForm& form);

// Attaches the View and Options inserter commands and the View items' hints.
void attachInserterCommands(TVLMQEForm& form);
// Deletes every toolbar and item list, then the inserter records (shut-down).
void deleteFormInserters();
