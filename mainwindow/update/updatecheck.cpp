// The update checks of the main form.
#include "mainwindow/update/updatecheck.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/linkedtext.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/interfaceclass.h"
#include "app/update/accesscontrolw.h"
#include "app/update/daynumber.h"
#include "app/update/quickupdate.h"
#include "app/update/updatereply.h"
#include "engine/vlmengineapi.h"
#include "platform/qt/http/httpclient.h"
#include "app/network/networkconfig.h"
#include "validation/engine/engineloader.h"
#include "validation/web/networkconfigload.h"

#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

namespace api = vlm::engineapi;

// Wait before UpdateCheckTimeout fires. It is read when StartUpdateCheck creates the timer, so a
// change through setUpdateCheckTimeoutMs reaches only checks started afterwards.
int timeoutMs = 20000;
// Transfer limit given to each quick client when it starts. A change through
// setQuickUpdateCheckTimeLimitMs reaches only clients started afterwards.
int quickTimeLimitMs = kQuickCheckTimeLimitMs;
// Text id asked of the engine, with the configuration handle, in readConfigurationVersion.
constexpr int32_t kConfigurationVersionText = 7001;

// The reply's effects in the running program: task dialogs, the engine's display call.
class FormReplyActions : public UpdateReplyActions {
public:
  // Whether the user asked for the check. It is fixed for the object's life and decides whether
  // reply dialogs may take focus.
  explicit FormReplyActions(bool askedByUser) : askedByUser_(askedByUser) {}
  // A check the user asked for gets the base class's dialog unchanged. The answered callback is
  // moved into exactly one of the two paths.
  void askDialog(QWidget* owner, const std::u16string& content, const char16_t* caption, unsigned type,
                 const char16_t* instruction, ZRTDInfo& extras, std::function<void(int)> answered) override
  {
    if (askedByUser_) {
      UpdateReplyActions::askDialog(owner, content, caption, type, instruction, extras, std::move(answered));
      return;
    }
    // A check the program started by itself: its reply comes while the user may be typing.
    ShowTaskDialogWithoutFocus(owner, content.c_str(), caption, type, instruction, &extras, std::move(answered));
  }
  void replyStarts() override
  {
    // Without a usable engine nothing is sent. Otherwise this is the same call DeclineUpdateCheck
    // makes, so a reply and a decline leave the engine set alike.
    if (const api::EntryPoints* engine = UsableEngine())
      engine->VLMSetInteger3(kEngineUpdateReply, kEngineUpdateReplyValue);
  }
  void openAddress(QWidget* owner, const std::u16string& url) override
  {
    // Addresses that isOpenableAddress refuses are dropped without a word.
    if (!isOpenableAddress(url))
      return;
    // The engine gets the owner's top-level window as its parent handle, or 0 when there is no
    // owner.
    if (const api::EntryPoints* engine = UsableEngine())
      engine->VLMDisplayHelpW(reinterpret_cast<intptr_t>(owner ? owner->window() : nullptr), api::kHelpAddress,
                              url.c_str(), 0);
  }

private:
  bool askedByUser_;
};

// Copies the engine's configuration version text into the client. A missing engine, prg or run
// state leaves the client's value untouched.
void readConfigurationVersion(AccessControlW& client)
{
  const api::EntryPoints* engine = UsableEngine();
  if (!engine || !prg || !prg->runState)
    return;
  volatileclass& run = *prg->runState;
  // A negative handle means the configuration is not loaded. One load is tried here, and if it
  // throws, the version is simply left unset rather than failing the check.
  if (run.configHandle < 0) {
    try {
      loadDLLConfig(run);
    } catch (const std::exception&) {
      return;
    }
  }
  // Tested again because the load may return without producing a handle.
  if (run.configHandle < 0)
    return;
  // A null string from the engine keeps whatever version the client already held.
  if (const char16_t* version = engine->VLMGetStringW(run.configHandle, kConfigurationVersionText))
    client.configurationVersion.setString(version);
}

} // namespace

void setUpdateCheckTimeoutMs(int milliseconds) { timeoutMs = milliseconds; }
int updateCheckTimeoutMs() { return timeoutMs; }
void setQuickUpdateCheckTimeLimitMs(int milliseconds) { quickTimeLimitMs = milliseconds; }

