// Main form creation, message loop and deletion.
#include "mainwindow/mainformrun.h"

#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/files/documentfiles.h"
#include "mainwindow/idle/idledriver.h"
#include "mainwindow/lifecycle/postcreateinit.h"
#include "mainwindow/wiring/formpanes.h"
#include "mainwindow/wiring/mainformwiring.h"

#include "app/core/apphooks.h"
#include "app/dialogs/splashform.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "platform/qt/edit/editview.h"

#include <QApplication>

bool runMainForm()
{
  auto* form = new TVLMQEForm(nullptr);  // deleted by deleteMainForm after the loop
  // The one encoding dialog of the run, kept by the form's opening and saving.
  if (form->Panes())
    form->EncodingDialog = &form->Panes()->files().encodingDialog();
  PostCreateInit(*form);
  SetStartupStatus(u"Running...", 0);
  // The idle calls start with the loop: the first one finishes start-up (or, when the engine
  // could not be loaded, drains the queued quit and closes the hidden form).
  IdleDriver idle([] {
    if (VLMQEForm)
      VLMQEForm->ApplicationEvents1Idle();
  });
  QApplication::exec();
  if (prg && prg->runState)
    prg->runState->shuttingDown = 1;
  return true;
}

void deleteMainForm()
{
  delete VLMQEForm;
}

void installMainWindowHooks()
{
  AppHooks& hooks = appHooks();
  installMainFormWiring();
  hooks.runMainWindow = runMainForm;
  hooks.deleteMainForm = deleteMainForm;
  hooks.mainForm = []() -> QWidget* { return VLMQEForm; };
  hooks.setStatusText = [](const char16_t* text, int kind) {
    return VLMQEForm ? VLMQEForm->SetStatusText(text, static_cast<unsigned>(kind)) : 0;
  };
  hooks.caretLineOnScreen = []() -> QRect {
    return VLMQEForm && VLMQEForm->CurrentEditView ? VLMQEForm->CurrentEditView->caretLineOnScreen() : QRect();
  };
}
