// Validation and the results pane: the pane made with its links to the form's panes, the
// validate, next/previous message and results commands, the idle call's results refresh and
// Validate All at start-up.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/results/validationcommands.h"
#include "mainwindow/wiring/formpanes.h"

namespace {

ResultsPaneLinks paneLinks(TVLMQEForm& form)
{
  ResultsPaneLinks links;
  TVLMQEForm* f = &form;
  links.currentDocument = [f]() -> fileinfoclass* { return f->Panes() ? f->Panes()->tabs().GetCurrentDocument() : nullptr; };
  links.documents = [f]() -> DocumentList* { return f->Panes() ? f->Panes()->documents() : nullptr; };
  links.selectDocument = [f](fileinfoclass& document, unsigned flags) {
    if (f->Panes())
      f->Panes()->tabs().selectTab(nullptr, &document, nullptr, flags);
  };
  links.refreshResultsPane = [f](fileinfoclass* document, unsigned flags) {
    return f->Panes() ? f->Panes()->tabs().RefreshResultsPane(document, flags) : 3;
  };
  return links;
}

} // namespace

void installValidationWiring(MainFormHooks& form, AppHooks&)
{
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    AttachValidationCommands(f, paneLinks(f));
  };
  // The pane goes before the form takes its widgets apart (their last events find no pane).
  form.beforeDestroy = [previous = form.beforeDestroy](TVLMQEForm& f) {
    if (previous)
      previous(f);
    delete ResultsPane::of(f);
  };
  form.refreshResults = [](TVLMQEForm& f) { RefreshResultsOnIdle(f); };
  form.validateAll = [](TVLMQEForm& f) { f.ValidateAll(nullptr, 1 | kValidateByProgram); };
  form.showMessageCounts = [](TVLMQEForm& f) { f.ShowMessageCounts(0); };
  form.refreshDocumentResults = [](TVLMQEForm& f, fileinfoclass& document, unsigned flags) {
    if (ResultsPane* pane = ResultsPane::of(f))
      pane->RefreshResults(&document, flags);
  };
}
