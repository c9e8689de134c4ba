// The main form's spell checking.
#include "mainwindow/spelling/formspelling.h"

#include <QApplication>

#include "app/core/prgclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/interfaceclass.h"
#include "editing/spelling/smartranges.h"
#include "editing/spelling/spellcheckrun.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/wiring/formpanes.h"
#include "app/dialogs/errorreports.h"
#include "platform/base/charclass.h"
#include "platform/base/nativepath.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/spell/livespelling.h"
#include "platform/qt/spell/spellcheckdialog.h"
#include "platform/qt/spell/spellsetupdialog.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/engineloader.h"
#include "validation/spelling/spellconfiguration.h"
#include "validation/spelling/spellservice.h"

#include <cstdio>

#include <QAction>
#include <QMetaObject>
#include <QTabBar>

#include <algorithm>

namespace {

// Null before SetupSpellChecker and after DeleteSpellService; the entry points below that read it
// test it first.
std::unique_ptr<FormSpelling> spelling;

// Null without a program or interface settings, and callers then leave the option word alone.
uint32_t *flags3()
{
  return prg && prg->interfaceSettings ? &prg->interfaceSettings->Flags3 : nullptr;
}

int fileTypeOf(const vlm::EditDocument *document)
{
  const auto *info = document ? static_cast<fileinfoclass *>(document->tag) : nullptr;
  // A document without a fileinfoclass tag, or no document at all, counts as HTML.
  return info ? info->fileType : kFileTypeHtml;
}

bool htmlLike(const vlm::EditDocument *document)
{
  const int type = fileTypeOf(document);
  // Every type other than plain text, CSS and JavaScript is treated as markup, unknown types
  // included.
  return type != kFileTypeText && type != kFileTypeCss && type != kFileTypeJavaScript;
}

void saveConfiguration()
{
  if (spelling && prg && prg->settingsStore)
    SaveSpellConfiguration(*prg->settingsStore, spelling->checker);
}

// Words the user's word list could not take: the user hears of it, and the checker keeps them
// and writes them with its next change of the list.
void tellWordsNotSaved(QWidget *owner, const std::vector<std::u16string> &words)
{
  if (words.empty() || !spelling)
    return;
  // Each word is quoted and the words are joined with commas; for the words teh and colour the
  // list reads "teh", "colour".
  std::u16string list;
  for (const auto &w : words)
    list += (list.empty() ? u"\"" : u", \"") + w + u"\"";
  const std::u16string content =
      u"The user's word list " + vlm::pathFromNative(spelling->checker.userWordsPath()) +
      u" could not be written (locked by another program, or not writable). " + list +
      u" stays in use for this session and is saved with the next change of the list.";
  ShowTaskDialog(owner, content.c_str(), u"Velmora: Spelling", 0x10010,
                 words.size() == 1 ? u"The word could not be saved." : u"The words could not be saved.", nullptr);
}

void runSetupDialog()
{
  if (!spelling)
    return;
  vlm::SpellSetupDialog dialog(spelling->checker, QApplication::activeWindow());
  dialogSeam().runModal(dialog);
  // The dialog's unsaved words are reported after it has closed, to the window active at that
  // point.
  tellWordsNotSaved(QApplication::activeWindow(), dialog.wordsNotSaved());
}

// The end message of a check, with the number of words checked.
void showEndMessage(TVLMQEForm &form)
{
  // Reads spelling without testing it; checkOneView calls this only after a run, when it is set.
  const std::u16string text = AddictSpellGetString(true, u"=", spelling->cancelled);
  const std::string count = std::to_string(spelling->wordsChecked);
  // One word gives "1 word checked.", three give "3 words checked.".
  const std::u16string words = std::u16string(count.begin(), count.end()) +
                               (spelling->wordsChecked == 1 ? u" word checked." : u" words checked.");
  form.ShowUserMessage(words.c_str(), u"Velmora: Spell Check", nullptr, text.c_str(), 0x2);
}

int checkOneView(TVLMQEForm &form, unsigned mode)
{
  if (spelling->checking)
    return 0; // a check is still running: it stays the only one
  vlm::EditView *view = GetSpellCheckTarget(form, 0x1);
  unsigned reasons = 0;
  if (!CanSpellCheck(form, view, 0x1, reasons)) {
    const char16_t *instruction = (reasons & kSpellRefuseBlank)      ? u"Can't spell check an empty document."
                                  : (reasons & kSpellRefuseReadOnly) ? u"Can't spell check a read only document."
                                                                     : u"Can't spell check this document.";
    form.ShowUserMessage(u"", u"Velmora: Cannot Spell Check", nullptr, instruction, 0x1);
    // -4 only when there is no target view; a blank or read-only document answers 0 after its
    // notice.
    return view ? 0 : -4;
  }
  // Tested after CanSpellCheck, so blank and read-only documents get their own notice first.
  if (!spelling->checker.HasDictionary()) {
    form.ShowUserMessage(spelling->checker.error().c_str(), u"Velmora: Cannot Spell Check", nullptr,
                         u"No spelling dictionary.", 0x1);
    return 0;
  }
  const bool selection = mode & kSpellCheckSelection;
  form.SetStatusText(selection ? u"Beginning spell check for selected text only..." : u"Beginning smart spell check...",
                     0);
  vlm::SpellCheckDialog dialog(&form);
  // checking stays true through the whole modal run, so a call made meanwhile returns 0 at once.
  spelling->checking = true;
  const SpellCheckOutcome outcome = RunSpellCheck(
      *view, spelling->checker, selection ? ctSelected : ctSmart, htmlLike(view->document()),
      [&dialog](const SpellProblem &p) {
        dialog.setProblem(p.word, p.line, p.wordInLine, p.suggestions, p.repeated);
        dialogSeam().runModal(dialog);
        SpellDecision d;
        d.replacement = dialog.replacement();
        switch (dialog.answer()) {
        case vlm::SpellCheckDialog::Ignore: d.action = SpellAction::Ignore; break;
        case vlm::SpellCheckDialog::IgnoreAll: d.action = SpellAction::IgnoreAll; break;
        case vlm::SpellCheckDialog::Add: d.action = SpellAction::Add; break;
        case vlm::SpellCheckDialog::Change: d.action = SpellAction::Change; break;
        case vlm::SpellCheckDialog::ChangeAll: d.action = SpellAction::ChangeAll; break;
        case vlm::SpellCheckDialog::Cancel: d.action = SpellAction::Cancel; break;
        }
        return d;
      });
  // The outcome is kept so showEndMessage and the all-tabs loop in ZRSpellCheckInForm can read it
  // after this returns.
  spelling->checking = false;
  spelling->cancelled = outcome.cancelled;
  spelling->wordsChecked = outcome.wordsChecked;
  // The configuration and user words are saved before the words the run could not save are
  // reported.
  AddictSpellCompleteCheck();
  tellWordsNotSaved(&form, outcome.wordsNotSaved);
  if (!(mode & kSpellCheckNoEndMessage))
    showEndMessage(form);
  return 0;
}

// The ranges of the visible lines live spelling checks.
std::vector<std::pair<size_t, size_t>> liveCheckRanges(vlm::EditView &view, int firstLine, const std::u16string &block)
{
  // The most lines above the visible ones scanned for an open block comment or raw element.
  constexpr int kLookBack = 5000;
  vlm::EditDocument *document = view.document();
  const bool skipMarkup = spelling && (spelling->checker.options & vlm::soIgnoreHtml);
  // Without the ignore-markup option the block is checked as text, with markup not skipped.
  if (!skipMarkup)
    return SmartCheckRanges(block, false);
  if (const int type = fileTypeOf(document); type == kFileTypeCss || type == kFileTypeJavaScript) {
    // Only comments and strings hold words; a block comment opened above the visible lines
    // is looked for as far as script and style elements are.
    bool inComment = false;
    for (int line = firstLine - 1; line >= 0 && line >= firstLine - kLookBack; --line)
      if (const int mark = LastBlockCommentMark(document->lineText(line))) {
        inComment = mark > 0;
        break;
      }
    return CodeCheckRanges(block, type == kFileTypeCss ? CodeLanguage::StyleSheet : CodeLanguage::Script, inComment);
  }
  if (!htmlLike(document))
    return SmartCheckRanges(block, false);
  // A script or style element opened above the visible lines holds no text to check either;
  // the look upwards stops at the nearest such tag (or after a long stretch without one).
  std::string open;
  // Only a positive mark names an open element; any nonzero mark ends the search, so a closing tag
  // leaves nothing open.
  for (int line = firstLine - 1; line >= 0 && line >= firstLine - kLookBack; --line) {
    std::string element;
    if (const int mark = LastRawElementTag(document->lineText(line), element)) {
      if (mark > 0)
        open = element;
      break;
    }
  }
  if (open.empty())
    return SmartCheckRanges(block, true);
  // A made-up opening tag puts the block inside the element for SmartCheckRanges, then ranges
  // shift back by its length. With "script" the prefix "<script>" is 8 long: range (3,12) becomes
  // (0,4), and (2,7), wholly inside the prefix, is dropped.
  const std::u16string prefix = u"<" + std::u16string(open.begin(), open.end()) + u">";
  std::vector<std::pair<size_t, size_t>> ranges;
  for (const auto &[begin, end] : SmartCheckRanges(prefix + block, true))
    if (end > prefix.size())
      ranges.emplace_back(std::max(begin, prefix.size()) - prefix.size(), end - prefix.size());
  return ranges;
}

// Positions past the block's end are ignored, so a range reaching beyond it still counts only the
// block's letters.
bool holdsLetter(const std::u16string &block, const std::vector<std::pair<size_t, size_t>> &ranges)
{
  for (const auto &[begin, end] : ranges)
    for (size_t i = begin; i < end && i < block.size(); ++i)
      if (vlm::isAlphaUnit(block[i]))
        return true;
  return false;
}

// The dictionary read on a worker thread; once it is in, the visible words are checked again.
void readDictionaryInBackground()
{
  // The pointer is only compared in the queued call, to tell whether the state was replaced or
  // dropped before the read finished.
  FormSpelling *reading = spelling.get();
  reading->checker.dictionary().ReadInBackground([reading] {
    // The worker's completion posts this queued call to the application object, so WaitRead and
    // the live refresh run on the GUI thread.
    QMetaObject::invokeMethod(
        qApp,
        [reading] {
          if (spelling.get() != reading)
            return;  // the run's spelling went meanwhile
          spelling->checker.dictionary().WaitRead();
          if (spelling->live)
            spelling->live->refreshNow();
        },
        Qt::QueuedConnection);
  });
}

} // namespace

