// The run-time state as the main window sees it: the root object's objects, reached through
// the global root pointer.
#include "mainwindow/form/runstate.h"

#include "mainwindow/commands/commanddrain.h"

#include "app/core/apphooks.h"
#include "app/core/commandqueue.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/instance/windowfront.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "foundation/intstorew.h"
#include "foundation/settings/stringarraystorew.h"
#include "foundation/text/strstoreexw.h"
#include "validation/engine/enginelibrary.h"

#include <QCoreApplication>

namespace {

// Every accessor below goes through this; it is null when prg or its run state is missing.
volatileclass* runState() { return prg ? prg->runState : nullptr; }

// The run-time state's queue, first in first out.
class RunStateQueue : public CommandQueueAccess {
public:
  bool empty() const override
  {
    volatileclass* rs = runState();
    // With no run state the queue reads as empty.
    return !rs || rs->commandQueue.getCount() == 0;
  }
  // Reads the entry at index 0 and removes it; with no entry there it returns an empty string.
  std::u16string takeFirst() override
  {
    StringArrayStoreW& q = runState()->commandQueue;
    const StringArrayStoreObject* first = q.getPointer(0);
    std::u16string text = first ? std::u16string(first->text.getBuffer(), first->text.getLength()) : std::u16string();
    q.removePointerAt(0);
    return text;
  }
  void putFirst(const std::u16string& entry) override
  {
    // Inserted at index 0, so this entry is taken next, ahead of all queued entries.
    runState()->commandQueue.insertPointerAt(new StringArrayStoreObject(entry.c_str()), 0);
  }
};

} // namespace

namespace formstate {

bool rootExists() { return runState() != nullptr; }
// With no run state the application counts as closing.
bool closing() { return !runState() || runState()->shuttingDown || QCoreApplication::closingDown(); }
bool startupFinished() { return runState() && runState()->startupFinished; }
void setStartupFinished()
{
  if (volatileclass* rs = runState())
    rs->startupFinished = 1;
}
uint32_t runFlags() { return runState() ? runState()->runFlags : 0; }
void setRunFlags(uint32_t set, uint32_t clear)
{
  if (volatileclass* rs = runState())
    rs->runFlags = (rs->runFlags & ~clear) | set;
}
// -1 is returned when there is no run state.
int32_t configHandle() { return runState() ? runState()->configHandle : -1; }
bool engineLoaded() { return runState() && runState()->engineLibrary && runState()->engineLibrary->isUsable(); }
std::u16string lastUpdateMessage()
{
  if (!prg || !prg->interfaceSettings)
    return {};
  const StrStoreW& m = prg->interfaceSettings->QuickUpdateCheckLastMessage;
  return std::u16string(m.getBuffer(), m.getLength());
}
void setLastUpdateMessage(const std::u16string& text)
{
  if (prg && prg->interfaceSettings)
    prg->interfaceSettings->QuickUpdateCheckLastMessage = StrStoreW(text);
}
uint32_t flags40() { return prg && prg->interfaceSettings ? prg->interfaceSettings->Flags40 : 0; }
uint32_t flags2V45() { return prg && prg->interfaceSettings ? prg->interfaceSettings->Flags2V45 : 0; }
uint32_t editorOptions() { return prg && prg->editorConfig ? prg->editorConfig->Flags40 : 0; }
// 150 is used when no settings object exists.
int32_t resultsHeight() { return prg && prg->interfaceSettings ? prg->interfaceSettings->HorzSplit1Position : 150; }

CommandQueueAccess* commandQueue()
{
  // One static queue is shared by all callers; null is returned while there is no run state, so
  // callers must test for it.
  static RunStateQueue queue;
  return runState() ? &queue : nullptr;
}
std::recursive_mutex* queueLock() { return prg ? &prg->queueLock : nullptr; }
int queueCommand(const char16_t* text, unsigned flags) { return QueueCommand(runState(), text, flags); }

FormBounds mainFormBounds()
{
  // Fixed default bounds are used when no settings object exists.
  if (!prg || !prg->interfaceSettings)
    return {10, 10, 842, 866};
  const interfaceclass& i = *prg->interfaceSettings;
  return {i.MainFormLeft, i.MainFormTop, i.MainFormWidth, i.MainFormHeight};
}

IntStoreW searchOptionList()
{
  IntStoreW values;
  if (prg && prg->interfaceSettings) {
    // The stored options text is parsed into integers; the list is empty when there are no
    // settings.
    StrStoreExW text(prg->interfaceSettings->EditorSearchDlgOptions);
    text.parseIntList(values);
  }
  return values;
}

void setLayoutReady()
{
  if (volatileclass* rs = runState())
    rs->layoutReady = 1;
}

void deleteRunState()
{
  if (!prg)
    return;
  // The pointer is nulled after the delete, so rootExists then returns false and closing returns
  // true.
  delete prg->runState;
  prg->runState = nullptr;
}

void updateInserterToolbars(unsigned flags)
{
  if (appHooks().updateInserterToolbars)
    appHooks().updateInserterToolbars(flags);
}

void deleteFinishedDialogs()
{
  if (volatileclass* rs = runState())
    rs->deleteFinishedDialogs();
}

void bringMainFormToFront(QWidget* form, unsigned flags) { BringMainFormToFront(form, flags); }

uint32_t* tipFlagsWord()
{
  static uint32_t none = 0;
  // Without settings a static word is returned, so callers can always write through the pointer;
  // such writes are not kept in the settings.
  return prg && prg->interfaceSettings ? &prg->interfaceSettings->TipFlags : &none;
}

uint32_t* interfaceFlags3Word()
{
  static uint32_t none = 0;
  return prg && prg->interfaceSettings ? &prg->interfaceSettings->Flags3 : &none;
}

uint32_t* interfaceFlags4Word()
{
  static uint32_t none = 0;
  return prg && prg->interfaceSettings ? &prg->interfaceSettings->Flags4 : &none;
}

} // namespace formstate
