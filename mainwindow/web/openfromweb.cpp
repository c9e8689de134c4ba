// The fetch's host in the main window, Open from the Web and the downloads of AddNewFileTab.
#include "mainwindow/web/openfromweb.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/ui/placement.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/web/openfromwebform.h"
#include "mainwindow/web/progresskeyboard.h"
#include "mainwindow/web/updatecheckform.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/web/downloadfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// Routes the fetch's status text, progress dialogs and completions to the main form VLMQEForm.
class FormWebHost : public WebFetchHost {
public:
  // Status text is dropped while there is no form.
  void setStatusText(const std::u16string &text, int kind) override
  {
    if (VLMQEForm)
      VLMQEForm->SetStatusText(text.c_str(), static_cast<unsigned>(kind));
  }
  WebFetchProgress *createProgressDialog(fileinfoextraclass &request, const QString &label, const QString &caption) override
  {
    // WA_DeleteOnClose is turned off, so closing the dialog does not destroy it. When a run state
    // exists, the dialog is given the parkedDialogs list.
    auto *dialog = new TUpdateCheckForm(VLMQEForm);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->request = &request;
    dialog->MainLabel->setText(label);
    dialog->setWindowTitle(caption);
    if (prg && prg->runState)
      dialog->finishedDialogs = &prg->runState->parkedDialogs;
    // Disabling the main window would disable its child, the dialog, with it.
    if (request.state & kWebSynchronous)
      dialog->setWindowModality(Qt::ApplicationModal);
    new ProgressKeyboard(*dialog, ProgressKeyboard::controlWithKeys(VLMQEForm));  // owned by the dialog
    dialog->show();
    return dialog;
  }
  void openFromWebCompleted(fileinfoextraclass &request) override { OpenFromWebCompleted(request); }
  QObject *clientOwner() override { return VLMQEForm; }
};

// The single host that InstallWebFetchHost hands to SetWebFetchHost.
FormWebHost theFormHost;

// Copies by the stored length, not by a terminator.
QString q(const StrStoreW &text) { return QString::fromUtf16(text.getBuffer(), text.getLength()); }

void removeFile(const QString &path)
{
  if (!path.isEmpty())
    QFile::remove(path);
}

// Null while the form or its panes are not built; opening is then skipped.
DocumentFiles *formFiles()
{
  return VLMQEForm && VLMQEForm->Panes() ? &VLMQEForm->Panes()->files() : nullptr;
}

void reportNoDownloadFile(const QString &why)
{
  const std::u16string content = u"Failed: " + why.toStdU16String();
  documentServices().showUserMessage(content.c_str(), u"Velmora: Open From The Web Failed", nullptr, u"Failed.", 1);
}

// Opens a received file with the request as the pending web source; the request goes to the new
// document, or is deleted when no document took it.
void openWithPendingSource(fileinfoextraclass *request, AddNewFileTabParmClass &parm)
{
  // Needs prg and its run state. If pendingWebSource still holds the request after AddNewFileTab,
  // no document took it, so it is cleared and deleted; otherwise the document owns it.
  volatileclass *run = prg->runState;
  run->pendingWebSource = request;
  if (DocumentFiles *files = formFiles())
    files->AddNewFileTab(parm);
  if (run->pendingWebSource == request) {
    run->pendingWebSource = nullptr;
    delete request;
  }
}

} // namespace

void InstallWebFetchHost(bool install) { SetWebFetchHost(install ? &theFormHost : nullptr); }

// Returns -1 for no request, -2 when no download file can be made or the fetch fails to start, and
// 0 once it has started. With kStartWebFetchCopy a copy is fetched and the caller keeps the
// original; otherwise the request itself is used and is deleted on failure.
int StartOpenFromWeb(fileinfoextraclass *request, const char16_t *fileName, unsigned flags)
{
  if (!request)
    return -1;
  fileinfoextraclass *fetched = request;
  if (flags & kStartWebFetchCopy) {
    fetched = new fileinfoextraclass;
    fetched->copy(*request);
  }
  QString why;
  const QString path = CreateDownloadFile(QString::fromUtf16(fileName ? fileName : u"VLMOpenFromWeb.txt"), &why);
  if (path.isEmpty()) {
    reportNoDownloadFile(why);
    delete fetched;
    return -2;
  }
  fetched->localFile.setString(path.toStdU16String().c_str());
  // Replaces the whole state, so the completion takes the open-as-new path.
  fetched->state = kWebOpenAsNew;
  if (fetched->Fetch() < 0) {
    removeFile(path);
    delete fetched;
    return -2;
  }
  // The request lives on until its completion.
  return 0;
}