void StartQuickUpdateCheck(TVLMQEForm& form)
{
  if (!prg || !prg->interfaceSettings)
    return;
  interfaceclass& ui = *prg->interfaceSettings;
  // One day number serves both the due test and the engine-date test below.
  const int today = TodayDayNumber();
  if (QuickUpdateCheckDue(ui.Flags4 & kFlags4QuickUpdateCheck, ui.QuickUpdateCheckLastDate, ui.QuickUpdateCheckDays,
                          today, formstate::runFlags() & kRunQuietStart)) {
    try {
      // Any earlier quick client goes first, along with its stream (its child) and its connection,
      // so a late done signal from it cannot arrive.
      delete form.QuickUpdateClient;
      auto* client = new THttpCli(&form);
      form.QuickUpdateClient = client;
      client->URL = QuickUpdateCheckAddress();
      client->Connection = QStringLiteral("close");
      client->RequestVer = QStringLiteral("1.1");
      // The network settings are built fresh for each quick check and copied onto the client.
      NetworkConfigClassW settings;
      settings.init();
      LoadNetworkConfig(&settings, kNetworkAgentUpdateCheck);
      settings.applyTo(*client);
      // Silent and due at every start on a fresh home: only what is read is received, and the
      // check gives up after a while.
      client->setMaxBodyBytes(kQuickReplyReadBytes, BodyLimit::Stop);
      client->setTransferLimitMs(quickTimeLimitMs);
      // The buffer is parented to the client, so deleting the client frees it.
      // QuickUpdateCheckDone detaches it and frees it separately.
      auto* stream = new QBuffer(client);
      stream->open(QIODevice::ReadWrite);
      client->RcvdStream = stream;
      // The captured client is compared with form.QuickUpdateClient in QuickUpdateCheckDone, so a
      // signal from a replaced client is ignored.
      QObject::connect(client, &THttpCli::OnRequestDone, &form,
                       [&form, client](int error) { QuickUpdateCheckDone(form, client, error); });
      client->GetASync();
    } catch (const std::exception&) {
      // The quick check is silent.
    }
  }
  // Stays -1 when no engine is usable and is passed on unchanged. The engine-date test runs
  // whether or not the quick check was due.
  int engineDate = -1;
  if (const api::EntryPoints* engine = UsableEngine()) {
    // The engine is told to refresh its date before the date is read.
    engine->VLMSetInteger3(kEngineDateRefresh, 1);
    engineDate = engine->VLMGetInteger3EZ(kEngineDate);
  }
  if (EngineDateAsksForUpdateCheck(engineDate, today))
    formstate::setRunFlags(kRunAskUpdateCheck);
}

void QuickUpdateCheckDone(TVLMQEForm& form, THttpCli* client, int error)
{
  // A reply cut short is not read; one stopped at the limit holds all that is read.
  if (!client || client != form.QuickUpdateClient || error != kHttpErrorNone || client->StatusCode() < 200 ||
      client->StatusCode() > 299)
    return;
  auto* stream = qobject_cast<QBuffer*>(client->RcvdStream);
  // The stream is detached before it is freed, so the client never points at a deleted buffer.
  client->RcvdStream = nullptr;
  if (!stream)
    return;
  // Decoding is bounded twice. At most four bytes per character are decoded, then the text is cut
  // to kQuickReplyLimit characters. For example, a limit of 100 decodes at most 400 bytes and
  // keeps at most 100 characters.
  const QString body = QString::fromUtf8(stream->data().left(kQuickReplyLimit * 4)).left(kQuickReplyLimit);
  stream->deleteLater();
  const QuickReply reply = InterpretQuickReply(body.toStdU16String());
  if (!reply.notice)
    return;  // the check runs again at the next start
  // The last-check date is stored only when a notice came.
  if (prg && prg->interfaceSettings)
    prg->interfaceSettings->QuickUpdateCheckLastDate = TodayDayNumber();
  form.SetStatusText(reply.text.c_str(), reply.kind);
}

void FreeFinishedQuickUpdateClient(TVLMQEForm& form)
{
  // A client whose transfer is still running is kept. Deleting it also frees its stream if the
  // stream is still attached.
  if (form.QuickUpdateClient && form.QuickUpdateClient->State() == HttpState::Ready) {
    delete form.QuickUpdateClient;  // with its stream
    form.QuickUpdateClient = nullptr;
  }
}

void StartUpdateCheck(TVLMQEForm& form, unsigned flags)
{
  // Only one full check runs at a time. The counter is set to 1 rather than incremented.
  if (form.UpdateChecksRunning > 0) {
    form.SetStatusText(u"Already checking for updates.", 0x34);
    return;
  }
  AccessControlW* access = prg ? prg->updateClient : nullptr;
  if (!access)
    return;
  form.SetStatusText(u"Checking for updates...", 0x24);
  if (prg->runState)
    LoadNetworkConfig(prg->runState->network.get(), kNetworkAgentUpdateCheck);
  readConfigurationVersion(*access);
  // kUpdateCheckAlways joins the flags before they are stored on the client, so the done handler
  // and the timeout see it too.
  flags |= kUpdateCheckAlways;
  form.UpdateChecksRunning = 1;
  access->buildRequest(form.FullUpdateClient, flags);
  THttpCli* client = form.FullUpdateClient;
  // The flags travel on the client as a property, so UpdateCheckDone and UpdateCheckTimeout can
  // read them back.
  client->setProperty("vlmFlags", flags);
  QObject::connect(client, &THttpCli::OnRequestDone, &form,
                   [&form, client](int error) { UpdateCheckDone(form, client, error); });
  bool started = false;
  try {
    // A throw from startRequest counts as not started.
    started = access->startRequest(&form, client, flags);
  } catch (const std::exception&) {
    started = false;
  }
  if (started) {
    // Each started check gets a new timer. Deleting the old one also drops its timeout connection.
    delete form.UpdateCheckTimer;
    form.UpdateCheckTimer = new QTimer(&form);
    form.UpdateCheckTimer->setInterval(timeoutMs);
    QObject::connect(form.UpdateCheckTimer, &QTimer::timeout, &form, [&form] { UpdateCheckTimeout(form); });
    form.UpdateCheckTimer->start();
  } else {
    // A check that never started is aborted and the counter cleared, so a later start is not
    // refused as "already checking".
    AccessControlW::abortRequest(form.FullUpdateClient);
    form.UpdateChecksRunning = 0;
  }
}

