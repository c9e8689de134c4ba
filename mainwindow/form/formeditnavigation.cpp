// The Edit commands that move or reshape: numbered bookmarks, Go to Line, indent and unindent,
// delete line and delete to end of line, Open File on the selection, and the enabling of the
// editor popup and the message view's popup. The work itself is in editing/edit.
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/dialogs/dialogseam.h"
#include "app/ui/placement.h"
#include "editing/edit/bookmarkcommands.h"
#include "editing/edit/gotoline.h"
#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/form/gotolineform.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editcommands.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace {

// Bit tested against the interface Flags4 word on every Indent or Unindent click. It chooses
// between the two indent command pairs, so changing the setting takes effect at the next click
// without any reload.
constexpr uint32_t kSmartIndent = 0x04000000;  // "Flags4": indent to the previous lines' indentation
// Passed as the last argument of ShowUserMessage. Go to Line sends the error flag for a bad line
// or character position and the information flag for an empty document.
constexpr unsigned kMessageError = 0x1;        // ShowUserMessage flags
constexpr unsigned kMessageInformation = 0x2;
// Go to Line passes this to SetCaretWithFlash so the caret flashes where it lands.
constexpr unsigned kCaretFlash = 0x1;          // SetCaretWithFlash
// Passed as the code-page argument of addNewFileTab when Open File opens the selected name.
constexpr int kOpenDetectCodePage = -1;        // AddNewFileTab

// Asks the clipboard again on every call; nothing is cached here. A clipboard without mime data
// counts as having no text.
bool clipboardHasText()
{
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

// Enables or disables the submenu's entry in its parent popup through menuAction. A null menu, as
// menu() gives for an unknown name, is ignored.
void enableMenu(QMenu* menu, bool enabled)
{
  if (menu)
    menu->menuAction()->setEnabled(enabled);
}

} // namespace

// Needs a view that has a document. When SetBookmarkAtCaret returns true, the status line reports
// that an old bookmark was deleted.
void TVLMQEForm::SetBookmarkClick(int digit)
{
  if (!CurrentEditView || !CurrentEditView->document())
    return;
  if (SetBookmarkAtCaret(*CurrentEditView, digit))
    SetStatusText(u"Deleted old bookmark.", 0);
}

// Only the view is checked here; whether it has a document is left to GoToBookmark.
void TVLMQEForm::GoToBookmarkClick(int digit)
{
  if (CurrentEditView)
    GoToBookmark(*CurrentEditView, digit);
}

// Does nothing before start-up has finished or while the form closes.
void TVLMQEForm::EditGoToLineClick()
{
  if (!formstate::startupFinished() || formstate::closing())
    return;
  EditViewWidget* view = CurrentEditView;
  vlm::EditDocument* doc = view ? view->document() : nullptr;
  if (!doc)
    return;
  // An empty document gets an information message and no dialog.
  if (doc->length() == 0) {
    ShowUserMessage(u"This document is empty. Can't go to a line.", u"Velmora: Document Empty", nullptr,
                    u"This document is empty.", kMessageInformation);
    return;
  }
  // The same count appears in the dialog label and in the invalid-line message. For a 120-line
  // document the label reads "Go to &line (1-120):" and the error reads "Valid line numbers are 1
  // to 120.".
  const int count = doc->lineCount();
  TGoToLineForm dialog(this);
  dialog.GoToLineLabel->setText(QStringLiteral("Go to &line (1-%1):").arg(count));
  clampFormToDesktop(&dialog);
  // Any result other than Accepted leaves the caret where it was.
  if (dialogSeam().runModal(dialog) != QDialog::Accepted)
    return;
  // Both edit fields go to ResolveGoToLine as raw text, together with the line the caret is on
  // now.
  const GoToLineTarget target =
      ResolveGoToLine(*doc, dialog.GoToLineEdit->text().toStdU16String(), dialog.GoToCharEdit->text().toStdU16String(),
                      doc->lineFromOffset(view->caretOffset()));
  // When an offset came back, the caret moves, the view scrolls to it and focus returns to the
  // view, even if a message is shown afterwards.
  if (target.offset) {
    SetCaretWithFlash(view, *target.offset, kCaretFlash);
    view->scrollToCaret();
    FocusControlSafe(view);
  }
  // Only one message is shown: a bad line number is reported in preference to a bad character
  // position.
  if (target.invalidLine) {
    const std::u16string text = u"Valid line numbers are 1 to " + QString::number(count).toStdU16String() + u".";
    ShowUserMessage(text.c_str(), u"Velmora: Invalid Line Number", nullptr, u"The line number entered is invalid.",
                    kMessageError);
  } else if (target.invalidChar) {
    ShowUserMessage(u"You've entered an invalid character position.", u"Velmora: Invalid Character Position", nullptr,
                    u"The character position is invalid.", kMessageError);
  }
}

