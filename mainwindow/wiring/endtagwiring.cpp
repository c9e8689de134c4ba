// Find Matching Tag, Insert Auto End Tag and the auto-close element list of the run.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "editing/tags/autoclose.h"

#include <QAction>

// This wiring sets three hooks: the run state creates the auto-close list, the form fills it on
// request, and attachEvents binds the two tag commands and the hint for Find Matching Tag.
void installEndTagWiring(MainFormHooks& form, AppHooks& app)
{
  // Any earlier run-state maker runs first, so its parts are still made, and then this one adds
  // the auto-close list.
  app.createRunStateParts = [previous = app.createRunStateParts](volatileclass& state) {
    if (previous)
      previous(state);
    state.autoCloseElements = MakeAutoCloseElementList();
  };
  // Nothing happens when there is no program object or no run state; otherwise the run state's
  // list is filled.
  form.buildAutoCloseElements = [](TVLMQEForm&) {
    if (prg && prg->runState)
      BuildAutoCloseElementList(prg->runState->autoCloseElements.get(), 0);
  };
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    f.AttachCommand("SearchFindMatchingTag", [&f] { f.SearchFindMatchingTagClick(); });
    f.AttachCommand("TagsInsertAutoEndTag", [&f] { f.TagsInsertAutoEndTagClick(); });
    if (QAction* item = f.action("SearchFindMatchingTag")) {
      const QString hint = QStringLiteral("Try to find the matching start or end tag and move the cursor to it.");
      item->setStatusTip(hint);
      item->setToolTip(hint);
    }
  };
}
