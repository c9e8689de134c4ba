// Draining the command queue at each idle call: the internal commands and the documents handed
// to this instance.
#include "mainwindow/commands/commanddrain.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/dialogs/taskdialog.h"
#include "app/dialogs/tipform.h"
#include "app/dialogs/zrtdinfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <cstdio>

namespace {

constexpr uint32_t kRunAskUpdateCheck = 0x2;
constexpr uint32_t kRunQuit = 0x8;
constexpr uint32_t kRunQuietStart = 0x40;

class FormQueueTargets : public QueueCommandTargets {
public:
  explicit FormQueueTargets(TVLMQEForm& form) : form_(form) {}

  void beginDrain() override { foreground_ = QApplication::activeWindow(); }

  void bringToFront() override { formstate::bringMainFormToFront(&form_, 1); }

  void requestQuit() override { formstate::setRunFlags(kRunQuit | kRunQuietStart); }

  bool modalDialogOpen() const override { return QApplication::activeModalWidget() != nullptr; }

  void openDocument(const std::u16string& word) override
  {
    const std::u16string path = documentPath(word);
    if (mainFormHooks().openDocument) {
      mainFormHooks().openDocument(path);
    } else {
      // Until this build can open documents, each one handed to it is listed on standard
      // output, as the stand-in window before the main form did.
      std::printf("Queued: \"%s\"\n", QString::fromStdU16String(path).toUtf8().constData());
      std::fflush(stdout);
    }
  }

  void openAndValidateDocument(const std::u16string& word) override
  {
    if (mainFormHooks().openAndValidateDocument)
      mainFormHooks().openAndValidateDocument(documentPath(word));
    else
      openDocument(word);
  }

  void runCommand(QueueCommandKind kind) override
  {
    switch (kind) {
    case QueueCommandKind::LinkCheckMessage:
      break;
    case QueueCommandKind::EngineOptions:
    case QueueCommandKind::ConfigurationEditor:
    case QueueCommandKind::EditorOptions:
      // A dialog of this program over the window the user was in: bring ours forward for it
      // and give the foreground back afterwards.
      bringToFront();
      runLater(kind);
      restoreForeground();
      break;
    case QueueCommandKind::BringToFront:
      bringToFront();
      break;
    case QueueCommandKind::FullScreenTip:
      ShowOneTimeTip(nullptr,
                     u"The editor is starting in full screen mode. Because of this, the window title bar, status bar, "
                     u"and other components may not be visible. To toggle full screen mode, select 'View->Full "
                     u"Screen' or press F10.",
                     formstate::tipFlagsWord(), 0, 0x20);
      break;
    case QueueCommandKind::PhpSyntaxCheckTip:
      if (*formstate::tipFlagsWord() & 0x4000)
        ShowOneTimeTip(nullptr,
                       u"PHP syntax checking messages can be included in the validator messages with an optional "
                       u"free download.\n\nSee the 'PHP Checker' page in the 'Validator Engine Options' or the "
                       u"documentation for more information.",
                       formstate::tipFlagsWord(), 0, 0x4000);
      break;
    case QueueCommandKind::ShowStartupTips:
      ShowStartupTips(0);
      break;
    case QueueCommandKind::CheckForUpdates:
      askForUpdateCheck();
      break;
    default:
      runLater(kind);
      break;
    }
  }

private:
  static std::u16string documentPath(const std::u16string& word)
  {
    QString path = QString::fromStdU16String(word);
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
      path = QUrl(path).toLocalFile();
    // Web addresses stay as they are: opening them downloads them.
    if (!path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
      path = QFileInfo(path).absoluteFilePath();
    return path.toStdU16String();
  }

  void runLater(QueueCommandKind kind)
  {
    if (mainFormHooks().runQueueCommand)
      mainFormHooks().runQueueCommand(static_cast<int>(kind));
  }

  void restoreForeground()
  {
    if (foreground_ && foreground_ != &form_)
      foreground_->activateWindow();
  }

  void askForUpdateCheck()
  {
    ZRTDInfo extras;
    extras.setFooterInfo(u"If you don't want to be asked this again, then you can disable the option to periodically ask "
                     u"to check for a new version. This option is in the 'Startup' page at 'Options->Editor Options'.",
                         0);
    // Asked by the program itself some time after the start (the quick check or the engine's
    // date found it due), while the user may be typing: the question leaves the keys in the page
    // and is answered with the pointer.
    QPointer<TVLMQEForm> asking(&form_);
    formstate::setRunFlags(0, kRunAskUpdateCheck);
    ShowTaskDialogWithoutFocus(
        &form_,
        u"We recommend that you check for an update to Velmora Lite v12.01. An Internet connection is required.\n\n"
        u"Do you want to check for an update (or new version) now? (Recommended)",
        u"Velmora: Check For Updates?", 0x10024, u"Check for updates?", &extras, [asking](int answer) {
          if (!asking || formstate::closing())
            return;
          MainFormHooks& hooks = mainFormHooks();
          if (answer == 6) {
            if (hooks.startUpdateCheck)
              hooks.startUpdateCheck(*asking, 96);
          } else if (hooks.declineUpdateCheck) {
            hooks.declineUpdateCheck(*asking);
          }
        });
  }

  TVLMQEForm& form_;
  QPointer<QWidget> foreground_;
};

} // namespace

void TVLMQEForm::ProcessCommandQueue()
{
  CommandQueueAccess* queue = formstate::commandQueue();
  std::recursive_mutex* lock = formstate::queueLock();
  if (!queue || !lock)
    return;
  FormQueueTargets targets(*this);
  drainCommandQueue(*queue, targets, *lock);
}
