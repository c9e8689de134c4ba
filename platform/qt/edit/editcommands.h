// Numbered editor commands of the edit layer, as the system sends them to a view.
#pragma once

#include <vector>

namespace vlm {

enum EditorCommand : int {
  sedOther = 0,                 // any key command without its own number (caret moves, ...)
  sedDeleteLine = 23,
  sedDeleteToLineEnd = 24,
  sedChar = 26,                 // one typed character (the first of the text)
  sedStr = 27,                  // a string typed at the caret
  sedNewLine = 28,
  sedTab = 29,
  sedIndent = 30,               // the selected lines (or the caret's) one indent width in
  sedUnIndent = 31,
  sedIndentToPrevIndent = 32,   // to the previous non-blank line's indentation when that is
                                // deeper, else one indent width
  sedUnIndentToPrevIndent = 33, // to the nearest earlier non-blank line's indentation that is
                                // shallower, else one indent width out
  sedBackspaceOrUnindent = 34,
};

// The program's own shortcut keys (Qt key codes with modifiers). QScintilla's bindings of these
// keys are removed from the editing views so the menu shortcuts reach the program.
std::vector<int> programShortcutKeys();
// The standard editing keys among them (cut, copy, paste, undo, redo, select all), which views
// outside the main window keep.
std::vector<int> standardEditingKeys();

} // namespace vlm
