// The main form's spell checking: the checker made by the form's constructor, live spelling of
// the two pane views, the spell-check commands and the spell-check service's hooks.
#pragma once

#include <memory>
#include <string>

#include "mainwindow/view/viewoptionbits.h"
#include "platform/base/spell/spellchecker.h"

class QObject;
class TVLMQEForm;

namespace vlm {
class EditView;
class LiveSpelling;
} // namespace vlm

// Modes of ZRSpellCheckInForm.
enum SpellCheckMode : unsigned {
  kSpellCheckView = 0x1,         // one view
  kSpellCheckAllTabs = 0x2,      // every document of the current tab control
  kSpellCheckNoEndMessage = 0x4,
  kSpellCheckSelection = 0x8,    // the selected text only
};

// Reasons of CanSpellCheck.
enum SpellCheckRefusal : unsigned {
  kSpellRefuseBlank = 0x1,
  kSpellRefuseReadOnly = 0x2,
};

struct FormSpelling {
  vlm::SpellChecker checker;
  std::unique_ptr<vlm::LiveSpelling> live;
  bool checking = false;   // a check is running
  bool cancelled = false;  // the last check was cancelled
  int wordsChecked = 0;    // by the last check
};

// The run's spelling state; null before the form's constructor made it and after shut-down.
FormSpelling *formSpelling();

// Constructor step 16: the checker with its folders, configuration, options and dictionaries,
// handed to the spell-check service (and through it to the engine).
void SetupSpellChecker(TVLMQEForm &form);
// Constructor step 22: both pane views registered for live spelling.
void RegisterLiveSpellingViews(TVLMQEForm &form);
// Live spelling on or off in every registered view (the refresh dispatcher's bit 0x1000000).
void SetLiveSpelling(bool on);
// Shut-down: the service's release request, then the spelling state deleted.
void FinishSpellService();
void DeleteSpellService();

int ZRSpellCheckInForm(TVLMQEForm &form, QObject *sender, unsigned mode);
vlm::EditView *GetSpellCheckTarget(TVLMQEForm &form, unsigned flag);
bool CanSpellCheck(TVLMQEForm &form, vlm::EditView *view, unsigned flags, unsigned &reasons);
void OptionsSpellCheckerClick(TVLMQEForm &form);
void OptionsLiveSpellClick(TVLMQEForm &form);
// The end message's text ("=") after a check; other ids give an empty text.
std::u16string AddictSpellGetString(bool senderExists, const std::u16string &id, bool cancelled);
// After a check: the configuration and the user's words saved.
void AddictSpellCompleteCheck();
