// The editor options dialog: Options > Editor Options, the queued "-4" and
// "-EditorOptionsOpenFileTypesPage", and its deletion at shut-down.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/commands/queuecommands.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/options/editoroptions.h"

void installOptionsWiring(MainFormHooks& form, AppHooks&)
{
  // Runs the earlier handlers before attaching the Editor Options command.
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    AttachEditorOptionsCommand(f);
  };
  // Each of the two kinds is handled here only while VLMQEForm exists. Without a form, or for any
  // other kind, the command goes on to the earlier handler.
  form.runQueueCommand = [previous = form.runQueueCommand](int kind) {
    if (kind == static_cast<int>(QueueCommandKind::EditorOptions) && VLMQEForm) {
      // Page 0 here, where the file-types kind below passes kEditorOptionsFileTypesPage.
      ShowEditorOptions(*VLMQEForm, 0);
      return;
    }
    if (kind == static_cast<int>(QueueCommandKind::EditorOptionsFileTypesPage) && VLMQEForm) {
      ShowEditorOptions(*VLMQEForm, kEditorOptionsFileTypesPage);
      return;
    }
    if (previous)
      previous(kind);
  };
  lifecycleHooks().deleteOptionsDialog = [](TVLMQEForm&) { DeleteEditorOptionsForm(); };
}