FormSpelling *formSpelling() { return spelling.get(); }

void SetupSpellChecker(TVLMQEForm &)
{
  // Replaces any earlier state, with a new checker and no live spelling.
  spelling = std::make_unique<FormSpelling>();
  vlm::SpellChecker &checker = spelling->checker;
  if (prg) {
    checker.programDictionaryFolder = vlm::nativePath(prg->installFolder.toU16String() + u"/Dictionary");
    // As for the file results, the data folder wins and the user data folder serves when it is
    // empty.
    const std::u16string data = prg->dataFolder.isEmpty() ? prg->userDataFolder.toU16String() : prg->dataFolder.toU16String();
    if (!data.empty())
      checker.userDictionaryFolder = vlm::nativePath(data + u"/Dictionary");
    if (prg->settingsStore)
      LoadSpellConfiguration(*prg->settingsStore, checker);
  }
  // The Flags3 bit overrides the live-spelling option the loaded configuration held; without
  // interface settings the loaded value stays.
  if (const uint32_t *word = flags3())
    checker.options = (*word & kF3LiveSpelling) ? (checker.options | vlm::soLiveSpelling)
                                                   : (checker.options & ~vlm::soLiveSpelling);
  // The dictionary itself is read when a check first needs it, not while the window is made.
  checker.dictionaryWhenNeeded = true;
  checker.LoadDictionaries(); // without a dictionary every word passes; F7 says why
  // DeleteSpellService clears the checker and setup handlers registered here; the engine callback
  // stays set.
  SetServiceSpellChecker(&checker);
  SetServiceSetupHandlers(runSetupDialog, saveConfiguration);
  SetEngineSpellService(&SpellServiceCallback);
}

