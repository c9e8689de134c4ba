// Flashing lines: the line the caret is moved to is shown for a moment in a highlight colour.
// Each flash is a FlashLineClass in the run state's list; the views' line-colour event paints
// a live entry and starts its timer on that first paint; the timer's one tick finishes the
// entry and repaints the line. Finished entries are deleted later, by the next list operation
// outside a paint or a tick (never inside them).
#pragma once

#include "foundation/pointerarraymanager.h"

#include <memory>

class QTimer;

namespace vlm {
class EditView;
class EditDocument;
} // namespace vlm

class FlashLineClass {
public:
  FlashLineClass();
  ~FlashLineClass(); // deletes the timer
  FlashLineClass(const FlashLineClass &) = delete;
  FlashLineClass &operator=(const FlashLineClass &) = delete;

  // Creates and starts the one-shot timer with this interval (milliseconds) unless it exists.
  void StartTimer(int intervalMs);
  // The timer's event: finishes the entry, stops the timer and repaints the line when the view
  // still shows the entry's document.
  void FlashLineTimerTick();

  QTimer *timer = nullptr;             // owned; created on the first paint
  vlm::EditView *view = nullptr;       // the view whose line flashes; not owned
  vlm::EditDocument *document = nullptr; // shown in the view when the flash was made; not owned
  int color = 0x008000;                // background, 0x00BBGGRR
  int textColor = 0xFFFFFF;
  int offset = -1;                     // UTF-16 offset of the caret in the document
  unsigned char finished = 0;          // set by the timer
  unsigned char enabled = 1;           // the tick repaints only when set
};

using FlashLineList = PointerArrayManagerT<FlashLineClass>;

// Appends entry after deleting every live entry of the same view and offset and every finished
// entry; false (nothing done) for a null entry or list. The list owns the entry afterwards.
bool AddFlashLine(FlashLineList *list, FlashLineClass *entry);
// The first live entry of that view and offset; finished entries met are deleted.
FlashLineClass *FindFlashLine(FlashLineList *list, const vlm::EditView *view, int offset);
// The first live entry of that view whose offset is shown on that display line. Runs inside a
// paint, so it deletes nothing.
FlashLineClass *FindFlashLineAtScrollLine(FlashLineList *list, const vlm::EditView *view, int scrollLine);
// Delete every entry of a document (on load and reload) / of a view (when it shows another
// document); true when one was deleted.
bool RemoveFlashLinesOfDocument(FlashLineList *list, const vlm::EditDocument *document);
bool RemoveFlashLinesOfView(FlashLineList *list, const vlm::EditView *view);
// Deletes the finished entries.
void RemoveFinishedFlashLines(FlashLineList *list);
// An empty list that owns its entries (the run state's flashLines).
std::shared_ptr<FlashLineList> MakeFlashLineList();
