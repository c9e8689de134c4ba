// Plugging validation and the results pane into the main form: the pane made with its links to
// the panes, the commands attached, and the idle call's results refresh. The wiring calls these.
#pragma once

#include "mainwindow/results/resultspane.h"

class TVLMQEForm;
class fileinfoclass;

// Makes the form's results pane (once) with these links and attaches the Validate, Validate All,
// next and previous message and results-pane commands.
ResultsPane &AttachValidationCommands(TVLMQEForm &form, ResultsPaneLinks links);

// The idle call's results refresh: when the current document's line count differs from the one
// it remembers and the Messages sheet shows, the count is stored and the list refreshed.
void RefreshResultsOnIdle(TVLMQEForm &form);

// What the document services do for the results pane of a form (null form: nothing but the
// messages themselves).
void UpdateDocumentMessages(fileinfoclass &document);
// Redraws the document's line highlights from its messages and repaints the views showing it.
void RefreshDocumentLineHighlights(TVLMQEForm *form, fileinfoclass &document);
// The document's results were cleared: the list lets go of its messages.
void DocumentResultsCleared(TVLMQEForm *form, fileinfoclass &document);
// Whether the results list shows another document than this one.
bool ResultsListShowsOther(TVLMQEForm *form, const fileinfoclass &document);
// Clears the span highlight of the form's edit views that show the document.
void ClearDocumentViewHighlights(TVLMQEForm *form, fileinfoclass &document);