void RegisterLiveSpellingViews(TVLMQEForm &form)
{
  if (!spelling)
    return;
  spelling->live = std::make_unique<vlm::LiveSpelling>(spelling->checker);
  // Live spelling asks for ranges per visible block; firstLine is the block's first line, used to
  // look above it.
  spelling->live->rangesOf = [](vlm::EditView &view, int firstLine, const std::u16string &block) {
    std::vector<std::pair<size_t, size_t>> ranges = liveCheckRanges(view, firstLine, block);
    // The first words to check start the dictionary's read, on a worker thread so typing goes
    // on; they are marked once it is in.
    if (spelling && !spelling->checker.dictionary().IsRead() && holdsLetter(block, ranges)) {
      readDictionaryInBackground();
      return std::vector<std::pair<size_t, size_t>>();
    }
    return ranges;
  };
  spelling->live->registerView(form.LMDEdit1);
  spelling->live->registerView(form.LMDEdit2);
  const uint32_t *word = flags3();
  // Live spelling starts enabled only when the Flags3 bit is set.
  spelling->live->setEnabled(word && (*word & kF3LiveSpelling));
}

void SetLiveSpelling(bool on)
{
  if (!spelling)
    return;
  // Keeps the checker option and the live object in step; the Flags3 word is not changed here.
  spelling->checker.options = on ? (spelling->checker.options | vlm::soLiveSpelling)
                                 : (spelling->checker.options & ~vlm::soLiveSpelling);
  if (spelling->live)
    spelling->live->setEnabled(on);
}

