// The spell-check service the validator engine calls.
#include "validation/spelling/spellservice.h"

#include "engine/vlmengineapi.h"
#include "platform/base/charclass.h"
#include "platform/base/spell/spellchecker.h"

namespace api = vlm::engineapi;

namespace {

// The callback reads these globals on every request: with no checker, the word tests answer 0, and
// a set-up request only runs the handlers that are set.
vlm::SpellChecker *spellChecker = nullptr;
std::function<void()> setupDialog;
std::function<void()> saveConfiguration;

// Only these five characters end a run of hyphens in countCharacter; every other non-letter is
// counted.
bool isWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r'; }

// The parsing engine is made on the first start, and again after a release request. Each start
// resets both counts, copies the text (null becomes empty) and points the parser at that copy. It
// answers 1, or -1 when the engine or parser is missing.
intptr_t start(const char16_t *text, int32_t type) {
  ZRSpellCheckArgsClass &args = SpellCheckArgs();
  if (!args.parsingEngine) {
    args.parsingEngine = std::make_unique<vlm::MainParsingEngine>();
    args.parsingEngine->ForbidMidWord(u'&');  // once: ForbidMidWord keeps one of each
    // The handler reads spellChecker when it runs, not when it is set, so a checker set or cleared
    // later is used.
    args.parsingEngine->onPreCheckIgnore = [](std::u16string_view word) {
      return spellChecker && spellChecker->PreCheckIgnore(word);
    };
  }
  if (!args.stringParser) args.stringParser = std::make_unique<vlm::StringParser>();
  if (!args.parsingEngine || !args.stringParser) return -1;
  args.textToCheck = text ? text : u"";
  args.hyphenCount = args.carriedCount = 0;
  args.stringParser->Initialize(args.textToCheck);
  args.parsingEngine->Initialize(args.stringParser.get(), 2);
  // With the counting bit set, each inline-ignore character goes to countCharacter and is never
  // ignored, because the handler returns false. Without the bit the handler is removed, so a
  // counting start doesn't carry over into a later plain one.
  if (type & api::kSpellCountCharacters) {
    args.parsingEngine->onInlineIgnore = [&args](char16_t c) {
      args.countCharacter(c);
      return false;
    };
  } else {
    args.parsingEngine->onInlineIgnore = nullptr;
  }
  return 1;
}

// Before each word, nonLetterCount restarts and the running hyphen count moves into carriedCount.
// The answer is the address of currentWord's buffer, which the next word request overwrites. It is
// 0 at the end of the text, and also before any start or after a release.
intptr_t nextWord() {
  ZRSpellCheckArgsClass &args = SpellCheckArgs();
  if (!args.parsingEngine || !args.stringParser) return 0;
  args.nonLetterCount = 0;
  args.carriedCount = args.hyphenCount;
  args.hyphenCount = 0;
  std::u16string word;
  size_t at = 0;
  if (!args.parsingEngine->NextWord(word, at)) return 0;
  args.currentWord.setString(word.c_str());
  return reinterpret_cast<intptr_t>(args.currentWord.getBuffer());
}

} // namespace

// For example, "x-_y" passed in full gives nonLetterCount 2 and hyphenCount 2; a later space sets
// hyphenCount back to 0 but leaves nonLetterCount as it is.
void ZRSpellCheckArgsClass::countCharacter(char16_t c) {
  if (isWhiteSpace(c)) {
    hyphenCount = 0;
    return;
  }
  if (vlm::isAlphaUnit(c)) return;
  ++nonLetterCount;
  if (c == u'-' || c == u'_') ++hyphenCount;
}

// A function-local static is built on first use and lives until the program exits, so every
// request shares one state.
ZRSpellCheckArgsClass &SpellCheckArgs() {
  static ZRSpellCheckArgsClass args;
  return args;
}

void SetServiceSpellChecker(vlm::SpellChecker *checker) { spellChecker = checker; }
vlm::SpellChecker *ServiceSpellChecker() { return spellChecker; }

void SetServiceSetupHandlers(std::function<void()> dialog, std::function<void()> save) {
  setupDialog = std::move(dialog);
  saveConfiguration = std::move(save);
}

// A start is accepted with or without the counting bit. Unknown types answer 0. A set-up request
// runs the dialog, then the save, then the change notification, and answers 0 whatever happened.
intptr_t SpellServiceCallback(const char16_t *text, int32_t type) {
  switch (type) {
    case api::kSpellWordAcceptable:
      return spellChecker && text && spellChecker->WordAcceptable(text) ? 1 : 0;
    case api::kSpellSetup:
      if (setupDialog) setupDialog();
      if (saveConfiguration) saveConfiguration();
      if (spellChecker) spellChecker->FireConfigurationChanged(1);
      return 0;
    case api::kSpellPostCheckIgnore:
      return spellChecker && text && spellChecker->RunPostCheckIgnore(text) ? 1 : 0;
    case api::kSpellStart:
    case api::kSpellStart | api::kSpellCountCharacters:
      return start(text, type);
    case api::kSpellNextWord:
      return nextWord();
    case api::kSpellNonLetterCount:
      return SpellCheckArgs().nonLetterCount;
    case api::kSpellCarriedCount:
      return SpellCheckArgs().carriedCount;
    case api::kSpellRelease:
      // After a release, nextWord answers 0 until a new start makes the engine and parser again.
      SpellCheckArgs().parsingEngine.reset();
      SpellCheckArgs().stringParser.reset();
      return 0;
    default:
      return 0;
  }
}
