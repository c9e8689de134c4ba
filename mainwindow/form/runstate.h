// What the main window reads and sets of the root object and the run-time state, in one place.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class CommandQueueAccess;

class IntStoreW;
class QWidget;

struct FormBounds {
  int left, top, width, height;
};

namespace formstate {

// The root object and its run-time state exist.
bool rootExists();
// No root object, shut-down has begun, or the application is terminating.
bool closing();
bool startupFinished();
void setStartupFinished();
uint32_t runFlags();
void setRunFlags(uint32_t set, uint32_t clear = 0);
// The engine's configuration handle (negative: not created).
int32_t configHandle();
// The engine library is loaded, bound and of an accepted version: its entry points may be called.
bool engineLoaded();
// The update message last shown, kept with the interface settings.
std::u16string lastUpdateMessage();
void setLastUpdateMessage(const std::u16string& text);
// Option words.
uint32_t flags40();
uint32_t flags2V45();
uint32_t editorOptions();  // option word of the editor settings
int32_t resultsHeight();
// The command queue of the run-time state and its lock; null without a root object.
CommandQueueAccess* commandQueue();
// QueueCommand on the run-time state (flags 1 front, 2 remove older equal entries).
int queueCommand(const char16_t* text, unsigned flags);
// The main window's stored bounds and the search options of the interface settings.
FormBounds mainFormBounds();
IntStoreW searchOptionList();
// The window is built: view-option layouts take effect from now on.
void setLayoutReady();
// Deletes the run-time state (the main form's destructor) and clears the root's pointer.
void deleteRunState();
// Builds the inserter toolbars switched on since the last call (flags of UpdateInserters).
void updateInserterToolbars(unsigned flags);
// Frees finished progress dialogs parked by the run-time state.
void deleteFinishedDialogs();
// BringMainFormToFront with its flags.
void bringMainFormToFront(QWidget* form, unsigned flags);
// The interface settings' "TipFlags" word (one-time notices clear their bit in it).
uint32_t* tipFlagsWord();
// The interface settings' "Flags3" and "Flags4" words (a dummy without settings).
uint32_t* interfaceFlags3Word();
uint32_t* interfaceFlags4Word();

std::recursive_mutex* queueLock();

} // namespace formstate
