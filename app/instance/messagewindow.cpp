// The message window and the sender side of the hand-over.
#include "app/instance/messagewindow.h"
#include "app/core/commandlinetext.h"
#include "app/core/commandqueue.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "platform/base/fileio.h"
#include "platform/qt/instance/instancewindow.h"


// Set by the first window that is constructed and cleared only by that window's destructor, so a
// later window never replaces it.
TVLMEditorMessageWindow* VLMEditorMessageWindow = nullptr;

QString messageWindowCaption(const char16_t* messageWindowName, const char16_t* iniNameOverride)
{
  // For example, a null name with the override "work" gives "VLM Editor Message Window-work".
  QString caption = messageWindowName ? QString::fromUtf16(messageWindowName) : QStringLiteral("VLM Editor Message Window");
  if (iniNameOverride)
    caption += u'-' + QString::fromUtf16(iniNameOverride);
  return caption;
}

TVLMEditorMessageWindow::TVLMEditorMessageWindow(QObject* owner)
    : QObject(owner), window_(new vlm::InstanceWindow(this))
{
  const char16_t* name = nullptr;
  const char16_t* override = nullptr;
  if (prg && prg->runState && prg->runState->messageWindowName)
    name = prg->runState->messageWindowName->getBuffer();
  if (prg && prg->iniNameOverride)
    override = prg->iniNameOverride->getBuffer();
  caption_ = messageWindowCaption(name, override);
  // The receiver is set before listen, so a line that arrives as soon as listening starts already
  // has a handler.
  window_->setReceiver([this](const QString& line) { return WMAppCommandLine(line); });
  window_->listen(QString::fromUtf16(kMessageWindowClass), caption_);
  // Only the first window becomes the process's window; a second one still listens under its own
  // caption.
  if (!VLMEditorMessageWindow)
    VLMEditorMessageWindow = this;
}

TVLMEditorMessageWindow::~TVLMEditorMessageWindow()
{
  if (VLMEditorMessageWindow == this)
    VLMEditorMessageWindow = nullptr;
}

bool TVLMEditorMessageWindow::isListening() const { return window_->isListening(); }
QString TVLMEditorMessageWindow::errorText() const { return window_->errorText(); }

bool TVLMEditorMessageWindow::WMAppCommandLine(const QString& line)
{
  // False tells the sender the line was not taken.
  if (!prg || !prg->runState || prg->runState->shuttingDown)
    return false;
  const std::u16string text = line.toStdU16String();
  QueueCommand(prg->runState, text.c_str(), 0);
  return true;
}

// The third argument is ignored.
bool SendToRunningInstance(const vlm::WindowRef& window, const char16_t* commandLine, int)
{
  if (!window)
    return false;
  std::u16string line = commandLine ? std::u16string(commandLine) : std::u16string();
  // An empty or null command line still reaches the running instance, as a request to come
  // forward.
  if (line.empty())
    line = u"-BringToFront";
  else
    line = makeDocumentPathsAbsolute(line, vlm::currentFolder());
  // Generous: a running instance busy in a long operation answers late, and a line sent but not
  // acknowledged in time would be opened by both processes.
  return vlm::sendToWindow(window, QString::fromStdU16String(line), 15000) == vlm::HandOverResult::Delivered;
}