void FinishSpellService() { SpellServiceCallback(nullptr, vlm::engineapi::kSpellRelease); }

void DeleteSpellService()
{
  // Words the list could not take while another program held it locked get one more try, so
  // they are not lost with the run.
  if (spelling && spelling->checker.hasUnsavedWords() && !spelling->checker.SaveUserWords())
    std::fprintf(stderr, "Velmora Lite: the words added to %s could not be saved.\n",
                 spelling->checker.userWordsPath().c_str());
  // The service's references are cleared before reset destroys the checker they point at.
  SetServiceSpellChecker(nullptr);
  SetServiceSetupHandlers(nullptr, nullptr);
  spelling.reset();
}

vlm::EditView *GetSpellCheckTarget(TVLMQEForm &form, unsigned flag)
{
  // Without bit 1 there is no target.
  if (!(flag & 0x1))
    return nullptr;
  vlm::EditView *focused = form.GetFocusedEditView();
  // A focused view other than the current one wins only when its document is writable; otherwise
  // the current view, which may be read-only or null.
  if (focused && focused != form.CurrentEditView && focused->document() && !focused->document()->isReadOnly())
    return focused;
  return form.CurrentEditView;
}

bool CanSpellCheck(TVLMQEForm &form, vlm::EditView *view, unsigned flags, unsigned &reasons)
{
  reasons = 0;
  // Bit 2 picks the target itself and ignores view; bit 1 uses view as given; with neither the
  // answer is false and reasons stay 0.
  if (flags & 0x2)
    view = GetSpellCheckTarget(form, 0x1);
  else if (!(flags & 0x1))
    return false;
  if (!view || !view->document())
    return false;
  // Blank and read-only can be set together, and either refuses.
  if (IsDocumentBlank(view->document()))
    reasons |= kSpellRefuseBlank;
  if (view->document()->isReadOnly())
    reasons |= kSpellRefuseReadOnly;
  return reasons == 0;
}

