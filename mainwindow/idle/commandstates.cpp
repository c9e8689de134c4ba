// The enabling rules of the idle call.
#include "mainwindow/idle/commandstates.h"

std::vector<CommandState> computeCommandStates(const CommandStateFacts& f)
{
  std::vector<CommandState> out;
  auto set = [&out](std::initializer_list<const char*> names, bool enabled) {
    for (const char* n : names)
      out.push_back({n, enabled});
  };
  set({"FileSaveAll", "FileSaveAllBtn"}, !f.allDocumentsUnmodified);
  set({"EditPaste", "EditPasteBtn"}, (f.clipboardText && f.writable) || !f.focusInEditView);
  set({"EditCut", "EditCutBtn"}, (f.selection && f.writable) || !f.focusInEditView);
  set({"EditCopy", "EditCopyBtn"}, f.selection || !f.focusInEditView);
  set({"EditorPopupCut"}, f.selection && f.writable);
  set({"EditorPopupCopy", "EditorPopupSelection"}, f.selection);
  set({"UnindentBtn", "IndentBtn", "TagsMenu"}, f.writable);
  set({"FilePrintBtn", "FilePrint"}, f.text);
  set({"EditSelectAll"}, f.text || !f.focusInEditView);
  if (f.viewIsCurrent)
    set({"ViewExternalBtn", "ViewExternalViewer"}, f.text);
  set({"SearchFindAgain", "SearchFind", "SearchFindBtn", "SearchFindMatchingTag", "ResultsPopupValidateHTML"}, f.text);
  set({"SearchReplace", "SearchReplaceBtn"}, f.text && f.writable);
  set({"ValidateBtn", "ValidateBigBtn", "ValidateDropDownValidate", "TidyBtn"}, f.document && !f.documentBlank);
  set({"SpellCheckBtnItem", "SpellCheckSmallBtn"}, f.canSpellCheck);
  const bool redo = f.viewIsCurrent ? (f.viewCanRedo || (f.document && f.documentHasRedoVersion)) : f.editableViewCanRedo;
  const bool undo = f.viewIsCurrent ? (f.viewCanUndo || (f.document && f.documentHasUndoVersion)) : f.editableViewCanUndo;
  set({"EditRedo", "EditRedoBtn"}, redo);
  set({"EditUndo", "EditUndoBtn"}, undo);
  if (f.document) {
    set({"FileReload", "EditorPopupReload"}, f.documentCanReload);
    set({"FileSave", "FileSaveBtn"}, f.documentEditable);
  }
  return out;
}
