// The Edit menu's undo, redo, clipboard and select-all commands with their menu rows, toolbar
// buttons, editor popup rows and keys; the message-line colours of the views.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QMenu>

namespace {


// Each command name is bound to one click handler on the form. The loops let the menu row, the
// hidden row and the editor popup row of the same command share that handler.
void attachEditCommands(TVLMQEForm& form)
{
  for (const char* name : {"EditUndo"})
    form.AttachCommand(name, [&form] { form.EditUndoClick(); });
  for (const char* name : {"EditRedo", "EditRedoHidden"})
    form.AttachCommand(name, [&form] { form.EditRedoClick(); });
  form.AttachCommand("EditUndoLastMajorChange", [&form] { form.EditUndoLastMajorChangeClick(); });
  form.AttachCommand("EditRedoLastMajorChange", [&form] { form.EditRedoLastMajorChangeClick(); });
  for (const char* name : {"EditCut", "EditHiddenCut", "EditorPopupCut"})
    form.AttachCommand(name, [&form] { form.EditCutClick(); });
  for (const char* name : {"EditCopy", "EditorPopupCopy"})
    form.AttachCommand(name, [&form] { form.EditCopyClick(); });
  for (const char* name : {"EditPaste", "EditorPopupPaste"})
    form.AttachCommand(name, [&form] { form.EditPasteClick(); });
  for (const char* name : {"EditSelectAll", "EditorPopupSelectAll"})
    form.AttachCommand(name, [&form] { form.EditSelectAllClick(); });
  // The second keys of copy and paste.
  if (QAction* copy = form.action("EditCopy"))
    copy->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
  // setShortcuts replaces any keys the action already had, so the list must hold both the main key
  // and the second one, here Ctrl+V and Shift+Insert.
  if (QAction* paste = form.action("EditPaste"))
    paste->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
  // EditorPopupMenuPopup runs every time the editor popup is about to open, before its rows
  // appear; without a popup menu nothing is connected.
  if (form.EditorPopupMenu)
    QObject::connect(form.EditorPopupMenu, &QMenu::aboutToShow, &form, [&form] { form.EditorPopupMenuPopup(); });
}

// These are the line commands, the indent commands and the rows of the generic edit view popup.
// Indent and unindent each have a hidden row, a toolbar button and an editor popup row.
void attachMoveCommands(TVLMQEForm& form)
{
  for (const char* name : {"EditGoToLine", "EditorPopupGoToLine"})
    form.AttachCommand(name, [&form] { form.EditGoToLineClick(); });
  for (const char* name : {"EditIndentHidden", "IndentBtn", "EditorPopupIndent"})
    form.AttachCommand(name, [&form] { form.IndentBtnClick(); });
  for (const char* name : {"EditUnindentHidden", "UnindentBtn", "EditorPopupUnindent"})
    form.AttachCommand(name, [&form] { form.UnindentBtnClick(); });
  // Unindent gets Ctrl+Shift+U and Shift+Backtab, which is how Qt reports Shift+Tab.
  if (QAction* unindent = form.action("EditUnindentHidden"))
    unindent->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), QKeySequence(Qt::SHIFT | Qt::Key_Backtab)});
  form.AttachCommand("EditDeleteLine", [&form] { form.EditDeleteLineClick(); });
  form.AttachCommand("EditDeleteToEndOfLine", [&form] { form.EditDeleteToEndOfLineClick(); });
  form.AttachCommand("EditorPopupOpenFile", [&form] { form.EditorPopupOpenFileClick(); });
  // The generic popup's cut, copy, paste and select all rows call the same handlers as the Edit
  // menu.
  form.AttachCommand("GenericEditViewPopupCut", [&form] { form.EditCutClick(); });
  form.AttachCommand("GenericEditViewPopupCopy", [&form] { form.EditCopyClick(); });
  form.AttachCommand("GenericEditViewPopupPaste", [&form] { form.EditPasteClick(); });
  form.AttachCommand("GenericEditViewPopupSelectAll", [&form] { form.EditSelectAllClick(); });
  if (form.GenericEditViewPopup)
    QObject::connect(form.GenericEditViewPopup, &QMenu::aboutToShow, &form, [&form] { form.GenericEditViewPopupPopup(); });
  // The twenty bookmark items of the editor popup; their digit is their data. They live on the
  // window too, so their keys work while the popup is closed.
  for (const char* submenu : {"EditorPopupToggleBookmark", "EditorPopupGotoBookmark"}) {
    // A submenu the form does not have is skipped.
    QMenu* items = form.menu(submenu);
    if (!items)
      continue;
    // set is true only for the toggle submenu. The digit comes from each item's data: an item with
    // data 3 calls SetBookmarkClick(3) from the toggle submenu and GoToBookmarkClick(3) from the
    // goto submenu.
    const bool set = std::string(submenu) == "EditorPopupToggleBookmark";
    for (QAction* item : items->actions()) {
      const int digit = item->data().toInt();
      QObject::connect(item, &QAction::triggered, &form, [&form, set, digit] {
        if (set)
          form.SetBookmarkClick(digit);
        else
          form.GoToBookmarkClick(digit);
      });
      // Qt fires an action's shortcut only while the action sits in a shown widget. Adding the
      // item to the form with window context keeps its key working in the whole main window while
      // the popup is closed.
      item->setShortcutContext(Qt::WindowShortcut);
      form.addAction(item);
      item->setEnabled(true);
    }
  }
}

// These are the find, replace and find-again commands, the replace-all-in-open-files command and
// its results. The options submenu is refreshed on each opening.
void attachSearchCommands(TVLMQEForm& form)
{
  form.AttachCommand("SearchFind", [&form] { form.SearchFindClick(); });
  form.AttachCommand("SearchReplace", [&form] { form.SearchReplaceClick(); });
  form.AttachCommand("SearchFindAgain", [&form] { form.SearchFindAgainClick(); });
  form.AttachCommand("SearchReplaceAllOpen", [&form] { form.SearchReplaceAllOpenClick(); });
  form.AttachCommand("SearchDisplayContinueMessage", [&form] { form.SearchDisplayContinueMessageClick(); });
  form.AttachCommand("ViewLastReplaceAllOpenResults", [&form] { form.ViewLastReplaceAllOpenResultsClick(); });
  if (QMenu* options = form.menu("SearchReplaceIInAllOptions"))
    QObject::connect(options, &QMenu::aboutToShow, &form, [&form] { form.SearchReplaceIInAllOptionsPopup(); });
  // The options popup handler also runs once now, so its work is done before the menu is first
  // opened.
  form.SearchReplaceIInAllOptionsPopup();
}

} // namespace

// The previous attachEvents runs first. The edit, search and move commands are then attached in
// that order, and ApplyLineHighlighting runs last.
void installEditWiring(MainFormHooks& form, AppHooks&)
{
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    attachEditCommands(f);
    attachSearchCommands(f);
    attachMoveCommands(f);
    f.ApplyLineHighlighting();
  };
}