int ZRSpellCheckInForm(TVLMQEForm &form, QObject *sender, unsigned mode)
{
  if (formstate::closing() || !spelling)
    return 0;
  // Dual-caps checking is off for the whole call; only that bit is put back afterwards, so other
  // option changes made during the check stay.
  const unsigned keptOptions = spelling->checker.options;
  spelling->checker.options &= ~vlm::soDualCaps;
  int answer = 0;
  // Each tab of the current tab control is selected and checked by a recursive call in view mode;
  // all but the last suppress the end message, so one message closes the run.
  if (mode & kSpellCheckAllTabs) {
    FormPanes *panes = form.Panes();
    QTabBar *tabs = panes ? panes->tabs().GetCurrentTabControl() : nullptr;
    if (!tabs) {
      // -3 without a current tab control; a tab control without a pane is reported as an error and
      // answers 0.
      answer = -3;
    } else if (!paneOfTabControl(tabs)) {
      ReportFunctionError(-1, u"ZRSpellCheckInForm", u"tabinfo is NULL");
    } else {
      const int count = tabs->count();
      for (int i = 0; i < count; ++i) {
        panes->tabs().selectTabWithIndex(tabs, i, nullptr, 2);
        const bool last = i + 1 == count;
        ZRSpellCheckInForm(form, sender, last ? kSpellCheckView : kSpellCheckView | kSpellCheckNoEndMessage);
        // After a cancelled check that is not the last, the user is asked whether to stop; an
        // answer of 6 ends the loop.
        if (spelling && spelling->cancelled && !last &&
            form.ShowUserMessage(u"Cancel all remaining spell checks?", u"Velmora: Cancel Remaining Spell Checks?",
                                 nullptr, u"Cancel spell checks?", 0x4) == 6)
          break;
      }
    }
  } else if (mode & kSpellCheckView) {
    answer = checkOneView(form, mode);
  }
  if (spelling)
    spelling->checker.options = (spelling->checker.options & ~vlm::soDualCaps) | (keptOptions & vlm::soDualCaps);
  return answer;
}

void OptionsSpellCheckerClick(TVLMQEForm &form)
{
  uint32_t *word = flags3();
  if (!spelling || !word)
    return;
  vlm::SpellChecker &checker = spelling->checker;
  // The option is synced from Flags3 before the setup runs, and the setup's result is written back
  // to Flags3 before the interface is updated.
  checker.options = (*word & kF3LiveSpelling) ? (checker.options | vlm::soLiveSpelling)
                                                 : (checker.options & ~vlm::soLiveSpelling);
  SpellServiceCallback(nullptr, vlm::engineapi::kSpellSetup);
  const bool live = checker.options & vlm::soLiveSpelling;
  *word = live ? (*word | kF3LiveSpelling) : (*word & ~kF3LiveSpelling);
  if (mainFormHooks().updateInterface)
    mainFormHooks().updateInterface(form, 0x1000000);
}

void OptionsLiveSpellClick(TVLMQEForm &form)
{
  uint32_t *word = flags3();
  if (!word)
    return;
  *word ^= kF3LiveSpelling;
  if (mainFormHooks().updateInterface)
    mainFormHooks().updateInterface(form, 0x1000000);
}

std::u16string AddictSpellGetString(bool senderExists, const std::u16string &id, bool cancelled)
{
  // Only the "=" id with an existing sender yields text; any other call answers empty.
  if (id != u"=" || !senderExists)
    return {};
  return cancelled ? u"The spell check was cancelled." : u"The spell check is complete.";
}

void AddictSpellCompleteCheck()
{
  // The result of SaveUserWords is not looked at here; checkOneView reports the run's unsaved
  // words itself.
  saveConfiguration();
  if (spelling)
    spelling->checker.SaveUserWords();
}
