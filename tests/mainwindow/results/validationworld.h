// The wired main form with the real validator engine: documents opened from fixture files,
// validated through the form's commands, and the results pane's rows read back.
#pragma once

#include "../formworld.h"

#include "engine/vlmengineapi.h"

#include <QString>

#include <string>
#include <vector>

class TVLMQEForm;
class fileinfoclass;

// One row of the results list as shown: type, line and message text.
struct ShownRow {
  std::u16string type, line, text;
  bool operator==(const ShownRow &) const = default;
};

class ValidationWorld : public FormWorld {
protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the wired form (which loads the engine) and runs its first idle call.
  TVLMQEForm &makeForm();
  // Copies a fixture into the home folder and opens it in the form; returns its path.
  QString openFixture(const char *name);
  fileinfoclass *currentDocument();
  // Runs an attached command as its menu item does.
  void run(const char *command);
  std::vector<ShownRow> rows();
  // The 1-based line of the current pane view's caret.
  int caretLine();
  // The entry points the documents read their messages through.
  const vlm::engineapi::EntryPoints &engine();

  TVLMQEForm *form = nullptr;
};
