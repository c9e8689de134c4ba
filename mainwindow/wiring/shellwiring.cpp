// Shell integration: the queued "-6" and "-x", the command-line "-X" job, and the desktop's verbs
// "-o" and "-v" opening (and validating) documents.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/commands/queuecommands.h"
#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/apphooks.h"
#include "app/shell/fileassociations.h"
#include "app/shell/sourceviewer.h"

void installShellWiring(MainFormHooks& form, AppHooks& app)
{
  app.removeFileAssociations = [](QWidget* owner, unsigned) { RemoveFileAssociations(owner, false); };
  form.runQueueCommand = [previous = form.runQueueCommand](int kind) {
    if (VLMQEForm && kind == static_cast<int>(QueueCommandKind::AddAssociations)) {
      AddFileAssociations(VLMQEForm, true, false);
      return;
    }
    if (VLMQEForm && kind == static_cast<int>(QueueCommandKind::RemoveAssociations)) {
      RemoveFileAssociations(VLMQEForm, false);
      RestoreIESourceViewer(VLMQEForm, 1);
      return;
    }
    if (previous)
      previous(kind);
  };
  form.openAndValidateDocument = [](const std::u16string& path) {
    if (!VLMQEForm || !VLMQEForm->Panes())
      return;
    fileinfoclass* document = nullptr;
    AddNewFileTabParmClass parm;
    parm.path = path.c_str();
    parm.result = &document;
    // A web address is downloaded first: it is validated once it opened.
    parm.flags = kAddDownloadHttp | kAddNoValidate | kAddValidateDownloaded;
    VLMQEForm->Panes()->files().AddNewFileTab(parm);
    if (document)
      VLMQEForm->ValidateIt(nullptr, document, 2, -1);
  };
}
