// The Edit menu's undo, redo, clipboard and select-all commands as the form runs them: it finds
// the focused control and the view that may change; the editing itself is done in editing/edit.
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include "editing/edit/editmenucommands.h"
#include "mainwindow/editorviews/editorviews.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QThread>

namespace {

constexpr unsigned kCheckQuiet = 0x1;  // CheckViewEditable: do not move the focus

// The common guard of these commands: start-up has finished and some control has the focus.
bool commandsReady(const TVLMQEForm& form)
{
  return formstate::startupFinished() && !formstate::closing() && form.commandFocusWidget();
}

} // namespace

EditViewWidget* TVLMQEForm::GetFocusedEditView() const
{
  return qobject_cast<EditViewWidget*>(commandFocusWidget());
}

QWidget* TVLMQEForm::commandFocusWidget() const
{
  QWidget* focus = focusWidget();
  if (qobject_cast<QMenuBar*>(focus) && focusBeforeMenuBar_ && focusBeforeMenuBar_->isVisible())
    return focusBeforeMenuBar_;
  return focus;
}

bool TVLMQEForm::CheckViewEditable(EditViewWidget*& view, unsigned flags)
{
  if (!view)
    return false;
  if (view->settings().readOnly && view != CurrentEditView) {
    // A read-only second view (the message view) stands for the current one.
    view = CurrentEditView;
    if (view && !(flags & kCheckQuiet))
      FocusControlSafe(view);
    return CheckViewEditable(view, flags);
  }
  const vlm::EditDocument* doc = view->document();
  if (!view->settings().readOnly && (!doc || !doc->isReadOnly()))
    return true;
  SetStatusText(u"Cannot do this with a read-only document or view.", kStatusError | kStatusBeep);
  return false;
}

void TVLMQEForm::EditUndoClick()
{
  if (!commandsReady(*this))
    return;
  EditViewWidget* view = GetFocusedEditView();
  if (!view) {
    UndoInControl(commandFocusWidget());
    return;
  }
  if (!CheckViewEditable(view, 0))
    return;
  // The editor's own history goes first; only when it is empty is the last major change offered.
  if (view->document() && !view->document()->canUndo() && OfferMajorChangeStep(VersionStep::Undo))
    return;
  const std::u16string failure = UndoInView(*view);
  if (!failure.empty())
    SetStatusText(failure.c_str(), kStatusError | kStatusBeep);
}

void TVLMQEForm::EditRedoClick()
{
  if (!commandsReady(*this))
    return;
  EditViewWidget* view = GetFocusedEditView();
  if (!view) {
    RedoInControl(commandFocusWidget());
    return;
  }
  if (!CheckViewEditable(view, 0))
    return;
  if (view->document() && !view->document()->canRedo() && OfferMajorChangeStep(VersionStep::Redo))
    return;
  const std::u16string failure = RedoInView(*view);
  if (!failure.empty())
    SetStatusText(failure.c_str(), kStatusError | kStatusBeep);
}

void TVLMQEForm::RunClipboardAction(int action)
{
  if (!commandsReady(*this))
    return;
  const auto what = static_cast<ClipboardAction>(action);
  QWidget* control = commandFocusWidget();
  if (auto* view = qobject_cast<EditViewWidget*>(control)) {
    // Cut and paste change the text: a read-only view or document takes neither.
    if (what != ClipboardAction::Copy && !view->isEditable())
      return;
  } else if (!FocusedLineEdit(control)) {
    return;
  }
  QPointer<QWidget> target(control);
  const bool done = RunWithClipboardRetry([&] { return target && ClipboardActionOnce(target, what); },
                                          clipboardWait ? clipboardWait : [](int ms) { QThread::msleep(ms); });
  if (!done)
    ShowUserMessage(kClipboardFailedContent, kClipboardFailedCaption, nullptr, kClipboardFailedInstruction, 1);
}

void TVLMQEForm::EditCutClick()
{
  RunClipboardAction(static_cast<int>(ClipboardAction::Cut));
}

void TVLMQEForm::EditCopyClick()
{
  RunClipboardAction(static_cast<int>(ClipboardAction::Copy));
}

void TVLMQEForm::EditPasteClick()
{
  RunClipboardAction(static_cast<int>(ClipboardAction::Paste));
}

void TVLMQEForm::EditSelectAllClick()
{
  if (!commandsReady(*this))
    return;
  SelectAllInControl(commandFocusWidget());
}
