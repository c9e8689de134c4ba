// Which commands the idle call enables, from the state of the command view and the current
// document. A plain function of plain facts, so that the rules can be read and tested apart
// from the window.
#pragma once

#include <string>
#include <vector>

struct CommandStateFacts {
  bool focusInEditView = false;     // F: the active control is an edit view
  bool viewIsCurrent = false;       // C: the command view is the current edit view
  bool selection = false;           // S
  bool text = false;                // T: the view's document has a non-blank line
  bool writable = false;            // W: the view's document is writable (none: read-only)
  bool clipboardText = false;       // K
  bool viewCanUndo = false, viewCanRedo = false;
  // Without C: the view that a quiet editability check yields can undo / redo.
  bool editableViewCanUndo = false, editableViewCanRedo = false;
  bool allDocumentsUnmodified = true;
  bool canSpellCheck = false;
  bool document = false;            // D exists
  bool documentBlank = true;
  bool documentHasUndoVersion = false, documentHasRedoVersion = false;
  bool documentCanReload = false;
  bool documentEditable = false;
};

struct CommandState {
  const char* name;
  bool enabled;
};

// Every item the rules touch on this call, in table order; items whose rule does not apply now
// ("only when C", "only when D exists") are left out and keep their state.
std::vector<CommandState> computeCommandStates(const CommandStateFacts& f);
