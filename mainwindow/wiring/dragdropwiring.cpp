// The drag-and-drop window and the hints: the window shown at start-up and its position kept at
// shut-down, the Drag and Drop menu, the tool dialog's owner and help, and the status-line hints.
#include "mainwindow/wiring/mainformwiring.h"

#include "app/core/apphooks.h"
#include "engine/vlmengineapi.h"
#include "mainwindow/dragdrop/dragdropcommands.h"
#include "mainwindow/dragdrop/dragdropform.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/status/apphint.h"
#include "validation/engine/engineloader.h"

#include <QWidget>

void installDragDropWiring(MainFormHooks& form, AppHooks& app)
{
  form.showDragDropWindow = [](TVLMQEForm& f) { ShowDragDropWindow(f); };
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    AttachDragDropCommands(f);
    InstallAppHintHandler(f);
  };
  form.beforeDestroy = [previous = form.beforeDestroy](TVLMQEForm& f) {
    if (previous)
      previous(f);
    delete DragDropForm;  // clears the pointer
  };
  lifecycleHooks().saveDragDropWindowPosition = [](TVLMQEForm& f) { SaveDragDropWindowPosition(f); };
  app.dragDropWindow = []() -> QWidget* { return DragDropForm; };
  app.displayHelpTopic = [](QWidget* owner, const std::u16string& topic) {
    const vlm::engineapi::EntryPoints* engine = UsableEngine();
    if (!engine)
      return false;
    const intptr_t window = owner ? static_cast<intptr_t>(owner->winId()) : 0;
    engine->VLMDisplayHelpW(window, vlm::engineapi::kHelpTopic, topic.c_str(), 0);
    return true;
  };
}
