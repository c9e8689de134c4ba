// Where the parts of the program that set-up and shut-down call into, but that are built on
// their own, plug in: the update check, the recent-file lists, the toolbar layout, the drag-and-
// drop window, the options dialog, the inserters and the spell-check service. Each hook may be
// empty; the step is then skipped.
#pragma once

#include <functional>

class QTimer;
class TVLMQEForm;

struct LifecycleHooks {
  // ---- post-create set-up ----
  // The check marks of the editor toolbar's toggle buttons (UpdateToggleButtonStates).
  std::function<void(TVLMQEForm&)> updateToggleButtonStates;
  // The first-run timer's tick (GettingStartedTimerTick): it stops or re-arms the timer itself.
  // Without it the timer is stopped at its first tick.
  std::function<void(TVLMQEForm&, QTimer& timer)> gettingStartedTimerTick;

  // ---- shut-down, in the order they run ----
  // Aborts the full update check of the update client (AccessControlW::abortRequest).
  std::function<void(TVLMQEForm&)> abortFullUpdateCheck;
  // Writes the first pane's documents as the last open documents (SaveOpenFileList).
  std::function<void(TVLMQEForm&)> saveOpenFileList;
  // Saves the toolbar layout (SaveToolbarLayout with these flags).
  std::function<void(TVLMQEForm&, unsigned flags)> saveToolbarLayout;
  // Deletes the editor options dialog when it exists and clears its pointer.
  std::function<void(TVLMQEForm&)> deleteOptionsDialog;
  // Stores the drag-and-drop window's position ("DragDropWindowTop", "DragDropWindowLeft") when
  // that window exists and is shown.
  std::function<void(TVLMQEForm&)> saveDragDropWindowPosition;
  // Saves "Editor\Reopen" and "Editor\ReopenFolders" (at most 15 each) and flushes the store.
  // Only the recent-file code may write them: it alone has read them in.
  std::function<void(TVLMQEForm&)> saveRecentLists;
  // Deletes every inserter with its toolbar. Empty: the run state's inserter records are
  // deleted here, as no toolbar refers to them.
  std::function<void(TVLMQEForm&)> deleteInserters;
  // Tells the spell-check service to finish (its callback with null and 16).
  std::function<void()> finishSpellService;
  // Deletes the spell-check service's objects.
  std::function<void()> deleteSpellService;
};

LifecycleHooks& lifecycleHooks();
