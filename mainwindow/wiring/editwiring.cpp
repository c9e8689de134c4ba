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


void attachEditCommands(TVLMQEForm& form)
{
  for (const char* name : {"EditUndo"})
    form.AttachCommand(name, [&form] { form.EditUndoClick(); });
  for (const char* name : {"EditRedo", "EditRedoHidden"})
    form.AttachCommand(name, [&form] { form.EditRedoClick(); });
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
  if (QAction* paste = form.action("EditPaste"))
    paste->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
  if (form.EditorPopupMenu)
    QObject::connect(form.EditorPopupMenu, &QMenu::aboutToShow, &form, [&form] { form.EditorPopupMenuPopup(); });
}

} // namespace

void installEditWiring(MainFormHooks& form, AppHooks&)
{
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    attachEditCommands(f);
    f.ApplyLineHighlighting();
  };
}
