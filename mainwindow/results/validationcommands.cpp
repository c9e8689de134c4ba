/*
 * Connects validation and the results pane to the main form. AttachValidationCommands reuses or
 * makes the form's ResultsPane, hands it the links and binds command names to form or pane
 * handlers. The other functions find the pane through ResultsPane::of and do nothing, or answer
 * false, when the form or its pane is missing, so document services can call them with a null
 * form. RefreshResultsOnIdle refreshes the list only when the current document's line count has
 * changed since it was last listed.
 */
#include "mainwindow/results/validationcommands.h"

#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/validatormessages.h"

ResultsPane &AttachValidationCommands(TVLMQEForm &form, ResultsPaneLinks links)
{
  // A second call reuses the existing pane and only replaces its links; the commands are attached
  // again on every call.
  ResultsPane *pane = ResultsPane::of(form);
  if (!pane)
    pane = new ResultsPane(form);
  pane->links = std::move(links);

  // The command lambdas keep raw pointers to the form and the pane; they own neither.
  TVLMQEForm *f = &form;
  form.AttachCommand("ToolsValidate", [f] { f->ToolsValidateClick(); });
  form.AttachCommand("ResultsPopupValidateHTML", [f] { f->ToolsValidateClick(); });
  form.AttachCommand("EditorPopupValidate", [f] { f->ToolsValidateClick(); });
  form.AttachCommand("ToolsValidateAll", [f] { f->ToolsValidateAllClick(); });
  form.AttachCommand("ViewNextMessage", [f] { f->ViewNextMessageClick(); });
  form.AttachCommand("ViewPreviousMessage", [f] { f->ViewPreviousMessageClick(); });
  form.AttachCommand("ResultsListRefresh", [pane] { pane->ResultsListRefreshClick(); });
  form.AttachCommand("ResultsListClear", [pane] { pane->ResultsListClearClick(); });
  form.AttachCommand("ResultsPopupCopyToClipboard", [pane] { pane->ResultsPopupCopyToClipboardClick(); });
  form.AttachCommand("ResultsPopupCopySelectedToClipboardInText",
                     [pane] { pane->ResultsPopupCopySelectedToClipboardInTextClick(); });
  form.AttachCommand("ResultsWindowSelectBtn", [pane] { pane->ResultsWindowSelectBtnClick(); });
  form.AttachCommand("ResultsWindowMsgSingleClickBtn", [pane] { pane->ResultsWindowMsgSingleClickBtnClick(); });
  form.AttachCommand("ResultsPopupOptionsMsgWindowShowsAll",
                     [pane] { pane->ResultsPopupOptionsMsgWindowShowsAllClick(); });
  // The Options menu carries the same three switches.
  form.AttachCommand("OptionsSelectText", [pane] { pane->ResultsWindowSelectBtnClick(); });
  form.AttachCommand("OptionsSingleClickFocus", [pane] { pane->ResultsWindowMsgSingleClickBtnClick(); });
  form.AttachCommand("OptionsMessageWindowShowsAll", [pane] { pane->ResultsPopupOptionsMsgWindowShowsAllClick(); });
  return *pane;
}

void RefreshResultsOnIdle(TVLMQEForm &form)
{
  ResultsPane *pane = ResultsPane::of(form);
  fileinfoclass *document = pane ? pane->currentDocument() : nullptr;
  if (!document)
    return;
  // No edit document counts as 0 lines. Example: a document listed at 120 lines that now has 125
  // stores 125 and is refreshed once; the next idle call sees equal counts and does nothing. With
  // the Messages sheet hidden the stored count stays old, so the refresh comes once the sheet
  // shows.
  const int lines = document->editDocument ? document->editDocument->lineCount() : 0;
  if (lines != document->listedLineCount && pane->MessagesSheetShown()) {
    document->listedLineCount = lines;
    pane->ResultsListRefreshClick();
  }
}

void UpdateDocumentMessages(fileinfoclass &document) { document.UpdateMessages(8); }

void RefreshDocumentLineHighlights(TVLMQEForm *form, fileinfoclass &document)
{
  ValidatorMessages &messages = document.GetMessages();
  // The document's up-to-date state is copied onto its messages before the highlights are worked
  // out from them.
  messages.upToDate = document.messagesUpToDate;
  RefreshLineHighlights(messages, DocumentMessageSource(document));
  // The highlights are recomputed even without a form; only the repaint needs the form and an edit
  // document.
  if (!form || !document.editDocument)
    return;
  // Both edit views can show the same document; each one that does is repainted.
  for (vlm::EditView *view : {form->LMDEdit1, form->LMDEdit2})
    if (view && view->document() == document.editDocument)
      view->viewport()->update();
}

void DocumentResultsCleared(TVLMQEForm *form, fileinfoclass &document)
{
  if (ResultsPane *pane = form ? ResultsPane::of(*form) : nullptr)
    pane->ResultsCleared(document);
}

bool ResultsListShowsOther(TVLMQEForm *form, const fileinfoclass &document)
{
  ResultsPane *pane = form ? ResultsPane::of(*form) : nullptr;
  // False without a pane or when the list shows nothing; true only for a different, non-null
  // document.
  return pane && pane->shownDocument() && pane->shownDocument() != &document;
}

void ClearDocumentViewHighlights(TVLMQEForm *form, fileinfoclass &document)
{
  ResultsPane *pane = form ? ResultsPane::of(*form) : nullptr;
  if (!pane || !document.editDocument)
    return;
  // Only the span highlight is cleared here; the views' selections stay.
  for (vlm::EditView *view : {form->LMDEdit1, form->LMDEdit2})
    if (view && view->document() == document.editDocument)
      pane->ClearSpanHighlight(view);
}
