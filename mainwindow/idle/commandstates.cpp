// The enabling rules of the idle call.
#include "mainwindow/idle/commandstates.h"

#include <initializer_list>

namespace {

// Written in exactly the order of CommandItem: commandItemName indexes this array by the enum's
// value, so reordering one without the other gives items the wrong names.
constexpr const char* kNames[kCommandItemCount] = {
  "FileSaveAll", "FileSaveAllBtn",
  "EditPaste", "EditPasteBtn",
  "EditCut", "EditCutBtn",
  "EditCopy", "EditCopyBtn",
  "EditorPopupCut",
  "EditorPopupCopy", "EditorPopupSelection",
  "UnindentBtn", "IndentBtn", "TagsMenu",
  "FilePrintBtn", "FilePrint",
  "EditSelectAll",
  "ViewExternalBtn", "ViewExternalViewer",
  "SearchFindAgain", "SearchFind", "SearchFindBtn", "SearchFindMatchingTag", "ResultsPopupValidateHTML",
  "SearchReplace", "SearchReplaceBtn",
  "ValidateBtn", "ValidateBigBtn", "ValidateDropDownValidate", "TidyBtn",
  "SpellCheckBtnItem", "SpellCheckSmallBtn",
  "EditRedo", "EditRedoBtn",
  "EditUndo", "EditUndoBtn",
  "FileReload", "EditorPopupReload",
  "FileSave", "FileSaveBtn",
};
// A name missing from the list would leave the last entry null, so this check catches an array
// shorter than the enum.
static_assert(kNames[kCommandItemCount - 1] != nullptr, "every command item has its name");

} // namespace

// The item must be below Count; Count itself has no name here.
const char* commandItemName(CommandItem item)
{
  return kNames[static_cast<std::size_t>(item)];
}

// Focus outside an edit view enables Paste, Cut, Copy and Select All, whatever the view holds. For
// example, with a combo box focused and no clipboard text, Paste is still enabled. The popup's Cut
// and Copy follow only the selection and writability.
CommandStateList computeCommandStates(const CommandStateFacts& f)
{
  using I = CommandItem;
  CommandStateList out;
  // Each item is named by exactly one call, so out never holds more than kCommandItemCount
  // entries.
  auto set = [&out](std::initializer_list<CommandItem> items, bool enabled) {
    for (CommandItem i : items)
      out.add(i, enabled);
  };
  set({I::FileSaveAll, I::FileSaveAllBtn}, !f.allDocumentsUnmodified);
  set({I::EditPaste, I::EditPasteBtn}, (f.clipboardText && f.writable) || !f.focusInEditView);
  set({I::EditCut, I::EditCutBtn}, (f.selection && f.writable) || !f.focusInEditView);
  set({I::EditCopy, I::EditCopyBtn}, f.selection || !f.focusInEditView);
  set({I::EditorPopupCut}, f.selection && f.writable);
  set({I::EditorPopupCopy, I::EditorPopupSelection}, f.selection);
  set({I::UnindentBtn, I::IndentBtn, I::TagsMenu}, f.writable);
  set({I::FilePrintBtn, I::FilePrint}, f.text);
  set({I::EditSelectAll}, f.text || !f.focusInEditView);
  // When the command view is not the current one, both View External items are left out and keep
  // their last state.
  if (f.viewIsCurrent)
    set({I::ViewExternalBtn, I::ViewExternalViewer}, f.text);
  set({I::SearchFindAgain, I::SearchFind, I::SearchFindBtn, I::SearchFindMatchingTag, I::ResultsPopupValidateHTML},
      f.text);
  set({I::SearchReplace, I::SearchReplaceBtn}, f.text && f.writable);
  set({I::ValidateBtn, I::ValidateBigBtn, I::ValidateDropDownValidate, I::TidyBtn}, f.document && !f.documentBlank);
  set({I::SpellCheckBtnItem, I::SpellCheckSmallBtn}, f.canSpellCheck);
  // Undo and redo fall back to a document's major-change versions when the view itself has
  // nothing to undo or redo, so the view's history does not decide: an edit view or a combo box
  // with the focus does.
  set({I::EditRedo, I::EditRedoBtn}, f.focusInUndoTarget);
  set({I::EditUndo, I::EditUndoBtn}, f.focusInUndoTarget);
  // Without a document, Reload and Save are left out and keep their last state, just as the View
  // External items do above.
  if (f.document) {
    set({I::FileReload, I::EditorPopupReload}, f.documentCanReload);
    set({I::FileSave, I::FileSaveBtn}, f.documentEditable);
  }
  return out;
}
