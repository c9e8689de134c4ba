// The spell-check service the validator engine calls (VLMSetPointer 30002): word tests, a word
// walk over a text with character counting, and the spell checker's set-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/strstorew.h"
#include "platform/base/spell/wordparser.h"

namespace vlm {
class SpellChecker;
} // namespace vlm

// The service's state for the whole run (one static instance).
class ZRSpellCheckArgsClass {
public:
  std::u16string textToCheck;                          // of the last start request
  StrStoreW currentWord;                               // of the last next-word request
  std::unique_ptr<vlm::MainParsingEngine> parsingEngine; // made by the first start
  std::unique_ptr<vlm::StringParser> stringParser;
  int32_t nonLetterCount = 0; // non-letters, not white space, met looking for the current word
  int32_t carriedCount = 0;   // the hyphen count as it stood before the current word was looked for
  int32_t hyphenCount = 0;    // '-' and '_' met since the last white space

  // The inline-ignore event of the counting walk (type 72).
  void countCharacter(char16_t c);
};

ZRSpellCheckArgsClass &SpellCheckArgs();

// Request types and answers as the engine's interface gives them (vlmengineapi.h).
intptr_t SpellServiceCallback(const char16_t *text, int32_t type);

// The program's spell checker, null until the main form made it (and again after it is gone).
void SetServiceSpellChecker(vlm::SpellChecker *checker);
vlm::SpellChecker *ServiceSpellChecker();
// The set-up request's dialog and the saving of the configuration after it (the main form's).
void SetServiceSetupHandlers(std::function<void()> setupDialog, std::function<void()> saveConfiguration);
