// QueueCommand and queueQuit.
#include "app/core/commandqueue.h"
#include "app/core/apphooks.h"
#include "app/core/volatileclass.h"

int QueueCommand(volatileclass* runState, const char16_t* text, unsigned flags)
{
  if (!runState || !text || !*text)
    return 0;
  // The QueueCommand flags map onto addStringEx2 flags: no kQueueAtFront adds 0x020, and
  // kQueueReplaceEqual adds 0x002.
  unsigned addFlags = 0x040;  // the queue has no maximum length
  if (!(flags & kQueueAtFront))
    addFlags |= 0x020;
  if (flags & kQueueReplaceEqual)
    addFlags |= 0x002;
  runState->commandQueue.addStringEx2(text, 1, nullptr, addFlags);
  const StrStoreW entry(text);
  // The command is queued in every case. The status line is only touched when the main form exists
  // and the hook is set.
  if (StrStoreW::isEqualNoCase(entry, StrStoreW(u"-Quit")) && appHooks().mainForm && appHooks().mainForm() &&
      appHooks().setStatusText)
    return appHooks().setStatusText(u"Quit signal received.", 8);
  return 0;
}

void volatileclass::queueQuit()
{
  // Clears the queue first, so "-Quit" is its only entry and nothing queued earlier still runs.
  commandQueue.deleteFrom(0);
  QueueCommand(this, u"-Quit", 0);
  runFlags |= kRunQuitAtFirstIdle;
}
