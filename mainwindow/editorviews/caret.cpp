// Caret helpers of the edit views, focus helpers and the line-colour event.
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "editing/flash/flashlines.h"
#include "mainwindow/editorviews/editorviews.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace {

// Flags4: flash the line the caret is moved to.
constexpr uint32_t kFlags4FlashCaretLine = 0x400000;

// Returns null when the root object or its run state is gone, so every caller checks the result
// before it adds or looks up a flashing line.
FlashLineList *flashList()
{
  return (prg && prg->runState) ? prg->runState->flashLines.get() : nullptr;
}

// Focus changes are refused while the program starts or ends.
bool focusAllowed(QWidget *control)
{
  // Checked before the run flags because those live in the run state; Qt's own shutdown also
  // refuses focus.
  if (!prg || !prg->runState || prg->runState->shuttingDown || QCoreApplication::closingDown())
    return false;
  if (prg->runState->runFlags & kRunMainFormUnderConstruction)
    return false;
  // A hidden, disabled or non-focusable control is refused here instead of being handed to
  // setFocus.
  return control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

} // namespace

int GetLineHighlightMark(vlm::EditDocument &doc, int line)
{
  // Line-highlight marks live in marker set 1, so with fewer than two sets no line can carry one
  // and 0 (none) is returned.
  if (doc.markerSetCount() < 2)
    return 0;
  const auto marks = doc.markerSet(1).onLine(line);
  // Only the first marker on the line counts; its data is the mark that LineColorsEvent turns into
  // colours.
  return marks.empty() ? 0 : static_cast<int>(marks.front()->data);
}

void NormalizeSelection(vlm::EditView *view)
{
  // The view's selection always runs from its smaller to its larger offset with the caret at
  // one end; re-selecting it keeps the caret where it is.
  if (view && view->hasSelection())
    view->setSelectionOffsets(view->anchorOffset(), view->caretOffset());
}

std::pair<int, int> GetCaretLineColumn(const vlm::EditView *view)
{
  if (!view || !view->document())
    return {0, 0};
  const int caret = view->caretOffset();
  const int line = view->document()->lineFromOffset(caret);
  // The column is the caret's distance from its line's start, with a negative start taken as 0;
  // for example, caret 57 on a line starting at 50 gives (7, line).
  return {caret - std::max(0, view->document()->lineStart(line)), line};
}

int GetLineStartOffset(const vlm::EditDocument *doc, int line)
{
  // Returns -1 for a null document or a line outside 0 to lineCount-1, and GoToLineColumn stops on
  // that value.
  if (!doc || line < 0 || line >= doc->lineCount())
    return -1;
  return doc->lineStart(line);
}

int ClampOffsetToLine(const vlm::EditDocument *doc, int offset, bool *inRange)
{
  if (!doc) {
    if (inRange)
      *inRange = false;
    return offset;
  }
  // For a line starting at 100 with length 10, offset 105 stays 105, and offset 112 inside the
  // line break gives 110 with inRange false.
  const int line = doc->lineFromOffset(offset);
  const int start = std::max(0, doc->lineStart(line));
  const int end = start + std::max(0, doc->lineLength(line));
  const bool ok = offset >= start && offset <= end;
  if (inRange)
    *inRange = ok;
  // Past the line's last character the caret stays at the line's end, never between CR and LF.
  return ok ? offset : (offset < start ? start : end);
}

bool SetCaretWithFlash(vlm::EditView *view, int offset, unsigned flags)
{
  // Offsets past the document's end are refused rather than clamped, while an offset equal to the
  // length is accepted.
  if (!view || !view->document() || offset < 0 || offset > view->document()->length())
    return false;
  vlm::EditDocument *doc = view->document();
  const int target = ClampOffsetToLine(doc, offset);
  // Bit 2 replaces any selection with an empty one at the target; otherwise only the caret moves.
  if (flags & 2)
    view->setSelectionOffsets(target, target);
  else
    view->setCaretOffset(target);
  view->scrollToCaret();
  FlashLineList *list = flashList();
  prgconfigclass *config = prg ? prg->editorConfig : nullptr;
  interfaceclass *iface = prg ? prg->interfaceSettings : nullptr;
  // A flash needs bit 1, a flash list and the interface option. The entry takes the focus-line
  // colour when there is a configuration, and its line is repainted at once so the flash shows
  // straight away.
  if ((flags & 1) && list && iface && (iface->Flags4 & kFlags4FlashCaretLine)) {
    auto *entry = new FlashLineClass();
    entry->view = view;
    entry->document = doc;
    entry->offset = target;
    if (config)
      entry->color = static_cast<int>(config->EditorFocusLineBgColor);
    AddFlashLine(list, entry);
    view->invalidateDisplayLine(view->displayLineFromOffset(target));
    view->repaintNow();
  }
  return true;
}