void UpdateCheckDone(TVLMQEForm& form, THttpCli* client, int error)
{
  // Signals from a client that is no longer the form's full client are ignored.
  if (!client || client != form.FullUpdateClient)
    return;
  const unsigned flags = client->property("vlmFlags").toUInt();
  const int status = client->StatusCode();
  const QString reason = client->ReasonPhrase();
  // The error text is used only when an error came after a status arrived. With status 0, the
  // status and reason form of the message is used instead.
  const QString failure = error != kHttpErrorNone && status != 0 ? client->ErrorText() : QString();
  const bool answered = error == kHttpErrorNone && status >= 200 && status <= 299;
  std::vector<std::u16string> lines;
  if (answered)
    lines = AccessControlW::takeReplyLines(*client);
  // The client is done: it goes once its own event has returned, so nothing a dialog below
  // starts can reach it.
  form.FullUpdateClient = nullptr;
  client->deleteLater();
  // Deleting the timer here keeps a late timeout from reporting a check that has already been
  // answered.
  delete form.UpdateCheckTimer;
  form.UpdateCheckTimer = nullptr;
  // The guard keeps the counter from going below zero when the timeout or an abort has already
  // cleared it.
  if (form.UpdateChecksRunning > 0)
    --form.UpdateChecksRunning;
  if (!answered) {
    // A refusal or a network error is reported at once; waiting for the timer would only blame
    // the firewall. A transfer that failed after its status says what went wrong.
    if (failure.isEmpty())
      ShowUpdateCheckFailure(&form, status, reason, updateCheckAskedByUser(flags));
    else
      ShowUpdateCheckFailure(&form, failure, updateCheckAskedByUser(flags));
    return;
  }
  const bool askedByUser = updateCheckAskedByUser(flags);
  // Held as a QPointer because the focused widget may be destroyed while the reply's dialogs run.
  // Focus is restored only for checks the user asked for.
  QPointer<QWidget> focused = QApplication::focusWidget();
  form.SetStatusText(u"Update check complete.", 4);
  // Over the window the user asked from; the program's own check stays with the main window.
  QWidget* owner = askedByUser && QApplication::activeWindow() ? QApplication::activeWindow() : &form;
  auto actions = std::make_shared<FormReplyActions>(askedByUser);
  if (AccessControlW* access = prg ? prg->updateClient : nullptr)
    access->interpretReply(owner, lines, flags, actions);
  form.RefreshCaption(0);
  if (askedByUser && focused)
    focused->setFocus();
}

void UpdateCheckTimeout(TVLMQEForm& form)
{
  // The timer is null after UpdateCheckDone, so a timeout that arrives late does nothing.
  if (formstate::closing() || !form.UpdateCheckTimer)
    return;
  form.UpdateCheckTimer->stop();
  // The flags are read before the abort. With no client they are 0, and updateCheckAskedByUser
  // then decides focus from 0.
  const unsigned flags = form.FullUpdateClient ? form.FullUpdateClient->property("vlmFlags").toUInt() : 0;
  AccessControlW::abortRequest(form.FullUpdateClient);
  form.UpdateChecksRunning = 0;
  // A check the program started by itself shows its failure without taking focus.
  form.ShowUserMessage(u"Make sure Velmora has Internet access (check your firewall).\n\nIt is also possible that the "
                       u"update check server may be down.",
                       u"Velmora: Update Check Failed", nullptr, u"A problem occurred performing the update check.",
                       1 | (updateCheckAskedByUser(flags) ? 0 : kUserMessageWithoutFocus));
}

void DeclineUpdateCheck(TVLMQEForm&)
{
  if (const api::EntryPoints* engine = UsableEngine())
    engine->VLMSetInteger3(kEngineUpdateReply, kEngineUpdateReplyValue);
}

void AbortFullUpdateCheck(TVLMQEForm& form)
{
  // The counter is cleared whatever state the request was in.
  AccessControlW::abortRequest(form.FullUpdateClient);
  form.UpdateChecksRunning = 0;
}

void DeleteUpdateCheckObjects(TVLMQEForm& form)
{
  // The full check is aborted before its timer and the quick client are deleted.
  AbortFullUpdateCheck(form);
  delete form.UpdateCheckTimer;
  form.UpdateCheckTimer = nullptr;
  delete form.QuickUpdateClient;
  form.QuickUpdateClient = nullptr;
}