// Acts on the focused edit view, not on CurrentEditView. With no focused view the click does
// nothing.
void TVLMQEForm::IndentBtnClick()
{
  if (EditViewWidget* view = GetFocusedEditView())
    view->executeCommand((*formstate::interfaceFlags4Word() & kSmartIndent) ? vlm::sedIndentToPrevIndent : vlm::sedIndent);
}

void TVLMQEForm::UnindentBtnClick()
{
  if (EditViewWidget* view = GetFocusedEditView())
    view->executeCommand((*formstate::interfaceFlags4Word() & kSmartIndent) ? vlm::sedUnIndentToPrevIndent
                                                                            : vlm::sedUnIndent);
}

// Runs the view's own delete-line command on the focused view.
void TVLMQEForm::EditDeleteLineClick()
{
  if (EditViewWidget* view = GetFocusedEditView())
    view->executeCommand(vlm::sedDeleteLine);
}

void TVLMQEForm::EditDeleteToEndOfLineClick()
{
  if (EditViewWidget* view = GetFocusedEditView())
    view->executeCommand(vlm::sedDeleteToLineEnd);
}

// The current tab's path serves as the base only for a local file; any other document passes an
// empty base. An empty result from OpenFileTarget means nothing is opened.
void TVLMQEForm::EditorPopupOpenFileClick()
{
  if (!CurrentEditView || !Panes())
    return;
  const std::u16string selection = CurrentEditView->selectedText();
  fileinfoclass* document = Panes()->tabs().GetCurrentDocument();
  const std::u16string base = document && document->localFile ? document->path.toU16String() : std::u16string();
  const std::u16string target = OpenFileTarget(selection, base);
  if (target.empty())
    return;
  Panes()->addNewFileTab(nullptr, target, kOpenDetectCodePage, 0);
}

// Sets the editor popup's items just before it shows. A view without a document counts as
// read-only.
void TVLMQEForm::EditorPopupMenuPopup()
{
  EditViewWidget* view = CurrentEditView;
  if (!view)
    return;
  const vlm::EditDocument* doc = view->document();
  const bool blank = IsDocumentBlank(doc);
  const bool readOnly = !doc || doc->isReadOnly();
  const fileinfoclass* current = Panes() ? Panes()->tabs().GetCurrentDocument() : nullptr;
  // Save follows the current tab's document through IsEditable, not the view's read-only state.
  SetCommandEnabled("EditorPopupSave", current && current->IsEditable());
  SetCommandEnabled("EditorPopupPaste", clipboardHasText() && !readOnly);
  // Select All and both validate commands need a document that is not blank.
  for (const char* name : {"EditorPopupSelectAll", "EditorPopupValidate", "EditorPopupValidateWithWizard"})
    SetCommandEnabled(name, !blank);
  // These are submenus, so their parent entries are enabled through enableMenu.
  for (const char* name : {"EditorPopupToggleBookmark", "EditorPopupGotoBookmark", "EditorPopupFoldSubmenu"})
    enableMenu(menu(name), !blank);
  // Inserting needs a writable document.
  enableMenu(menu("EditorPopupInsert"), !readOnly);
}

// Works on the focused view, so it also covers views other than the main editor.
void TVLMQEForm::GenericEditViewPopupPopup()
{
  EditViewWidget* view = GetFocusedEditView();
  if (!view)
    return;
  const vlm::EditDocument* doc = view->document();
  // Read-only here also covers a view whose own settings are read-only, even when its document is
  // writable.
  const bool readOnly = !doc || doc->isReadOnly() || view->settings().readOnly;
  const bool selection = view->hasSelection();
  SetCommandEnabled("GenericEditViewPopupPaste", clipboardHasText() && !readOnly);
  // Cut needs a selection and a writable view; Copy needs only a selection.
  SetCommandEnabled("GenericEditViewPopupCut", selection && !readOnly);
  SetCommandEnabled("GenericEditViewPopupCopy", selection);
  SetCommandEnabled("GenericEditViewPopupSelectAll", !IsDocumentBlank(doc));
  SetCommandEnabled("GenericEditViewPopupPrint", !IsDocumentBlank(doc));
}