void GoToLineColumn(vlm::EditView *view, int line, int column, unsigned flags)
{
  if (!view || !view->document())
    return;
  vlm::EditDocument *doc = view->document();
  // -1 stands for the caret's current line.
  if (line == -1)
    line = doc->lineFromOffset(view->caretOffset());
  const int start = GetLineStartOffset(doc, line);
  if (start < 0)
    return;
  const int length = doc->lineLength(line);
  // A negative column means the line's start, and a column past the end stops at the end; for
  // example, column 99 on a 12-character line lands at start + 12.
  const int offset = start + (column < 0 ? 0 : std::min(column, length));
  // Only the flash bit is passed on, so SetCaretWithFlash never cancels the selection from here;
  // scrolling and focus are decided below by bits 2 and 4.
  SetCaretWithFlash(view, offset, flags & 1);
  if (!(flags & 2))
    view->scrollToCaret();
  if (!(flags & 4))
    FocusControlSafe(view);
}

// The arguments come in the order column, line, unlike GoToLineColumn; any standard exception
// while moving becomes false.
bool GoToLineColumnSafe(vlm::EditView *view, int column, int line, unsigned flags)
{
  if (!view)
    return false;
  try {
    GoToLineColumn(view, line, column, flags);
  } catch (const std::exception &) {
    return false;
  }
  return true;
}

bool SetTopLine(vlm::EditView *view, int line)
{
  if (!view || line < 0)
    return false;
  try {
    view->setTopLine(line);
  } catch (const std::exception &) {
    return false;
  }
  return true;
}

// Returns 1 after focusing, and 0 when focus is refused or setFocus threw; form is only checked
// for null.
int FocusIfPossible(QWidget *form, QWidget *control)
{
  if (!form || !control || !focusAllowed(control))
    return 0;
  try {
    control->setFocus(Qt::OtherFocusReason);
  } catch (const std::exception &) {
    return 0;
  }
  return 1;
}

// Returns -1 for null and 0 when focus is refused. It returns 2 for the splash window without
// focusing it, and otherwise 1, even when setFocus threw.
int FocusControlSafe(QWidget *control)
{
  if (!control)
    return -1;
  if (!focusAllowed(control))
    return 0;
  if (control == editorViewContext().splashWindow)
    return 2;
  try {
    control->setFocus(Qt::OtherFocusReason);
  } catch (const std::exception &) {
  }
  return 1;
}

bool LineColorsEvent(vlm::EditView &view, int scrollLine, vlm::LineAttributes &attrs)
{
  FlashLineList *list = flashList();
  if (!list || !view.document())
    return false;
  try {
    if (list->getCount() > 0) {
      // A flashing line wins over any message mark; finding one restarts its timer with the focus
      // time, or 500 without a configuration.
      if (FlashLineClass *entry = FindFlashLineAtScrollLine(list, &view, scrollLine)) {
        attrs.background = entry->color;
        attrs.text = entry->textColor;
        const int interval = (prg && prg->editorConfig) ? prg->editorConfig->EditorFocusTime : 500;
        entry->StartTimer(interval);
        return true;
      }
    }
    EditorViewContext &ctx = editorViewContext();
    if (!ctx.lineHighlighting)
      return false;
    // The event gives a display line, which can differ from the document line the marks are stored
    // on once lines wrap.
    const int line = view.lineFromDisplayLine(scrollLine);
    const int mark = ctx.lineHighlight ? ctx.lineHighlight(*view.document(), line)
                                       : GetLineHighlightMark(*view.document(), line);
    // Marks 1, 2 and 3 get fixed background and text pairs; 0 or any other value leaves the view's
    // own colours.
    switch (mark) {
    case 1:
      attrs = {0x000080, 0xFFFFFF};
      return true;
    case 2:
      attrs = {0x00FFFF, 0x000000};
      return true;
    case 3:
      attrs = {0x800000, 0xFFFFFF};
      return true;
    default:
      return false;
    }
  } catch (const std::exception &) {
    return false;
  }
}
