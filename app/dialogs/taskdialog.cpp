// ShowTaskDialog and its relatives: the model decides, the seam shows.
#include "app/dialogs/taskdialog.h"

#include "app/dialogs/dialogseam.h"
#include "app/dialogs/taskdialogmodel.h"

#include <QWidget>

#include <new>

namespace {

// Picks the model builder and whether the owner window is activated again afterwards.
enum class Flavour { task, input };

int showThroughSeam(Flavour flavour, QWidget *owner, const char16_t *content, const char16_t *caption,
                    unsigned type, const char16_t *instruction, ZRTDInfo *extras)
{
  // ownerWindow may come from the extras; fallback boxes use it, while the dialog itself uses the
  // owner control's window and falls back to ownerWindow only without an owner.
  QWidget *ownerWindow = GetTaskDialogOwnerWindow(owner, extras);
  QWidget *parent = owner ? owner->window() : ownerWindow;
  TaskDialogAnswer answer;
  TaskDialogSpec desc;
  try {
    desc = flavour == Flavour::input ? buildInputTaskDialogSpec(content, caption, type, instruction, extras)
                                     : buildTaskDialogSpec(content, caption, type, instruction, extras);
    answer = dialogSeam().showTaskDialog(desc, parent, [extras](bool checked) {
      TaskDialogVerifyClick(extras, checked);
    });
  } catch (const std::bad_alloc &) {
    ShowPlainMessageBox(ownerWindow, u"Failed to create TAdvTaskDialog object.", u"Velmora: Error", 0x10010);
    return ShowMessageBoxFallback(ownerWindow, content, caption, type, instruction, extras);
  }
  // Runs only after a successful show: copies the verification state or the input text back into
  // the extras.
  applyTaskDialogAnswer(extras, desc, answer);
  // Only task dialogs activate the owner window again; input dialogs leave activation as it is.
  if (flavour == Flavour::task && ownerWindow)
    ownerWindow->activateWindow();
  return answer.button;
}

} // namespace

int ShowTaskDialog(QWidget *owner, const char16_t *content, const char16_t *caption, unsigned type,
                   const char16_t *instruction, ZRTDInfo *extras)
{
  // Any input kind other than 6 (none) turns the call into an input dialog, so callers get an
  // input field just by setting extras->inputType.
  if (extras && extras->inputType != 6)
    return ShowInputTaskDialog(owner, content, caption, type, instruction, extras);
  return showThroughSeam(Flavour::task, owner, content, caption, type, instruction, extras);
}

void ShowTaskDialogWithoutFocus(QWidget *owner, const char16_t *content, const char16_t *caption, unsigned type,
                                const char16_t *instruction, ZRTDInfo *extras,
                                std::function<void(int button)> answered)
{
  QWidget *parent = owner ? owner->window() : GetTaskDialogOwnerWindow(owner, extras);
  const TaskDialogSpec desc = buildTaskDialogSpec(content, caption, type, instruction, extras);
  // The answer is reduced to its button; a null callback drops it. applyTaskDialogAnswer is not
  // called here, so the box's final state is not copied back into the extras.
  dialogSeam().showTaskDialogWithoutFocus(desc, parent, [answered = std::move(answered)](const TaskDialogAnswer &answer) {
    if (answered)
      answered(answer.button);
  });
}

int ShowInputTaskDialog(QWidget *owner, const char16_t *content, const char16_t *caption, unsigned type,
                        const char16_t *instruction, ZRTDInfo *extras)
{
  return showThroughSeam(Flavour::input, owner, content, caption, type, instruction, extras);
}

int ShowMessageBoxFallback(QWidget *ownerWindow, const char16_t *content, const char16_t *caption,
                           unsigned type, const char16_t *, const ZRTDInfo *extras)
{
  std::u16string text = messageBoxFallbackText(content, extras);
  return ShowPlainMessageBox(ownerWindow, text.c_str(), caption, type);
}

int ShowPlainMessageBox(QWidget *ownerWindow, const char16_t *text, const char16_t *caption, unsigned type)
{
  // No verify callback, since a message box has no verification box.
  return dialogSeam().showTaskDialog(buildMessageBoxSpec(text, caption, type), ownerWindow, {}).button;
}

void TaskDialogVerifyClick(ZRTDInfo *extras, bool checked)
{
  if (!extras)
    return;
  // Only bit 0 of verifyState changes; the other bits are kept.
  if (checked)
    extras->verifyState |= 1u;
  else
    extras->verifyState &= ~1u;
}

QWidget *GetTaskDialogOwnerWindow(QWidget *owner, const ZRTDInfo *extras)
{
  // With hasOwnerWindow set, extras->ownerWindow wins even when it is null.
  if (extras && extras->hasOwnerWindow)
    return extras->ownerWindow;
  return owner ? owner->window() : nullptr;
}
