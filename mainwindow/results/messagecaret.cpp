// Showing a message: its details in the message view, the caret at its position in the current
// edit view and its span selected or highlighted.
#include "mainwindow/results/resultspane.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messagetext.h"
#include "validation/messages/validatormessages.h"

#include <QTabWidget>

#include <algorithm>

#include <Qsci/qsciscintillabase.h>

namespace {

// The indicator that marks a message's span when it is not selected (above the edit layer's
// line-colour indicators).
constexpr int kSpanIndicator = 16;

long sci(vlm::EditView *view, unsigned message, unsigned long wParam = 0, long lParam = 0)
{
  return view->SendScintilla(message, wParam, lParam);
}

void highlightSpan(vlm::EditView *view, int start, int end)
{
  vlm::EditDocument *doc = view->document();
  const long from = doc->positionFromOffset(start);
  const long to = doc->positionFromOffset(end);
  sci(view, QsciScintillaBase::SCI_INDICSETSTYLE, kSpanIndicator, QsciScintillaBase::INDIC_ROUNDBOX);
  sci(view, QsciScintillaBase::SCI_INDICSETFORE, kSpanIndicator, 0x0000FF);
  sci(view, QsciScintillaBase::SCI_INDICSETALPHA, kSpanIndicator, 60);
  sci(view, QsciScintillaBase::SCI_INDICSETUNDER, kSpanIndicator, 1);
  sci(view, QsciScintillaBase::SCI_SETINDICATORCURRENT, kSpanIndicator);
  sci(view, QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
}

uint32_t interfaceWord(uint32_t interfaceclass::*word)
{
  return prg && prg->interfaceSettings ? prg->interfaceSettings->*word : 0;
}

} // namespace

vlm::EditDocument &ResultsPane::messageViewDocument()
{
  if (!messageView_) {
    messageView_ = new vlm::EditDocument(this);
    if (form_.LMDResultsMessageEdit)
      form_.LMDResultsMessageEdit->attachDocument(messageView_);
  }
  return *messageView_;
}

void ResultsPane::ClearViewHighlight(vlm::EditView *view)
{
  if (!view || !view->document())
    return;
  view->clearSelection();
  ClearSpanHighlight(view);
}

void ResultsPane::ClearSpanHighlight(vlm::EditView *view)
{
  if (!view || !view->document())
    return;
  sci(view, QsciScintillaBase::SCI_SETINDICATORCURRENT, kSpanIndicator);
  sci(view, QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, sci(view, QsciScintillaBase::SCI_GETLENGTH));
}

void ResultsPane::ShowMessageDetails(fileinfoclass &document, const msginfoclass &message)
{
  const bool showAll = interfaceWord(&interfaceclass::Flags5) & kMessageWindowShowsAll;
  ::ShowMessageDetails(messageViewDocument(), document.GetMessages(), message, showAll);
}

void ResultsPane::GoToMessage(fileinfoclass &document, msginfoclass *message, unsigned flags)
{
  if (!message)
    return;
  auto *view = qobject_cast<vlm::EditView *>(form_.CurrentEditView);
  ClearViewHighlight(view);
  document.selectedMessage = message;
  ShowMessageDetails(document, *message);
  if (form_.MainPageControl && form_.LMDEditorsSheet)
    form_.MainPageControl->setCurrentWidget(form_.LMDEditorsSheet);
  if (flags & 1)
    return;
  vlm::EditDocument *edit = document.editDocument;
  if (!view || !edit || view->document() != edit)
    return;
  // A message whose bookmark could not be placed goes to its own line, never to another
  // message's mark.
  const int start = MessageCaretOffset(*message, edit);
  if (start < 0)
    return;
  SetCaretWithFlash(view, start, 3);
  view->scrollToCaret();
  if (message->character <= 0 || message->length <= 0)
    return;
  // The span ends within the caret's line, at most just after its last character.
  const int line = edit->lineFromOffset(start);
  const int end = std::min(start + message->length, edit->lineStart(line) + edit->lineLength(line));
  if (end <= start)
    return;
  if (view->settings().wrap != vlm::EditWrapMode::Window) {
    // Visit the span's end so the whole span is scrolled into view.
    view->setCaretOffset(end);
    view->scrollToCaret();
    view->setCaretOffset(start);
    view->scrollToCaret();
  }
  if (formstate::flags2V45() & kResultsSelectSpan)
    view->setSelectionOffsets(start, end);
  else
    highlightSpan(view, start, end);
}