// Takes one of three paths: open as a new document, open with saved parameters, or neither. Only
// the last deletes the request here, returning -2 for a failed transfer outside shutdown and 0
// otherwise.
int OpenFromWebCompleted(fileinfoextraclass &request)
{
  volatileclass *run = prg ? prg->runState : nullptr;
  const bool shuttingDown = !run || run->shuttingDown;
  const QString file = q(request.localFile);
  const QFileInfo info(file);
  // A server's error page is opened; a transfer that failed (cut short, over a limit, cancelled)
  // opens nothing.
  const bool received = info.exists() && info.size() > 0 && !shuttingDown && request.transferError == 0;
  int answer = 0;
  // This raw pointer stays valid after the move below, because kept holds the object until the
  // function returns.
  auto *parameters = dynamic_cast<AddNewFileTabWebParameters *>(request.openParameters.get());
  if (received && (request.state & kWebOpenAsNew)) {
    const std::u16string path = file.toStdU16String();
    fileinfoclass *document = nullptr;
    AddNewFileTabParmClass parm;
    parm.path = path.c_str();
    parm.codePage = -1;
    parm.flags = kOpenDownloadedAsNew;
    parm.result = &document;
    openWithPendingSource(&request, parm);
    if (document && document->editDocument)
      document->editDocument->setReadOnly(false);
    removeFile(file);
    return 0;
  }
  if (received && (request.state & kWebOpenWithParameters) && parameters) {
    // The parameters leave the request before it goes to the document.
    std::unique_ptr<WebOpenParameters> kept = std::move(request.openParameters);
    parameters->parm.flags |= kAddDontShow;
    fileinfoclass *document = nullptr;
    parameters->parm.result = &document;
    openWithPendingSource(&request, parameters->parm);
    // Cleared because it pointed at the local document pointer.
    parameters->parm.result = nullptr;
    // Removes the saved path when one was set, else the request's own file.
    removeFile(parameters->parm.path ? QString::fromUtf16(parameters->parm.path) : file);
    if (parameters->validate && document && VLMQEForm)
      VLMQEForm->ValidateIt(nullptr, document, 2, -1);
    return 0;
  }
  if (!received && !shuttingDown)
    answer = -2;
  // Nothing was opened: the request and its private file go.
  removeFile(file);
  delete &request;
  return answer;
}

// Returns -9 when no download file can be made or the fetch fails to start, and 0 once started. A
// prepared source is taken only with kAddPreparedWebSource, but parm.webSource is cleared in every
// case.
int StartAddNewFileTabDownload(AddNewFileTabParmClass &parm, const std::u16string &address)
{
  QString why;
  const QString path = CreateDownloadFile(QStringLiteral("VLMAddNewHTTP.txt"), &why);
  fileinfoextraclass *source = (parm.flags & kAddPreparedWebSource) ? parm.webSource : nullptr;
  parm.webSource = nullptr;
  if (path.isEmpty()) {
    reportNoDownloadFile(why);
    delete source;
    return -9;
  }
  if (!source) {
    source = new fileinfoextraclass;
    source->URL.setString(address.c_str());
  }
  source->localFile.setString(path.toStdU16String().c_str());
  source->state = kWebOpenWithParameters;
  auto kept = std::make_unique<AddNewFileTabWebParameters>();
  kept->parm.tabControl = parm.tabControl;
  // The path's text is owned by the parameters themselves, so parm.path stays valid until the
  // completion.
  kept->parm.ownedPath = std::make_unique<StrStoreW>(path.toStdU16String());
  kept->parm.path = kept->parm.ownedPath->getBuffer();
  kept->parm.codePage = -1;
  kept->parm.flags = kOpenDownloadedByParameters;
  // Validated by request once it opened, so not also by the validate-on-open setting.
  kept->validate = (parm.flags & kAddValidateDownloaded) != 0;
  if (kept->validate)
    kept->parm.flags |= kAddNoValidate;
  source->openParameters = std::move(kept);
  if (source->Fetch() < 0) {
    removeFile(path);
    delete source;
    return -9;
  }
  return 0;
}

// Runs only after start-up and not during shutdown. kStartWebNoCopy hands the built request itself
// to the fetch, which then owns it.
void FileOpenFromTheWebClick()
{
  if (!VLMQEForm || !prg || !prg->runState || !prg->runState->startupFinished || prg->runState->shuttingDown)
    return;
  TOpenFromWebForm dialog(VLMQEForm);
  dialog.mode = kOpenFromWebModeOpen;
  clampFormToDesktop(&dialog);
  if (dialogSeam().runModal(dialog) != QDialog::Accepted)
    return;
  StartOpenFromWeb(dialog.BuildRequest(), u"VLMOpenFromWeb.txt", kStartWebNoCopy);
}
