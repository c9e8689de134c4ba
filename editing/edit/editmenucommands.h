// The Edit menu's standard commands (undo, redo, cut, copy, paste, select all) on the control
// that has the focus: an edit view, or the line edit of a combo box or a plain line edit. The
// main window finds the control and checks that a view may change; the work is here.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace vlm {
class EditView;
} // namespace vlm

enum class ClipboardAction { Cut, Copy, Paste };

// Undo or redo in an edit view. Empty when it worked (or there was nothing to do), else the
// status text that says why it failed ("Undo failed: " and the reason, or "Undo failed.").
std::u16string UndoInView(vlm::EditView &view);
std::u16string RedoInView(vlm::EditView &view);

// The same on a control that is no edit view: an editable combo box takes it, anything else
// does nothing.
void UndoInControl(QWidget *control);
void RedoInControl(QWidget *control);

// One try of a clipboard action on a control (an edit view, a combo box, a line edit); false
// when the clipboard did not take or give the text. Nothing to cut or copy is no failure.
bool ClipboardActionOnce(QWidget *control, ClipboardAction action);

// Runs a clipboard action until it works: up to 11 tries, each failed try followed by a wait of
// 100 ms (the clipboard may be held by another program for a moment). False when every try
// failed; the caller then tells the user.
bool RunWithClipboardRetry(const std::function<bool()> &tryOnce, const std::function<void(int ms)> &wait);

// The error shown when the clipboard stayed unavailable.
inline constexpr const char16_t *kClipboardFailedContent =
    u"Failed. The clipboard may be locked or temporarily unavailable. Please try again later.";
inline constexpr const char16_t *kClipboardFailedCaption = u"Error";
inline constexpr const char16_t *kClipboardFailedInstruction = u"There's a problem with the clipboard.";

// Selects the whole text of an edit view, a combo box's line edit or a line edit.
void SelectAllInControl(QWidget *control);

// The line edit a focused control stands for: the line edit itself, or an editable combo box's.
// Null for anything else.
QWidget *FocusedLineEdit(QWidget *control);

// Whether undo and redo can act on the focused control: an edit view or an editable combo box.
bool IsUndoTarget(QWidget *control);
