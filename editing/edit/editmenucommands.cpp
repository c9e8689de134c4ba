// Undo, redo, the clipboard and select all on edit views and line edits.
#include "editing/edit/editmenucommands.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/linebreaks.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>

#include <exception>

namespace {

// Eleven tries give ten waits of 100 ms, about one second in all before giving up.
constexpr int kClipboardTries = 11;
constexpr int kClipboardRetryMs = 100;

std::u16string historyStep(vlm::EditView &view, bool undo)
{
  const char16_t *failed = undo ? u"Undo failed." : u"Redo failed.";
  try {
    vlm::EditDocument *doc = view.document();
    if (!doc || !(undo ? doc->canUndo() : doc->canRedo()))
      return {};
    // Through the view, so that its caret and selection follow the change.
    if (undo)
      view.undo();
    else
      view.redo();
    return {};
  } catch (const std::exception &e) {
    // what() is read as local 8-bit text; when it is empty, the short message without a reason is
    // returned.
    const QString reason = QString::fromLocal8Bit(e.what());
    if (reason.isEmpty())
      return failed;
    return std::u16string(undo ? u"Undo failed: " : u"Redo failed: ") + reason.toStdU16String();
  } catch (...) {
    return failed;
  }
}

QLineEdit *lineEditOf(QWidget *control)
{
  if (auto *edit = qobject_cast<QLineEdit *>(control))
    return edit;
  // For a combo box that is not editable, lineEdit() gives null, which callers treat as no line
  // edit.
  if (auto *combo = qobject_cast<QComboBox *>(control))
    return combo->lineEdit();
  return nullptr;
}

// The line edit of an editable combo box that has the focus (the box or its own line edit).
QLineEdit *comboLineEditOf(QWidget *control)
{
  if (auto *combo = qobject_cast<QComboBox *>(control))
    return combo->lineEdit();
  auto *edit = qobject_cast<QLineEdit *>(control);
  // A plain line edit counts only when its parent is a combo box, so undo and redo leave
  // stand-alone line edits alone.
  return edit && qobject_cast<QComboBox *>(edit->parentWidget()) ? edit : nullptr;
}

bool clipboardHasText()
{
  // mimeData may be null, and that counts as having no text.
  const QMimeData *data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

// Copies the view's selection and checks that the clipboard took it.
bool copyFromView(vlm::EditView &view)
{
  // With nothing selected there is nothing to copy, which counts as success so the retry loop
  // stops.
  if (!view.hasSelection())
    return true;
  // The clipboard gets the text with LF line breaks, as other programs here expect them.
  std::u16string text = view.selectedText();
  vlm::normaliseLineBreaks(text, vlm::LineBreakStyle::Lf);
  view.copy();
  // The copy counts only when the clipboard now holds exactly the LF form of the selection; any
  // other text, such as another program's, makes this try fail so it is retried.
  return QApplication::clipboard()->text() == QString::fromStdU16String(text);
}

bool copyFromLineEdit(QLineEdit &edit)
{
  if (!edit.hasSelectedText())
    return true;
  const QString text = edit.selectedText();
  edit.copy();
  return QApplication::clipboard()->text() == text;
}

} // namespace

std::u16string UndoInView(vlm::EditView &view)
{
  return historyStep(view, true);
}

std::u16string RedoInView(vlm::EditView &view)
{
  return historyStep(view, false);
}

void UndoInControl(QWidget *control)
{
  if (QLineEdit *edit = comboLineEditOf(control))
    edit->undo();
}

void RedoInControl(QWidget *control)
{
  if (QLineEdit *edit = comboLineEditOf(control))
    edit->redo();
}

QWidget *FocusedLineEdit(QWidget *control)
{
  // Unlike the undo target, this also takes a plain line edit.
  return lineEditOf(control);
}

bool IsUndoTarget(QWidget *control)
{
  return qobject_cast<vlm::EditView *>(control) || comboLineEditOf(control);
}

bool ClipboardActionOnce(QWidget *control, ClipboardAction action)
{
  try {
    // Edit views are tried first; every other control goes on to the line edit branch.
    if (auto *view = qobject_cast<vlm::EditView *>(control)) {
      switch (action) {
      case ClipboardAction::Copy:
        return copyFromView(*view);
      case ClipboardAction::Cut:
        // The text leaves the document only once the clipboard holds it.
        if (!copyFromView(*view))
          return false;
        if (view->hasSelection())
          view->removeSelectedText();
        return true;
      case ClipboardAction::Paste:
        // Without text on the clipboard, paste does nothing and still counts as success.
        if (clipboardHasText())
          view->paste();
        return true;
      }
    }
    if (QLineEdit *edit = lineEditOf(control)) {
      switch (action) {
      case ClipboardAction::Copy:
        return copyFromLineEdit(*edit);
      case ClipboardAction::Cut:
        // A read-only line edit turns cut into a no-op that counts as success, without copying
        // anything.
        if (edit->isReadOnly())
          return true;
        if (!copyFromLineEdit(*edit))
          return false;
        if (edit->hasSelectedText())
          edit->del();
        return true;
      case ClipboardAction::Paste:
        edit->paste();
        return true;
      }
    }
  } catch (...) {
    // Any exception counts as a failed try, so RunWithClipboardRetry tries again.
    return false;
  }
  // Controls that are neither a view nor a line edit have nothing to do, which counts as success.
  return true;
}

bool RunWithClipboardRetry(const std::function<bool()> &tryOnce, const std::function<void(int ms)> &wait)
{
  for (int attempt = 0; attempt < kClipboardTries; ++attempt) {
    // The wait comes only between tries; with no wait function the tries run back to back.
    if (attempt > 0 && wait)
      wait(kClipboardRetryMs);
    if (tryOnce())
      return true;
  }
  return false;
}

void SelectAllInControl(QWidget *control)
{
  if (auto *view = qobject_cast<vlm::EditView *>(control))
    view->selectAll(true);
  else if (QLineEdit *edit = lineEditOf(control))
    edit->selectAll();
}
